/*
 * Supplies the help window's texts as two fixed lists of lines, built anew on every call, each
 * holding traditional-Chinese defaults under an object name that localisation can match. Lines
 * with the heading flag open a group; lines with the indented flag continue the sentence of the
 * line before them.
 */
#include "help/helptexts.h"

namespace HelpTexts {

namespace {

QString quoted(const char* text)
{
    // Wraps a UTF-8 text in ASCII double quotes; used for the quoted names inside a help line.
    return QLatin1Char('"') + QString::fromUtf8(text) + QLatin1Char('"');
}

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

QList<Line> summary()
{
    // Each brace fills a Line in field order name, text, indented, heading; flags left out stay
    // false, so the three-item lines are continuation lines and the four-item lines are headings.
    return {
        {"lblflow", u("操作流程:"), false, true},
        {"lblflow1", u("1.[新建項目]: 增加新的抽獎項目.抽取模式有號碼抽獎和照片抽獎,兩者可以")},
        {"lblflow1b", u("在項目屬性轉換;抽取順序分為從大到小和從小到大."), true},
        {"lblflow2", u("2.[獎項設置]: 首先設置正式抽獎獎項.軟件包括正式,臨時和補抽三種獎項.")},
        {"lblflow2b", u("<選擇獎項>--任意調動獎項;<獎項完成>--結束當前獎項抽取."), true},
        {"lblflow3", u("3.[抽獎名單]: 每個獎項可以按名單組別抽取.抽獎過程允許增加新的名單,")},
        {"lblflow3b", u("中獎的名單將暫時隱藏,可以在") + quoted("所有名單") + u("查看."), true},
        {"lblflow4", u("4.[抽獎面板]: 顯示獎項內容.在") + quoted("版面設置") + u("選擇每個部件的顯示及編輯場景")},
        {"lblflow5", u("5.[準備抽獎]: <開始>進行抽獎(空格鍵) ; <停止>確定抽獎(空格鍵).")},
        {"lblnote", u("注意事項:"), false, true},
        {"lblnote1", u("1.抽獎過程中,可以采用<工具>-<全屏顯示>和<中獎通告>,及設置聲音.")},
        {"lblnote2", u("2.[抽獎暫停]: 抽獎中途停止.快捷鍵(F9),***緊急屏幕鎖定:快捷鍵(F12).***")},
        {"lblnote3", u("3.[顯示字幕]:即切換底邊的滾動中獎名單為字幕內容.")},
        {"lblnote4", u("4.準備抽獎前建議測試抽獎,可以在") + quoted("版面設置") + u("和") + quoted("參數設置") +
                         u("調整屬性.")},
    };
}

QList<Line> reference()
{
    // Unlike summary's, these lines have no continuation rows: each is one long text, adjacent
    // literals inside u() joining into one UTF-8 string, which the help window word-wraps.
    return {
        {"lblmenu", u("功能說明:"), false, true},
        {"lblmenu1", u("1.[文件]: <項目新建>(Ctrl+N),<項目屬性>,<項目管理>(Ctrl+O)--建立,修改,打開,複製或刪除抽獎項目;"
                       "<字幕設置>(Ctrl+V)--編輯三段字幕及是否顯示;<版面設置>(Ctrl+D)--設計抽獎場景,背景,字體及隱藏部件;"
                       "<參數設置>--速度,面板文字,號碼遮蔽,聲音及中獎通告;<語言切換>(Ctrl+T)--下次啟動時生效;"
                       "<用戶管理>(Ctrl+U)--由ADMIN管理操作員及權限.")},
        {"lblmenu2", u("2.[獎項+名單]: <獎項設置>(Ctrl+Q)--正式獎項,數量及抽取順序;<臨時獎項>(Ctrl+E)--抽獎中途加設獎項;"
                       "<管理獎項>--修改,鎖定或解鎖獎項;<抽獎名單>(Ctrl+P)--輸入,粘貼,匯入或生成號碼,分組及照片;"
                       "<中獎名單>(Ctrl+L)--查看,作廢及匯出中獎記錄;<所有名單>--全部名單及中獎情況.")},
        {"lblmenu3", u("3.[抽獎]: <抽獎面板>(F5)--打開面板;<選擇獎項>--切換當前正式獎項;<開始/停止>(空格鍵);"
                       "<抽獎暫停>(F9);<屏幕鎖定>(F12);<獎項補抽>(Ctrl+R)--為已完成的正式獎項加抽一次;"
                       "<獎項完成>(Ctrl+Y)--結束當前獎項;<重新抽獎>--清除本項目的全部中獎記錄,只限ADMIN.")},
        {"lblmenu4", u("4.[工具]: <全屏顯示>(Ctrl+Home),<全屏退出>(Ctrl+End或Esc);<中獎通告>(Ctrl+PgUp),"
                       "<關閉通告>(Ctrl+PgDn);<打開聲音>(Ctrl+Ins),<關閉聲音>(Ctrl+Del);"
                       "<顯示字幕>(Ctrl+W)--滾動行在中獎名單和字幕之間切換.")},
        {"lblmenu5", u("5.[幫助]: <軟件幫助>(F1);<數據備份>(Ctrl+B)--備份及壓縮數據庫;<關於軟件>(Ctrl+A).")},
        {"lblrestore", u("恢復備份:"), false, true},
        {"lblrestore1", u("1.<數據備份>把數據庫文件lumo.mdb複製到所選的備份目錄(默認為軟件目錄下的backup),"
                          "按備份時間命名,例如20260315-1930.bak.數據庫文件過大時可執行<壓縮>.")},
        {"lblrestore2", u("2.恢復時先退出軟件,把軟件目錄中現有的lumo.mdb移到別處保存(不要直接刪除).")},
        {"lblrestore3", u("3.把要恢復的備份文件複製到軟件目錄,改名為lumo.mdb,然後重新啟動軟件.")},
    };
}

} // namespace HelpTexts
