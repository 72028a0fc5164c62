#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "auth/passwords.h"
#include "data/databasefaults.h"
#include "data/datamodule.h"
#include "data/dberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

#include <memory>

namespace {

// A program folder that has been used: a database with a project, closed again.
std::unique_ptr<TestFolder> usedFolder()
{
    auto folder = std::make_unique<TestFolder>(false);
    folder->createData();
    QDir(folder->path()).mkpath(QStringLiteral("2026001/win"));
    folder->destroyData();
    return folder;
}

int count(TFdata& data, const char* table)
{
    return data.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
}

} // namespace

// The database file gone, damaged, or held by another copy of the program.
class TestDatabaseFaults : public QObject
{
    Q_OBJECT

private slots:
    // A database missing beside existing project folders is never replaced silently: the
    // operator chooses between a new empty database at the same place and quitting.
    void missingDatabaseIsAskedAbout_data()
    {
        QTest::addColumn<QByteArray>("mdb"); // what is left of lumo.mdb; "-" for no file
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::newRow("deleted, quit") << QByteArray("-") << Prompter::Answer::No;
        QTest::newRow("deleted, new empty database") << QByteArray("-") << Prompter::Answer::Yes;
        QTest::newRow("emptied, new empty database") << QByteArray() << Prompter::Answer::Yes;
    }
    void missingDatabaseIsAskedAbout()
    {
        QFETCH(QByteArray, mdb);
        QFETCH(Prompter::Answer, answer);
        auto folder = usedFolder();
        const QString file = folder->file(QStringLiteral("lumo.mdb"));
        QVERIFY(QFile::remove(file));
        if (mdb != "-")
            folder->writeFile(QStringLiteral("lumo.mdb"), mdb);

        TFdata& data = folder->createData();
        QVERIFY(!data.isConnected());
        QCOMPARE(data.openFault(), TFdata::OpenFault::Missing);
        QCOMPARE(QFile::exists(file), mdb != "-");

        folder->prompter().expect(QStringLiteral("0181"), answer);
        const bool running = DatabaseFaults::resolve(data, folder->prompter());
        QCOMPARE(folder->prompter().last()->args.value(0).toString(), QDir::toNativeSeparators(file));
        QCOMPARE(running, answer == Prompter::Answer::Yes);
        QCOMPARE(data.isConnected(), running);
        if (!running) {
            QVERIFY(!QFile::exists(file));
            return;
        }
        // Empty: the operator can log in, and no demo project takes an old project's id.
        QCOMPARE(count(data, "sys_user"), 1);
        QCOMPARE(count(data, "cj_item"), 0);
        QCOMPARE(count(data, "cj_person"), 0);
    }

    void linkToAMovedDatabaseIsAskedAbout()
    {
        auto folder = usedFolder();
        folder->writeFile(QStringLiteral("cntcj.ini"), "[Setup]\r\nUDLCJ=lumo.udl\r\n");
        folder->writeFile(QStringLiteral("lumo.udl"), "[Database]\r\nFile=/media/usb-stick/event.mdb\r\n");
        TFdata& data = folder->createData();
        QCOMPARE(data.openFault(), TFdata::OpenFault::Missing);
        QCOMPARE(data.databaseFile(), QStringLiteral("/media/usb-stick/event.mdb"));
        // The drive is not there: a new database cannot be made at that place either.
        folder->prompter().expect(QStringLiteral("0181"), Prompter::Answer::Yes);
        folder->prompter().expectError();
        QVERIFY(!DatabaseFaults::resolve(data, folder->prompter()));
        QVERIFY(!data.isConnected());
    }

    // One copy of the program per database: the second is refused and told which copy holds it.
    void secondCopyIsRefused()
    {
        TestFolder folder(false);
        TFdata& first = folder.createData();
        QVERIFY(first.isConnected());
        QVERIFY(QFile::exists(folder.file(QStringLiteral("lumo.mdb.lock"))));

        ScriptedPrompter prompter;
        TFdata second(folder.path(), &prompter, &Passwords::hash);
        QVERIFY(!second.isConnected());
        QCOMPARE(second.openFault(), TFdata::OpenFault::Locked);
        QCOMPARE(second.lockOwner().pid, QCoreApplication::applicationPid());
        prompter.expect(QStringLiteral("0184"));
        QVERIFY(!DatabaseFaults::resolve(second, prompter));
        const QVariantList args = prompter.last()->args;
        QCOMPARE(args.value(0).toString(), QDir::toNativeSeparators(folder.file(QStringLiteral("lumo.mdb"))));
        QCOMPARE(args.value(2).toLongLong(), QCoreApplication::applicationPid());
        QVERIFY(!args.value(3).toString().isEmpty());
        // The first copy goes on undisturbed.
        QCOMPARE(count(first, "sys_user"), 1);
    }

    // A second path to the same database (a symbolic link, a hard link) meets the same lock:
    // two copies never draw on one file.
    void anotherPathToTheFileMeetsTheLock_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("symbolic link") << "symbolic";
        QTest::newRow("hard link") << "hard";
    }
    void anotherPathToTheFileMeetsTheLock()
    {
        QFETCH(QString, link);
        TestFolder folder(false);
        TFdata& first = folder.createData();
        QVERIFY(first.isConnected());
        TestFolder other(false);
        const QString path = other.file(QStringLiteral("event.mdb"));
        if (link == QLatin1String("symbolic"))
            QVERIFY(QFile::link(folder.file(QStringLiteral("lumo.mdb")), path));
        else
            QCOMPARE(::link(QFile::encodeName(folder.file(QStringLiteral("lumo.mdb"))).constData(),
                            QFile::encodeName(path).constData()),
                     0);
        other.writeFile(QStringLiteral("cntcj.ini"), "[Setup]\r\nUDLCJ=lumo.udl\r\n");
        other.writeFile(QStringLiteral("lumo.udl"), "[Database]\r\nFile=" + path.toUtf8() + "\r\n");
        ScriptedPrompter prompter;
        TFdata second(other.path(), &prompter, &Passwords::hash);
        QVERIFY(!second.isConnected());
        QCOMPARE(second.openFault(), TFdata::OpenFault::Locked);
        // Once the first copy has gone, the second opens it under its own name.
        folder.destroyData();
        TFdata third(other.path(), &prompter, &Passwords::hash);
        QVERIFY2(third.isConnected(), qPrintable(third.connectionError()));
    }

    // A live copy holding the lock that never showed a window, long after it began, hung at
    // start-up: the operator may end it and go on. A copy that showed its window, or began only
    // just now, is left alone.
    void aHungHolderMayBeEndedAfterAsking_data()
    {
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<int>("answer"); // to 0405; -1: not asked
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("hung, ended") << false << 300 << int(Prompter::Answer::Yes) << true;
        QTest::newRow("hung, left running") << false << 300 << int(Prompter::Answer::No) << false;
        QTest::newRow("window shown") << true << 300 << -1 << false;
        QTest::newRow("just begun") << false << 5 << -1 << false;
    }
    void aHungHolderMayBeEndedAfterAsking()
    {
        QFETCH(bool, windowShown);
        QFETCH(int, ageSeconds);
        QFETCH(int, answer);
        QFETCH(bool, takenOver);
        TestFolder folder(false);
        folder.createData();
        folder.destroyData();
        // A live process stands for the copy that hung: the lock names it.
        QProcess holder;
        holder.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        QVERIFY(holder.waitForStarted());
        const QString lockPath = folder.file(QStringLiteral("lumo.mdb.lock"));
        QByteArray content;
        {
            QLockFile lock(lockPath);
            QVERIFY(lock.tryLock(0));
            content = folder.readFile(QStringLiteral("lumo.mdb.lock"));
        }
        QList<QByteArray> lines = content.split('\n');
        lines[0] = QByteArray::number(holder.processId());
        lines[1] = "sleep"; // the process the lock names runs this program
        folder.writeFile(QStringLiteral("lumo.mdb.lock"), lines.join('\n'));
        if (windowShown)
            folder.writeFile(QStringLiteral("lumo.mdb.lock.shown"), QByteArray::number(holder.processId()) + '\n');
        {
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::ReadWrite));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
        }

        ScriptedPrompter prompter;
        TFdata data(folder.path(), &prompter, &Passwords::hash);
        QCOMPARE(data.openFault(), TFdata::OpenFault::Locked);
        if (answer >= 0)
            prompter.expect(QStringLiteral("0405"), Prompter::Answer(answer)); // "No" quits at once
        else
            prompter.expect(QStringLiteral("0184"));
        QCOMPARE(DatabaseFaults::resolve(data, prompter), takenOver);
        QCOMPARE(data.isConnected(), takenOver);
        QCOMPARE(holder.state() == QProcess::NotRunning || holder.waitForFinished(200), takenOver);
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished();
        }
    }

    // A lock left by a copy that crashed (its process is gone) is taken over.
    void staleLockIsTakenOver()
    {
        TestFolder folder(false);
        folder.createData();
        folder.destroyData();
        // The id of a process that has ended.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());

        const QString lockPath = folder.file(QStringLiteral("lumo.mdb.lock"));
        QByteArray content;
        {
            QLockFile lock(lockPath);
            QVERIFY(lock.tryLock(0));
            content = folder.readFile(QStringLiteral("lumo.mdb.lock"));
        }
        content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
        folder.writeFile(QStringLiteral("lumo.mdb.lock"), content);
        QVERIFY(QFile::exists(lockPath));

        TFdata& data = folder.createData();
        QVERIFY2(data.isConnected(), qPrintable(data.connectionError()));
    }

    // A damaged database is refused at open with one message naming the file, what is wrong and
    // the newest backup, and nothing is written to it.
    void damagedDatabaseIsExplainedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("kind");
        QTest::newRow("a dropped table") << "drop" << int(TFdata::Damage::PartMissing);
        QTest::newRow("a malformed page") << "page" << int(TFdata::Damage::CheckFailed);
        QTest::newRow("not a database") << "junk" << int(TFdata::Damage::NotADatabase);
    }
    void damagedDatabaseIsExplainedAndLeftAlone()
    {
        QFETCH(QString, damage);
        QFETCH(int, kind);
        TestFolder folder(false);
        {
            TFdata& data = folder.createData();
            if (damage == QLatin1String("drop"))
                data.exec(QStringLiteral("drop table win_rut"));
            folder.destroyData();
        }
        QByteArray bytes = folder.readFile(QStringLiteral("lumo.mdb"));
        QVERIFY(bytes.size() > 8 * 4096);
        if (damage == QLatin1String("page"))
            bytes.replace(3 * 4096, 4 * 4096, QByteArray(4 * 4096, '\xA5'));
        if (damage == QLatin1String("junk"))
            bytes.replace(0, 100, QByteArray(100, 'x'));
        folder.writeFile(QStringLiteral("lumo.mdb"), bytes);
        // Two backups; the newer one is offered.
        folder.writeFile(QStringLiteral("backup/20261101-1000.bak"), "older");
        folder.writeFile(QStringLiteral("backup/20261212-2100.bak"), "newer");
        QFile older(folder.file(QStringLiteral("backup/20261101-1000.bak")));
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addDays(-40), QFileDevice::FileModificationTime));
        older.close();

        TFdata& data = folder.createData();
        QVERIFY(!data.isConnected());
        QCOMPARE(data.openFault(), TFdata::OpenFault::Damaged);
        QCOMPARE(int(data.damage()), kind);
        folder.setCatalogueText(QStringLiteral("0188"), QStringLiteral("lacks (%s)"));
        folder.prompter().expect(QStringLiteral("0182"));
        QVERIFY(!DatabaseFaults::resolve(data, folder.prompter()));
        const QVariantList args = folder.prompter().last()->args;
        QCOMPARE(args.size(), 3);
        QVERIFY(args.at(0).toString().endsWith(QStringLiteral("lumo.mdb")));
        QVERIFY(!args.at(1).toString().isEmpty());
        QCOMPARE(args.at(2).toString(), QDir::toNativeSeparators(folder.file(QStringLiteral("backup/20261212-2100.bak"))));
        if (damage == QLatin1String("drop"))
            QVERIFY2(args.at(1).toString().contains(QStringLiteral("win_rut")), qPrintable(args.at(1).toString()));
        folder.destroyData();
        QCOMPARE(folder.readFile(QStringLiteral("lumo.mdb")), bytes);

        // Without a backup the message says there is none.
        QDir(folder.file(QStringLiteral("backup"))).removeRecursively();
        TFdata& again = folder.createData();
        folder.prompter().expect(QStringLiteral("0183"));
        QVERIFY(!DatabaseFaults::resolve(again, folder.prompter()));
    }

    // A file of another program beside the projects is never written to: an empty database
    // with a schema version of its own, or one with another program's mark.
    void aDatabaseOfAnotherProgramIsRefused_data()
    {
        QTest::addColumn<QString>("pragma");
        QTest::addColumn<bool>("ours"); // our schema inside
        QTest::newRow("empty, another schema version") << "user_version = 77" << false;
        QTest::newRow("our tables, another program's mark") << "application_id = 4660" << true;
    }
    void aDatabaseOfAnotherProgramIsRefused()
    {
        QFETCH(QString, pragma);
        QFETCH(bool, ours);
        TestFolder folder(false);
        if (ours) {
            folder.createData();
            folder.destroyData();
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(folder.file(QStringLiteral("lumo.mdb")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("pragma ") + pragma));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        const QByteArray bytes = folder.readFile(QStringLiteral("lumo.mdb"));
        TFdata& data = folder.createData();
        QVERIFY(!data.isConnected());
        QCOMPARE(data.openFault(), TFdata::OpenFault::Damaged);
        QCOMPARE(data.damage(), TFdata::Damage::NotADatabase);
        folder.destroyData();
        QCOMPARE(folder.readFile(QStringLiteral("lumo.mdb")), bytes);
    }

    // The driver's error code names what the operator can mend: SQLite's result codes (primary
    // or extended) and the server's SQLSTATE, whose digits mean nothing as a SQLite code.
    void theCauseOfAnErrorIsReadFromEitherEngine_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("cause");
        QTest::newRow("SQLite full") << "13" << int(DbError::Cause::DiskFull);
        QTest::newRow("SQLite read-only") << "8" << int(DbError::Cause::ReadOnly);
        QTest::newRow("SQLite read-only, database moved") << "1032" << int(DbError::Cause::ReadOnly);
        QTest::newRow("SQLite journal cannot be made") << "14" << int(DbError::Cause::ReadOnly);
        QTest::newRow("SQLite constraint") << "19" << int(DbError::Cause::Other);
        QTest::newRow("server disk full") << "53100" << int(DbError::Cause::DiskFull);
        QTest::newRow("server read-only transaction") << "25006" << int(DbError::Cause::ReadOnly);
        QTest::newRow("server unique violation") << "23505" << int(DbError::Cause::Other);
        QTest::newRow("server syntax error") << "42601" << int(DbError::Cause::Other);
        QTest::newRow("no code") << "" << int(DbError::Cause::Other);
    }
    void theCauseOfAnErrorIsReadFromEitherEngine()
    {
        QFETCH(QString, code);
        QFETCH(int, cause);
        const QSqlError error(QStringLiteral("driver"), QStringLiteral("database"), QSqlError::StatementError, code);
        QCOMPARE(int(DbError::causeOf(error)), cause);
    }
};

QTEST_MAIN(TestDatabaseFaults)
#include "test_databasefaults.moc"
