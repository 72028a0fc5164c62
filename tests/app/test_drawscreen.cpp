/*
 * Drives the lottery's main window through MainFixture, which gives the tests the window, a data
 * module, a scripted prompter and a project folder. Each test loads the sample project, triggers
 * actions or engine steps, and checks the board, the prize menu, the run state and rows in
 * win_rut. A draw is started with at_startExecute or at_sas, its winners are fixed by calling
 * timelotteryTimer by hand, and it is recorded when stopped. Prompts are scripted with
 * prompter().expect before the step that raises them. Modal dialogs are worked from zero-delay
 * timers or closed by DialogCloser, because triggering their action blocks while they run.
 */
#include "app/mainfixture.h"

#include "manage/prizegrid.h"
#include "manage/prizemanager.h"
#include "manage/prizewizard.h"
#include "manage/winnerlist.h"
#include "board/numbercells.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSpinBox>
#include <QTableView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

// Closes whatever dialog comes up, as an operator pressing Esc would.
class DialogCloser final : public QObject
{
public:
    // Polling from a timer works while an action blocks in a dialog's exec(), because the modal
    // event loop still delivers timer events.
    DialogCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // Only visible dialogs are rejected and counted, so a dialog that is created but
                // hidden does not raise closed.
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                    // Counts every rejection: a dialog still visible on a later tick, or a second
                    // dialog, adds again.
                    ++closed;
                    d->reject();
                }
            }
        });
        // Polls every 20 ms for as long as the object lives; scoping a closer in a block stops the
        // polling when the block ends.
        m_timer.start(20);
    }
    int closed = 0;

private:
    QTimer m_timer;
};

} // namespace

// The draw screen through the main window: the board the engine drives, the prize menu, the
// start button and the actions around the draw.
class TestDrawScreen : public QObject
{
    Q_OBJECT

private slots:
    void loadingShowsTheProjectOnTheBoard()
    {
        MainFixture f;
        f.load();
        QCOMPARE(f.panel().partText(QStringLiteral("lblltyname")), QStringLiteral("Sample draw"));
        QCOMPARE(f.panel().partText(QStringLiteral("lbltitle")), QStringLiteral("Sample subtitle"));
        QVERIFY(f.main->windowTitle().endsWith(QStringLiteral("--") + f.project));
        QVERIFY(f.panel().isBoardOpen());
        QVERIFY(f.panel().isPartVisible(QStringLiteral("btnsas")));
        // The start button's caption is the catalogue text 0113 from the data module.
        QCOMPARE(f.panel().partText(QStringLiteral("btnsas")), f.data->CatalogueText(QStringLiteral("0113")));
        // The level label starts with the caption of the current prize, A03 in the sample project.
        QVERIFY(f.panel().partText(QStringLiteral("lblltylevel")).startsWith(QStringLiteral("三等獎")));
    }

    void thePrizeMenuMirrorsTheEngine()
    {
        MainFixture f;
        f.load();
        const QList<QAction*> buttons = f.main->prizeMenu()->actions();
        // The sample project has three prizes; the menu lists A03 first and A01 last.
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons.first()->objectName(), QStringLiteral("menu_ltyA03"));
        QVERIFY(buttons.first()->isChecked());
        // Choosing A01 from the menu makes it current; the menu follows.
        buttons.last()->trigger();
        // Triggering a menu entry changes the engine's current formal prize.
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A01"));
        QVERIFY(buttons.last()->isChecked());
        QVERIFY(!buttons.first()->isChecked());
        // Without the draw right the click is refused and the check mark goes back.
        f.data->drawRight = false;
        f.prompter().expect(QStringLiteral("0148"));
        buttons.first()->trigger();
        // The refused entry does not keep the check mark Qt set on it when it was triggered.
        QVERIFY(!buttons.first()->isChecked());
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A01"));
    }

    void theStartButtonRunsTheDrawOnlyWhenItMay()
    {
        MainFixture f;
        f.load();
        QAction* sas = f.main->action(QStringLiteral("at_sas"));
        // The first trigger starts the draw.
        sas->trigger();
        QVERIFY(f.cycle().state().rolling);
        // Until the first tick fixes the winners, neither the key nor the button stops the draw.
        QVERIFY(!sas->isEnabled());
        sas->trigger();
        QVERIFY(f.cycle().state().rolling);
        // One manual tick fixes the winners, and the action is enabled again.
        f.cycle().timelotteryTimer();
        QVERIFY(sas->isEnabled());
        // The second trigger stops the draw; stopping records five rows and shows five cells.
        sas->trigger();
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        QCOMPARE(f.panel().cells().cellCount(), 5);
    }

    void closingWithNoKeepsARollingDraw()
    {
        MainFixture f;
        f.load();
        f.main->show();
        f.cycle().at_startExecute();
        f.cycle().timelotteryTimer();
        const QStringList winners = f.cycle().state().winners;
        // Closing asks 0007; answering No must cancel the close.
        f.prompter().expect(QStringLiteral("0007"), Prompter::Answer::No);
        QVERIFY(!f.main->close());
        QVERIFY(f.cycle().state().rolling);
        // The refused close leaves the draw as it was: the same winners and the timer still
        // running.
        QCOMPARE(f.cycle().state().winners, winners);
        QVERIFY(f.cycle().timelottery.isActive());
        f.cycle().at_stopExecute();
        // Stopping after the refused close still records the five winners.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        f.prompter().expect(QStringLiteral("0007"), Prompter::Answer::Yes);
        QVERIFY(f.main->close());
    }

    void photoDrawShowsPhotosAndSurvivesMissingFiles()
    {
        MainFixture f;
        // Every cj_item row gets lt_mode 2 before loading; the test expects the board then to show
        // photos.
        f.data->exec(QStringLiteral("update cj_item set lt_mode='2'"));
        // Only the first five guests may win; three have a photo on disk, two point at nothing.
        f.data->exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num not like 'G00%' or pn_num > 'G005'"));
        // Each guest's photo is its number plus .JPG in a backslash folder path; the files below
        // are made in the project's number folder, where the board is expected to find them.
        f.data->exec(QStringLiteral("update cj_person set pn_photopath='\\number\\', pn_photoname=pn_num || '.JPG'"));
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QDir().mkpath(f.folder.file(f.project + QStringLiteral("/number")));
        // Only G001 to G003 get a file; G004 and G005 point at files that do not exist.
        for (const char* n : {"G001", "G002", "G003"})
            QVERIFY(photo.save(f.folder.file(f.project + QStringLiteral("/number/") + QLatin1String(n) +
                                             QStringLiteral(".JPG")),
                               "JPG"));
        f.load();
        const QStringList winners = f.drawOnce();
        QCOMPARE(winners.size(), 5);
        int withPhoto = 0;
        for (int i = 0; i < 5; ++i) {
            // String comparison: G001 to G003 are at most G003 and have a photo, G004 and G005
            // sort after it.
            const bool expected = winners.at(i) <= QStringLiteral("G003");
            QCOMPARE(f.panel().cells().cellHasPhoto(i), expected);
            // A bool adds 0 or 1.
            withPhoto += expected;
            QCOMPARE(f.panel().cells().cellText(i), winners.at(i)); // the number stays on the photo
        }
        // Five places and five open guests mean all five are drawn, so exactly three cells show a
        // photo.
        QCOMPARE(withPhoto, 3);
    }

    void displaySettingsReachTheBoard_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("lineShown");
        // An empty byte array means no cjstp.ini is written at all.
        QTest::newRow("no file: line hidden") << QByteArray() << false;
        // INI content with CRLF line ends: section [speed] with speed_win_open set to 1.
        QTest::newRow("line switched on") << QByteArray("[speed]\r\nspeed_win_open=1\r\n") << true;
        // A [bu_hide] entry for lblwinhint hides the line even when speed_win_open switches it on.
        QTest::newRow("line hidden by the hide list")
            << QByteArray("[speed]\r\nspeed_win_open=1\r\n[bu_hide]\r\nlblwinhint=1\r\n") << false;
    }
    void displaySettingsReachTheBoard()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, lineShown);
        MainFixture f;
        if (!file.isEmpty())
            f.folder.writeFile(QStringLiteral("cjstp.ini"), file);
        // Called directly and without load(), so only the settings file decides what is shown.
        f.main->LoadDisplaySettings();
        QCOMPARE(f.panel().isPartVisible(QStringLiteral("lblwinhint")), lineShown);
        // The timer behind the winners line runs only while the line is shown.
        QCOMPARE(f.cycle().timerunwth.isActive(), lineShown);
        QCOMPARE(f.data->sceneName, QStringLiteral("default"));
        QVERIFY(f.panel().winnersLine().isEmpty()); // the stand-in text is gone again
    }

    void theSoundSwitchStopsAndRestartsTheMusic()
    {
        MainFixture f;
        // Sound paths in the file use backslashes; the check near the end expects the played path
        // to end in the forward-slash form.
        f.folder.writeFile(QStringLiteral("cjstp.ini"), "[sound]\r\nsound_bg=Sound\\bg.mp3\r\nsound_pdr=Sound\\roll.mp3\r\n");
        f.main->LoadDisplaySettings();
        f.load();
        QVERIFY(f.sound->hasFile());
        // Switching sound off drops the loaded file and checks the off action.
        f.main->action(QStringLiteral("at_soundclose"))->trigger();
        QVERIFY(!f.sound->hasFile());
        QVERIFY(f.main->action(QStringLiteral("at_soundclose"))->isChecked());
        // Starting a draw while sound is off must not load the roll sound.
        f.cycle().at_startExecute();
        QVERIFY(!f.sound->hasFile()); // a draw stays silent too
        f.main->action(QStringLiteral("at_soundopen"))->trigger();
        // Switching sound back on during a rolling draw plays the roll sound, not the background
        // music.
        QVERIFY(f.sound->calls.last().endsWith(QStringLiteral("Sound/roll.mp3")));
    }

    void prizesFromTheWizardAreDrawnInOrder()
    {
        MainFixture f;
        // lt_sort set to 1 makes the draw order start at A01, as the expected list at the end
        // shows.
        f.data->exec(QStringLiteral("update cj_item set lt_sort='1'"));
        f.load();
        // beforePrizeSetup must agree before any setup starts.
        QVERIFY(f.cycle().beforePrizeSetup());
        // What the prize setup does when the operator adds two prizes and finishes.
        f.data->qy_jianpin->setFilter(QStringLiteral("jx_index like 'A%'"));
        f.data->qy_jianpin->first();
        {
            // The wizard sits in its own block, so it is destroyed before afterPrizeSetup runs.
            TFjxaddok wizard(*f.data, f.prompter());
            wizard.show();
            // Each click adds a row after the three existing prizes, so the new prizes sit at rows
            // 3 and 4 of the goods grid.
            wizard.btnnewClick();
            wizard.btnnewClick();
            PrizeGridModel* goods = wizard.gridModel(2);
            for (int row : {3, 4})
                QVERIFY(goods->setData(goods->index(row, goods->columnOf(QStringLiteral("jx_caption"))),
                                       QStringLiteral("Goods %1").arg(row)));
            // Steps through to page 4; each click must change the page, otherwise a page refused
            // and the loop would never end.
            while (wizard.step() < 4) {
                const int before = wizard.step();
                wizard.btnnextClick();
                QVERIFY(wizard.step() != before);
            }
            f.prompter().expect(QStringLiteral("0098"), Prompter::Answer::Yes); // save the prizes?
            wizard.btnnextClick(); // Finish
            QCOMPARE(wizard.result(), int(QDialog::Accepted));
        }
        // afterPrizeSetup(true) rebuilds the menu from the saved prizes: three old plus two new
        // makes five.
        f.cycle().afterPrizeSetup(true);
        QCOMPARE(f.main->prizeMenu()->actions().size(), 5);
        // The helper returns the first column of the first row, here the lt_sumjx value rather
        // than a row count.
        QCOMPARE(f.count(QStringLiteral("select lt_sumjx from cj_item")), 5);

        QStringList seen;
        // The guard of 80 steps bounds the loop if the engine never reaches NoticePending.
        for (int guard = 0; guard < 80 && f.cycle().state().button != RunState::NoticePending; ++guard) {
            // A prize is noted the first time it is Ready, so the list holds each prize once, in
            // the order drawn.
            if (f.cycle().state().button == RunState::Ready && !seen.contains(f.cycle().state().formalIndex))
                seen << f.cycle().state().formalIndex;
            // One at_sas call starts, stops or moves on, depending on the state; a tick is needed
            // only while rolling.
            f.cycle().at_sasExecute();
            if (f.cycle().state().rolling)
                f.cycle().timelotteryTimer();
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                                     QStringLiteral("A04"), QStringLiteral("A05")}));
    }

    void everyDialogEndsARollingDrawFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("question");  // asked before the window opens, answered Yes
        QTest::addColumn<QString>("onClosing"); // asked when the window closes, answered No
        // An empty question or onClosing means that prompt is not scripted.
        QTest::newRow("prize setup") << "at_jx_addok" << "" << "";
        QTest::newRow("prize management") << "at_jxmanaok" << "" << "";
        QTest::newRow("participant lists") << "at_md_mana" << "" << "";
        // The new-project action asks 0030 first; answering Yes lets its dialog open.
        QTest::newRow("new project") << "at_file_itemnew" << "0030" << "";
        QTest::newRow("project properties") << "at_file_itempros" << "" << "";
        QTest::newRow("project manager") << "at_file_itemopen" << "" << "";
    }
    void everyDialogEndsARollingDrawFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, question);
        QFETCH(QString, onClosing);
        MainFixture f;
        f.load();
        f.cycle().at_startExecute();
        f.cycle().timelotteryTimer();
        QVERIFY(f.cycle().state().rolling);
        if (!question.isEmpty())
            f.prompter().expect(question, Prompter::Answer::Yes);
        if (!onClosing.isEmpty())
            f.prompter().expect(onClosing, Prompter::Answer::No);
        {
            // The closer lives only for this block, so polling has stopped before the checks
            // below.
            DialogCloser closer;
            f.main->action(name)->trigger();
            // At least one dialog must have opened; otherwise the action did nothing.
            QVERIFY(closer.closed >= 1);
        }
        // Opening any of these dialogs abandons the rolling draw without recording it, so win_rut
        // stays empty.
        QVERIFY(!f.cycle().state().rolling);
        QVERIFY(!f.cycle().timelottery.isActive());
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        // The space bar starts a new draw, which records as usual.
        f.main->action(QStringLiteral("at_sas"))->trigger();
        QVERIFY(f.cycle().state().rolling);
        f.cycle().timelotteryTimer();
        f.main->action(QStringLiteral("at_sas"))->trigger();
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
    }

    // An action refused by its own checks, a question answered No, and a window that changes
    // nothing the draw uses leave a rolling draw rolling; the space bar then stops it as usual.
    void aRefusedOrViewingActionLeavesTheDrawRolling_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // the box that refuses, or the question answered No
        // True: the prompt is a question answered No; false: it is a box answered Ok.
        QTest::addColumn<bool>("question");
        QTest::addColumn<bool>("drawnBefore");
        // After a draw, prize setup is refused with the 0062 box.
        QTest::newRow("prize setup after the first draw") << "at_jx_addok" << "0062" << false << true;
        QTest::newRow("new project answered No") << "at_file_itemnew" << "0030" << true << false;
        QTest::newRow("pause answered No") << "at_run_stop" << "0110" << true << false;
        QTest::newRow("winner list") << "at_md_win" << "" << false << false;
        QTest::newRow("list check") << "at_md_all" << "" << false << false;
        QTest::newRow("language") << "at_file_language" << "" << false << false;
        QTest::newRow("users") << "at_file_user" << "" << false << false;
        QTest::newRow("help") << "at_help_use" << "" << false << false;
        QTest::newRow("about") << "at_help_about" << "" << false << false;
    }
    void aRefusedOrViewingActionLeavesTheDrawRolling()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(bool, question);
        QFETCH(bool, drawnBefore);
        MainFixture f;
        f.load();
        // Draws and moves on, so that the setup case runs after a recorded draw.
        if (drawnBefore) {
            f.drawOnce();
            f.cycle().at_nextExecute();
        }
        // Baseline, so the later count can expect exactly this draw's winners on top.
        const int recorded = f.count(QStringLiteral("select count(*) from win_rut"));
        f.cycle().at_startExecute();
        f.cycle().timelotteryTimer();
        const QStringList winners = f.cycle().state().winners;
        if (!refusal.isEmpty())
            f.prompter().expect(refusal, question ? Prompter::Answer::No : Prompter::Answer::Ok);
        {
            DialogCloser closer;
            f.main->action(name)->trigger();
        }
        // The scripted prompt must have been asked.
        QVERIFY(!f.prompter().pending());
        QVERIFY(f.cycle().state().rolling);
        QVERIFY(f.cycle().timelottery.isActive());
        // The refused or viewing action must not reroll the fixed winners.
        QCOMPARE(f.cycle().state().winners, winners);
        f.main->action(QStringLiteral("at_sas"))->trigger();
        // Stopping records exactly this draw's winners.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), recorded + int(winners.size()));
    }

    void anInvalidWinReachesTheWinnerRecordsOfTheEngine()
    {
        MainFixture f;
        f.load();
        const QStringList first = f.drawOnce();
        QVERIFY(!first.isEmpty());
        // Confirms the invalidation that the button click below asks for.
        f.prompter().expect(QStringLiteral("0109"), Prompter::Answer::Yes);
        // Queued before the winner list opens, so it runs inside that dialog's modal loop: it
        // marks the selected win invalid and then closes the list.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<TFmdwin*>(w); d && d->isVisible()) {
                    d->findChild<QPushButton*>(QStringLiteral("btninvalid"))->click();
                    d->reject();
                }
            }
        });
        f.main->action(QStringLiteral("at_md_win"))->trigger();
        const Dataset& records = *f.data->qy_win_rut;
        // Row 0 holds the first winner of the first draw.
        QCOMPARE(records.valueAt(0, QStringLiteral("jw_num")).toString(), first.first());
        QCOMPARE(records.valueAt(0, QStringLiteral("jw_invalid")).toString(), QStringLiteral("Y"));
        // The next draw records after it as usual, and the invalid win stays invalid.
        f.drawOnce();
        // The later draw does not mark new wins invalid, and it does not clear the earlier mark.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_invalid='Y'")), 1);
        // The dataset shows every row in win_rut.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), records.recordCount());
    }

    void aHeldSpaceBarCountsOnce()
    {
        MainFixture f;
        f.load();
        f.main->show();
        // Key events reach the window's shortcut only when it is active.
        QApplication::setActiveWindow(f.main.get());
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
        QSignalSpy spy(f.main->action(QStringLiteral("at_sas")), &QAction::triggered);
        // A key press with text " " and no autorepeat flag counts as a new press.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(f.main.get(), &press);
        QCOMPARE(spy.count(), 1);
        QVERIFY(f.cycle().state().rolling);
        f.cycle().timelotteryTimer();
        // The key stays down: the keyboard repeats it, and nothing more happens.
        for (int i = 0; i < 20; ++i) {
            // The last argument marks the event as a keyboard autorepeat.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QApplication::sendEvent(f.main.get(), &repeat);
        }
        // Repeats neither trigger the action nor stop the draw, so nothing is recorded yet.
        QCOMPARE(spy.count(), 1);
        QVERIFY(f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        f.main->hide();
    }

    void theCloseMarkHidesTheBoard()
    {
        MainFixture f;
        f.load();
        // Clicking the close mark hides the board and the start button, and sets the state to
        // BoardHidden.
        f.cycle().lblltycloseClick();
        QVERIFY(!f.panel().isBoardOpen());
        QVERIFY(!f.panel().isPartVisible(QStringLiteral("btnsas")));
        QCOMPARE(f.cycle().state().button, int(RunState::BoardHidden));
        // The space bar opens it again.
        f.main->action(QStringLiteral("at_sas"))->trigger();
        QVERIFY(f.panel().isBoardOpen());
    }

    void aPrizeEditedBeforeTheFirstDrawIsDrawnWithItsNewCounts()
    {
        MainFixture f;
        f.load();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A03")); // 10 in two draws of 5
        bool edited = false;
        runPrizeManagement(f, [&](TFjxmana& manager) {
            // Row 2 of the grid is A03.
            manager.grid()->setCurrentIndex(manager.gridModel()->index(2, 0));
            // The edit dialog runs modally inside btnjxedtClick, so its fields are set from a
            // timer that fires inside that loop.
            QTimer::singleShot(0, &manager, [&] {
                TFtemp* host = manager.editHost();
                QVERIFY(host);
                // Quantity 7 and 3 per draw.
                manager.findChild<QSpinBox*>(QStringLiteral("cceqty"))->setValue(7);
                manager.findChild<QSpinBox*>(QStringLiteral("cceper"))->setValue(3);
                f.prompter().expect(QStringLiteral("0094"), Prompter::Answer::Yes);
                manager.btnedtokClick();
                // The edit is counted as done only if the edit host was accepted.
                edited = host->result() == QDialog::Accepted;
            });
            manager.btnjxedtClick();
        });
        QVERIFY(edited);
        // Seven at 3 per draw needs 3 draws: 3 + 3 + 1.
        QCOMPARE(f.cycle().state().draws, 3);
        // The menu tells the new number of draws.
        QCOMPARE(f.main->prizeMenu()->actions().first()->text(),
                 QStringLiteral("三等獎") + f.data->CatalogueFormat(QStringLiteral("0015"), {QStringLiteral("3")}));
        QList<qsizetype> sizes;
        for (int draw = 0; draw < 3; ++draw) {
            sizes << f.drawOnce().size();
            f.cycle().at_nextExecute();
        }
        QCOMPARE(sizes, (QList<qsizetype>{3, 3, 1}));
        // All seven winners are recorded under A03.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_lvidx='A03'")), 7);
    }

    void prizeManagementNeedsTheDrawRight()
    {
        MainFixture f;
        f.load();
        f.data->drawRight = false;
        f.prompter().expect(QStringLiteral("0148"));
        DialogCloser closer;
        f.main->action(QStringLiteral("at_jxmanaok"))->trigger();
        // The refusal comes before any dialog, so nothing is closed, and the prize dataset is
        // never filtered.
        QCOMPARE(closer.closed, 0);
        QVERIFY(!f.data->qy_jianpin->isFiltered());
    }

    // An operator without the draw right changes nothing: every action that changes projects,
    // prizes, lists, settings or the database is refused before any dialog opens.
    void withoutTheDrawRightNothingChanges_data()
    {
        QTest::addColumn<QString>("action");
        for (const char* name : {"at_jx_addok", "at_jxmanaok", "at_md_mana", "at_jx_addtmp", "at_lty_addone",
                                 "at_lty_succcurr", "at_file_setup", "at_file_subtitle", "at_file_itemnew",
                                 "at_file_itempros", "at_file_itemopen", "at_help_backup", "at_md_verify"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void withoutTheDrawRightNothingChanges()
    {
        QFETCH(QString, action);
        MainFixture f;
        f.load();
        // drawRight is cleared after load, so only the actions themselves are refused.
        f.data->drawRight = false;
        f.prompter().expect(QStringLiteral("0148"));
        DialogCloser closer;
        QAction* a = f.main->action(action);
        QVERIFY(a);
        a->trigger();
        QCOMPARE(closer.closed, 0);
        // The 0148 refusal must have been shown.
        QVERIFY(!f.prompter().pending());
    }

    void lockingAPrizeInManagementFollowsTheMenu()
    {
        MainFixture f;
        f.load();
        QCOMPARE(f.drawOnce().size(), 5); // A03: the first of two draws
        QAction* a03 = f.main->findChild<QAction*>(QStringLiteral("menu_ltyA03"));
        QVERIFY(a03 && a03->isEnabled());
        bool lockedOff = false;
        runPrizeManagement(f, [&](TFjxmana& manager) {
            // Row 2 is A03.
            manager.grid()->setCurrentIndex(manager.gridModel()->index(2, 0));
            f.prompter().expect(QStringLiteral("0071"), Prompter::Answer::Yes);
            // Locking asks 0071; once it is answered Yes, A03's menu entry is disabled while the
            // dialog is still open.
            manager.btnlockokClick();
            lockedOff = !a03->isEnabled();
            // Unlocking asks a plain prompt with no catalogue code, answered Yes.
            f.prompter().expectPlain({}, Prompter::Answer::Yes);
            manager.btnlocknoClick();
        });
        QVERIFY(lockedOff);
        // The menu is built anew after the dialog (its captions count the draws).
        const auto a03Now = [&f] { return f.main->findChild<QAction*>(QStringLiteral("menu_ltyA03")); };
        QVERIFY(a03Now()->isEnabled());
        // Locking and unlocking keep A03's counts: 5 won in 2 draws, with the next draw numbered
        // 2.
        QCOMPARE(f.count(QStringLiteral("select jx_lvlwin from cj_jianpin where jx_index='A03'")), 5);
        QCOMPARE(f.count(QStringLiteral("select jx_lvltm from cj_jianpin where jx_index='A03'")), 2);
        QCOMPARE(f.cycle().state().drawn, 5);
        QCOMPARE(f.cycle().state().drawNumber, 2);

        // Locked for good, the prize in front hands over to the next one.
        runPrizeManagement(f, [&](TFjxmana& manager) {
            manager.grid()->setCurrentIndex(manager.gridModel()->index(2, 0));
            f.prompter().expect(QStringLiteral("0071"), Prompter::Answer::Yes);
            manager.btnlockokClick();
        });
        // When A03 is locked and stays locked, it is disabled and A02 becomes the current prize.
        QVERIFY(!a03Now()->isEnabled());
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A02"));
    }

    void aPartlyDrawnPrizeKeepsItsQuantityWhenItsDrawsChange()
    {
        MainFixture f;
        f.load();
        QCOMPARE(f.drawOnce().size(), 5); // A03: 5 of 10
        f.cycle().at_nextExecute();
        runPrizeManagement(f, [&](TFjxmana& manager) {
            manager.grid()->setCurrentIndex(manager.gridModel()->index(2, 0));
            QTimer::singleShot(0, &manager, [&] {
                // 2 per draw leaves the quantity at 10.
                manager.findChild<QSpinBox*>(QStringLiteral("cceper"))->setValue(2);
                f.prompter().expect(QStringLiteral("0094"), Prompter::Answer::Yes);
                manager.btnedtokClick();
            });
            manager.btnjxedtClick();
        });
        QList<qsizetype> sizes;
        // Draws until A03 is no longer current or the project is finished; the check on the next
        // line stops a loop that runs too long.
        while (f.cycle().state().formalIndex == QLatin1String("A03") && !f.cycle().state().finished()) {
            sizes << f.drawOnce().size();
            QVERIFY(sizes.size() < 10);
            f.cycle().at_nextExecute();
        }
        // The 5 remaining places at 2 per draw give 2, 2, 1, for 10 in all.
        QCOMPARE(sizes, (QList<qsizetype>{2, 2, 1}));
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_lvidx='A03'")), 10);
    }

private:
    // Opens prize management through its action and runs `steps` in it, then closes it.
    static void runPrizeManagement(MainFixture& f, const std::function<void(TFjxmana&)>& steps)
    {
        // Stays false if the timer finds no prize manager, so the check after the trigger fails.
        bool ran = false;
        // Fires inside the modal loop that the trigger below starts.
        QTimer::singleShot(0, f.main.get(), [&] {
            auto* manager = qobject_cast<TFjxmana*>(QApplication::activeModalWidget());
            if (!manager)
                return;
            ran = true;
            steps(*manager);
            // Rejecting ends the modal loop, so the trigger returns.
            manager->reject();
        });
        f.main->action(QStringLiteral("at_jxmanaok"))->trigger();
        QVERIFY(ran);
        // Closing prize management must clear the filter it put on the prize dataset.
        QVERIFY(!f.data->qy_jianpin->isFiltered());
    }
};

// QTEST_MAIN builds a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestDrawScreen)
#include "test_drawscreen.moc"
