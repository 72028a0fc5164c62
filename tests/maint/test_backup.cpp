#include "common/sampleproject.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "common/writefaults.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "maint/backup.h"
#include "maint/backupdialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Backup::Step)

namespace {

// Records `count` winners of one draw of A03 in the sample project.
void recordWinners(TFdata& data, int draw, int count)
{
    for (int i = 0; i < count; ++i) {
        const int sort = data.scalar(QStringLiteral("select count(*) from win_rut where jw_file=?"), {data.currentProject})
                             .toInt() + 1;
        data.exec(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_level,jw_lvidx,jw_idxtime,jw_idxsort,jw_invalid) "
                                 "values(?,?,'third','A03',?,?,'')"),
                  {data.currentProject, QStringLiteral("%1").arg(draw * 100 + i, 4, 10, QLatin1Char('0')), draw, sort});
    }
}

int winners(TFdata& data)
{
    return data.scalar(QStringLiteral("select count(*) from win_rut")).toInt();
}

// A fault hook that fails at one step, as a full disk or a read-only file would.
Backup::FaultHook failAt(Backup::Step step)
{
    return [step](Backup::Step now) {
        if (now == step)
            throw DbError(QStringLiteral("injected failure"));
    };
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>(false);
        TFdata& data = m_folder->createData();
        data.drawRight = true;
        SampleProject::create(data);
        recordWinners(data, 1, 5);
    }
    void cleanup() { m_folder.reset(); }

    void fileNameIsTheMinute()
    {
        QCOMPARE(Backup::fileName(QDateTime(QDate(2010, 3, 15), QTime(19, 30, 59))), QStringLiteral("20100315-1930.bak"));
        QCOMPARE(Backup::defaultFolder(QStringLiteral("/p/")), QStringLiteral("/p/backup/"));
    }

    // A backup taken while the database is open restores, by copying it over lumo.mdb, to a
    // database that opens and holds every winner; a second one in the same minute replaces it.
    void backupRestoresAndTheSameMinuteOverwrites()
    {
        TFdata& data = *m_data();
        const QString folder = m_folder->path() + QStringLiteral("backup/");
        const QDateTime when(QDate(2026, 12, 13), QTime(6, 30));
        QList<qint64> seen;
        Backup::Result first = Backup::takeBackup(data, folder, when, [&seen](qint64 done, qint64) { seen << done; });
        QVERIFY2(first.ok, qPrintable(first.error));
        QCOMPARE(first.file, folder + QStringLiteral("20261213-0630.bak"));
        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen.last(), QFileInfo(first.file).size());

        recordWinners(data, 2, 5);
        const Backup::Result second = Backup::takeBackup(data, folder, when.addSecs(59), {});
        QVERIFY2(second.ok, qPrintable(second.error));
        QCOMPARE(second.file, first.file);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("20261213-0630.bak")});

        // The restore: a program folder whose lumo.mdb is the backup file.
        TestFolder restored(false);
        QVERIFY(QFile::copy(second.file, restored.file(QStringLiteral("lumo.mdb"))));
        TFdata& back = restored.createData();
        QVERIFY2(back.isConnected(), qPrintable(back.connectionError()));
        QCOMPARE(winners(back), 10);
    }

    void chosenFolderThroughTheDialog()
    {
        const QString chosen = m_folder->path() + QStringLiteral("usb");
        QDir().mkpath(chosen);
        TFdbbackup dialog(*m_data(), m_folder->prompter(), {});
        QCOMPARE(dialog.backupFolder(), m_folder->path() + QStringLiteral("backup/"));
        m_folder->prompter().answerPath(chosen);
        dialog.btebackupButtonClick();
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("btebackup"))->text(), chosen + QLatin1Char('/'));

        m_folder->prompter().expect(QStringLiteral("0153"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnbackup"))->click();
        const QStringList files = QDir(chosen).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}-\\d{4}\\.bak$")).match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        QCOMPARE(m_folder->prompter().records.last().caption, QStringLiteral("011"));
    }

    // A copy that fails half-way (a full disk) leaves the backup of the same name as it was and
    // no partial file; a folder that cannot be made is reported in the error box.
    void failedBackupKeepsTheEarlierOne()
    {
        TFdata& data = *m_data();
        const QString folder = m_folder->path() + QStringLiteral("backup/");
        const QDateTime when(QDate(2026, 12, 13), QTime(6, 30));
        QVERIFY(Backup::takeBackup(data, folder, when, {}).ok);
        const QByteArray before = m_folder->readFile(QStringLiteral("backup/20261213-0630.bak"));
        recordWinners(data, 2, 5);
        for (const Backup::Step step : {Backup::Step::Snapshot, Backup::Step::CopyBlocks}) {
            const Backup::Result failed = Backup::takeBackup(data, folder, when, {}, failAt(step));
            QVERIFY(!failed.ok);
            QVERIFY(!failed.error.isEmpty());
        }
        QCOMPARE(m_folder->readFile(QStringLiteral("backup/20261213-0630.bak")), before);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("20261213-0630.bak")});

        m_folder->writeFile(QStringLiteral("plainfile"), "x");
        TFdbbackup dialog(data, m_folder->prompter(), {});
        m_folder->prompter().answerPath(m_folder->path() + QStringLiteral("plainfile/sub"));
        dialog.btebackupButtonClick();
        m_folder->prompter().expectError(QStringLiteral("cannot be created"));
        dialog.btnbackupClick();
        QVERIFY(dialog.isEnabled());
    }

    void compactionShrinksTheDatabaseAndReloads()
    {
        TFdata& data = *m_data();
        data.exec(QStringLiteral("delete from cj_person where pn_num > '0010'"));
        const qint64 before = QFileInfo(data.databaseFile()).size();
        int reloads = 0;
        const Backup::Result result = Backup::compact(data, [&] {
            Backup::reloadAfterReconnect(data);
            ++reloads;
        });
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(reloads, 1);
        QVERIFY(data.isConnected());
        QVERIFY(QFileInfo(data.databaseFile()).size() < before);
        QCOMPARE(winners(data), 5);
        QVERIFY(data.qy_user->isOpen() && data.qy_itemmana->isOpen());
        QVERIFY(!QFile::exists(Backup::compactedCopyFile(data)));
        QVERIFY(!QFile::exists(data.databaseFile() + QStringLiteral(".keep")));
        QCOMPARE(data.CatalogueText(QStringLiteral("0143")).isEmpty(), false);
    }

    // A compaction that fails at any step leaves the original database in place, connected and
    // reloaded, and nothing of the attempt behind.
    void failedCompactionKeepsTheDatabase_data()
    {
        QTest::addColumn<Backup::Step>("step");
        QTest::newRow("disk full while compacting") << Backup::Step::Snapshot;
        QTest::newRow("copy fails its check") << Backup::Step::CheckCopy;
        QTest::newRow("connection will not close") << Backup::Step::Disconnect;
        QTest::newRow("original cannot be kept") << Backup::Step::KeepOriginal;
        QTest::newRow("database file read-only") << Backup::Step::Swap;
        QTest::newRow("reconnect fails after the swap") << Backup::Step::Reconnect;
        QTest::newRow("reload fails after the swap") << Backup::Step::Reload;
    }
    void failedCompactionKeepsTheDatabase()
    {
        QFETCH(Backup::Step, step);
        TFdata& data = *m_data();
        data.exec(QStringLiteral("delete from cj_person where pn_num > '0010'"));
        const QByteArray original = m_folder->readFile(QStringLiteral("lumo.mdb"));
        int reloads = 0;
        const Backup::Result result = Backup::compact(
            data,
            [&] {
                Backup::reloadAfterReconnect(data);
                ++reloads;
            },
            failAt(step));
        QVERIFY(!result.ok);
        QVERIFY(data.isConnected());
        QCOMPARE(m_folder->readFile(QStringLiteral("lumo.mdb")), original);
        QCOMPARE(winners(data), 5);
        QVERIFY(!QFile::exists(Backup::compactedCopyFile(data)));
        QVERIFY(!QFile::exists(data.databaseFile() + QStringLiteral(".keep")));
        // Whatever was closed is open again, and the database takes writes.
        const bool closedOnTheWay = step > Backup::Step::Disconnect;
        QCOMPARE(reloads, closedOnTheWay ? 1 : 0);
        QVERIFY(data.qy_user->isOpen() || !closedOnTheWay);
        recordWinners(data, 2, 1);
        QCOMPARE(winners(data), 6);
    }

    // A lumotmp.mdb left by an earlier failure stops the compaction with 0144; it stays as found
    // and the database stays usable.
    void leftoverCopyFailsWith0144()
    {
        TFdata& data = *m_data();
        m_folder->writeFile(QStringLiteral("lumotmp.mdb"), "left over");
        TFdbbackup dialog(data, m_folder->prompter(), {});
        m_folder->prompter().expect(QStringLiteral("0145"), Prompter::Answer::Yes);
        m_folder->prompter().expect(QStringLiteral("0144"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnprior"))->click();
        QCOMPARE(m_folder->prompter().records.last().caption, QStringLiteral("010"));
        // The box says what stopped it: the leftover by its name.
        QVERIFY2(m_folder->prompter().records.last().args.value(0).toString().contains(QStringLiteral("lumotmp.mdb")),
                 qPrintable(m_folder->prompter().records.last().args.value(0).toString()));
        QCOMPARE(m_folder->readFile(QStringLiteral("lumotmp.mdb")), QByteArray("left over"));
        QVERIFY(data.isConnected());
        QCOMPARE(winners(data), 5);
    }

    // A database on a server is compacted by the server: the dialog says so and asks nothing.
    void compactionOnAServerIsTheServers()
    {
        if (!TestFolder::onServer())
            QSKIP("needs a PostgreSQL server (BELMOR_TEST_PG)");
        TFdbbackup dialog(*m_data(), m_folder->prompter(), {});
        m_folder->prompter().expect(QStringLiteral("0465"));
        dialog.btnpriorClick();
        QCOMPARE(m_folder->prompter().codes(), QStringList{QStringLiteral("0465")});
    }

    void compactionThroughTheDialog()
    {
        TFdata& data = *m_data();
        int projectLoads = 0;
        TFdbbackup dialog(data, m_folder->prompter(), [&projectLoads] { ++projectLoads; });
        m_folder->prompter().expect(QStringLiteral("0145"), Prompter::Answer::No);
        dialog.btnpriorClick();
        QCOMPARE(projectLoads, 0);
        m_folder->prompter().expect(QStringLiteral("0145"), Prompter::Answer::Yes);
        m_folder->prompter().expect(QStringLiteral("0143"));
        dialog.btnpriorClick();
        QCOMPARE(projectLoads, 1);
        QCOMPARE(winners(data), 5);
    }

    // Every statement the compaction writes through the program's connection fails in turn:
    // the operator is told 0144, the database is as it was, and the next try compacts.
    void everyWriteOfACompactionCanFail()
    {
        TFdata& data = *m_data();
        data.exec(QStringLiteral("delete from cj_person where pn_num > '0010'"));
        ScriptedPrompter& prompter = m_folder->prompter();
        int projectLoads = 0;
        TFdbbackup dialog(data, prompter, [&projectLoads] { ++projectLoads; });
        // The closing box is 0144 or 0143, as the try goes: both are read from the records.
        prompter.onUnexpected = [](const QString&) {};
        WriteFaults faults(data.database());
        const int failures = sweepWriteFaults(
            faults, data.database(),
            [&] {
                prompter.expect(QStringLiteral("0145"), Prompter::Answer::Yes);
                dialog.btnpriorClick();
            },
            [&](int, const QString&) {
                QCOMPARE(prompter.codes().last(), QStringLiteral("0144"));
                QVERIFY(data.isConnected());
                QVERIFY(dialog.isEnabled());
                QVERIFY(!QFile::exists(Backup::compactedCopyFile(data)));
                faults.attach(data.database());
            });
        prompter.onUnexpected = nullptr;
        QVERIFY(failures >= 1);
        QCOMPARE(prompter.codes().last(), QStringLiteral("0143"));
        QCOMPARE(projectLoads, 1);
        QCOMPARE(winners(data), 5);
    }

private:
    TFdata* m_data() { return &m_folder->data(); }
    std::unique_ptr<TestFolder> m_folder;
};

QTEST_MAIN(TestBackup)
#include "test_backup.moc"
