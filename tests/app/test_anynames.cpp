#include "mainfixture.h"

#include "data/codepage.h"
#include "data/inifile.h"
#include "engine/winnersfiles.h"
#include "notice/noticequery.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "settings/displaysettings.h"
#include "board/fadetext.h"
#include "board/numbercells.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtTest>

namespace {

// Real names neither Big5 nor GBK hold whole: rare surnames, simplified and traditional forms
// side by side, an emoji, a combining accent.
const QStringList kNames = {QStringLiteral("凃國棟"), QStringLiteral("陳堃"),     QStringLiteral("黄喆"),
                            QStringLiteral("温煊"),   QStringLiteral("陈峯"),     QStringLiteral("張😀"),
                            QStringLiteral("Jose\u0301"), QStringLiteral("堃"), QStringLiteral("凃"),
                            QStringLiteral("劉煊喆")};

// Only `names` may win: the sample's people are locked, the names join group 01.
void poolOf(TFdata& data, const QString& project, const QStringList& names)
{
    data.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_file=?"), {project});
    for (const QString& name : names)
        data.exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,pn_remark,"
                                 "pn_photoname,pn_photopath) values(?,'01',?,'','','','','','')"),
                  {project, name});
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The picture of a text in a font, black on white.
QImage rendered(const QFont& font, const QString& text)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

} // namespace

// Whatever the operator's names and texts hold, they reach the board, the notice and the files
// as typed, in either language, and a change of language keeps the operator's design.
class TestAnyNames : public QObject
{
    Q_OBJECT

private slots:
    void namesReachEveryOutputAsTyped()
    {
        MainFixture f;
        poolOf(*f.data, f.project, kNames);
        f.load();
        QStringList drawn;
        for (int draw = 1; draw <= 2; ++draw) {
            const QStringList winners = f.drawOnce();
            QCOMPARE(winners.size(), 5);
            for (int i = 0; i < winners.size(); ++i)
                QCOMPARE(f.panel().cells().cellText(i), winners.at(i));
            // The winners file of the draw: UTF-8, one "level number" line each (and the audit
            // log's head last).
            const QByteArray file = WinnersFiles::withoutChainHead(
                f.folder.readFile(f.project + QStringLiteral("/win/00%1-A03-%1.txt").arg(draw)));
            QVERIFY(CodePage::isUtf8(file));
            const QStringList lines = QString::fromUtf8(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), winners.size());
            for (int i = 0; i < winners.size(); ++i)
                QVERIFY2(lines.at(i).endsWith(QLatin1Char(' ') + winners.at(i)), qPrintable(lines.at(i)));
            drawn << winners;
        }
        QCOMPARE(sorted(drawn), sorted(kNames));

        // The notice lists them as drawn.
        NoticeQuery::QueryNoticeWinners(*f.data, NoticeQuery::Kind::All);
        QStringList noticed;
        for (const NoticeLayout::Winner& w : NoticeQuery::winners(*f.data, false))
            noticed << w.num;
        QCOMPARE(sorted(noticed), sorted(kNames));

        // Read back, the files are the program's own and up to date: nothing to write again.
        WinnersFiles files(*f.data, f.prompter());
        QCOMPARE(files.restore(), 0);
    }

    // A font of the board that lacks a character is helped out by one that has it.
    void theBoardDrawsCharactersItsFontLacks()
    {
        MainFixture f;
        const QFont font = f.panel().cells().templateFont();
        const QImage rare1 = rendered(font, QStringLiteral("凃"));
        const QImage rare2 = rendered(font, QStringLiteral("堃"));
        const QImage blank = rendered(font, QString());
        // Without a font that has them, both would be the same empty box.
        QVERIFY(rare1 != blank);
        QVERIFY(rare2 != blank);
        QVERIFY(rare1 != rare2);
    }

    // The settings of an older Traditional install are Big5: read as such, written back in UTF-8,
    // and the same after a change to the Simplified language.
    void olderBig5SettingsSurviveTheUpgradeAndALanguageSwitch()
    {
        TestFolder folder(false);
        folder.writeFile(QStringLiteral("cntcj.ini"),
                         CodePage::encode(QStringLiteral("[Setup]\r\nLanguage=big5\r\nUDLCJ=lumo.udl\r\n"
                                                         "[Login]\r\nUser=ADMIN\r\nAccount=1\r\n[備註]\r\n說明=尾牙\r\n"),
                                          CodePage::Big5));
        const QString suffix = QStringLiteral("（第%d輪／共%d輪）");
        const QString title = QStringLiteral("中 獎 名 單");
        const QString word = QStringLiteral("恭喜發財");
        folder.writeFile(QStringLiteral("cjstp.ini"),
                         CodePage::encode(QStringLiteral("[area]\r\narea_lvmode=%1\r\n[win_big5]\r\nnote_title=%2\r\n"
                                                         "[value_big5]\r\nvalue_edt_gongxi=%3\r\n[desgin]\r\nskip=尾牙\r\n")
                                              .arg(suffix, title, word),
                                          CodePage::Big5));
        for (const QString& language : {QStringLiteral("big5"), QStringLiteral("gb")}) {
            TFdata& data = folder.createData();
            QCOMPARE(data.language, language);
            const DisplaySettings s = DisplaySettings::load(*DisplaySettings::open(data), data.language);
            QCOMPARE(s.area.area_lvmode, suffix);
            QCOMPARE(s.noticeFonts.note_title, title);
            QCOMPARE(s.desgin.skip, QStringLiteral("尾牙"));
            if (language == QLatin1String("big5"))
                QCOMPARE(s.words.value_edt_gongxi, word);
            QCOMPARE(data.settings().readString(QStringLiteral("備註"), QStringLiteral("說明")), QStringLiteral("尾牙"));
            for (const char* name : {"cntcj.ini", "cjstp.ini"})
                QVERIFY2(CodePage::isUtf8(folder.readFile(QLatin1String(name))), name);
            data.settings().writeString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("gb"));
        }
        QVERIFY(folder.readFile(QStringLiteral("cjstp.ini")).contains("area_lvmode=" + suffix.toUtf8()));
    }

    // The operator designs in one language (a scene with its couplets, a prize title suffix, a
    // notice title, the fonts), switches the language and starts again: all of it is there,
    // byte for byte, and the board shows winners whatever their characters.
    void aLanguageSwitchKeepsTheOperatorsDesign()
    {
        auto f = std::make_unique<MainFixture>();
        const QString first = f->data->language;
        const QString suffix = QStringLiteral("（%d/%d）第凃輪");
        const QString noticeTitle = QStringLiteral("中獎通告 堃😀");
        {
            const auto ini = DisplaySettings::open(*f->data);
            DisplaySettings s = DisplaySettings::load(*ini, first);
            s.area.area_lvmode = suffix;
            s.noticeFonts.note_title = noticeTitle;
            s.fonts.num.name = QStringLiteral("Noto Sans CJK TC");
            s.fonts.num.size = 40;
            s.desgin.skip = QStringLiteral("晚會凃");
            QVERIFY(s.saveSetupValues(*ini, first));
            QVERIFY(s.saveBoardFonts(*ini, first));
            QVERIFY(s.saveDesign(*ini));
        }
        SceneDocument scene = festiveSeedScene(CodePage::forLanguage(first));
        const QList<QByteArray> left = {QByteArray("凃堃迎春"), QByteArray("😀")};
        const QList<QByteArray> right = {QByteArray("喆煊納福"), QByteArray("Jose\xcc\x81")};
        scene.leftLines = left;
        scene.rightLines = right;
        const QString sceneFile = SceneFilePath(f->data->programFolder, first, QStringLiteral("晚會凃"));
        QDir().mkpath(QFileInfo(sceneFile).path());
        QVERIFY(writeSceneFile(sceneFile, scene));
        QFile written(sceneFile);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray sceneBytes = written.readAll();
        const QByteArray settingsBytes = f->folder.readFile(QStringLiteral("cjstp.ini"));

        // What the language dialog writes, then a new start.
        const QString second = CodePage::otherLanguage(first);
        f->data->settings().writeString(QStringLiteral("Setup"), QStringLiteral("Language"), second);
        f->main.reset();
        TFdata& data = f->folder.createData();
        data.account = QStringLiteral("ADMIN");
        data.drawRight = true;
        data.currentProject = f->project;
        f->data = &data;
        f->main = std::make_unique<TFmain>(data, f->prompter());
        f->main->setRandomSource(new SeededRandomSource(7));
        f->sound = new RecordingSound;
        f->main->setSoundPlayer(f->sound);
        f->main->projectActions().openHelp = [] {};
        f->main->LoadDisplaySettings();
        QCOMPARE(data.language, second);

        const DisplaySettings s = DisplaySettings::load(*DisplaySettings::open(data), second);
        QCOMPARE(s.area.area_lvmode, suffix);
        QCOMPARE(s.noticeFonts.note_title, noticeTitle);
        QCOMPARE(s.fonts.num.name, QStringLiteral("Noto Sans CJK TC"));
        QCOMPARE(s.fonts.num.size, 40);
        QCOMPARE(f->folder.readFile(QStringLiteral("cjstp.ini")), settingsBytes);
        // The scene in use came along, byte for byte.
        QCOMPARE(data.sceneName, QStringLiteral("晚會凃"));
        const QString adopted = SceneFilePath(data.programFolder, second, data.sceneName);
        QFile adoptedFile(adopted);
        QVERIFY(adoptedFile.open(QIODevice::ReadOnly));
        QCOMPARE(adoptedFile.readAll(), sceneBytes);
        QVERIFY(data.sceneNames.contains(data.sceneName));

        poolOf(data, f->project, {QStringLiteral("凃國棟"), QStringLiteral("陳堃"), QStringLiteral("凃"),
                                  QStringLiteral("堃"), QStringLiteral("黄喆")});
        f->main->resize(1920, 1080);
        f->main->show();
        QVERIFY(f->panel().hasScene());
        const auto* couplet = f->main->findChild<FadeText*>(QStringLiteral("fttltyleft"));
        QVERIFY(couplet);
        QCOMPARE(couplet->lines(), (QStringList{QStringLiteral("凃堃迎春"), QStringLiteral("😀")}));
        QCOMPARE(f->main->findChild<FadeText*>(QStringLiteral("fttltyright"))->lines(),
                 (QStringList{QStringLiteral("喆煊納福"), QStringLiteral("Jose\u0301")}));
        f->load();
        const QStringList winners = f->drawOnce();
        QCOMPARE(sorted(winners), sorted({QStringLiteral("凃國棟"), QStringLiteral("陳堃"), QStringLiteral("凃"),
                                          QStringLiteral("堃"), QStringLiteral("黄喆")}));
        for (int i = 0; i < winners.size(); ++i)
            QCOMPARE(f->panel().cells().cellText(i), winners.at(i));
        QVERIFY2(f->panel().partText(QStringLiteral("lblltylevel")).contains(QStringLiteral("第凃輪")),
                 qPrintable(f->panel().partText(QStringLiteral("lblltylevel"))));
        screenshot(*f->main, QStringLiteral("board-rare-names-after-language-switch.png"));
    }

private:
    // With BELMOR_SHOTS set (a folder), the board as the audience sees it.
    static void screenshot(QWidget& w, const QString& name)
    {
        const QString out = qEnvironmentVariable("BELMOR_SHOTS");
        if (out.isEmpty())
            return;
        w.raise();
        w.activateWindow();
        QTest::qWait(500);
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        if (shot.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            shot = w.grab();
        shot.save(out + QLatin1Char('/') + name);
    }
};

QTEST_MAIN(TestAnyNames)
#include "test_anynames.moc"
