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
#include <QtTest>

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
