#include "enginefixture.h"

#include "common/writefaults.h"

#include "data/dberror.h"
#include "data/schema.h"
#include "engine/auditlog.h"
#include "engine/auditpools.h"
#include "engine/extraprizes.h"
#include "engine/projectstore.h"
#include "engine/randomsource.h"
#include "engine/verifiablemode.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

using Answer = Prompter::Answer;

namespace {

struct Verdict
{
    int exitCode = -1;
    QString output;
};

// Runs the standard-library verifier on an exported file.
Verdict verify(const QString& file, const QStringList& options = {})
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral(VERIFY_AUDIT_SCRIPT)} + options + QStringList{file});
    python.waitForFinished(-1);
    return {python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1,
            QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError())};
}

// The pool lines of the exports read, by file: the tests below change entries only, and write
// the pools back in front of them.
QHash<QString, QList<QByteArray>>& poolLines()
{
    static QHash<QString, QList<QByteArray>> pools;
    return pools;
}

bool isPoolLine(const QByteArray& line)
{
    return line.startsWith("{\"pool_sha256\":");
}

// The entry lines of an export, its pool lines kept aside.
QList<QByteArray> readLines(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QByteArray>& pools = poolLines()[file];
    pools.clear();
    QList<QByteArray> entries;
    for (const QByteArray& line : lines)
        (isPoolLine(line) ? pools : entries).append(line);
    return entries;
}

void writeLines(const QString& file, const QList<QByteArray>& lines)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!lines.isEmpty())
        for (const QByteArray& line : poolLines().value(file))
            f.write(line + '\n');
    for (const QByteArray& line : lines)
        f.write(line + '\n');
}

// The verifier's words without the line numbers, which depend on where the pools are given.
QString withoutLineNumbers(const QString& output)
{
    static const QRegularExpression lineNumber(QStringLiteral(" \\(line \\d+\\)"));
    return QString(output).remove(lineNumber);
}

QJsonObject entryOf(const QByteArray& line)
{
    return QJsonDocument::fromJson(line).object();
}

// The pool a draw entry names, as the database keeps it.
QJsonArray poolOf(EngineFixture& f, const QJsonObject& entry)
{
    return QJsonArray::fromStringList(
        AuditPools::load(f.data->transactions().database(), entry.value(QStringLiteral("pool_sha256")).toString()));
}

void restart(EngineFixture& f)
{
    f.prompter().inputHandler = [](const QVariantList& args) { return std::optional<QString>(args.value(0).toString()); };
    f.prompter().expect(QStringLiteral("0049"), Answer::Yes);
    f.cycle().at_lty_restartExecute();
}

// The sample project drawn three times (five, five, three winners), restarted, and drawn once
// more: a chain of five entries with one restart.
QString drawAndExport(EngineFixture& f)
{
    f.load();
    f.drawOnce();
    f.drawOnce();
    f.cycle().at_nextExecute();
    f.drawOnce();
    restart(f);
    f.drawOnce();
    const QString file = f.folder.file(QStringLiteral("audit.jsonl"));
    QString error;
    const int written =
        AuditLog::exportJsonLines(f.data->transactions().database(), f.project, file, &error);
    if (written < 0)
        qWarning() << error;
    return file;
}

} // namespace

class TestAuditLog : public QObject
{
    Q_OBJECT

private slots:
    void everyStopAndRestartIsChainedAndVerifies()
    {
        EngineFixture f;
        const QString file = drawAndExport(f);
        const QList<QByteArray> lines = readLines(file);
        QCOMPARE(lines.size(), 5);
        QStringList kinds;
        for (const QByteArray& line : lines)
            kinds << entryOf(line).value(QStringLiteral("kind")).toString();
        QCOMPARE(kinds.join(QLatin1Char(',')), QStringLiteral("formal,formal,formal,restart,formal"));

        // The first entry: what was drawn, from which pool, by whom.
        const QJsonObject first = entryOf(lines.first());
        QCOMPARE(first.value(QStringLiteral("prev")).toString(), QString(64, QLatin1Char('0')));
        QCOMPARE(first.value(QStringLiteral("prize")).toString(), QStringLiteral("A03"));
        QCOMPARE(first.value(QStringLiteral("draw")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("operator")).toString(), QStringLiteral("ADMIN"));
        QCOMPARE(first.value(QStringLiteral("winners")).toArray().size(), 5);
        const int poolSize = first.value(QStringLiteral("pool_size")).toInt();
        QCOMPARE(poolSize, f.count(QStringLiteral("select count(*) from cj_person where pn_file=?"), {f.project}));
        // The winners of the first draw are no longer in the pool of the second.
        const QJsonObject second = entryOf(lines.at(1));
        QCOMPARE(second.value(QStringLiteral("pool_size")).toInt(), poolSize - 5);

        const Verdict v = verify(file);
        QVERIFY2(v.exitCode == 0, qPrintable(v.output));
        QCOMPARE(v.output.count(QLatin1Char('\n')), 6); // one line per entry and the summary
    }

    // Each pool is stored once, most as the numbers the draw before took out of it, and the
    // export gives each pool once, before the first entry that names it.
    void eachPoolIsStoredOnceAndGivenOnceInTheExport()
    {
        EngineFixture f;
        const QString file = drawAndExport(f);
        const QSqlDatabase db = f.data->transactions().database();
        QStringList named; // the pools the draws name, in order
        for (const QByteArray& line : readLines(file)) {
            const QJsonObject e = entryOf(line);
            if (e.value(QStringLiteral("kind")).toString() == QStringLiteral("restart"))
                continue;
            QVERIFY2(!e.contains(QStringLiteral("pool")), line.constData());
            const QString sha = e.value(QStringLiteral("pool_sha256")).toString();
            const QStringList pool = AuditPools::load(db, sha);
            QCOMPARE(pool.size(), e.value(QStringLiteral("pool_size")).toInt());
            QCOMPARE(AuditLog::poolFingerprint(pool), sha);
            named << sha;
        }
        // The draw after the restart has the first draw's pool again.
        QCOMPARE(named.size(), 4);
        QCOMPARE(named.at(3), named.at(0));
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_pool")), 3);
        // The pools after the first are kept as their differences: a few numbers each.
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_pool where ap_base=''")), 1);
        QVERIFY(f.count(QStringLiteral("select max(length(ap_data)) from audit_pool where ap_base<>''")) <
                f.count(QStringLiteral("select length(ap_data) from audit_pool where ap_base=''")));

        // One line per pool, each before the first entry that names it.
        QFile exported(file);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QStringList given;
        for (const QByteArray& line : exported.readAll().split('\n')) {
            const QJsonObject o = entryOf(line);
            if (line.startsWith("{\"pool_sha256\":")) {
                QVERIFY(!given.contains(o.value(QStringLiteral("pool_sha256")).toString()));
                given << o.value(QStringLiteral("pool_sha256")).toString();
            } else if (o.contains(QStringLiteral("pool_sha256"))) {
                QVERIFY(given.contains(o.value(QStringLiteral("pool_sha256")).toString()));
            }
        }
        QCOMPARE(given.size(), 3);
    }

    void theVerifierNamesTheFirstBrokenEntry_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("brokenAt");
        QTest::newRow("altered winner") << "alter" << "entry 2 (line 2): its content";
        QTest::newRow("winner outside the pool") << "outsider" << "entry 2 (line 2): winner NOBODY";
        QTest::newRow("removed entry") << "remove" << "entry 4 (line 3): expected entry 3";
        QTest::newRow("reordered pair") << "swap" << "entry 4 (line 3): expected entry 3";
        QTest::newRow("restart removed") << "noRestart" << "entry 4 (line 4): winner";
        // Rewritten with the hashes made to fit: only what the entries say can give them away.
        QTest::newRow("draw number repeated") << "repeatDraw" << "entry 2 (line 2): draw 1 of A03 after its draw 1";
        QTest::newRow("more winners than items") << "overQuantity" << "entry 2 (line 2): gives A03 10 winner(s) for 9";
        QTest::newRow("drawn from a stale count") << "staleCount"
                                                  << "entry 2 (line 2): says 0 winner(s) of A03 before it, the log holds 5";
        QTest::newRow("another project's entry") << "otherProject" << "entry 3 (line 3): belongs to project identity";
        // The pools, given apart from the entries.
        QTest::newRow("a number taken out of a pool") << "poolShrunk" << "line 1: the pool does not match its fingerprint";
        QTest::newRow("a pool left out") << "poolMissing" << "entry 1 (line 1): a draw without its pool";
        QTest::newRow("a pool given against one not given") << "poolBaseMissing" << "line 1: pool";
    }

    void theVerifierNamesTheFirstBrokenEntry()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, brokenAt);
        EngineFixture f;
        const QString file = drawAndExport(f);
        QList<QByteArray> lines = readLines(file);
        QCOMPARE(lines.size(), 5);

        if (tampering == QLatin1String("alter")) {
            // Another number of the same pool takes the first winner's place.
            const QJsonObject e = entryOf(lines[1]);
            const QString winner = e.value(QStringLiteral("winners")).toArray().at(0).toString();
            QString other;
            for (const QJsonValue& n : poolOf(f, e))
                if (!e.value(QStringLiteral("winners")).toArray().contains(n)) {
                    other = n.toString();
                    break;
                }
            const QByteArray from = "\"winners\":[\"" + winner.toUtf8() + '"';
            QVERIFY(lines[1].contains(from));
            lines[1].replace(from, "\"winners\":[\"" + other.toUtf8() + '"');
        } else if (tampering == QLatin1String("outsider")) {
            // A winner who was not in the pool, with the entry's hash and the next link made to
            // fit: only the pool check can catch it.
            lines[1] = rehashed(lines[1], "\"winners\":[\"", "\"winners\":[\"NOBODY\",\"");
            relink(lines, 2);
        } else if (tampering == QLatin1String("remove")) {
            lines.removeAt(2);
        } else if (tampering == QLatin1String("swap")) {
            lines.swapItemsAt(2, 3);
        } else if (tampering == QLatin1String("repeatDraw")) {
            lines[1] = rehashed(lines[1], "\"draw\":2,", "\"draw\":1,");
            relink(lines, 2);
        } else if (tampering == QLatin1String("overQuantity")) {
            lines[1] = rehashed(lines[1], "\"quantity\":10,", "\"quantity\":9,");
            relink(lines, 2);
        } else if (tampering == QLatin1String("staleCount")) {
            lines[1] = rehashed(lines[1], "\"drawn\":5,", "\"drawn\":0,");
            relink(lines, 2);
        } else if (tampering == QLatin1String("otherProject")) {
            const QByteArray uid = entryOf(lines[2]).value(QStringLiteral("project_uid")).toString().toUtf8();
            const QByteArray other = (uid.startsWith('0') ? "1" : "0") + uid.mid(1);
            lines[2] = rehashed(lines[2], "\"project_uid\":\"" + uid, "\"project_uid\":\"" + other);
            relink(lines, 3);
        } else if (tampering == QLatin1String("poolShrunk")) {
            QByteArray& whole = poolLines()[file][0];
            QVERIFY(whole.contains("\"pool\":[\""));
            const int from = whole.indexOf("\"pool\":[\"") + 8;
            whole.remove(from, whole.indexOf(',', from) + 1 - from);
        } else if (tampering == QLatin1String("poolMissing")) {
            poolLines()[file].clear();
        } else if (tampering == QLatin1String("poolBaseMissing")) {
            poolLines()[file].removeFirst();
        } else if (tampering == QLatin1String("noRestart")) {
            // The restart is taken out and the chain renumbered and relinked around the gap: the
            // draw after it now repeats earlier winners with no restart between. Possible only
            // when the last draw repeats a winner, which the seeded draws do not promise; so
            // the first draw's winners are written into the last one instead.
            const QJsonArray firstWinners = entryOf(lines[0]).value(QStringLiteral("winners")).toArray();
            lines.removeAt(3);
            QByteArray last = lines[3];
            last.replace("\"seq\":5", "\"seq\":4");
            const int at = last.indexOf("\"winners\":[");
            last = last.left(at) + "\"winners\":[\"" + firstWinners.at(0).toString().toUtf8() + "\"]}";
            // The pool of that draw is the whole list again, so the winner is in it.
            lines[3] = rehashed(last, "", "");
            relink(lines, 3);
        }
        writeLines(file, lines);
        const Verdict v = verify(file);
        QCOMPARE(v.exitCode, 1);
        QVERIFY2(withoutLineNumbers(v.output).contains(QStringLiteral("BROKEN at ") + withoutLineNumbers(brokenAt)), qPrintable(v.output));
    }

    // The head the board shows after the last stop (and its winners file holds) pins the log:
    // a log cut short or rewritten with every hash made to fit no longer ends there.
    void theHeadNotedOnTheBoardPinsTheLog_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("option"); // "head", "entries" or "" for none
        QTest::addColumn<QString>("verdict"); // what the verifier says; "OK" when it passes
        QTest::newRow("as exported, with its head") << "" << "head" << "OK";
        QTest::newRow("as exported, with its count") << "" << "entries" << "OK";
        QTest::newRow("last entry cut off") << "cut" << "head" << "BROKEN: the chain ends in 4:";
        QTest::newRow("last entry cut off, counted") << "cut" << "entries" << "BROKEN: the log holds 4 entries, 5";
        QTest::newRow("rewritten with hashes to fit") << "rewrite" << "head" << "BROKEN: the chain ends in 5:";
        QTest::newRow("empty") << "empty" << "" << "BROKEN: the log is empty";
    }

    void theHeadNotedOnTheBoardPinsTheLog()
    {
        QFETCH(QString, change);
        QFETCH(QString, option);
        QFETCH(QString, verdict);
        EngineFixture f;
        const QString file = drawAndExport(f);
        const QString head = f.board.chainHead;
        QVERIFY(head.startsWith(QStringLiteral("5:")));
        QList<QByteArray> lines = readLines(file);
        QVERIFY(lines.last().mid(9, 12) == head.mid(2).toLatin1());
        if (change == QLatin1String("cut")) {
            lines.removeLast();
        } else if (change == QLatin1String("rewrite")) {
            // The second draw's first winner is replaced by a number of its pool nobody drew.
            const QJsonObject e = entryOf(lines[1]);
            const QString winner = e.value(QStringLiteral("winners")).toArray().at(0).toString();
            QString other;
            for (const QJsonValue& n : poolOf(f, e))
                if (!e.value(QStringLiteral("winners")).toArray().contains(n) &&
                    !entryOf(lines[2]).value(QStringLiteral("winners")).toArray().contains(n)) {
                    other = n.toString();
                    break;
                }
            lines[1] = rehashed(lines[1], "\"winners\":[\"" + winner.toUtf8() + '"', "\"winners\":[\"" + other.toUtf8() + '"');
            relink(lines, 2);
            writeLines(file, lines);
            QCOMPARE(verify(file).exitCode, 0); // without the head the rewrite cannot be seen
        } else if (change == QLatin1String("empty")) {
            lines.clear();
        }
        writeLines(file, lines);
        QStringList options;
        if (option == QLatin1String("head"))
            options << QStringLiteral("--head") << head;
        else if (option == QLatin1String("entries"))
            options << QStringLiteral("--entries") << QStringLiteral("5");
        const Verdict v = verify(file, options);
        QCOMPARE(v.exitCode, verdict == QLatin1String("OK") ? 0 : 1);
        QVERIFY2(v.output.contains(verdict), qPrintable(v.output));
    }

    void anEntryIsWrittenInTheDrawsTransaction()
    {
        EngineFixture f;
        f.load();
        // The failure comes after the entry is written: the commit fails.
        WriteFaults faults(f.data->database());
        faults.failCommit();
        f.prompter().expect(QStringLiteral("0019"), Answer::Ok);
        f.drawOnce();
        QVERIFY(faults.fired());
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        // And the entry itself can fail: nothing of the stop stays either.
        f.data->exec(QStringLiteral("create temp trigger injected_failure before insert on audit_log "
                                    "begin select raise(abort, 'injected failure'); end"));
        f.prompter().expect(QStringLiteral("0019"), Answer::Ok);
        f.drawOnce();
        f.data->exec(QStringLiteral("drop trigger injected_failure"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")), 0);
        // Once the cause is gone the stop goes through with its entry.
        f.drawOnce();
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
    }

    void extraPrizeStopsAreLoggedWithTheirKind()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        f.cycle().at_nextExecute();
        QVERIFY(f.cycle().beforeExtraPrize(true));
        ExtraPrizes::TemporaryPrize p;
        p.level = QStringLiteral("臨時獎");
        p.caption = QStringLiteral("紅包");
        p.quantity = 1;
        p.perDraw = 1;
        p.group = QStringLiteral("00");
        ExtraPrizes::addTemporaryPrize(*f.data, 1, p);
        f.cycle().afterTemporaryPrize(1);
        f.drawOnce();
        // The temporary prize added and a prize chosen out of the order are entries of their own.
        f.cycle().SelectPrizeFromMenu(QStringLiteral("A01"));
        QCOMPARE(f.text(QStringLiteral("select group_concat(au_kind, ',') from (select au_kind from audit_log "
                                       "order by au_seq)")),
                 QStringLiteral("formal,temporary_prize,temporary,prize_order"));
        const QString file = f.folder.file(QStringLiteral("steering.jsonl"));
        QCOMPARE(AuditLog::exportJsonLines(f.data->transactions().database(), f.project, file), 4);
        const Verdict v = verify(file);
        QVERIFY2(v.exitCode == 0, qPrintable(v.output));
    }

    void listAndPrizeChangesAreLoggedOnceDrawn()
    {
        EngineFixture f;
        f.load();
        auto change = [&](AuditLog::Kind kind) {
            Transaction transaction(*f.data);
            AuditLog::appendChangeIfDrawn(*f.data, kind);
            transaction.commit();
        };
        // Before the first draw a change is the project's own business.
        change(AuditLog::Kind::ListChange);
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log")), 0);

        f.drawOnce();
        change(AuditLog::Kind::ListChange);
        f.data->exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_lock) values(?,'01','9999','')"),
                     {f.project});
        change(AuditLog::Kind::ListChange);
        change(AuditLog::Kind::PrizeChange);
        const QString file = f.folder.file(QStringLiteral("changes.jsonl"));
        QCOMPARE(AuditLog::exportJsonLines(f.data->transactions().database(), f.project, file), 4);
        const QList<QByteArray> lines = readLines(file);
        const QJsonObject first = entryOf(lines.at(1));
        const QJsonObject second = entryOf(lines.at(2));
        QCOMPARE(first.value(QStringLiteral("kind")).toString(), QStringLiteral("list"));
        QCOMPARE(second.value(QStringLiteral("list_size")).toInt(), first.value(QStringLiteral("list_size")).toInt() + 1);
        QVERIFY(second.value(QStringLiteral("list_sha256")) != first.value(QStringLiteral("list_sha256")));
        QCOMPARE(entryOf(lines.at(3)).value(QStringLiteral("prizes_sha256")), second.value(QStringLiteral("prizes_sha256")));
        const Verdict v = verify(file);
        QVERIFY2(v.exitCode == 0, qPrintable(v.output));
    }

    void entriesAreNeverChangedOrRemoved()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        QVERIFY_THROWS_EXCEPTION(DbError, f.data->exec(QStringLiteral("update audit_log set au_entry='{}'")));
        QVERIFY_THROWS_EXCEPTION(DbError, f.data->exec(QStringLiteral("delete from audit_log")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log")), 1);
    }

    // An insert over an existing entry (SQLite's INSERT OR REPLACE removes the row it replaces
    // without a delete trigger; on a server an upsert updates it) and a truncation are refused.
    void noEntryIsReplacedOrTruncated()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        const QString server = QStringLiteral(" on conflict (au_file, au_seq) do update set au_entry=excluded.au_entry");
        const QString replace =
            QStringLiteral("insert %1 into audit_log(au_file,au_seq,au_kind,au_time,au_entry,au_hash) "
                           "select au_file,au_seq,au_kind,au_time,'{}',au_hash from audit_log%2")
                .arg(f.data->isOnServer() ? QString() : QStringLiteral("or replace"), f.data->isOnServer() ? server : QString());
        QVERIFY_THROWS_EXCEPTION(DbError, f.data->exec(replace));
        if (f.data->isOnServer())
            QVERIFY_THROWS_EXCEPTION(DbError, f.data->exec(QStringLiteral("truncate audit_log")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log where au_entry<>'{}'")), 1);
    }

    // A trigger dropped (or on a server disabled) outside the program is named and made again
    // when the database is opened.
    void aTriggerTakenAwayIsNamedAndRestoredAtOpen()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        f.data->exec(f.data->isOnServer() ? QStringLiteral("alter table audit_log disable trigger audit_log_keep_rows")
                                          : QStringLiteral("drop trigger audit_log_keep_rows"));
        f.data->exec(QStringLiteral("drop trigger audit_log_keep_entries") +
                     (f.data->isOnServer() ? QStringLiteral(" on audit_log") : QString()));
        QVERIFY(f.data->Reconnect());
        QStringList restored = f.data->restoredAuditTriggers;
        restored.sort();
        QCOMPARE(restored, (QStringList{QStringLiteral("audit_log_keep_entries"), QStringLiteral("audit_log_keep_rows")}));
        QVERIFY_THROWS_EXCEPTION(DbError, f.data->exec(QStringLiteral("delete from audit_log")));
        QVERIFY_THROWS_EXCEPTION(DbError, f.data->exec(QStringLiteral("update audit_log set au_entry='{}'")));
        QVERIFY(f.data->Reconnect());
        QCOMPARE(f.data->restoredAuditTriggers, QStringList());
    }

    // A project deleted and a new one created under its id: the new one starts a chain of its own
    // (not counted as drawn, no entry of the old one a repeat), and the old chain ends with the
    // deletion.
    void aReusedProjectIdStartsAChainOfItsOwn()
    {
        EngineFixture f;
        f.load();
        const QStringList firstWinners = f.drawOnce();
        const QSqlDatabase db = f.data->transactions().database();
        const QString oldChain = AuditLog::chainOf(db, f.project);
        QVERIFY(!oldChain.isEmpty());
        ProjectStore::deleteProject(*f.data, f.project);
        QVERIFY(AuditLog::chainOf(db, f.project).isEmpty());
        SampleProject::create(*f.data);
        {
            Transaction t(*f.data);
            AuditLog::appendChangeIfDrawn(*f.data, AuditLog::Kind::ListChange);
            t.commit();
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log where au_file<>?"), {oldChain}), 0);
        f.load();
        f.prompter().expect(QStringLiteral("0185")); // the old project's winners file is kept aside
        f.drawOnce();
        const QString newChain = AuditLog::chainOf(db, f.project);
        QVERIFY(!newChain.isEmpty() && newChain != oldChain);

        const QString file = f.folder.file(QStringLiteral("new.jsonl"));
        QCOMPARE(AuditLog::exportJsonLines(db, f.project, file), 1);
        const QJsonObject first = entryOf(readLines(file).first());
        QCOMPARE(first.value(QStringLiteral("seq")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("prev")).toString(), QString(64, QLatin1Char('0')));
        QCOMPARE(first.value(QStringLiteral("project_uid")).toString(), newChain);
        Verdict v = verify(file);
        QVERIFY2(v.exitCode == 0, qPrintable(v.output));

        const QString old = f.folder.file(QStringLiteral("old.jsonl"));
        QCOMPARE(AuditLog::exportJsonLines(db, oldChain, old), 2);
        QCOMPARE(entryOf(readLines(old).last()).value(QStringLiteral("kind")).toString(), QStringLiteral("delete"));
        v = verify(old);
        QVERIFY2(v.exitCode == 0, qPrintable(v.output));
        QVERIFY(v.output.contains(QStringLiteral("deleted")));
        Q_UNUSED(firstWinners);
    }

    void anEarlierDatabaseGainsTheLogAndKeepsItsData()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        // The database as the version before the log made it.
        f.data->exec(QStringLiteral("drop table audit_log"));
        f.data->exec(QStringLiteral("drop table audit_pool"));
        f.data->exec(QStringLiteral("pragma user_version = 1"));
        QSqlDatabase db = f.data->transactions().database();
        Schema::upgrade(f.data->transactions());
        QCOMPARE(Schema::version(db), Schema::Version);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        f.drawOnce();
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log")), 1);
        // Its pool is kept whole: the one drawn before it is not in this database's store.
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_pool where ap_base=''")), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, f.data->exec(QStringLiteral("delete from audit_pool")));
    }

    // A verifiable-mode project drawn, restarted, drawn again and revealed: the verifier computes
    // every winner again from the seed and the pools. A winner order changed with every hash made
    // to fit, which only the computation can notice, fails at that draw.
    void theVerifierRecomputesTheVerifiableDraws_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("brokenAt");
        QTest::newRow("as recorded") << "" << "";
        QTest::newRow("two winners swapped") << "swap" << "entry 3 (line 3): the seed gives the winners";
        QTest::newRow("another seed revealed") << "seed" << "entry 6 (line 6): the revealed seed";
    }

    void theVerifierRecomputesTheVerifiableDraws()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, brokenAt);
        EngineFixture f;
        f.load();
        const VerifiableMode::Status on = VerifiableMode::switchOn(*f.data);
        QCOMPARE(on.state, VerifiableMode::State::On);
        f.drawOnce();
        f.drawOnce();
        restart(f);
        f.drawOnce();
        const QString seed = f.text(QStringLiteral("select vm_seed from verify_mode"));
        QCOMPARE(seed.size(), 64);
        // Before the reveal the seed is nowhere in the log.
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log where au_entry like ?"),
                         {QStringLiteral("%") + seed + QStringLiteral("%")}),
                 0);
        const VerifiableMode::Status revealed = VerifiableMode::reveal(*f.data);
        QCOMPARE(revealed.seed, seed);
        QCOMPARE(revealed.seedSha256, on.seedSha256);
        QVERIFY(!VerifiableMode::isOn(f.data->transactions().database(), f.project));

        const QString file = f.folder.file(QStringLiteral("verifiable.jsonl"));
        QCOMPARE(AuditLog::exportJsonLines(f.data->transactions().database(), f.project, file), 6);
        QList<QByteArray> lines = readLines(file);
        QCOMPARE(entryOf(lines.at(0)).value(QStringLiteral("kind")).toString(), QStringLiteral("commit"));
        QCOMPARE(entryOf(lines.at(4)).value(QStringLiteral("round")).toInt(), 1);
        QCOMPARE(entryOf(lines.at(5)).value(QStringLiteral("seed")).toString(), seed);
        if (tampering == QLatin1String("swap")) {
            // The second draw's first two winners change places.
            const QJsonArray w = entryOf(lines[2]).value(QStringLiteral("winners")).toArray();
            const QByteArray from = "\"winners\":[\"" + w.at(0).toString().toUtf8() + "\",\"" + w.at(1).toString().toUtf8();
            const QByteArray to = "\"winners\":[\"" + w.at(1).toString().toUtf8() + "\",\"" + w.at(0).toString().toUtf8();
            QVERIFY(lines[2].contains(from));
            lines[2] = rehashed(lines[2], from, to);
            relink(lines, 3);
        } else if (tampering == QLatin1String("seed")) {
            // A seed of the operator's choosing cannot pass for the committed one.
            lines[5] = rehashed(lines[5], seed.toLatin1(), QByteArray(64, 'a'));
        }
        writeLines(file, lines);
        const Verdict v = verify(file);
        if (brokenAt.isEmpty()) {
            QVERIFY2(v.exitCode == 0, qPrintable(v.output));
            QVERIFY2(v.output.contains(QStringLiteral("the winners of 3 draw(s) recomputed exactly")), qPrintable(v.output));
        } else {
            QCOMPARE(v.exitCode, 1);
            QVERIFY2(withoutLineNumbers(v.output).contains(QStringLiteral("BROKEN at ") + withoutLineNumbers(brokenAt)), qPrintable(v.output));
        }
    }

    // A list change in the mode is logged even before the first draw, against the commitment.
    void aChangeInTheVerifiableModeIsLogged()
    {
        EngineFixture f;
        f.load();
        VerifiableMode::switchOn(*f.data);
        f.data->exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_lock) values(?,'01','9999','')"),
                     {f.project});
        {
            Transaction transaction(*f.data);
            AuditLog::appendChangeIfDrawn(*f.data, AuditLog::Kind::ListChange);
            transaction.commit();
        }
        QCOMPARE(f.text(QStringLiteral("select group_concat(au_kind, ',') from (select au_kind from audit_log "
                                       "order by au_seq)")),
                 QStringLiteral("commit,list"));
        const VerifiableMode::Status now = VerifiableMode::status(f.data->transactions().database(), f.project);
        QCOMPARE(now.fingerprints.listSize,
                 f.count(QStringLiteral("select count(*) from cj_person where pn_file=?"), {f.project}));
        QVERIFY(VerifiableMode::commitmentText(now).contains(now.fingerprints.list));
        QVERIFY(!VerifiableMode::commitmentText(now).contains(f.text(QStringLiteral("select vm_seed from verify_mode"))));
    }

    // The seeded stream's picks over ten outcomes: Pearson's chi-square with 9 degrees of freedom
    // stays under 33.7 (p = 0.0001) for a fixed seed; a biased or stuck stream lands far above.
    void hmacPicksAreUniform()
    {
        const QByteArray seed = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
        HmacRandomSource random(seed, VerifiableMode::drawIdentity(QStringLiteral("2026001"), QStringLiteral("A01"), 1,
                                                                   0, QString(64, QLatin1Char('0'))));
        constexpr int Bound = 10;
        constexpr int Draws = 200000;
        int counts[Bound] = {};
        for (int i = 0; i < Draws; ++i)
            ++counts[random.index(Bound)];
        double chiSquare = 0;
        const double expected = double(Draws) / Bound;
        for (int c : counts)
            chiSquare += (c - expected) * (c - expected) / expected;
        QVERIFY2(chiSquare < 33.7, qPrintable(QString::number(chiSquare)));
        // Another identity gives another stream.
        HmacRandomSource other(seed, VerifiableMode::drawIdentity(QStringLiteral("2026001"), QStringLiteral("A01"), 2,
                                                                  0, QString(64, QLatin1Char('0'))));
        HmacRandomSource same(seed, VerifiableMode::drawIdentity(QStringLiteral("2026001"), QStringLiteral("A01"), 1,
                                                                 0, QString(64, QLatin1Char('0'))));
        QVERIFY(other.nextWord() != same.nextWord());
    }

private:
    // The line with `from` replaced by `to` and its hash made to fit its new content.
    static QByteArray rehashed(QByteArray line, const QByteArray& from, const QByteArray& to)
    {
        if (!from.isEmpty())
            line.replace(from, to);
        const QByteArray body = "{" + line.mid(75);
        const QByteArray hash = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
        return "{\"hash\":\"" + hash + "\"," + body.mid(1);
    }

    // Entry `index` and those after it chained to the ones before them again.
    static void relink(QList<QByteArray>& lines, int index)
    {
        for (int i = index; i < lines.size(); ++i) {
            const QByteArray prevHash = lines[i - 1].mid(9, 64);
            const int at = lines[i].indexOf("\"prev\":\"") + 8;
            QByteArray line = lines[i];
            line.replace(at, 64, prevHash);
            lines[i] = rehashed(line, "", "");
        }
    }
};

QTEST_MAIN(TestAuditLog)
#include "test_auditlog.moc"
