#include "mainfixture.h"

#include "data/inifile.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "settings/displaysettings.h"
#include "board/fullscreenhost.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

namespace {

// The seed scene as the scene in use of the fixture's program folder.
void installScene(MainFixture& f, SceneDocument scene = festiveSeedScene(CodePage::Big5))
{
    const QString file = SceneFilePath(f.data->programFolder, f.data->language, f.data->sceneName);
    QDir().mkpath(QFileInfo(file).path());
    QVERIFY(writeSceneFile(file, scene));
}

// The pointer over the board, and over the start button, which has a hand of its own.
bool cursorHidden(MainFixture& f)
{
    auto* start = f.main->panmain()->findChild<QWidget*>(QStringLiteral("btnsas"));
    const bool panel = f.main->panmain()->cursor().shape() == Qt::BlankCursor;
    const bool button = start->cursor().shape() == Qt::BlankCursor;
    return panel && button;
}

} // namespace

// The main window's side of the draw screen: scenes, full screen, the scene manager's flag.
class TestBoardActions : public QObject
{
    Q_OBJECT

private slots:
    void firstShowingAppliesTheSceneInUse()
    {
        MainFixture f;
        installScene(f);
        QVERIFY(!f.panel().hasScene());
        f.main->show();
        QVERIFY(f.panel().hasScene());
        // The project wrote its own titles over the scene's captions; the board is open.
        QCOMPARE(f.panel().partText(QStringLiteral("lblltyname")), f.data->qy_cj_item->asString(QStringLiteral("lt_name")));
        QVERIFY(f.panel().isBoardOpen());
        QVERIFY(f.panel().isPartVisible(QStringLiteral("btnsas")));
    }

    void withoutASceneFileTheBuiltInLayoutStays()
    {
        MainFixture f;
        f.main->show();
        QVERIFY(!f.panel().hasScene());
        QVERIFY(f.panel().isPartVisible(QStringLiteral("btnsas")));
    }

    void aRefreshShowsTheCurrentPrizeReadyToStart()
    {
        MainFixture f;
        installScene(f);
        f.load();
        f.drawOnce();
        QCOMPARE(f.cycle().state().button, int(RunState::Stopped));
        const QString level = f.panel().partText(QStringLiteral("lblltylevel"));
        const QString line = f.panel().winnersLine();
        QVERIFY(!line.isEmpty());
        f.main->ApplyScene(true);
        QVERIFY(f.panel().hasScene());
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
        // Not the scene's caption: the prize in front of the audience.
        QCOMPARE(f.panel().partText(QStringLiteral("lblltylevel")), level);
        QCOMPARE(f.panel().winnersLine(), line);
    }

    void fullScreenMovesThePanelAndEscBringsItBack()
    {
        MainFixture f;
        f.load();
        QWidget* home = f.main->panmain()->parentWidget();
        f.main->action(QStringLiteral("at_fullscreen"))->trigger();
        QVERIFY(f.main->isFullScreenOn());
        FullScreenHost* host = f.main->fullScreenHost();
        QCOMPARE(f.main->panmain()->parentWidget(), host);
        QVERIFY(cursorHidden(f));
        // The main window's keys work in the full-screen window too.
        QVERIFY(host->actions().contains(f.main->action(QStringLiteral("at_sas"))));
        // A second time does nothing.
        f.main->action(QStringLiteral("at_fullscreen"))->trigger();
        QCOMPARE(f.main->fullScreenHost(), host);

        f.main->action(QStringLiteral("at_fullclose"))->trigger();
        QVERIFY(!f.main->isFullScreenOn());
        QCOMPARE(f.main->panmain()->parentWidget(), home);
        QVERIFY(!cursorHidden(f));
        // Esc without full screen changes nothing.
        f.main->action(QStringLiteral("at_fullclose"))->trigger();
        QCOMPARE(f.main->panmain()->parentWidget(), home);
    }

    void closingTheFullScreenWindowReturnsThePanel()
    {
        MainFixture f;
        f.main->at_fullscreenExecute();
        QPointer<FullScreenHost> host = f.main->fullScreenHost();
        host->close();
        QVERIFY(!f.main->isFullScreenOn());
        QCOMPARE(f.main->panmain()->parentWidget(), f.main->centralWidget());
        QVERIFY(!cursorHidden(f));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(host.isNull());
    }

    void theNoticeKeepsFullScreenUntilEscClosesIt()
    {
        MainFixture f;
        bool noticeOpen = false;
        int closed = 0;
        f.cycle().noticeIsOpen = [&] { return noticeOpen; };
        f.cycle().noticeClose = [&] {
            ++closed;
            noticeOpen = false;
        };
        f.main->at_fullscreenExecute();
        noticeOpen = true;
        f.main->at_fullexitExecute();
        QVERIFY(f.main->isFullScreenOn());
        // Esc: full screen off is refused while the notice is open, then the notice closes.
        f.main->at_fullcloseExecute();
        QCOMPARE(closed, 1);
        QVERIFY(f.main->isFullScreenOn());
        f.main->at_fullcloseExecute();
        QVERIFY(!f.main->isFullScreenOn());
        // Going full screen closes an open notice first.
        noticeOpen = true;
        f.main->at_fullscreenExecute();
        QCOMPARE(closed, 2);
        QVERIFY(f.main->isFullScreenOn());
        f.main->at_fullexitExecute();
    }

    void fullScreenGoesToTheChosenDisplay()
    {
        MainFixture f;
        QCOMPARE(f.main->fullScreenDisplay(), f.main->screen());
        const auto ini = DisplaySettings::open(*f.data);
        const QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* last = screens.last();
        ini->writeString(QStringLiteral("position"), TFmain::fullScreenDisplayKey(),
                         QStringLiteral("%1:%2").arg(screens.size()).arg(last->name()));
        QCOMPARE(f.main->fullScreenDisplay(), last);
        // A display that is gone: the main window's display again.
        ini->writeString(QStringLiteral("position"), TFmain::fullScreenDisplayKey(), QStringLiteral("9:gone"));
        QCOMPARE(f.main->fullScreenDisplay(), f.main->screen());
    }

    void theSceneManagerRunsWithTheDesignerFlag()
    {
        MainFixture f;
        f.load();
        f.drawOnce();
        bool flagInside = false;
        bool fullScreenInside = true;
        bool soundInside = false;
        int gapGiven = -1;
        f.main->runSceneManager = [&](int gap) {
            gapGiven = gap;
            flagInside = f.main->isDesignerOpen();
            // Refused while the manager runs.
            f.main->at_fullscreenExecute();
            fullScreenInside = f.main->isFullScreenOn();
            f.main->action(QStringLiteral("at_soundclose"))->trigger();
            soundInside = f.cycle().soundOn();
            f.cycle().at_sasExecute();
            return gap + 20;
        };
        const RunState before = f.cycle().state();
        QCOMPARE(before.button, int(RunState::Stopped));
        f.main->action(QStringLiteral("at_file_design"))->trigger();
        QVERIFY(flagInside);
        QVERIFY(!fullScreenInside);
        QVERIFY(soundInside);
        QCOMPARE(gapGiven, f.cycle().settings().winbutton);
        QVERIFY(!f.main->isDesignerOpen());
        // The stopped draw moved on first; the space bar did nothing inside.
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
        QCOMPARE(f.panel().lineGap(), gapGiven + 20);
        // The flag clears also when the manager fails.
        f.main->runSceneManager = [](int) -> int { throw std::runtime_error("broken"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.main->at_file_designExecute());
        QVERIFY(!f.main->isDesignerOpen());
    }

    void theSceneManagerNeedsTheDrawRight()
    {
        MainFixture f;
        f.load();
        f.data->drawRight = false;
        bool ran = false;
        f.main->runSceneManager = [&](int gap) {
            ran = true;
            return gap;
        };
        f.prompter().expect(QStringLiteral("0148"));
        f.main->at_file_designExecute();
        QVERIFY(!ran);
        QVERIFY(!f.prompter().pending());
        QCOMPARE(f.prompter().records.last().caption, QStringLiteral("010"));
    }
};

QTEST_MAIN(TestBoardActions)
#include "test_boardactions.moc"
