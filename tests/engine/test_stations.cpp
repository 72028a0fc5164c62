// Several stations drawing from one shared server: nobody wins twice, no winner is lost, the
// counters match the winner records, a participant added at a desk takes part in the next
// draw, and a station whose server restarts in the middle of a draw loses nothing half-written.
// Runs only against a server (BELMOR_TEST_PG / BELMOR_TEST_PG_FILE).
#include "enginefixture.h"

#include "data/dberror.h"
#include "data/statement.h"
#include "engine/auditlog.h"
#include "engine/auditpools.h"
#include "engine/drawrecord.h"
#include "engine/verifiablemode.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QProcess>
#include <QThread>
#include <QTest>

#include <atomic>

namespace {

// One station: its own program folder and connection, linked to the schema of `owner`.
struct Station
{
    TestFolder folder{false};
    TFdata* data = nullptr;
    FakeBoard board;
    RecordingSound sound;
    SeededRandomSource random;
    std::unique_ptr<DrawCycle> engine;

    // The link to the owner's schema is written before createData, so the station's connection
    // opens on the shared server. Settings are read from the station's own data, and LoadProject
    // runs last, once the engine has those settings.
    Station(const QString& schema, std::uint64_t seed)
        : random(seed)
    {
        TestFolder::writeServerLink(folder.path(), schema);
        data = &folder.createData();
        data->account = QStringLiteral("ADMIN");
        data->drawRight = true;
        data->currentProject = SampleProject::Id;
        engine = std::make_unique<DrawCycle>(*data, folder.prompter(), board, sound, random);
        DisplaySettings settings;
        settings.read(*DisplaySettings::open(*data), data->language);
        engine->setSettings(settings);
        engine->LoadProject();
    }

    // Starts a draw, fixes the winners with one timer tick, then stops. It returns the winners
    // shown before the stop, which can differ from those recorded when one of them is taken
    // elsewhere and drawn again.
    QStringList drawOnce()
    {
        engine->at_startExecute();
        engine->timelotteryTimer();
        const QStringList winners = engine->state().winners;
        engine->at_stopExecute();
        return winners;
    }
};

// A null result reads as 0, as QVariant::toInt gives.
int count(TFdata& data, const QString& sql)
{
    return data.scalar(sql).toInt();
}

// quantity is the prize's whole number of items; perDraw is the number of winners fixed at each
// draw.
struct PrizePlan
{
    const char* index;
    int quantity;
    int perDraw;
};

// The sample project with these prizes instead of its own and `people` participants P0001...
void stageProject(TFdata& data, const QList<PrizePlan>& prizes, int people)
{
    Transaction t(data);
    data.exec(QStringLiteral("delete from cj_jianpin"));
    data.exec(QStringLiteral("delete from cj_person"));
    for (const PrizePlan& p : prizes) {
        // The number of draws, rounded up: 7 items in fives gives (7 + 4) / 5 = 2.
        const int draws = (p.quantity + p.perDraw - 1) / p.perDraw;
        // Each prize starts at draw number 1 with no winners. jx_mod holds quantity % perDraw, so
        // 7 in fives gives 2, and it is 0 when perDraw divides the quantity.
        data.exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_caption,jx_jiabin,"
                                 "jx_qty,jx_per,jx_mod,jx_count,jx_lvltm,jx_lvlwin,jx_fontsize,jx_lock,"
                                 "jx_remark,jx_photoname,jx_photopath) "
                                 "values(?,?,?,'00','Goods','',?,?,?,?,1,0,0,'','','','')"),
                  {SampleProject::Id, QLatin1String(p.index), QLatin1String(p.index), p.quantity, p.perDraw,
                   p.quantity % p.perDraw, draws});
    }
    // The project's prize count follows the staged list.
    data.exec(QStringLiteral("update cj_item set lt_sumjx=?, lt_sort='1'"), {int(prizes.size())});
    // Prepared once and run for each participant.
    Statement person(data.database(),
                     QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,"
                                    "pn_remark,pn_photoname,pn_photopath) values(?,'01',?,'','','','','','')"));
    // Numbers are padded to four digits, so 7 gives P0007.
    for (int i = 1; i <= people; ++i)
        person.run({SampleProject::Id, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))});
    // The prizes and participants become visible to the stations together, at the commit.
    t.commit();
}

// What the database holds against what it must: every prize's winners within its quantity and
// equal to its counter, nobody twice, and each prize's draw numbers in the audit log distinct.
QStringList faultsInDatabase(TFdata& data)
{
    QStringList faults;
    QSqlQuery q = data.exec(QStringLiteral(
        "select jx_index, jx_qty, jx_lvlwin, (select count(*) from win_rut where jw_file=j.jx_file and "
        "jw_lvidx=j.jx_index) from cj_jianpin j order by jx_index"));
    // A prize is a fault when its records exceed its quantity or differ from its jx_lvlwin
    // counter.
    while (q.next())
        if (q.value(3).toInt() > q.value(1).toInt() || q.value(3).toInt() != q.value(2).toInt())
            faults << QStringLiteral("%1: %2 winners recorded, quantity %3, counter %4")
                          .arg(q.value(0).toString(), q.value(3).toString(), q.value(1).toString(),
                               q.value(2).toString());
    // The number of participants with more than one record; a count of zero adds no fault.
    if (const int twice = count(data, QStringLiteral("select count(*) from (select jw_num from win_rut group by "
                                                     "jw_num having count(*) > 1) twice")))
        faults << QStringLiteral("%1 won twice").arg(twice);
    QSqlQuery entries = data.exec(QStringLiteral("select au_entry from audit_log where au_kind='formal'"));
    QSet<QString> draws;
    while (entries.next()) {
        // Each formal entry is keyed by prize and draw number, for example A01/3, and a key seen
        // before means a draw was logged twice.
        const QJsonObject o = QJsonDocument::fromJson(entries.value(0).toString().toUtf8()).object();
        const QString key = o.value(QStringLiteral("prize")).toString() + QLatin1Char('/') +
                            QString::number(o.value(QStringLiteral("draw")).toInt());
        if (draws.contains(key))
            faults << QStringLiteral("draw %1 logged twice").arg(key);
        draws.insert(key);
    }
    return faults;
}

} // namespace

class TestStations : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. Every test here needs the server and skips without it.
    void init()
    {
        if (!TestFolder::onServer())
            QSKIP("needs a PostgreSQL server (BELMOR_TEST_PG)");
    }

    void twoStationsDrawingAtOnceKeepEveryCountTrue()
    {
        // Two prizes of 500 single draws, one per station, from 1050 participants: towards the
        // end the stations often fix the same person and one of them must draw again.
        TestFolder owner(false);
        // The owner's own connection acts as the desk: it stages the data and reads the results.
        TFdata& data = owner.createData();
        SampleProject::create(data);
        {
            Transaction t(data);
            data.exec(QStringLiteral("delete from cj_jianpin"));
            data.exec(QStringLiteral("delete from cj_person"));
            // Two prizes of 500 items, drawn one at a time: quantity 500, one per draw, no
            // remainder, 500 draws.
            for (const char* index : {"A01", "A02"})
                data.exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_caption,jx_jiabin,"
                                         "jx_qty,jx_per,jx_mod,jx_count,jx_lvltm,jx_lvlwin,jx_fontsize,jx_lock,"
                                         "jx_remark,jx_photoname,jx_photopath) "
                                         "values(?,?,?,'00','Goods','',500,1,0,500,1,0,0,'','','','')"),
                          {SampleProject::Id, QLatin1String(index), QLatin1String(index)});
            Statement person(data.database(),
                             QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,"
                                            "pn_remark,pn_photoname,pn_photopath) values(?,'01',?,'','','','','','')"));
            // 1050 participants leave 50 over after the 1000 wins, so neither prize runs out of
            // people.
            for (int i = 1; i <= 1050; ++i)
                person.run({SampleProject::Id, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))});
            t.commit();
        }

        // Timed only for the summary line.
        QElapsedTimer clock;
        clock.start();
        // Atomic because both threads add to it.
        std::atomic<int> redraws{0};
        // Each thread builds its Station inside the thread, so each has its own connection and
        // engine. Failures go to a list per thread, which is read only after wait.
        auto run = [&owner, &redraws](const QString& prize, std::uint64_t seed, QStringList* failures) {
            Station station(owner.serverSchema(), seed);
            station.engine->SelectPrizeFromMenu(prize);
            if (station.engine->state().formalIndex != prize)
                failures->append(QStringLiteral("%1 not selected").arg(prize));
            for (int i = 0; i < 500; ++i)
                if (station.drawOnce().size() != 1)
                    failures->append(QStringLiteral("%1 draw %2 without a winner").arg(prize).arg(i));
            // Winners this station had to draw again, summed across both threads.
            redraws += station.engine->redraws();
        };
        QStringList failuresA;
        QStringList failuresB;
        // Different seeds, so the two stations do not draw the same sequence.
        std::unique_ptr<QThread> a(QThread::create(run, QStringLiteral("A01"), 11, &failuresA));
        std::unique_ptr<QThread> b(QThread::create(run, QStringLiteral("A02"), 12, &failuresB));
        a->start();
        b->start();
        // wait returns once the thread has finished, and both must end before the counts are read.
        QVERIFY(a->wait());
        QVERIFY(b->wait());
        qInfo("two stations: 1000 draws in %lld ms, %d winners drawn again", static_cast<long long>(clock.elapsed()),
              redraws.load());
        QCOMPARE(failuresA, QStringList());
        QCOMPARE(failuresB, QStringList());

        // 500 draws of one winner at each of the two stations.
        QCOMPARE(count(data, QStringLiteral("select count(*) from win_rut")), 1000);
        // Every winner record's participant is locked.
        QCOMPARE(count(data, QStringLiteral("select count(*) from win_rut w left join cj_person p on "
                                            "p.pn_file=w.jw_file and p.pn_num=w.jw_num where coalesce(p.pn_lock,'')<>'Y'")),
                 0);
        // Nobody has won twice, and every locked participant has a winner record.
        QCOMPARE(count(data, QStringLiteral("select count(*) from (select jw_num from win_rut group by jw_num "
                                            "having count(*) > 1) twice")),
                 0);
        // Together with the check that every record's participant is locked, 1000 locked
        // participants means no one is locked without a record.
        QCOMPARE(count(data, QStringLiteral("select count(*) from cj_person where pn_lock='Y'")), 1000);
        // Each prize's counters are its winner records; the project's are all of them.
        QCOMPARE(count(data, QStringLiteral("select count(*) from cj_jianpin j where jx_lvlwin <> "
                                            "(select count(*) from win_rut where jw_file=j.jx_file and "
                                            "jw_lvidx=j.jx_index) or jx_lvltm <> 501 or jx_lock <> 'Y'")),
                 0);
        QCOMPARE(count(data, QStringLiteral("select lt_sumwin from cj_item")), 1000);
        QCOMPARE(count(data, QStringLiteral("select lt_run_count from cj_item")), 1000);
        // One order number per record, and one audit entry per draw.
        QCOMPARE(count(data, QStringLiteral("select count(distinct jw_idxsort) from win_rut")), 1000);
        QCOMPARE(count(data, QStringLiteral("select count(distinct jw_idxtime) from win_rut")), 1000);
        // (A prize chosen once the other station has drawn is logged too: only the draws count.)
        QCOMPARE(count(data, QStringLiteral("select count(*) from audit_log where au_kind='formal'")), 1000);
    }

    // Both stations draw every prize in the same order, so they meet on each prize: one starts
    // from a board the other has made stale, and they stop at the same moment on its last
    // draws. No prize gets more winners than items, and every stop refused or cut short is
    // said on the board's station.
    void twoStationsOnTheSamePrizesNeverOverAward()
    {
        TestFolder owner(false);
        TFdata& data = owner.createData();
        SampleProject::create(data);
        // 1000 items in all: A01 as 400 single draws, A02 as 100 draws of three, and A03 as 43
        // draws of seven, the last of them six.
        const QList<PrizePlan> prizes = {{"A01", 400, 1}, {"A02", 300, 3}, {"A03", 300, 7}};
        stageProject(data, prizes, 1050);

        QElapsedTimer clock;
        clock.start();
        std::atomic<int> redraws{0};
        // Unexpected boxes are ignored while drawing, then collected as codes for the checks after
        // both threads end.
        auto run = [&owner, &redraws, &prizes](std::uint64_t seed, QStringList* codes, QStringList* failures) {
            Station station(owner.serverSchema(), seed);
            station.folder.prompter().onUnexpected = [](const QString&) {};
            for (const PrizePlan& p : prizes) {
                station.engine->SelectPrizeFromMenu(QLatin1String(p.index));
                // Draws the prize until the engine calls it finished. More stops than items means
                // it never will, so the loop gives up instead of running forever.
                for (int stops = 0; !station.engine->state().finished(); ++stops) {
                    if (stops > p.quantity) {
                        failures->append(QStringLiteral("%1 never finishes").arg(QLatin1String(p.index)));
                        break;
                    }
                    station.drawOnce();
                }
            }
            redraws += station.engine->redraws();
            *codes = station.folder.prompter().codes();
        };
        QStringList codesA, codesB, failuresA, failuresB;
        std::unique_ptr<QThread> a(QThread::create(run, 21, &codesA, &failuresA));
        std::unique_ptr<QThread> b(QThread::create(run, 22, &codesB, &failuresB));
        a->start();
        b->start();
        QVERIFY(a->wait());
        QVERIFY(b->wait());
        const QStringList codes = codesA + codesB;
        qInfo("two stations on the same prizes: 1000 winners in %lld ms, %d stop(s) refused (prize drawn out "
              "elsewhere), %d stop(s) cut to what was left, %d winner(s) drawn again",
              static_cast<long long>(clock.elapsed()), int(codes.count(QStringLiteral("0400"))),
              int(codes.count(QStringLiteral("0401"))), redraws.load());
        QCOMPARE(failuresA + failuresB, QStringList());
        // Only the two codes the summary line counts, refused stops and stops cut short, may
        // appear.
        for (const QString& code : codes)
            QVERIFY2(code == QLatin1String("0400") || code == QLatin1String("0401"), qPrintable(code));

        // Checks quantities, counters, double winners and logged draw numbers together.
        QCOMPARE(faultsInDatabase(data), QStringList());
        QCOMPARE(count(data, QStringLiteral("select count(*) from win_rut")), 1000);
        QCOMPARE(count(data, QStringLiteral("select lt_sumwin from cj_item")), 1000);
        QCOMPARE(count(data, QStringLiteral("select count(*) from cj_jianpin where jx_lock<>'Y'")), 0);
        // Stops that recorded winners, each with its own jw_idxtime. The run count and the formal
        // log entries must equal this number, so a refused stop adds to neither.
        const int stops = count(data, QStringLiteral("select count(distinct jw_idxtime) from win_rut"));
        QCOMPARE(count(data, QStringLiteral("select lt_run_count from cj_item")), stops);
        QCOMPARE(count(data, QStringLiteral("select count(*) from audit_log where au_kind='formal'")), stops);

        // Started again, both boards show every prize as the database has it.
        Station first(owner.serverSchema(), 1);
        Station second(owner.serverSchema(), 2);
        // Fresh stations read the database, so each prize shows every one of its items drawn.
        for (const PrizePlan& p : prizes) {
            first.engine->SelectPrizeFromMenu(QLatin1String(p.index));
            second.engine->SelectPrizeFromMenu(QLatin1String(p.index));
            QCOMPARE(first.engine->state().drawn, p.quantity);
            QCOMPARE(second.engine->state().drawn, p.quantity);
        }
    }

    void aStaleBoardStartsFromThePrizeAsItIs()
    {
        TestFolder owner(false);
        TFdata& data = owner.createData();
        SampleProject::create(data);
        Station drawing(owner.serverSchema(), 31);
        Station stale(owner.serverSchema(), 32);
        drawing.engine->SelectPrizeFromMenu(QStringLiteral("A03"));
        stale.engine->SelectPrizeFromMenu(QStringLiteral("A03"));
        // A03 in the sample project is 10 items in fives, and this fills its first draw.
        QCOMPARE(drawing.drawOnce().size(), 5);
        // The stale board still says draw 1 with 10 left; its start reads the prize again.
        QCOMPARE(stale.engine->state().drawn, 0);
        stale.engine->at_startExecute();
        // Starting reads the prize again, giving 5 drawn and next draw 2.
        QCOMPARE(stale.engine->state().drawn, 5);
        QCOMPARE(stale.engine->state().drawNumber, 2);
        // Cancelled, so this board records nothing while the other station finishes the prize.
        stale.engine->CancelRolling();
        QCOMPARE(drawing.drawOnce().size(), 5);
        // Set before the start, so the box raised for the finished prize is expected.
        stale.folder.prompter().expect(QStringLiteral("0400"));
        stale.engine->at_startExecute();
        QVERIFY(!stale.engine->state().rolling);
        // The start did not roll, and the board now shows the prize finished with all 10 drawn.
        QVERIFY(stale.engine->state().finished());
        QCOMPARE(stale.engine->state().drawn, 10);
        QCOMPARE(faultsInDatabase(data), QStringList());
        QCOMPARE(count(data, QStringLiteral("select count(*) from win_rut where jw_lvidx='A03'")), 10);
    }

    void stationsStoppingAtOnceTakeOnlyWhatIsLeft_data()
    {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<int>("perDraw");
        QTest::addColumn<QString>("secondSays"); // the second station's box, if any
        QTest::addColumn<int>("secondRecords");
        QTest::addColumn<int>("secondDraw");    // the draw number the second stop is logged as
        // Three items in threes: the first stop takes them all, and the second is refused and
        // records nothing. secondDraw is not read when there are no records.
        QTest::newRow("the last draw twice") << 3 << 3 << "0400" << 0 << 0;
        // Ten in fives: the second stop records the next five as draw 2.
        QTest::newRow("two draws left: the next one") << 10 << 5 << "" << 5 << 2;
        // Seven in fives: 2 items are left after the first stop, so the second stop is cut to 2.
        QTest::newRow("only the remainder left") << 7 << 5 << "0401" << 2 << 2;
    }

    void stationsStoppingAtOnceTakeOnlyWhatIsLeft()
    {
        QFETCH(int, quantity);
        QFETCH(int, perDraw);
        QFETCH(QString, secondSays);
        QFETCH(int, secondRecords);
        QFETCH(int, secondDraw);
        TestFolder owner(false);
        TFdata& data = owner.createData();
        SampleProject::create(data);
        // 40 participants cover two draws of five with people to spare for redraws.
        stageProject(data, {{"A01", quantity, perDraw}}, 40);
        Station first(owner.serverSchema(), 41);
        Station second(owner.serverSchema(), 42);
        // Both boards start and fix their winners before either stops, so both stand on draw 1.
        for (Station* s : {&first, &second}) {
            s->engine->SelectPrizeFromMenu(QStringLiteral("A01"));
            s->engine->at_startExecute();
            s->engine->timelotteryTimer();
            QCOMPARE(s->engine->state().winners.size(), perDraw);
        }
        // The first station to stop is recorded first.
        first.engine->at_stopExecute();
        if (!secondSays.isEmpty())
            second.folder.prompter().expect(secondSays);
        // Read before the stop, because the stop may replace winners.
        const QStringList fixed = second.engine->state().winners;
        second.engine->at_stopExecute();

        QCOMPARE(faultsInDatabase(data), QStringList());
        // The first stop's records carry jw_idxtime 1, so the second stop's records carry 2.
        QCOMPARE(count(data, QStringLiteral("select count(*) from win_rut where jw_idxtime=2")), secondRecords);
        QCOMPARE(count(data, QStringLiteral("select count(*) from win_rut")), perDraw + secondRecords);
        if (secondRecords > 0) {
            // The first of the winners it fixed (one the first station took is drawn again),
            // logged under the prize's draw as it was then.
            QSqlQuery first = data.exec(QStringLiteral("select jw_num from win_rut where jw_idxtime=1"));
            QStringList takenFirst;
            while (first.next())
                takenFirst << first.value(0).toString();
            QSqlQuery q = data.exec(QStringLiteral("select jw_num from win_rut where jw_idxtime=2 order by jw_idxsort"));
            QStringList recorded;
            while (q.next())
                recorded << q.value(0).toString();
            QCOMPARE(recorded.size(), secondRecords);
            // Positions whose fixed winner the first station took were drawn again and are
            // skipped. The rest keep their place in jw_idxsort order.
            for (int i = 0; i < secondRecords; ++i)
                if (!takenFirst.contains(fixed.at(i)))
                    QCOMPARE(recorded.at(i), fixed.at(i));
            // The log's second entry belongs to the second stop and carries the draw number given
            // in the data row.
            const QJsonObject entry = QJsonDocument::fromJson(
                data.scalar(QStringLiteral("select au_entry from audit_log where au_seq=2")).toString().toUtf8()).object();
            QCOMPARE(entry.value(QStringLiteral("draw")).toInt(), secondDraw);
        }
        // Both boards now say what the database says.
        QCOMPARE(second.engine->state().drawn, perDraw + secondRecords);
        // The first board is stale. Reloading the project and selecting the prize again makes it
        // read the database.
        first.engine->LoadProject();
        first.engine->SelectPrizeFromMenu(QStringLiteral("A01"));
        QCOMPARE(first.engine->state().drawn, second.engine->state().drawn);
    }

    // On the server the log refuses an upsert over an entry and a truncation, and a trigger
    // disabled by the stations' account is named and made again at the next open.
    void theLogsProtectionHoldsOnTheServer()
    {
        TestFolder owner(false);
        TFdata& data = owner.createData();
        SampleProject::create(data);
        Station station(owner.serverSchema(), 51);
        station.engine->SelectPrizeFromMenu(QStringLiteral("A02"));
        // A02 is drawn once so that the log holds a draw entry.
        QCOMPARE(station.drawOnce().size(), 3);
        // The owner's connection is refused both a truncation and an upsert that would rewrite
        // every entry to '{}'.
        QVERIFY_THROWS_EXCEPTION(DbError, data.exec(QStringLiteral("truncate audit_log")));
        QVERIFY_THROWS_EXCEPTION(
            DbError, data.exec(QStringLiteral("insert into audit_log(au_file,au_seq,au_kind,au_time,au_entry,au_hash) "
                                              "select au_file,au_seq,au_kind,au_time,'{}',au_hash from audit_log "
                                              "on conflict (au_file, au_seq) do update set au_entry=excluded.au_entry")));
        // These two statements succeed: one trigger is disabled and the other is dropped.
        data.exec(QStringLiteral("alter table audit_log disable trigger audit_log_keep_rows"));
        data.exec(QStringLiteral("drop trigger audit_log_keep_all on audit_log"));
        // Reconnecting the station puts both triggers back. restoredAuditTriggers names both, and
        // the list is sorted because their order is not fixed.
        QVERIFY(station.data->Reconnect());
        QStringList restored = station.data->restoredAuditTriggers;
        restored.sort();
        QCOMPARE(restored, (QStringList{QStringLiteral("audit_log_keep_all"), QStringLiteral("audit_log_keep_rows")}));
        // With the triggers back, deletion and truncation are refused again.
        QVERIFY_THROWS_EXCEPTION(DbError, data.exec(QStringLiteral("delete from audit_log")));
        QVERIFY_THROWS_EXCEPTION(DbError, data.exec(QStringLiteral("truncate audit_log")));
        // Exactly one entry still holds something other than '{}'.
        QCOMPARE(count(data, QStringLiteral("select count(*) from audit_log where au_entry<>'{}'")), 1);
    }

    void aParticipantAddedAtADeskIsInTheNextDraw()
    {
        TestFolder owner(false);
        TFdata& desk = owner.createData();
        SampleProject::create(desk);
        Station station(owner.serverSchema(), 5);
        station.engine->SelectPrizeFromMenu(QStringLiteral("A03"));
        station.drawOnce();
        // After the first draw, the desk adds LATE1 and locks 0001, and the next start must see
        // both changes.
        desk.exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,pn_remark,"
                                 "pn_photoname,pn_photopath) values(?,'01','LATE1','','','','','','')"),
                  {SampleProject::Id});
        desk.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num='0001'"));
        // The start reads the participants again, so the pool has LATE1 and lacks 0001.
        station.engine->at_startExecute();
        QVERIFY(station.engine->state().pool.contains(QStringLiteral("LATE1")));
        QVERIFY(!station.engine->state().pool.contains(QStringLiteral("0001")));
    }

    void aWinnerTakenElsewhereIsDrawnAgain()
    {
        TestFolder owner(false);
        TFdata& desk = owner.createData();
        SampleProject::create(desk);
        Station station(owner.serverSchema(), 9);
        station.engine->SelectPrizeFromMenu(QStringLiteral("A02"));
        station.engine->at_startExecute();
        station.engine->timelotteryTimer();
        const QStringList fixed = station.engine->state().winners;
        QCOMPARE(fixed.size(), 3);
        // Another station records the second of them first.
        desk.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num=?"), {fixed.at(1)});
        // The stop finds fixed.at(1) locked, draws a replacement for it and records three winners.
        station.engine->at_stopExecute();

        QSqlQuery q = desk.exec(QStringLiteral("select jw_num from win_rut order by jw_idxsort"));
        QStringList inDatabase;
        while (q.next())
            inDatabase << q.value(0).toString();
        QCOMPARE(inDatabase.size(), 3);
        // The other two winners keep their places in jw_idxsort order.
        QCOMPARE(inDatabase.at(0), fixed.at(0));
        QCOMPARE(inDatabase.at(2), fixed.at(2));
        QVERIFY(inDatabase.at(1) != fixed.at(1));
        QCOMPARE(desk.scalar(QStringLiteral("select jx_lvlwin from cj_jianpin where jx_index='A02'")).toInt(), 3);
        // Four locked: the three recorded winners plus the one locked at the desk.
        QCOMPARE(desk.scalar(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")).toInt(), 4);
        // The board shows the winners recorded, not the one taken.
        QVERIFY(station.board.cellTexts.contains(inDatabase.at(1)));
        QVERIFY(!station.board.cellTexts.contains(fixed.at(1)));
    }

    // In the verifiable mode a winner taken elsewhere makes the whole draw computed again from
    // the list as it is then: the entry holds that list, and the standard-library verifier gets
    // exactly the recorded winners from it once the seed is revealed.
    void aVerifiableDrawTakenElsewhereIsComputedAgainVerifiably()
    {
        TestFolder owner(false);
        TFdata& desk = owner.createData();
        SampleProject::create(desk);
        // The account and project are set on the desk's data before it is passed to switchOn.
        desk.account = QStringLiteral("ADMIN");
        desk.currentProject = SampleProject::Id;
        VerifiableMode::switchOn(desk);
        Station station(owner.serverSchema(), 9);
        station.engine->SelectPrizeFromMenu(QStringLiteral("A02"));
        station.engine->at_startExecute();
        station.engine->timelotteryTimer();
        const QStringList fixed = station.engine->state().winners;
        QCOMPARE(fixed.size(), 3);
        // Once the winners are fixed, the draw already carries a seed hash, before any reveal.
        QVERIFY(!station.engine->state().seedSha256.isEmpty());
        desk.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num=?"), {fixed.at(1)});
        station.engine->at_stopExecute();

        QSqlQuery q = desk.exec(QStringLiteral("select jw_num from win_rut order by jw_idxsort"));
        QStringList recorded;
        while (q.next())
            recorded << q.value(0).toString();
        QCOMPARE(recorded.size(), 3);
        QVERIFY(!recorded.contains(fixed.at(1)));
        QCOMPARE(desk.scalar(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")).toInt(), 4);

        // The seed is revealed so that the exported log can be recomputed.
        VerifiableMode::reveal(desk);
        const QString file = owner.file(QStringLiteral("verifiable.jsonl"));
        // The commitment, A02 chosen out of the order, the draw and the reveal.
        QCOMPARE(AuditLog::exportJsonLines(desk.transactions().database(), SampleProject::Id, file), 4);
        QFile exported(file);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QList<QByteArray> lines; // the entries; the pool given apart is left out
        // Lines starting with pool_sha256 are dropped, so lines.at(1) is the prize order and
        // lines.at(2) is the draw.
        for (const QByteArray& line : exported.readAll().split('\n'))
            if (!line.startsWith("{\"pool_sha256\":"))
                lines << line;
        QCOMPARE(QJsonDocument::fromJson(lines.at(1)).object().value(QStringLiteral("kind")).toString(),
                 QStringLiteral("prize_order"));
        const QJsonObject entry = QJsonDocument::fromJson(lines.at(2)).object();
        QCOMPARE(entry.value(QStringLiteral("kind")).toString(), QStringLiteral("formal"));
        // The pool stored under the entry's hash is the list as it was when the draw was computed
        // again, already without the taken participant.
        const QStringList pool =
            AuditPools::load(desk.transactions().database(), entry.value(QStringLiteral("pool_sha256")).toString());
        QVERIFY(!pool.isEmpty());
        QVERIFY(!pool.contains(fixed.at(1)));
        // The entry's winners match the recorded ones, in jw_idxsort order.
        QCOMPARE(entry.value(QStringLiteral("winners")).toVariant().toStringList(), recorded);

        QProcess python;
        // VERIFY_AUDIT_SCRIPT is a macro naming the verifier, and waitForFinished(-1) waits with
        // no time limit.
        python.start(QStringLiteral("python3"), {QStringLiteral(VERIFY_AUDIT_SCRIPT), file});
        QVERIFY(python.waitForFinished(-1));
        // Both output streams are kept, so a failure prints everything the verifier said.
        const QString output = QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError());
        QVERIFY2(python.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("the winners of 1 draw(s) recomputed exactly")), qPrintable(output));
    }

    void aServerRestartDuringADrawLeavesNothingHalfWritten()
    {
        const QString script = qEnvironmentVariable("BELMOR_PG_SCRIPT");
        const QString state = qEnvironmentVariable("BELMOR_PG_STATE");
        // The restart needs the server's control script and its state; without them the test
        // skips.
        if (script.isEmpty() || state.isEmpty())
            QSKIP("the test server's script is not known (BELMOR_PG_SCRIPT, BELMOR_PG_STATE)");
        TestFolder owner(false);
        TFdata& desk = owner.createData();
        SampleProject::create(desk);
        Station station(owner.serverSchema(), 3);
        station.engine->SelectPrizeFromMenu(QStringLiteral("A02"));
        station.engine->at_startExecute();
        station.engine->timelotteryTimer();

        // Restarts the server between fixing the winners and stopping, and the script must
        // succeed.
        QCOMPARE(QProcess::execute(script, {QStringLiteral("restart"), state}), 0);
        // The failed stop must raise this box, and nothing of the draw may remain.
        station.folder.prompter().expect(QStringLiteral("0019"));
        station.engine->at_stopExecute();

        // The desk's connection was cut too and is opened again before reading.
        QVERIFY(desk.Reconnect());
        QCOMPARE(desk.scalar(QStringLiteral("select count(*) from win_rut")).toInt(), 0);
        QCOMPARE(desk.scalar(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")).toInt(), 0);
        QCOMPARE(desk.scalar(QStringLiteral("select lt_run_count from cj_item")).toInt(), 0);
        QCOMPARE(desk.scalar(QStringLiteral("select jx_lvlwin from cj_jianpin where jx_index='A02'")).toInt(), 0);

        // The next draw connects again and is recorded whole.
        QCOMPARE(station.drawOnce().size(), 3);
        QCOMPARE(desk.scalar(QStringLiteral("select count(*) from win_rut")).toInt(), 3);
        QCOMPARE(desk.scalar(QStringLiteral("select jx_lvlwin from cj_jianpin where jx_index='A02'")).toInt(), 3);
    }
};

QTEST_MAIN(TestStations)
#include "test_stations.moc"
