#include "enginefixture.h"

#include "common/steppingclock.h"
#include "data/dberror.h"
#include "engine/sasgate.h"

#include <QtTest>

// The start/stop key's pacing: which key presses count, and when a press may stop a draw or
// move on from its winners.
class TestSasGate : public QObject
{
    Q_OBJECT

    static QStringList events(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); }

private slots:
    // A sequence of key events, each "p<time>" a press, "P<time>" a press Qt marks as repeated,
    // "r<time>" a release, "R<time>" a release Qt marks as repeated; the presses that count.
    void keyPressesCount_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QList<bool>>("counts");
        QTest::newRow("press and release twice")
            << events("p10 r90 p500 r600") << QList<bool>{true, true};
        QTest::newRow("held: the X server's repeat pairs, unmarked")
            << events("p10 r670 p670 r710 p710 r750 p750 r2100")
            << QList<bool>{true, false, false, false};
        QTest::newRow("held: repeats Qt marks")
            << events("p10 R670 P670 R710 P710 r900 p1500")
            << QList<bool>{true, false, false, true};
        QTest::newRow("a press whose release never came") << events("p10 p400 p800")
                                                           << QList<bool>{true, false, false};
        QTest::newRow("first seen while held (pressed in a dialog)")
            << events("r670 p670 r710 p710 r2000 p2600") << QList<bool>{false, false, true};
        QTest::newRow("sources without time stamps") << events("p0 r0 p0 r0")
                                                     << QList<bool>{true, true};
    }
    void keyPressesCount()
    {
        QFETCH(QStringList, events);
        QFETCH(QList<bool>, counts);
        SasGate gate;
        QList<bool> seen;
        for (const QString& e : events) {
            const qint64 time = e.mid(1).toLongLong();
            const QChar kind = e.at(0);
            if (kind.toLower() == QLatin1Char('p'))
                seen << gate.keyPressed(Qt::Key_Space, time, kind.isUpper());
            else
                gate.keyReleased(Qt::Key_Space, time, kind.isUpper());
        }
        QCOMPARE(seen, counts);
    }

    void keysAreTrackedApart()
    {
        SasGate gate;
        QVERIFY(gate.keyPressed(Qt::Key_Space, 10, false));
        // Space is still down: Page Down is another key.
        QVERIFY(gate.keyPressed(Qt::Key_PageDown, 20, false));
        QVERIFY(!gate.keyPressed(Qt::Key_Space, 30, false));
    }

    // The draw itself, whatever sends at_sas: a stop counts only after the least rolling time,
    // the next step only after the winners were shown their least time.
    void theDrawIsPaced()
    {
        EngineFixture f;
        ManualClock time;
        f.cycle().sasGate().setClock(time.clock());
        DisplaySettings settings = f.cycle().settings();
        settings.sas.sas_roll = 1000;
        settings.sas.sas_show = 1500;
        f.cycle().setSettings(settings);
        f.load();
        const auto recorded = [&] { return f.count(QStringLiteral("select count(*) from win_rut")); };

        f.cycle().at_sasExecute();
        QVERIFY(f.cycle().state().rolling);
        f.cycle().timelotteryTimer();
        time.now += 150; // a double press
        f.cycle().at_sasExecute();
        time.now += 849;
        f.cycle().at_sasExecute();
        QVERIFY(f.cycle().state().rolling);
        QCOMPARE(recorded(), 0);
        time.now += 1;
        f.cycle().at_sasExecute();
        QVERIFY(!f.cycle().state().rolling);
        const int one = recorded();
        QVERIFY(one > 0);

        // The winners stay in front of the audience.
        time.now += 1499;
        f.cycle().at_sasExecute();
        QCOMPARE(f.cycle().state().button, int(RunState::Stopped));
        time.now += 1;
        f.cycle().at_sasExecute();
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
        // The next start counts at once; its stop waits again.
        f.cycle().at_sasExecute();
        QVERIFY(f.cycle().state().rolling);
        f.cycle().timelotteryTimer();
        f.cycle().at_sasExecute();
        QVERIFY(f.cycle().state().rolling);
        QCOMPARE(recorded(), one);
    }

    // The stop's winners file is written after its state is finished: a writer that throws is
    // told, the draw stays stopped, and the next press moves on instead of recording again.
    void aWinnersFileThatThrowsLeavesTheStopFinished_data()
    {
        QTest::addColumn<bool>("database");
        QTest::newRow("a database read fails") << true;
        QTest::newRow("anything else fails") << false;
    }
    void aWinnersFileThatThrowsLeavesTheStopFinished()
    {
        QFETCH(bool, database);
        EngineFixture f;
        f.load();
        int writes = 0;
        f.cycle().winnersFileWriter = [&](const QString&, const QString&, const QStringList&) -> bool {
            ++writes;
            if (database)
                throw DbError(QStringLiteral("no such table: win_rut"));
            throw std::runtime_error("disk gone");
        };
        f.prompter().expectError(database ? QStringLiteral("win_rut") : QStringLiteral("disk gone"));
        f.cycle().at_sasExecute();
        f.cycle().timelotteryTimer();
        const QStringList winners = f.cycle().state().winners;
        f.cycle().at_sasExecute();
        QCOMPARE(writes, 1);
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.cycle().state().button, int(RunState::Stopped));
        QCOMPARE(f.board.cellTexts.value(0), winners.value(0));
        const int recorded = f.count(QStringLiteral("select count(*) from win_rut"));
        QCOMPARE(recorded, winners.size());
        // The winners left the pool.
        for (const QString& w : winners)
            QVERIFY(!f.cycle().state().pool.contains(w));
        f.cycle().at_sasExecute();
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), recorded);
        QCOMPARE(writes, 1);
    }
};

QTEST_MAIN(TestSasGate)
#include "test_sasgate.moc"
