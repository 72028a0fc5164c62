// Moving a whole database between engines: every row arrives, the counts are checked, and a
// target that already holds a database is refused. Against SQLite alone the copy goes from file
// to file; against a server (BELMOR_TEST_PG) from the server to a file and back to the server.
#include "common/sampleproject.h"
#include "common/testfolder.h"
#include "data/databasecopy.h"
#include "data/datamodule.h"
#include "data/dberror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The rows of every table in a fixed order, as one fingerprint.
QByteArray fingerprint(TFdata& data)
{
    // Every value is hashed as text followed by the unit separator 0x1f, so neighbouring values
    // cannot run together: "ab","c" and "a","bc" give different fingerprints.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Fixed column lists, each ordered by the table's logical key, make the hash depend only on
    // the rows held, not on the order an engine stores or returns them.
    const char* const queries[] = {
        "select lt_file, lt_name, lt_sumwin, lt_currflag, lt_createdate, lt_run_result from cj_item order by lt_file",
        "select jx_file, jx_index, jx_level, jx_lvlwin, jx_lock from cj_jianpin order by jx_file, jx_index",
        "select pn_file, pn_num, pn_team, pn_lock from cj_person order by pn_file, pn_num",
        "select ct_file, ct_index, ct_team from cj_psnteam order by ct_file, ct_index",
        "select jw_file, jw_idxsort, jw_num, jw_createdate from win_rut order by jw_file, jw_idxsort",
        "select ur_no, ur_pw, ur_flaglty from sys_user order by ur_no",
        "select au_file, au_seq, au_hash from audit_log order by au_file, au_seq",
        "select vm_file, vm_state, vm_seed, vm_commit from verify_mode order by vm_file",
    };
    for (const char* sql : queries) {
        // Values are compared through toString(), so two engines match when the text forms of
        // their values agree.
        QSqlQuery q = data.exec(QLatin1String(sql));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                hash.addData(q.value(i).toString().toUtf8() + '\x1f');
    }
    // Hex text, so a failed QCOMPARE prints a readable value.
    return hash.result().toHex();
}

// Only the file is set; every other member of the link keeps its default.
DatabaseLink fileLink(const QString& file)
{
    DatabaseLink link;
    link.file = file;
    return link;
}

} // namespace

class TestDatabaseCopy : public QObject
{
    Q_OBJECT

private slots:
    void everyRowArrivesAndIsCounted()
    {
        TestFolder source(false);
        TFdata& data = source.createData();
        data.account = QStringLiteral("ADMIN");
        SampleProject::create(data);
        // A winner row and a locked person put data into win_rut and pn_lock, which the
        // fingerprint also covers.
        data.exec(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_level,jw_idxtime,jw_idxsort,jw_createdate,"
                                 "jw_lvidx,jw_invalid) values(?,'0007','L',1,1,'2030-01-02 10:30:00','A01','')"),
                  {SampleProject::Id});
        data.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num='0007'"));
        // A project in the verifiable mode keeps its seed wherever it moves.
        data.exec(QStringLiteral("insert into verify_mode(vm_file,vm_state,vm_seed,vm_commit) values(?,1,?,?)"),
                  {SampleProject::Id, QString(64, QLatin1Char('5')), QString(64, QLatin1Char('c'))});
        // Taken before the copy; every later database must hash to exactly this.
        const QByteArray before = fingerprint(data);
        const DatabaseLink origin = data.databaseLink();

        TestFolder copyFolder(false);
        const QString file = copyFolder.file(QStringLiteral("copy.mdb"));
        QStringList progressed;
        const QList<DatabaseCopy::TableCount> counts =
            DatabaseCopy::copy(origin, fileLink(file), [&progressed](const QString& table, qint64 done, qint64 total) {
                if (done == total)
                    progressed << table;
            });
        QVERIFY(progressed.contains(QStringLiteral("cj_person")));
        bool personsCounted = false;
        for (const DatabaseCopy::TableCount& c : counts) {
            // Each table's count in the target must equal its count in the source.
            QCOMPARE(c.target, c.source);
            if (c.table == QLatin1String("cj_person")) {
                // The source holds 200 persons, so a pass shows both counts really reached 200.
                QCOMPARE(c.source, qint64(200));
                personsCounted = true;
            }
        }
        QVERIFY(personsCounted);

        // The copy opens as a database of ours, holding the same rows.
        copyFolder.writeFile(QStringLiteral("lumo.udl"), "[Database]\r\nFile=copy.mdb\r\n");
        TFdata& copied = copyFolder.createData();
        QVERIFY2(copied.isConnected(), qPrintable(copied.connectionError()));
        QCOMPARE(fingerprint(copied), before);

        if (!TestFolder::onServer())
            return;
        // And back to the server, into a schema of its own.
        copyFolder.destroyData();
        TestFolder back(false);
        DatabaseLink server = origin;
        // A schema of its own keeps the target apart from the origin, which already holds a
        // database and would be refused.
        server.schema = back.serverSchema();
        DatabaseCopy::copy(fileLink(file), server);
        QCOMPARE(fingerprint(back.createData()), before);
    }

    void aTargetHoldingADatabaseIsRefusedAndKept()
    {
        TestFolder source(false);
        TFdata& data = source.createData();
        TestFolder target(false);
        TFdata& existing = target.createData();
        const int users = existing.scalar(QStringLiteral("select count(*) from sys_user")).toInt();
        const DatabaseLink to = existing.databaseLink();
        // The target already holds a database, so the copy must throw DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseCopy::copy(data.databaseLink(), to));
        // The refused copy left the target's sys_user rows as they were.
        QCOMPARE(existing.scalar(QStringLiteral("select count(*) from sys_user")).toInt(), users);
    }

    void aSourceThatIsNoDatabaseOfOursLeavesNoFileBehind()
    {
        TestFolder folder(false);
        // An empty file stands for a source that is no database of ours.
        folder.writeFile(QStringLiteral("notes.mdb"), QByteArray());
        const QString target = folder.file(QStringLiteral("copy.mdb"));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 DatabaseCopy::copy(fileLink(folder.file(QStringLiteral("notes.mdb"))), fileLink(target)));
        QVERIFY(!QFile::exists(target));
    }
};

QTEST_MAIN(TestDatabaseCopy)
#include "test_databasecopy.moc"
