/*
 * Runs the program's command-line import as a separate process against a fixture's folder, then
 * checks the database it leaves behind. The run helper starts the built executable with its home
 * set to the test folder and an offscreen platform, and blocks until the process exits. The test
 * records person and audit counts first. While the fixture still holds the database it expects the
 * import to be refused. It then releases the window and the data, runs the import for real, and
 * runs it once more, expecting that second run to be refused.
 */
#include "mainfixture.h"

#include "engine/auditlog.h"

#include <QProcess>
#include <QtTest>

// `belmor-lottery --import PROJECT FILE`, run as a script runs it.
class TestImportCommand : public QObject
{
    Q_OBJECT

    static QProcess* run(const QString& folder, const QStringList& args)
    {
        // The caller owns the returned process, and each use wraps it in a unique_ptr. BELMOR_HOME
        // gives the child the fixture's folder. QT_QPA_PLATFORM=offscreen lets it start without a
        // display.
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BELMOR_HOME"), folder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(BELMOR_LOTTERY), QStringList{QStringLiteral("--import")} + args);
        // A timeout of -1 waits with no limit, so a child that never ends holds the test with it.
        process->waitForFinished(-1);
        return process;
    }

private slots:
    // Refused while the program holds the database; then the list goes in with its groups and
    // the drawn value built from two columns, with one audit entry in the same transaction.
    void importsWithItsAuditEntryAndNeverBesideTheProgram()
    {
        MainFixture f;
        f.load();
        f.drawOnce();
        const QString folder = f.folder.path();
        const QString project = f.project;
        // The columns named by --number and --number2 are joined into pn_num, as the later check
        // of the row in one group shows: a name, a space and a seven-digit value. --groups-from
        // names the column whose values become groups.
        const QStringList args{project,
                               QStringLiteral(IMPORT_FILES_DIR "/title-rows.xlsx"),
                               QStringLiteral("--number"),
                               QString::fromUtf8("姓名"),
                               QStringLiteral("--number2"),
                               QStringLiteral("A"),
                               QStringLiteral("--groups-from"),
                               QString::fromUtf8("部門"),
                               QStringLiteral("--verify"),
                               QStringLiteral("-")};
        // Audit entries are counted under the chain AuditLog::chainOf returns for the project, not
        // under the project id itself.
        const int entries = f.count(QStringLiteral("select count(*) from audit_log where au_file=?"),
                                    {AuditLog::chainOf(f.data->transactions().database(), project)});
        const int persons = f.count(QStringLiteral("select count(*) from cj_person where pn_file=?"), {project});
        // Skipped when TestFolder::onServer() is true. Otherwise the fixture still holds the
        // database, so the child must exit with 1 and add no person.
        if (!TestFolder::onServer()) {
            std::unique_ptr<QProcess> held(run(folder, args));
            QCOMPARE(held->exitCode(), 1);
            QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_file=?"), {project}), persons);
        }
        // Both the window and the data are released before the real run.
        f.main.reset();
        f.folder.destroyData();

        std::unique_ptr<QProcess> done(run(folder, args));
        QVERIFY2(done->exitCode() == 0, done->readAllStandardError().constData());
        // A fresh data object reads what the child wrote: four persons more than before.
        TFdata& data = f.folder.createData();
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from cj_person where pn_file=?"), {project}).toInt(),
                 persons + 4);
        QCOMPARE(data.scalar(QStringLiteral("select pn_num from cj_person p join cj_psnteam t on t.ct_file=p.pn_file "
                                            "and t.ct_index=p.pn_team where pn_file=? and ct_team=?"),
                             {project, QString::fromUtf8("總務部")})
                     .toString(),
                 QString::fromUtf8("李娜 0000023"));
        // Exactly one audit entry is added for the whole import, however many rows went in.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from audit_log where au_file=?"),
                             {AuditLog::chainOf(data.transactions().database(), project)}).toInt(),
                 entries + 1);

        // A refused row stops the whole import unless told to skip it.
        std::unique_ptr<QProcess> again(run(folder, args));
        // The same arguments again make the child exit with 1, and the person count stays at
        // persons + 4, so nothing from the second run is kept.
        QCOMPARE(again->exitCode(), 1);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from cj_person where pn_file=?"), {project}).toInt(),
                 persons + 4);
    }
};

QTEST_MAIN(TestImportCommand)
#include "test_importcommand.moc"
