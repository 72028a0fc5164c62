/*
 * Holds the main window's action list and its menu bar layout as two function-local static tables.
 * Each table is built on the first call and returned by const reference from then on. Each entry
 * pairs a name with a category, a built-in caption, an optional shortcut and whether the action is
 * checkable. The menu table refers to entries only by their name strings, so renaming an entry
 * means renaming it in both tables. Menu headers are themselves entries of category "list", and
 * their captions carry the & mnemonic letter.
 */
#include "actiontable.h"

namespace ActionTable {

const QVector<Entry>& entries()
{
    // A function-local static is initialised once, on the first call, and C++11 makes that
    // initialisation thread-safe; every later call returns the same vector. Both an empty {} and
    // QKeySequence() leave an action without a shortcut. Only three entries are checkable: sound
    // on, sound off and subtitles.
    static const QVector<Entry> table = {
        {"at_file_itemnew", "file", "項目新建", QKeySequence(Qt::CTRL | Qt::Key_N), false},
        {"at_file_itempros", "file", "項目屬性", {}, false},
        {"at_file_itemopen", "file", "項目管理", QKeySequence(Qt::CTRL | Qt::Key_O), false},
        {"at_file_subtitle", "file", "字幕設置", QKeySequence(Qt::CTRL | Qt::Key_V), false},
        {"at_file_design", "file", "版面設置", QKeySequence(Qt::CTRL | Qt::Key_D), false},
        {"at_file_setup", "file", "參數設置", {}, false},
        {"at_file_user", "file", "用戶管理", QKeySequence(Qt::CTRL | Qt::Key_U), false},
        {"at_file_language", "file", "語言切換", QKeySequence(Qt::CTRL | Qt::Key_T), false},
        {"at_file_exit", "file", "退出軟件", {}, false},
        {"at_fullscreen", "tools", "全屏顯示", QKeySequence(Qt::CTRL | Qt::Key_Home), false},
        {"at_fullexit", "tools", "全屏退出", QKeySequence(Qt::CTRL | Qt::Key_End), false},
        {"at_fullclose", "tools", "at_fullclose", QKeySequence(Qt::Key_Escape), false},
        {"at_noticeopen", "tools", "中獎通告", QKeySequence(Qt::CTRL | Qt::Key_PageUp), false},
        {"at_noticeclose", "tools", "關閉通告", QKeySequence(Qt::CTRL | Qt::Key_PageDown), false},
        {"at_soundopen", "tools", "打開聲音", QKeySequence(Qt::CTRL | Qt::Key_Insert), true},
        {"at_soundclose", "tools", "關閉聲音", QKeySequence(Qt::CTRL | Qt::Key_Delete), true},
        {"at_subtitleopen", "tools", "顯示字幕", QKeySequence(Qt::CTRL | Qt::Key_W), true},
        {"at_boardpicture", "tools", "儲存抽獎畫面", QKeySequence(), false},
        {"at_checkin", "tools", "來賓簽到", QKeySequence(), false},
        {"at_md_mana", "md", "抽獎名單", QKeySequence(Qt::CTRL | Qt::Key_P), false},
        {"at_md_win", "md", "中獎名單", QKeySequence(Qt::CTRL | Qt::Key_L), false},
        {"at_md_all", "md", "所有名單", {}, false},
        {"at_md_audit", "md", "匯出稽核記錄", {}, false},
        {"at_md_verify", "md", "可驗證模式", {}, false},
        {"at_jx_addok", "jx", "獎項設置", QKeySequence(Qt::CTRL | Qt::Key_Q), false},
        {"at_jx_addtmp", "jx", "臨時獎項", QKeySequence(Qt::CTRL | Qt::Key_E), false},
        {"at_jxmanaok", "jx", "管理獎項", {}, false},
        {"at_lty_board", "lty", "抽獎面板", QKeySequence(Qt::Key_F5), false},
        {"at_lty_list", "lty", "選擇獎項", {}, false},
        {"at_lty_addone", "lty", "獎項補抽", QKeySequence(Qt::CTRL | Qt::Key_R), false},
        {"at_lty_succcurr", "lty", "獎項完成", QKeySequence(Qt::CTRL | Qt::Key_Y), false},
        {"at_lty_restart", "lty", "重新抽獎", {}, false},
        {"at_run_stop", "lty", "抽獎暫停", QKeySequence(Qt::Key_F9), false},
        {"at_run_lock", "lty", "屏幕鎖定", QKeySequence(Qt::Key_F12), false},
        {"at_sas", "lty", "開始/停止", QKeySequence(Qt::Key_Space), false},
        {"at_start", "lty", "開始抽獎", {}, false},
        {"at_stop", "lty", "停止抽獎", {}, false},
        {"at_next", "lty", "下一獎項", {}, false},
        {"at_note", "lty", "中獎通告", {}, false},
        {"at_help_use", "help", "軟件幫助", QKeySequence(Qt::Key_F1), false},
        {"at_help_backup", "help", "數據備份", QKeySequence(Qt::CTRL | Qt::Key_B), false},
        {"at_help_about", "help", "關於軟件", QKeySequence(Qt::CTRL | Qt::Key_A), false},
        {"at_list1", "list", "&F 文  件", {}, false},
        {"at_list2", "list", "&M 獎項+名單", {}, false},
        {"at_list3", "list", "&G 抽  獎", {}, false},
        {"at_list4", "list", "&T 工  具", {}, false},
        {"at_list5", "list", "&H 幫  助", {}, false},
    };
    return table;
}

const QVector<Menu>& menus()
{
    // Each Menu names a header entry and its items in display order, and "|" is a separator marker
    // rather than an entry name. Five entries appear in no menu: at_fullclose, at_start, at_stop,
    // at_next and at_note. The item order here does not always follow the entries' order; for
    // example at_file_language comes before at_file_user.
    static const QVector<Menu> table = {
        {"at_list1",
         {"at_file_itemnew", "at_file_itempros", "at_file_itemopen", "|", "at_file_subtitle", "|", "at_file_design",
          "at_file_setup", "|", "at_file_language", "at_file_user", "|", "at_file_exit"}},
        {"at_list2", {"at_jx_addok", "at_jx_addtmp", "|", "at_jxmanaok", "|", "at_md_mana", "at_md_win", "|", "at_md_all", "|", "at_md_audit", "at_md_verify"}},
        {"at_list3",
         {"at_lty_board", "|", "at_lty_list", "|", "at_sas", "|", "at_run_stop", "at_run_lock", "|", "at_lty_addone",
          "at_lty_succcurr", "|", "at_lty_restart"}},
        {"at_list4",
         {"at_fullscreen", "at_fullexit", "|", "at_noticeopen", "at_noticeclose", "|", "at_soundopen", "at_soundclose",
          "|", "at_subtitleopen", "|", "at_boardpicture", "|", "at_checkin"}},
        {"at_list5", {"at_help_use", "|", "at_help_backup", "|", "at_help_about"}},
    };
    return table;
}

} // namespace ActionTable
