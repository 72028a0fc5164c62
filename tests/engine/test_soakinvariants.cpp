/*
 * Checks that SoakInvariants::violations reports each kind of damage to a fully drawn sample
 * project, and that recordedStops counts its stops. Every test builds a fresh Drawn, which loads
 * the project through EngineFixture and draws it to the end, then breaks one thing: either a SQL
 * statement against the records, or a file in the project's win folder removed, copied or cut
 * short. The report is read under the two file rules. MayLag lets a winners file trail its
 * records, and Exact does not.
 */
#include "enginefixture.h"

#include "soak/invariants.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using SoakInvariants::Files;

// The kill harness's checks must see each kind of damage, or its clean runs prove nothing. The
// sample project is drawn to its end (A03 in two draws of five, A02 three, A01 one: files
// 001-A03-1.txt, 002-A03-2.txt, 003-A02-1.txt and 004-A01-1.txt), then one thing is broken.
class TestSoakInvariants : public QObject
{
    Q_OBJECT

    struct Drawn
    {
        // Each Drawn builds its own fixture, so no test sees another test's damage.
        EngineFixture f;
        QString win;

        Drawn()
        {
            f.load();
            // The project's winners files live in its win folder under the program folder, and
            // read, write and the file checks all use this path.
            win = f.data->programFolder + f.project + QStringLiteral("/win/");
            // Draws the sample project out, giving 14 winner records over four stops, so the file
            // names used below exist.
            f.drawEverything();
        }
        QByteArray read(const QString& name) const
        {
            QFile file(win + name);
            // A file that cannot be opened reads as empty, so copying a missing file writes an
            // empty one.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        void write(const QString& name, const QByteArray& bytes) const
        {
            QFile file(win + name);
            // Truncate makes the shortened bytes of a cut file replace the old content instead of
            // overlaying its start.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        // The violations are joined with newlines, so a clean project gives an empty string and
        // the tests compare against QString().
        QString found(Files rule) { return SoakInvariants::violations(*f.data, f.project, rule).join(QLatin1Char('\n')); }
    };

private slots:
    void aProjectDrawnToItsEndHoldsEverything()
    {
        Drawn d;
        // 10 records for A03, 3 for A02 and 1 for A01.
        QCOMPARE(d.f.count(QStringLiteral("select count(*) from win_rut")), 14);
        QCOMPARE(d.found(Files::Exact), QString());
        // Four stops: two for A03 and one each for A02 and A01.
        QCOMPARE(SoakInvariants::recordedStops(*d.f.data), 4);
    }

    void damageToTheRecordsIsFound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("violation");
        // A subquery that picks one A02 winner; it is appended to the statements that act on a
        // single participant.
        const QString aWinner = QStringLiteral("(select jw_num from win_rut where jw_lvidx='A02' limit 1)");
        QTest::newRow("a winner unlocked") << QStringLiteral("update cj_person set pn_lock='' where pn_num=") + aWinner
                                           << "is not locked";
        QTest::newRow("a winner gone from the list")
            << QStringLiteral("delete from cj_person where pn_num=") + aWinner << "is not in the participant list";
        // A03 holds 10 records, so taking one from its counter gives 9 against 10.
        QTest::newRow("a prize's winner count") << "update cj_jianpin set jx_lvlwin=jx_lvlwin-1 where jx_index='A03'"
                                                << "prize A03: jx_lvlwin 9, winner records 10";
        // After two recorded draws the next draw number is 3, so setting it to 2 is reported.
        QTest::newRow("a prize's draw number") << "update cj_jianpin set jx_lvltm=2 where jx_index='A03'"
                                               << "prize A03: jx_lvltm 2 after 2 recorded draws";
        QTest::newRow("a record without its prize") << "delete from cj_jianpin where jx_index='A01'"
                                                    << "winner records of A01, a prize the project does not have";
        QTest::newRow("the project's winner count") << "update cj_item set lt_sumwin=13"
                                                    << "lt_sumwin 13, winner records 14";
        QTest::newRow("the project's draw count") << "update cj_item set lt_run_count=5"
                                                  << "lt_run_count 5, highest batch 4";
        QTest::newRow("the project's participant count") << "update cj_item set lt_sumpsn=201"
                                                         << "lt_sumpsn 201, participants 200";
        // Copies an A02 record under batch 4 and order 99, so one participant has two records.
        QTest::newRow("a participant twice")
            << "insert into win_rut(jw_file,jw_num,jw_level,jw_idxtime,jw_idxsort,jw_createname,jw_lvidx,jw_invalid) "
               "select jw_file,jw_num,jw_level,4,99,'',jw_lvidx,'' from win_rut where jw_lvidx='A02' limit 1"
            << "won 2 times";
    }
    void damageToTheRecordsIsFound()
    {
        QFETCH(QString, sql);
        QFETCH(QString, violation);
        Drawn d;
        d.f.data->exec(sql);
        // The records are judged under MayLag, and the whole report is printed when the expected
        // line is not in it.
        QVERIFY2(d.found(Files::MayLag).contains(violation), qPrintable(d.found(Files::MayLag)));
    }

    // A file behind its records is what a crash between a commit and the file leaves; one ahead
    // of them, or holding something else, is never right.
    void winnersFilesAreJudged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("mayLag");
        QTest::addColumn<QString>("exact");
        // A missing file passes MayLag, because a file may trail its records, but it fails Exact.
        QTest::newRow("a file missing") << "remove 001-A03-1" << ""
                                        << "winners file 001-A03-1.txt of a recorded draw is missing";
        QTest::newRow("a draw not recorded") << "copy 002-A03-2 005-A03-3"
                                             << "winners file 005-A03-3.txt holds a draw that is not recorded"
                                             << "winners file 005-A03-3.txt holds a draw that is not recorded";
        QTest::newRow("another draw's winners") << "copy 002-A03-2 001-A03-1"
                                                << "winners file 001-A03-1.txt holds no recorded draw of its name"
                                                << "winners file 001-A03-1.txt holds no recorded draw of its name";
        QTest::newRow("a cut file") << "cut 002-A03-2" << "winners file 002-A03-2.txt holds no recorded draw of its name"
                                    << "winners file 002-A03-2.txt holds no recorded draw of its name";
        // A name with more after the draw number, or a name that is just a number, is reported by
        // neither rule.
        QTest::newRow("a file kept aside") << "copy 002-A03-2 002-A03-2-20300101-120000" << "" << "";
        QTest::newRow("a file of an earlier version") << "copy 002-A03-2 2" << "" << "";
    }
    void winnersFilesAreJudged()
    {
        QFETCH(QString, change);
        QFETCH(QString, mayLag);
        QFETCH(QString, exact);
        Drawn d;
        const QStringList words = change.split(QLatin1Char(' '));
        // The second word names the file acted on. A copy writes it under the third word's name,
        // and a cut drops its last three bytes.
        const QString name = words.at(1) + QStringLiteral(".txt");
        if (words.at(0) == QLatin1String("remove"))
            QVERIFY(QFile::remove(d.win + name));
        else if (words.at(0) == QLatin1String("copy"))
            d.write(words.at(2) + QStringLiteral(".txt"), d.read(name));
        else if (words.at(0) == QLatin1String("cut"))
            d.write(name, d.read(name).chopped(3));
        QCOMPARE(d.found(Files::MayLag), mayLag);
        QCOMPARE(d.found(Files::Exact), exact);
    }
};

QTEST_MAIN(TestSoakInvariants)
#include "test_soakinvariants.moc"
