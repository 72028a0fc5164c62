/*
 * Exercises the draw cycle end to end against an EngineFixture that holds a test database, a fake
 * board, a prompter and a sound recorder. Each test edits the fixture's tables or settings file,
 * calls load() so the cycle reads them, then drives the cycle through its key and timer handlers
 * and checks the state, the board, the tables and the winners files. A draw runs in a fixed order:
 * at_startExecute starts rolling, the first timelotteryTimer tick picks the winners, and a stop
 * records them and only then shows them. Some tests call static helpers of DrawRecord, DrawCycle
 * and NumberGrid directly.
 */
#include "enginefixture.h"

#include "common/writefaults.h"

#include "data/codepage.h"
#include "data/statements.h"
#include "engine/drawrecord.h"
#include "engine/numbergrid.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

// The draw engine against a fake board: prize order, start refusals, fair and distinct winners,
// recording, cells, sound.
class TestDrawCycle : public QObject
{
    Q_OBJECT

private slots:
    // Sort '1' draws the prizes upward from A01, sort '2' downward from A03; each row lists the
    // prize order drawEverything must report.
    void drawOrderFollowsTheProjectSort_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("upwards") << "1" << QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03")};
        QTest::newRow("downwards") << "2" << QStringList{QStringLiteral("A03"), QStringLiteral("A02"), QStringLiteral("A01")};
    }
    void drawOrderFollowsTheProjectSort()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, order);
        EngineFixture f;
        // The sort is written before load(), because the cycle works from what it reads when the
        // project loads.
        f.data->exec(QStringLiteral("update cj_item set lt_sort=?"), {sort});
        f.load();
        // Draw everything with the space bar until the finished state.
        QCOMPARE(f.drawEverything(), order);
        // Fourteen winner rows is the sum of the fixture's three prize quantities, and all three
        // prizes end locked.
        QCOMPARE(f.cycle().state().notice, int(RunState::AllWinners));
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 14);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_lock='Y'")), 3);
        // The menu mirrors the order and every finished prize's button is disabled.
        const QList<PrizeButton>& buttons = f.cycle().prizeButtons();
        QCOMPARE(buttons.size(), 3);
        // The first menu button is the first prize of the order, so the menu follows the same sort
        // as the draws.
        QCOMPARE(buttons.first().index, order.first());
        for (const PrizeButton& b : buttons)
            QVERIFY(!b.enabled);
    }

    void aLockedPrizeInTheMiddleEndsTheSequence()
    {
        EngineFixture f;
        f.data->exec(QStringLiteral("update cj_item set lt_sort='1'"));
        // With the upward sort the order is A01, A02, A03; locking A02 puts a finished prize right
        // after the first one.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y' where jx_index='A02'"));
        f.load();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A01"));
        // After A01's draw, next meets the locked A02 and the cycle waits with a notice instead of
        // moving on to A03.
        f.drawOnce();
        f.cycle().at_nextExecute();
        QCOMPARE(f.cycle().state().button, int(RunState::NoticePending));
    }

    void remainderMakesTheLastDrawSmaller()
    {
        EngineFixture f;
        // Ten winners, three per draw, four draws, remainder flag set: three full draws give 9,
        // and the fourth draws the remaining 1.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_qty=10, jx_per=3, jx_count=4, jx_mod=1 where jx_index='A03'"));
        f.load();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A03"));
        QList<int> sizes;
        for (int i = 0; i < 4; ++i) {
            sizes << int(f.drawOnce().size());
            f.cycle().at_nextExecute();
        }
        QCOMPARE(sizes, (QList<int>{3, 3, 3, 1}));
        // jx_lvlwin adds up every draw's winners (3+3+3+1 = 10), and the fourth draw locks the
        // prize.
        QCOMPARE(f.count(QStringLiteral("select jx_lvlwin from cj_jianpin where jx_index='A03'")), 10);
        QCOMPARE(f.data->scalar(QStringLiteral("select jx_lock from cj_jianpin where jx_index='A03'")).toString(),
                 QStringLiteral("Y"));
    }

    void groupDecidesThePool_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("poolSize");
        QTest::addColumn<QString>("prefix");
        // Group '00' takes all 200 participants; group '02' only the 50 guests, whose numbers
        // start with G. An empty prefix accepts any winner.
        QTest::newRow("all groups") << "00" << 200 << "";
        QTest::newRow("guests only") << "02" << 50 << "G";
    }
    void groupDecidesThePool()
    {
        QFETCH(QString, group);
        QFETCH(int, poolSize);
        QFETCH(QString, prefix);
        EngineFixture f;
        f.data->exec(QStringLiteral("update cj_jianpin set jx_md=?"), {group});
        // The expected guest count includes G001, so a NULL lock must be read as not locked.
        f.data->exec(QStringLiteral("update cj_person set pn_lock=NULL where pn_num='G001'")); // imported rows
        f.load();
        QCOMPARE(f.cycle().state().pool.size(), poolSize);
        for (const QString& winner : f.drawOnce())
            QVERIFY(winner.startsWith(prefix));
    }

    void startRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("code");
        // Each row pairs a setup with the catalogue code the prompter must receive; jx_per=500
        // asks for more winners per draw than the 200 in the pool.
        QTest::newRow("empty pool") << "update cj_person set pn_lock='Y'" << "0058";
        QTest::newRow("prize finished") << "update cj_jianpin set jx_lvltm=9" << "0053";
        QTest::newRow("no prize") << "delete from cj_jianpin" << "0059";
        QTest::newRow("pool smaller than a draw") << "update cj_jianpin set jx_per=500" << "0060";
    }
    void startRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, code);
        EngineFixture f;
        f.data->exec(setup);
        f.load();
        // The expectation is set before the start because the refusal is prompted from inside
        // at_startExecute.
        f.prompter().expect(code);
        f.cycle().at_startExecute();
        QVERIFY(!f.cycle().state().rolling);
        // Only the missing-prize refusal goes on to ask for the prize setup; the other refusals
        // just leave the cycle not rolling.
        QCOMPARE(f.prizeSetupAsked->count(), code == QLatin1String("0059") ? 1 : 0);
    }

    void stopBeforeTheFirstTickDoesNothing()
    {
        EngineFixture f;
        f.load();
        // Starting disables the start key until the first tick has picked winners.
        f.cycle().at_startExecute();
        QVERIFY(!f.board.startEnabled);
        // A stop before the first lottery tick is ignored, and the auto timer does not stop the
        // draw either: still rolling, nothing recorded.
        f.cycle().at_stopExecute();
        f.cycle().timeautoTimer();
        QVERIFY(f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        // The first tick picks the winners and enables the key, so the next stop records the five
        // winners.
        f.cycle().timelotteryTimer();
        QVERIFY(f.board.startEnabled);
        f.cycle().at_stopExecute();
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
    }

    void aPoolOfExactlyOneDrawAllWin()
    {
        EngineFixture f;
        // Five unlocked participants against A03's five per draw leave the pick no choice, so
        // every one of them must appear once on the cells.
        f.data->exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num not in ('0001','0002','0003','0004','0005')"));
        f.load();
        f.cycle().at_startExecute();
        f.cycle().timelotteryTimer();
        QStringList shown;
        for (int i = 0; i < 5; ++i)
            shown << f.board.cellTexts.value(i);
        // Cells are filled in draw order, so both lists are sorted before they are compared.
        shown.sort();
        QCOMPARE(shown, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"),
                                      QStringLiteral("0004"), QStringLiteral("0005")}));
        QStringList winners = f.cycle().state().winners;
        winners.sort();
        QCOMPARE(winners, shown);
    }

    void winnersAreFairDistinctAndNeverLocked()
    {
        // 40 eligible participants, 4 winners per draw, many independent first ticks: every
        // participant should win about equally often (chi-square against the uniform count).
        EngineFixture f(12345);
        // Numbers compare as strings, so every number above '0040' is locked, leaving '0001' to
        // '0040'.
        f.data->exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num > '0040'"));
        // Cancelled draws record nothing, so the large quantity and draw count only keep the prize
        // open; every round starts from the same 40.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_per=4, jx_qty=400, jx_count=100"));
        f.load();
        QCOMPARE(f.cycle().state().pool.size(), 40);
        QHash<QString, int> wins;
        const int rounds = 5000;
        for (int r = 0; r < rounds; ++r) {
            f.cycle().at_startExecute();
            f.cycle().timelotteryTimer();
            const QStringList winners = f.cycle().state().winners;
            // A set of the winners still holding four entries means no participant was picked
            // twice in one draw.
            QCOMPARE(QSet<QString>(winners.begin(), winners.end()).size(), 4);
            for (const QString& w : winners) {
                QVERIFY(w <= QStringLiteral("0040"));
                ++wins[w];
            }
            // CancelRolling ends the draw without recording, so the pool and the tables are
            // unchanged for the next round.
            f.cycle().CancelRolling();
        }
        // 5000 rounds of 4 winners spread over 40 participants give 500 expected wins each.
        const double expected = rounds * 4.0 / 40.0;
        double chi = 0;
        for (int i = 1; i <= 40; ++i) {
            // Formats i as the four-digit number it stands for, e.g. 7 becomes '0007'; a
            // participant who never won counts 0.
            const double observed = wins.value(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
            chi += (observed - expected) * (observed - expected) / expected;
        }
        // 39 degrees of freedom: the 99.9th percentile is about 72.
        QVERIFY2(chi < 72.0, qPrintable(QString::number(chi)));
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0); // cancelled draws record nothing
    }

    void stopRecordsLocksAndWritesTheFile()
    {
        EngineFixture f;
        f.load();
        const QStringList winners = f.drawOnce();
        QCOMPARE(winners.size(), 5);
        for (const QString& w : winners)
            QCOMPARE(f.data->scalar(QStringLiteral("select pn_lock from cj_person where pn_num=?"), {w}).toString(),
                     QStringLiteral("Y"));
        // All five rows of one draw share a single draw time and are numbered 1 to 5.
        QCOMPARE(f.count(QStringLiteral("select count(distinct jw_idxtime) from win_rut")), 1);
        QCOMPARE(f.count(QStringLiteral("select max(jw_idxsort) from win_rut")), 5);
        QCOMPARE(f.count(QStringLiteral("select lt_run_count from cj_item")), 1);
        QCOMPARE(f.count(QStringLiteral("select lt_sumwin from cj_item")), 5);
        // A03's round counter goes from 1 to 2 once its first draw is recorded.
        QCOMPARE(f.count(QStringLiteral("select jx_lvltm from cj_jianpin where jx_index='A03'")), 2);
        // The project's first draw, the first of A03, writes 001-A03-1.txt: level, blank, number,
        // CR LF, in UTF-8, and a last line with the audit log's head after the draw.
        const QByteArray file = f.folder.readFile(f.project + QStringLiteral("/win/001-A03-1.txt"));
        // The audit line holds the audit log's head as the board shows it after recording.
        QVERIFY(file.endsWith("\r\n#audit " + f.board.chainHead.toLatin1() + "\r\n"));
        // Five winner lines plus the audit line make six line ends.
        QCOMPARE(file.count("\r\n"), 6);
        QVERIFY(file.startsWith(QStringLiteral("三等獎 ").toUtf8()));
        // The winners left the pool and the line shows them.
        for (const QString& w : winners) {
            QVERIFY(!f.cycle().state().pool.contains(w));
            QVERIFY(f.board.line.contains(w));
        }
        QCOMPARE(f.cycle().state().button, int(RunState::Stopped));
    }

    void aFailedRecordingLeavesTheDatabaseAsBefore_data()
    {
        QTest::addColumn<QString>("statement"); // empty: the commit fails
        QTest::newRow("the winner records") << "insert into win_rut";
        QTest::newRow("the participants") << "update cj_person";
        QTest::newRow("the prize") << "update cj_jianpin";
        QTest::newRow("the project row") << "update cj_item";
        // The commit row lets every statement succeed and fails only at the end, so all four
        // writes must be rolled back.
        QTest::newRow("the commit") << "";
    }
    void aFailedRecordingLeavesTheDatabaseAsBefore()
    {
        QFETCH(QString, statement);
        EngineFixture f;
        f.load();
        // WriteFaults acts on the fixture's database connection, so the faults hit the cycle's own
        // writes.
        WriteFaults faults(f.data->database());
        if (statement.isEmpty())
            faults.failCommit();
        else
            faults.failWriteHolding(statement);
        // The failed recording must be reported with this catalogue code.
        f.prompter().expect(QStringLiteral("0019"));
        f.drawOnce();
        QVERIFY(faults.fired());
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")), 0);
        // A03's round counter is still 1 and the project's draw count still 0, as before the draw.
        QCOMPARE(f.count(QStringLiteral("select jx_lvltm from cj_jianpin where jx_index='A03'")), 1);
        QCOMPARE(f.count(QStringLiteral("select lt_run_count from cj_item")), 0);
        // The cycle's draw number and drawn count stay where they were, so the next draw reuses
        // the same numbers.
        QCOMPARE(f.cycle().state().drawNumber, 1);
        QCOMPARE(f.cycle().state().drawn, 0);
        // Nothing unrecorded is announced: no winners on the cells, no winners file, the
        // line as before, everybody still in the pool, and the key starts the draw again.
        QVERIFY(f.board.cellTexts.isEmpty());
        // The winners folder has no file, since the file is written only after a recording
        // succeeds.
        QVERIFY(QDir(f.folder.file(f.project + QStringLiteral("/win"))).entryList(QDir::Files).isEmpty());
        QVERIFY(f.board.line.isEmpty());
        QCOMPARE(f.cycle().state().pool.size(), 200);
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
        QVERIFY(f.board.startEnabled);
        // The local sets agree with the database again: the next draw records normally.
        f.drawOnce();
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        QCOMPARE(f.count(QStringLiteral("select max(jw_idxsort) from win_rut")), 5);
    }

    void aWinnersFileThatCannotBeWrittenIsReported()
    {
        EngineFixture f;
        f.load();
        // A plain file where the winners folder should be.
        QDir(f.folder.file(f.project)).removeRecursively();
        QDir().mkpath(f.folder.file(f.project));
        f.folder.writeFile(f.project + QStringLiteral("/win"), "not a folder");
        // The error prompt is matched on the file name the draw tried to write.
        f.prompter().expectError(QStringLiteral("001-A03-1.txt"));
        const QStringList winners = f.drawOnce();
        // The draw itself is recorded and shown.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        QCOMPARE(f.board.cellTexts.value(0), winners.value(0));
    }

    void prizesAddedBeforeTheFirstDrawStartTheOrderAgain_data()
    {
        QTest::addColumn<bool>("drawnBefore");
        QTest::addColumn<QString>("chosen"); // from the prize menu before the setup; empty: none
        QTest::addColumn<QString>("current");
        // Rows: with nothing drawn the new A04 leads the downward order; a prize chosen from the
        // menu is kept; after a draw the current prize A03 stays.
        QTest::newRow("nothing drawn yet: the first of the order") << false << "" << "A04";
        QTest::newRow("nothing drawn, a prize chosen from the menu stays") << false << "A02" << "A02";
        QTest::newRow("after a draw: the current prize stays") << true << "" << "A03";
    }
    void prizesAddedBeforeTheFirstDrawStartTheOrderAgain()
    {
        QFETCH(bool, drawnBefore);
        QFETCH(QString, chosen);
        QFETCH(QString, current);
        EngineFixture f;
        f.load();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A03"));
        if (!chosen.isEmpty()) {
            f.cycle().SelectPrizeFromMenu(chosen);
            QCOMPARE(f.cycle().state().formalIndex, chosen);
        }
        if (drawnBefore)
            f.drawOnce();
        // The prize setup (or, after a draw, prize management) adds A04, which comes first in
        // the downward order.
        if (!drawnBefore)
            QVERIFY(f.cycle().beforePrizeSetup());
        f.data->exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_qty,jx_per,jx_mod,jx_count,"
                                    "jx_lvltm,jx_lvlwin,jx_fontsize,jx_lock) values(?,'A04','四等獎','00',2,2,0,1,1,0,0,'')"),
                     {f.project});
        f.data->exec(QStringLiteral("update cj_item set lt_sumjx=4"));
        // Both queries are reopened so the cycle sees A04 and the new prize total when
        // afterPrizeSetup runs.
        f.data->qy_cj_item->open(Statements::project, {f.project});
        f.data->qy_jianpin->open(Statements::prizes, {f.project});
        f.cycle().afterPrizeSetup(true);
        QCOMPARE(f.cycle().state().formalIndex, current);
        QCOMPARE(f.prizeButton(current)->checked, true);
        // Exactly one prize button may be checked, the current one.
        int checked = 0;
        for (const PrizeButton& b : f.cycle().prizeButtons())
            checked += b.checked;
        QCOMPARE(checked, 1);
    }

    // The round suffix is shown for a prize drawn in several rounds only.
    void theRoundSuffixOnlyForSeveralRounds()
    {
        EngineFixture f;
        // area_lvmode is a format filled with the round and the number of rounds, here giving
        // '(1/2)'.
        f.folder.writeFile(QStringLiteral("cjstp.ini"), "[area]\r\narea_lvmode=(%d/%d)\r\n");
        f.readSettings();
        f.load();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A03")); // ten in two rounds
        QCOMPARE(f.board.level, QStringLiteral("三等獎(1/2)"));
        f.cycle().SelectPrizeFromMenu(QStringLiteral("A02")); // three in one round
        QCOMPARE(f.board.level, QStringLiteral("二等獎"));
        f.drawOnce();
        // A02's single round keeps the plain level even after it has been drawn.
        QCOMPARE(f.board.level, QStringLiteral("二等獎"));
    }

    void aDrawOfMoreThanTheBoardHoldsIsRefused()
    {
        EngineFixture f;
        // The 900 added rows and the fixture's 200 all start unlocked, giving a pool of 1100.
        f.data->exec(QStringLiteral("update cj_person set pn_lock=''"));
        for (int i = 0; i < 900; ++i)
            f.data->exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_lock) values(?,'01',?,'')"),
                         {f.project, QStringLiteral("X%1").arg(i)});
        // 1001 per draw still fits in the pool of 1100, so the pool-size refusal cannot fire
        // before the board limit is checked.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_per=1001, jx_qty=1001 where jx_index='A03'"));
        f.load();
        QCOMPARE(f.cycle().state().pool.size(), 1100);
        f.prompter().expect(QStringLiteral("0155"));
        f.cycle().at_startExecute();
        QVERIFY(!f.cycle().state().rolling);
        // The refusal prompt carries the board's cell limit as its argument.
        QCOMPARE(f.prompter().last()->args, QVariantList{NumberGrid::MaxCells});
    }

    void finishingTheLastPrizeEarlyShowsTheFinishedTexts()
    {
        EngineFixture f;
        // A03 and A02 are locked and past their rounds, and the project row resumes at A01 after
        // two draws, so A01 is the last open prize.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y', jx_lvltm=3 where jx_index in ('A03','A02')"));
        f.data->exec(QStringLiteral("update cj_item set lt_run_lvidx='A01', lt_run_count=2"));
        f.load();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A01"));
        // The early finish asks for confirmation with this code; answering yes completes A01.
        f.prompter().expect(QStringLiteral("0045"), Prompter::Answer::Yes);
        f.cycle().at_lty_succcurrExecute();
        QCOMPARE(f.cycle().state().button, int(RunState::NoticePending));
        QCOMPARE(f.cycle().state().notice, int(RunState::AllWinners));
        // With no prize left the board shows the finished state and message texts from the
        // catalogue.
        QCOMPARE(f.board.state, f.data->CatalogueText(QStringLiteral("0024")));
        QCOMPARE(f.board.message, f.data->CatalogueText(QStringLiteral("0052")));
    }

    void theBoardKeyAfterAStopOpensACleanBoard()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        QCOMPARE(f.board.cellTexts.size(), 5);
        // After a stop the board key clears the cells and makes the cycle ready for a new draw.
        f.cycle().at_lty_boardExecute();
        QVERIFY(f.board.cellTexts.isEmpty());
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
    }

    void theBoardKeyDuringADrawKeepsItStoppable()
    {
        EngineFixture f;
        f.load();
        f.cycle().at_startExecute();
        f.cycle().timelotteryTimer();
        const QStringList winners = f.cycle().state().winners;
        // During a draw the board key leaves the draw rolling, so the winners already picked can
        // still be stopped and recorded.
        f.cycle().at_lty_boardExecute();
        QCOMPARE(f.cycle().state().button, int(RunState::Rolling));
        f.cycle().at_sasExecute(); // the space bar stops the draw
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        QCOMPARE(f.board.cellTexts.value(0), winners.value(0));
    }

    void recordingFindsWinnersWhoseRowsAreStale()
    {
        EngineFixture f;
        f.load();
        DrawRecord::Stop stop;
        stop.winners = QStringList{QStringLiteral("0007"), QStringLiteral("G002")};
        stop.rows = QVector<int>{0, 999}; // rows that do not hold these winners
        stop.prizeIndex = stop.formalIndex = QStringLiteral("A03");
        stop.level = QStringLiteral("三等獎");
        stop.newDrawNumber = 2;
        stop.newDrawn = 2;
        stop.draws = 2;
        // Recording must find the winners by number, since the row indexes in the stop point
        // elsewhere or past the end.
        DrawRecord::recordWinners(*f.data, stop);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_lock='Y' and pn_num in ('0007','G002')")),
                 2);
    }

    void cellsAreSizedForTheValuesAsTheyUsuallyAre_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("typicalLength");
        QStringList numbers;
        for (int i = 1; i <= 200; ++i)
            numbers << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        // Two hundred four-digit numbers and one 60-character value: the single long value does
        // not set the width.
        QTest::newRow("one long value among numbers") << (QStringList(numbers) << QString(60, QLatin1Char('x'))) << 4;
        QStringList names = numbers.mid(0, 50);
        for (int i = 0; i < 150; ++i)
            names << QStringLiteral("Participant %1").arg(i, 3, 10, QLatin1Char('0'));
        // 50 numbers and 150 names of 15 characters: the majority's length wins.
        QTest::newRow("mostly long names") << names << 15;
        // With only a few values the longest one sets the width; with none the result is empty.
        QTest::newRow("a few values: the longest") << QStringList{QStringLiteral("1"), QStringLiteral("22")} << 2;
        QTest::newRow("none") << QStringList() << 0;
    }
    void cellsAreSizedForTheValuesAsTheyUsuallyAre()
    {
        QFETCH(QStringList, values);
        QFETCH(int, typicalLength);
        // Only the length of the value typicalWidest returns is compared.
        QCOMPARE(DrawCycle::typicalWidest(values).size(), typicalLength);
    }

    void oneLongNumberDoesNotShrinkEveryCell()
    {
        // The server's column is too short for a 60-character number, so the test runs on a local
        // database only.
        if (TestFolder::onServer())
            QSKIP("the server stores no number longer than its column");
        EngineFixture f;
        // One 60-digit number among four-digit ones must not set the width used to size every
        // cell.
        f.data->exec(QStringLiteral("update cj_person set pn_num=? where pn_num='0150'"), {QString(60, QLatin1Char('9'))});
        f.load();
        f.cycle().at_startExecute();
        QCOMPARE(f.board.layout.widest.size(), 4);
    }

    void longWinnersLineIsCut()
    {
        const QString line(300, QLatin1Char('x'));
        const QString cut = DrawRecord::cutRunResult(line);
        // 300 characters are cut to 255 with the last three being '...'; exactly 255 characters
        // pass unchanged.
        QCOMPARE(cut.size(), 255);
        QVERIFY(cut.endsWith(QStringLiteral("...")));
        QCOMPARE(DrawRecord::cutRunResult(QString(255, QLatin1Char('y'))), QString(255, QLatin1Char('y')));

        EngineFixture f;
        // Sixty winners make a winners line longer than 255 characters, so the stored line must be
        // cut.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_per=60, jx_qty=60 where jx_index='A03'"));
        f.load();
        f.drawOnce();
        const QString stored = f.data->scalar(QStringLiteral("select lt_run_result from cj_item")).toString();
        QCOMPARE(stored.size(), 255);
        QVERIFY(stored.endsWith(QStringLiteral("...")));
    }

    void winningMaskShowsButRecordsInFull()
    {
        EngineFixture f;
        f.folder.writeFile(QStringLiteral("cjstp.ini"),
                           "[number]\r\nnum_lottery_open=1\r\nnum_lottery_start=1\r\nnum_lottery_sum=2\r\nnum_replace_str2=**\r\n");
        f.readSettings();
        f.data->exec(QStringLiteral("update cj_jianpin set jx_md='01'"));
        f.load();
        const QStringList winners = f.drawOnce();
        for (int i = 0; i < winners.size(); ++i) {
            QCOMPARE(f.board.cellTexts.value(i), QStringLiteral("**") + winners.at(i).mid(2));
            // The table keeps the full number, so the mask only changes what is shown.
            QVERIFY(f.count(QStringLiteral("select count(*) from win_rut where jw_num=?"), {winners.at(i)}) == 1);
        }
        QVERIFY(f.board.line.contains(QStringLiteral("**") + winners.first().mid(2)));
    }

    void gridSizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // Rows and columns for each count: 10 fits 2 by 5 exactly, 11 takes 3 by 4 with one cell
        // left over, and 1000 takes 31 by 33, i.e. 1023 cells.
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("2") << 2 << 1 << 2;
        QTest::newRow("3") << 3 << 2 << 2;
        QTest::newRow("10") << 10 << 2 << 5;
        QTest::newRow("11") << 11 << 3 << 4;
        QTest::newRow("13") << 13 << 3 << 5;
        QTest::newRow("21") << 21 << 4 << 6;
        QTest::newRow("100") << 100 << 10 << 11;
        QTest::newRow("1000") << 1000 << 31 << 33;
    }
    void gridSizes()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, columns);
        const NumberGrid::Grid g = NumberGrid::gridFor(count);
        QCOMPARE(g.rows, rows);
        QCOMPARE(g.columns, columns);
        // Cells stay inside the area and do not overlap.
        const QRect area(10, 20, 703, 251);
        const QVector<QRect> rects = NumberGrid::cellRects(area, count);
        QCOMPARE(rects.size(), count);
        for (const QRect& r : rects)
            QVERIFY(area.contains(r));
        // Only the first two cells are checked for overlap; a single cell has nothing to overlap.
        if (count > 1)
            QVERIFY(!rects.at(0).intersects(rects.at(1)));
    }

    void lastDrawLocksThePrizeAndDisablesItsButton()
    {
        EngineFixture f;
        f.load(); // A03: 10 winners in two draws of 5
        f.drawOnce();
        f.cycle().at_nextExecute();
        // prizeButton returns a pointer, checked before it is followed.
        QVERIFY(f.prizeButton(QStringLiteral("A03")));
        QVERIFY(f.prizeButton(QStringLiteral("A03"))->enabled);
        f.drawOnce();
        QVERIFY(!f.prizeButton(QStringLiteral("A03"))->enabled);
        QCOMPARE(f.data->scalar(QStringLiteral("select jx_lock from cj_jianpin where jx_index='A03'")).toString(),
                 QStringLiteral("Y"));
        // After the last draw of a prize the start key shows this catalogue caption.
        QCOMPARE(f.board.startCaption, f.data->CatalogueText(QStringLiteral("0117")));
    }

    void choosingAFinishedPrizeLocksItAndWaitsForNext()
    {
        EngineFixture f;
        // A01's round counter is set past its rounds, so the prize counts as finished though it is
        // not locked.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_lvltm=2 where jx_index='A01'"));
        f.load();
        f.cycle().SelectPrizeFromMenu(QStringLiteral("A01"));
        // Choosing it locks it and stops, waiting for the next key instead of starting a draw.
        QCOMPARE(f.cycle().state().button, int(RunState::Stopped));
        QCOMPARE(f.data->scalar(QStringLiteral("select jx_lock from cj_jianpin where jx_index='A01'")).toString(),
                 QStringLiteral("Y"));
    }

    void completingAPrizeEarly()
    {
        EngineFixture f;
        f.load();
        // Confirming the early completion locks A03 and moves to the next prize of the downward
        // order.
        f.prompter().expect(QStringLiteral("0045"), Prompter::Answer::Yes);
        f.cycle().at_lty_succcurrExecute();
        QCOMPARE(f.data->scalar(QStringLiteral("select jx_lock from cj_jianpin where jx_index='A03'")).toString(),
                 QStringLiteral("Y"));
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A02"));
    }

    void loadingAProjectContinuesWhereItStopped()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        f.cycle().at_nextExecute();
        f.drawOnce(); // A03 finished
        // Loading again reads the state back from the tables, as when a project is reopened.
        f.load();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A02"));
        // A03's ten winners are locked, leaving 190 of the 200 in the pool.
        QCOMPARE(f.cycle().state().pool.size(), 190);
        QVERIFY(f.board.line.contains(QStringLiteral("三等獎")));
    }

    void photoDrawHandsEachCellItsPhoto()
    {
        EngineFixture f;
        // Project mode '2' makes the draw show photos on the cells.
        f.data->exec(QStringLiteral("update cj_item set lt_mode='2'"));
        // Only the first five guests may win; G005 has no photo.
        f.data->exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num not like 'G00%' or pn_num > 'G005'"));
        // Photo paths are stored with backslashes; the board receives them as forward-slash paths
        // under the project folder.
        f.data->exec(QStringLiteral("update cj_person set pn_photopath='\\number\\', pn_photoname=pn_num || '.JPG' "
                                    "where pn_num<>'G005'"));
        f.load();
        const QStringList winners = f.drawOnce();
        QCOMPARE(winners.size(), 5);
        QCOMPARE(f.board.layout.photos, true);
        // The photos were handed to the board ahead of the roll, for cells of this draw.
        QCOMPARE(f.board.preparedPhotos.size(), 5);
        QCOMPARE(f.board.preparedLayout.count, 5);
        QVERIFY(f.board.cellsAreWinners);
        for (int i = 0; i < 5; ++i) {
            // G005 has no photo, so its cell gets an empty path while the others get their
            // number's file.
            const QString expected = winners.at(i) == QLatin1String("G005")
                                         ? QString()
                                         : f.folder.file(f.project + QStringLiteral("/number/") + winners.at(i) +
                                                         QStringLiteral(".JPG"));
            QCOMPARE(f.board.cellPhotos.value(i), expected);
            QCOMPARE(f.board.cellTexts.value(i), winners.at(i)); // the number stays on the photo
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
    }

    void displaySettingsSetTheTimersAndTheLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("lineShown");
        QTest::addColumn<int>("rollingInterval");
        // Without a settings file the line is hidden and the lottery timer ticks every 20 ms;
        // speed_number sets the interval, and the hide list overrides speed_win_open.
        QTest::newRow("no file: line hidden, 20 ms") << QByteArray() << false << 20;
        QTest::newRow("line switched on") << QByteArray("[speed]\r\nspeed_win_open=1\r\nspeed_number=35\r\n") << true << 35;
        QTest::newRow("line hidden by the hide list")
            << QByteArray("[speed]\r\nspeed_win_open=1\r\n[bu_hide]\r\nlblwinhint=1\r\n") << false << 20;
    }
    void displaySettingsSetTheTimersAndTheLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, lineShown);
        QFETCH(int, rollingInterval);
        EngineFixture f;
        if (!file.isEmpty())
            f.folder.writeFile(QStringLiteral("cjstp.ini"), file);
        f.readSettings();
        f.load();
        QCOMPARE(f.board.lineShown, lineShown);
        // The line timer runs only while the line is shown.
        QCOMPARE(f.cycle().timerunwth.isActive(), lineShown);
        QCOMPARE(f.cycle().timelottery.interval(), rollingInterval);
        // Calling the line timer directly still advances the line one step, whether shown or not.
        f.cycle().timerunwthTimer();
        QCOMPARE(f.board.lineSteps, 1);
    }

    void soundFollowsTheDraw()
    {
        EngineFixture f;
        f.folder.writeFile(QStringLiteral("cjstp.ini"),
                           "[sound]\r\nsound_bg=Sound\\bg.mp3\r\nsound_pdr=Sound\\roll.mp3\r\nsound_win=Sound\\win.wav\r\n");
        f.readSettings();
        f.load();
        // Loading starts the background music looping; the start switches to the rolling sound and
        // the stop plays the win sound once.
        QVERIFY(f.sound.calls.last().startsWith(QStringLiteral("loop:")));
        QVERIFY(f.sound.calls.last().endsWith(QStringLiteral("Sound/bg.mp3")));
        f.cycle().at_startExecute();
        QVERIFY(f.sound.calls.last().endsWith(QStringLiteral("Sound/roll.mp3")));
        f.cycle().timelotteryTimer();
        f.cycle().at_stopExecute();
        QVERIFY(f.sound.calls.last().startsWith(QStringLiteral("once:")));
        // With the sound switched off, loading still starts the background music and a draw
        // start stops it.
        f.cycle().setSoundOn(false);
        // Switching the sound off here does not stop loading from starting the background music,
        // but a draw start stops it.
        f.cycle().SwitchSound('0', false);
        f.load();
        QVERIFY(f.sound.hasFile());
        f.cycle().at_startExecute();
        QVERIFY(!f.sound.hasFile());
    }
};

// Runs every private slot as a test; each test that uses the engine builds its own EngineFixture.
QTEST_MAIN(TestDrawCycle)
#include "test_drawcycle.moc"
