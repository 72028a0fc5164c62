#include "mainfixture.h"

#include "common/writefaults.h"
#include "data/dberror.h"
#include "data/statements.h"
#include "engine/winnersfiles.h"
#include "manage/projectmanager.h"
#include "manage/projectpanel.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using Answer = Prompter::Answer;

// Every writing statement of creating, deleting and restarting a project and of recording a
// draw is made to fail in turn: each failure leaves the database exactly as it was, tells the
// operator, and the next try goes through.
class TestWriteFaults : public QObject
{
    Q_OBJECT

    static QSqlDatabase db(MainFixture& f) { return f.data->database(); }

    static QStringList listedProjects(MainFixture& f)
    {
        QStringList ids;
        const Dataset& list = *f.data->qy_itemmana;
        for (int i = 0; i < list.recordCount(); ++i)
            ids << list.valueAt(i, QStringLiteral("lt_file")).toString();
        ids.sort();
        return ids;
    }
    static QStringList storedProjects(MainFixture& f)
    {
        QStringList ids;
        QSqlQuery q = f.data->exec(QStringLiteral("select lt_file from cj_item order by lt_file"));
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }
    // Makes a file or folder unchangeable even for the superuser while it lives (chattr +i);
    // false where the file system or the user's rights do not allow it.
    struct Unwritable
    {
        QString path;
        bool set = false;
        explicit Unwritable(const QString& p)
            : path(p)
            , set(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), p}) == 0)
        {
        }
        void lift()
        {
            if (set)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
            set = false;
        }
        ~Unwritable() { lift(); }
    };

    static void typeTheCode(MainFixture& f)
    {
        f.prompter().inputHandler = [](const QVariantList& args) {
            return std::optional<QString>(args.value(0).toString());
        };
    }

private slots:
    void projectCreation_data()
    {
        QTest::addColumn<bool>("copyPrizes");
        QTest::addColumn<bool>("copyLists");
        QTest::newRow("empty") << false << false;
        QTest::newRow("prizes and lists copied") << true << true;
    }
    void projectCreation()
    {
        QFETCH(bool, copyPrizes);
        QFETCH(bool, copyLists);
        MainFixture f;
        f.load();
        f.drawOnce();
        ProjectActions& actions = f.main->projectActions();
        WriteFaults faults(db(f));
        const QString id = QStringLiteral("2099003");
        bool created = false;
        const int failures = sweepWriteFaults(
            faults, db(f),
            [&] {
                actions.panel()->prepareNew(id, QStringLiteral("N"), QStringLiteral("T"));
                actions.panel()->findChild<QAbstractButton*>(QStringLiteral("ckbitemjp"))->setChecked(copyPrizes);
                actions.panel()->findChild<QAbstractButton*>(QStringLiteral("ckbitemmd"))->setChecked(copyLists);
                f.prompter().expect(QStringLiteral("0019"));
                created = actions.btnokClick();
            },
            [&](int, const QString&) {
                QVERIFY(!created);
                QCOMPARE(f.prompter().codes().last(), QStringLiteral("0019"));
                QCOMPARE(f.data->currentProject, f.project);
                QCOMPARE(listedProjects(f), storedProjects(f));
                QVERIFY(!f.data->qy_itemmana->hasPendingChanges());
            });
        QCOMPARE(f.prompter().dropExpected(), 1);
        QVERIFY(created);
        QVERIFY(failures >= 2);
        QCOMPARE(f.data->currentProject, id);
        QCOMPARE(listedProjects(f), storedProjects(f));
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_file=?"), {id}), copyLists ? 200 : 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_file=?"), {id}), copyPrizes ? 3 : 0);
    }

    void projectDeletion()
    {
        MainFixture f;
        f.load();
        // A second project with rows in every table, to be deleted.
        const QString other = QStringLiteral("2001001");
        f.data->exec(QStringLiteral("insert into cj_item(lt_file,lt_name) values(?, 'Old')"), {other});
        f.data->exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_index,ct_team) values(?,'01','g')"), {other});
        f.data->exec(QStringLiteral("insert into cj_person(pn_file,pn_num,pn_team) values(?,'x','01')"), {other});
        f.data->exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level) values(?,'A01','1')"), {other});
        f.data->exec(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_lvidx,jw_idxsort) values(?,'x','A01',1)"), {other});
        TFitemmana dialog(*f.data, f.prompter());
        typeTheCode(f);
        WriteFaults faults(db(f));
        // The first write is the backup taken before anything is deleted: when it fails the
        // deletion is not attempted and the operator is told why.
        int attempt = 0;
        const int failures = sweepWriteFaults(
            faults, db(f),
            [&] {
                for (int row = 0; row < f.data->qy_itemmana->recordCount(); ++row)
                    if (f.data->qy_itemmana->valueAt(row, QStringLiteral("lt_file")).toString() == other)
                        dialog.selectRow(row);
                f.prompter().expect(QStringLiteral("0064"), Answer::Yes);
                if (++attempt == 1)
                    f.prompter().expect(QStringLiteral("0406"));
                else
                    f.prompter().expectError();
                dialog.btndeleteClick();
            },
            [&](int n, const QString& failed) {
                if (n == 1) {
                    QVERIFY2(failed.startsWith(QStringLiteral("vacuum into"), Qt::CaseInsensitive), qPrintable(failed));
                    QCOMPARE(f.prompter().last()->text, QStringLiteral("0406"));
                } else {
                    QCOMPARE(f.prompter().last()->what, QStringLiteral("error"));
                }
                QCOMPARE(listedProjects(f), storedProjects(f));
            });
        // The attempt that went through had an error box ready that never came.
        QCOMPARE(f.prompter().dropExpected(), 1);
        QVERIFY(failures >= 6);
        QCOMPARE(storedProjects(f), QStringList{f.project});
        QCOMPARE(listedProjects(f), storedProjects(f));
    }

    void drawRecording_data()
    {
        QTest::addColumn<int>("earlierDraws");
        QTest::newRow("first draw of a prize") << 0;
        QTest::newRow("the draw that finishes a prize") << 1;
    }
    void drawRecording()
    {
        QFETCH(int, earlierDraws);
        MainFixture f;
        f.load();
        for (int i = 0; i < earlierDraws; ++i)
            f.drawOnce();
        WriteFaults faults(db(f));
        const int recorded = f.count(QStringLiteral("select count(*) from win_rut"));
        const int pool = f.cycle().state().pool.size();
        QStringList winners;
        const int failures = sweepWriteFaults(
            faults, db(f),
            [&] {
                f.prompter().expect(QStringLiteral("0019"));
                winners = f.drawOnce();
            },
            [&](int, const QString&) {
                QCOMPARE(f.prompter().codes().last(), QStringLiteral("0019"));
                // Nobody is announced and everybody stays in the pool for the next try.
                QCOMPARE(f.cycle().state().pool.size(), pool);
                QVERIFY(!f.cycle().state().rolling);
                QVERIFY(!QFileInfo::exists(
                    f.folder.file(f.project + QStringLiteral("/win/") +
                                  WinnersFiles::fileName(earlierDraws + 1, QStringLiteral("A03"), earlierDraws + 1))));
            });
        QCOMPARE(f.prompter().dropExpected(), 1);
        QVERIFY(failures >= 5);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), recorded + 5);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")), recorded + 5);
        QCOMPARE(f.count(QStringLiteral("select lt_run_count from cj_item")), earlierDraws + 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from audit_log")), earlierDraws + 1);
        for (const QString& w : std::as_const(winners))
            QVERIFY(!f.cycle().state().pool.contains(w));
        QVERIFY(QFileInfo::exists(f.folder.file(f.project + QStringLiteral("/win/") +
                                  WinnersFiles::fileName(earlierDraws + 1, QStringLiteral("A03"), earlierDraws + 1))));
    }

    // The disk fills up during a draw (the database may grow by no page more): the operator is
    // told so, the earlier draws stay as they were, and once there is room the draw goes on.
    void aFullDiskDuringADraw()
    {
        MainFixture f;
        f.load();
        // No page may be added to the file, and the pages of the tables a draw adds rows to are
        // filled to the brim by rows of another project.
        f.data->exec(QStringLiteral("pragma max_page_count = %1").arg(f.count(QStringLiteral("pragma page_count"))));
        int filler = 0;
        for (int size : {2000, 500, 100, 20, 1}) {
            for (bool room = true; room;) {
                ++filler;
                try {
                    f.data->exec(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_idxsort) values('filler',?,?)"),
                                 {QString(qMin(size, 20), QLatin1Char('x')), filler});
                    f.data->exec(QStringLiteral("insert into audit_log(au_file,au_seq,au_kind,au_time,au_entry,au_hash) "
                                                "values('filler',?,'',',',?,'')"),
                                 {filler, QString(size, QLatin1Char('x'))});
                } catch (const DbError&) {
                    room = false;
                }
            }
        }
        WriteFaults watch(db(f));
        QStringList recorded;
        QString before;
        f.prompter().onUnexpected = [](const QString&) {}; // 0290 comes at a draw not known beforehand
        for (int draw = 0; draw < 4 && f.prompter().records.isEmpty(); ++draw) {
            before = dumpDatabase(db(f));
            const QStringList winners = f.drawOnce();
            if (f.prompter().records.isEmpty())
                recorded += winners;
        }
        f.prompter().onUnexpected = nullptr;
        QCOMPARE(f.prompter().codes(), QStringList{QStringLiteral("0290")});
        QCOMPARE(dumpDifference(before, dumpDatabase(db(f))), QString());
        QVERIFY(!watch.inTransaction());
        QVERIFY(!f.cycle().state().rolling);
        const int draws = f.count(QStringLiteral("select lt_run_count from cj_item"));
        // No winners file of the draw that failed.
        QVERIFY(QDir(f.folder.file(f.project + QStringLiteral("/win")))
                    .entryList({QStringLiteral("%1-*").arg(draws + 1, 3, 10, QLatin1Char('0'))}, QDir::Files)
                    .isEmpty());

        // Room again: the same draw goes through, and everything recorded before is there.
        f.data->exec(QStringLiteral("pragma max_page_count = 1073741823"));
        recorded += f.drawOnce();
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_file=?"), {f.project}), recorded.size());
        for (const QString& w : std::as_const(recorded))
            QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_num=? and pn_lock='Y'"), {w}), 1);
    }

    // The database's folder turns read-only during a draw: the operator is told so, nothing
    // already recorded is touched, and the draw goes on once the folder takes writes again.
    void aReadOnlyDatabaseDuringADraw()
    {
        MainFixture f;
        f.load();
        f.drawOnce();
        const QString before = dumpDatabase(db(f));
        {
            Unwritable folder(QFileInfo(f.data->databaseFile()).absolutePath());
            Unwritable file(f.data->databaseFile());
            if (!folder.set || !file.set)
                QSKIP("this file system or user cannot make a folder read-only for the program");
            f.prompter().expect(QStringLiteral("0291"));
            f.drawOnce();
        }
        QCOMPARE(dumpDifference(before, dumpDatabase(db(f))), QString());
        QCOMPARE(f.cycle().state().drawNumber, 2);
        f.drawOnce();
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 10);
    }

    void restart()
    {
        MainFixture f;
        f.load();
        f.drawOnce();
        f.drawOnce();
        typeTheCode(f);
        WriteFaults faults(db(f));
        const int failures = sweepWriteFaults(
            faults, db(f),
            [&] {
                f.prompter().expect(QStringLiteral("0049"), Answer::Yes);
                f.prompter().expectError();
                f.cycle().at_lty_restartExecute();
            },
            [&](int, const QString&) {
                QCOMPARE(f.prompter().last()->what, QStringLiteral("error"));
                // The board goes on with the project as stored.
                QCOMPARE(f.data->qy_win_rut->recordCount(), 10);
            });
        QCOMPARE(f.prompter().dropExpected(), 1);
        QVERIFY(failures >= 4);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")), 0);
        // The restarted project draws again.
        f.drawOnce();
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
    }
};

QTEST_MAIN(TestWriteFaults)
#include "test_writefaults.moc"
