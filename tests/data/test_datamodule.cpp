/*
 * Tests how TFdata sets itself up in a program folder and which databases it accepts. A first
 * start writes cntcj.ini and a seeded database whose demo texts follow the Language setting; an
 * existing database is checked against our schema and, if foreign or incomplete, refused and left
 * byte for byte as it was. Further slots cover commits reaching the SQLite file itself, the
 * creator's password hashing, the path helpers that map stored names to disk and back, and the
 * ordering, NULL and binding rules of the shared statements. Most slots take a fresh TestFolder
 * and get their module from createData(); writeDatabase prepares a database beforehand through a
 * connection it closes and removes before the module opens the same place.
 */
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/dialect.h"
#include "data/inifile.h"
#include "data/schema.h"
#include "data/statements.h"
#include "data/transactions.h"

#include <QSqlError>
#include <QtTest>

namespace {

// Writes the database the folder links to (its lumo.mdb, or its schema on the test server) with
// a connection of its own: our schema first when `ours`, then the statements.
void writeDatabase(const TestFolder& folder, bool ours, const QStringList& statements)
{
    // A fixed connection name, removed at the end so the next call can add it again.
    const QString connection = QStringLiteral("fixture");
    {
        // The folder's own link file decides where the fixture writes, a file or a server schema,
        // just as the module under test will read it.
        const DatabaseLink link =
            DatabaseLink::read(folder.file(QStringLiteral("lumo.udl")), folder.path(), CodePage::Gbk);
        QSqlDatabase db = QSqlDatabase::addDatabase(link.driver(), connection);
        link.configure(db);
        QVERIFY(db.open());
        Dialect::ensureSchema(db, link.schema);
        if (ours) {
            // The transaction stack is given this connection's name, so Schema::create builds the
            // tables through the fixture connection.
            TransactionStack transactions(connection);
            Schema::create(transactions);
        }
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            // A failing statement stops the fixture and shows the driver error with the statement.
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QLatin1Char('\n') + sql));
        }
        // The inner block destroys the db handle before removeDatabase, otherwise Qt warns the
        // connection is still in use.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

// Creation of the data module in a program folder, its settings file, paths and statements.
class TestDataModule : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesSettingsAndDatabase()
    {
        TestFolder folder(false);
        TFdata& data = folder.createData();
        QVERIFY(data.isConnected());
        // On the server there is no file; one row in sys_user shows the tables were made and
        // seeded.
        if (TestFolder::onServer()) // the tables are made on the first connection
            QCOMPARE(data.scalar(QStringLiteral("select count(*) from sys_user")).toInt(), 1);
        else
            QVERIFY(QFile::exists(folder.file(QStringLiteral("lumo.mdb"))));
        const IniFile ini(folder.file(QStringLiteral("cntcj.ini")));
        // The first start writes Language=big5, UDLCJ=lumo.udl and the ADMIN login; the lower-case
        // lookups show the ini reader ignores the case of sections and keys.
        QCOMPARE(ini.readString(QStringLiteral("Setup"), QStringLiteral("Language")), QStringLiteral("big5"));
        QCOMPARE(ini.readString(QStringLiteral("setup"), QStringLiteral("udlcj")), QStringLiteral("lumo.udl"));
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("User")), QStringLiteral("ADMIN"));
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("Account")), QStringLiteral("1"));
        QCOMPARE(data.language, QStringLiteral("big5"));

        // The installer's content: ADMIN with both rights and a demo project ready to draw.
        QSqlQuery admin = data.exec(Statements::userForLogin, {QStringLiteral("ADMIN")});
        QVERIFY(admin.next());
        QVERIFY(admin.value(QStringLiteral("ur_flaglty")).toBool());
        QVERIFY(admin.value(QStringLiteral("ur_flagnote")).toBool());
        const QString stored = admin.value(QStringLiteral("ur_pw")).toString();
        QVERIFY(Passwords::isHash(stored));
        // ADMIN's stored hash matches the empty password.
        QVERIFY(Passwords::verify(stored, QString()));
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from cj_item")).toInt(), 1);
        // The demo project has three prizes whose index starts with A, two groups and 200 persons.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from cj_jianpin where jx_index like 'A%'")).toInt(), 3);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from cj_psnteam")).toInt(), 2);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from cj_person")).toInt(), 200);
    }

    // The first start writes the demo project and the ADMIN name in the installation's script.
    void demoTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QByteArray>("settings"); // cntcj.ini; empty: none, the first start writes it
        QTest::addColumn<QStringList>("texts");   // ur_name, lt_name, lt_createname, levels, groups
        const QStringList simplified{QStringLiteral("系统管理员"), QStringLiteral("年终晚会幸运大抽奖"),
                                     QStringLiteral("系统管理员"), QStringLiteral("一等奖 二等奖 三等奖"),
                                     QStringLiteral("员工 嘉宾")};
        const QStringList traditional{QStringLiteral("系統管理員"), QStringLiteral("年終晚會幸運大抽獎"),
                                      QStringLiteral("系統管理員"), QStringLiteral("一等獎 二等獎 三等獎"),
                                      QStringLiteral("員工 嘉賓")};
        // With no settings file the first start writes big5 and so stores the Traditional texts.
        QTest::newRow("first start: Traditional") << QByteArray() << traditional;
        // "GB" and "gb" both select the Simplified texts; big5 and any other value select the
        // Traditional ones.
        QTest::newRow("GB in capitals") << QByteArray("[Setup]\r\nLanguage=GB\r\n") << simplified;
        QTest::newRow("gb in small letters") << QByteArray("[Setup]\r\nLanguage=gb\r\n") << simplified;
        QTest::newRow("big5") << QByteArray("[Setup]\r\nLanguage=big5\r\n") << traditional;
        QTest::newRow("another language") << QByteArray("[Setup]\r\nLanguage=en\r\n") << traditional;
    }
    void demoTextsFollowTheLanguage()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, texts);
        TestFolder folder(false);
        if (!settings.isEmpty())
            folder.writeFile(QStringLiteral("cntcj.ini"), settings);
        TFdata& data = folder.createData();
        // Joins the first column of every row with spaces, so prize levels and groups are compared
        // in index order.
        auto joined = [&data](const QString& sql) {
            QStringList values;
            QSqlQuery q = data.exec(sql);
            while (q.next())
                values << q.value(0).toString();
            return values.join(QLatin1Char(' '));
        };
        const QStringList stored{
            joined(QStringLiteral("select ur_name from sys_user where ur_no='ADMIN'")),
            joined(QStringLiteral("select lt_name from cj_item")),
            joined(QStringLiteral("select lt_createname from cj_item")),
            joined(QStringLiteral("select jx_level from cj_jianpin order by jx_index")),
            joined(QStringLiteral("select ct_team from cj_psnteam order by ct_index")),
        };
        QCOMPARE(stored, texts);
    }

    void settingsWithMissingKeysOrJunkReadDefaults()
    {
        TestFolder folder(false);
        // A nonsensical CodePage and an unknown section must not stop the start.
        folder.writeFile(QStringLiteral("cntcj.ini"), "[Setup]\r\nCodePage=banana\r\n[Other]\r\nx=1\r\n");
        TFdata& data = folder.createData();
        QCOMPARE(data.language, QStringLiteral("big5"));
        // With CodePage unreadable, the code page follows the language: 950 for big5.
        QCOMPARE(data.codePage(), 950); // a Traditional installation's files are Big5
        QVERIFY(data.isConnected()); // UDLCJ missing: lumo.udl, missing too: lumo.mdb
        // An existing file is not rewritten with the first-start values.
        QVERIFY(!folder.readFile(QStringLiteral("cntcj.ini")).contains("Login"));
    }

    // A file that is not a database is refused without a word from the data module: start-up
    // explains it (DatabaseFaults) with the catalogue's texts, in one box.
    void unreadableDatabaseIsRefusedQuietly()
    {
        // The test needs a database file of its own, which a server link does not have.
        if (TestFolder::onServer())
            QSKIP("a database file of its own");
        TestFolder folder(false);
        // 4096 bytes of 'x' are not an SQLite file.
        folder.writeFile(QStringLiteral("lumo.mdb"), QByteArray(4096, 'x'));
        TFdata& data = folder.createData();
        QVERIFY(!data.isConnected());
        QCOMPARE(data.openFault(), TFdata::OpenFault::Damaged);
        QCOMPARE(data.damage(), TFdata::Damage::NotADatabase);
        // No prompt at all was shown by the module.
        QVERIFY(folder.prompter().records.isEmpty());
        // A refused module throws on any query instead of running it.
        QVERIFY_THROWS_EXCEPTION(DbError, data.qy_user->open(Statements::users));
        // The file is byte for byte what was written.
        QCOMPARE(folder.readFile(QStringLiteral("lumo.mdb")), QByteArray(4096, 'x'));
    }

    // A database of another program, or one that lacks a part of ours, is refused as damaged
    // (start-up explains it) and stays exactly as it was.
    void foreignDatabaseIsRefusedAndLeftAlone_data()
    {
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("reason");
        // Each row's reason must appear in connectionError(), naming the first missing table,
        // column or view.
        QTest::newRow("another program's tables")
            << false
            << QStringList{QStringLiteral("create table customers(id integer, name text)"),
                           QStringLiteral("insert into customers values(1, 'Ann')")}
            << "no table cj_item";
        QTest::newRow("our names with other columns")
            << false
            << QStringList{QStringLiteral("create table cj_item(id integer)"), QStringLiteral("create table sys_user(x integer)")}
            << "no column lt_file in cj_item";
        QTest::newRow("a table short") << true << QStringList{QStringLiteral("drop table sys_user")}
                                       << "no table sys_user";
        QTest::newRow("a column short") << true
                                        << QStringList{QStringLiteral("alter table cj_jianpin drop column jx_remark")}
                                        << "no column jx_remark in cj_jianpin";
        // A renamed column is reported by the name our schema expects.
        QTest::newRow("a column renamed")
            << true << QStringList{QStringLiteral("alter table sys_user rename column ur_pw to password")}
            << "no column ur_pw in sys_user";
        QTest::newRow("a stored query short") << true << QStringList{QStringLiteral("drop view psn_state")}
                                              << "no view psn_state";
    }
    void foreignDatabaseIsRefusedAndLeftAlone()
    {
        QFETCH(bool, ours);
        QFETCH(QStringList, statements);
        QFETCH(QString, reason);
        TestFolder folder(false);
        writeDatabase(folder, ours, statements);
        const QByteArray before = folder.readFile(QStringLiteral("lumo.mdb"));
        // On the server no lumo.mdb exists and both reads of it stay empty, so only SQLite must
        // give a non-empty file.
        QVERIFY(TestFolder::onServer() || !before.isEmpty());

        TFdata& data = folder.createData();
        QVERIFY(!data.isConnected());
        QCOMPARE(data.openFault(), TFdata::OpenFault::Damaged);
        QCOMPARE(data.damage(), TFdata::Damage::PartMissing);
        QVERIFY2(data.connectionError().contains(reason), qPrintable(data.connectionError()));
        // Nothing reaches the file afterwards either.
        QVERIFY_THROWS_EXCEPTION(DbError, data.exec(QStringLiteral("create table x(y)")));
        folder.destroyData();
        QCOMPARE(folder.readFile(QStringLiteral("lumo.mdb")), before);
    }

    // Our own databases open, also one written before the schema version was stored and one
    // with a column more.
    void ourDatabaseIsAccepted_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("as created") << QStringList{};
        QTest::newRow("without a schema version")
            << QStringList{TestFolder::onServer() ? QStringLiteral("delete from belmor_schema_version")
                                                  : QStringLiteral("pragma user_version = 0")};
        QTest::newRow("a column more") << QStringList{QStringLiteral("alter table cj_item add column lt_extra text")};
        // The table goes through t_user to reach SYS_USER, so our table name is matched regardless
        // of case.
        QTest::newRow("names in capitals") << QStringList{QStringLiteral("alter table sys_user rename to t_user"),
                                                          QStringLiteral("alter table t_user rename to SYS_USER")};
    }
    void ourDatabaseIsAccepted()
    {
        QFETCH(QStringList, statements);
        TestFolder folder(false);
        writeDatabase(folder,
                      true,
                      QStringList{QStringLiteral("insert into sys_user(ur_no) values('BOB')")} + statements);
        TFdata& data = folder.createData();
        QVERIFY2(data.isConnected(), qPrintable(data.connectionError()));
        data.qy_user->open(Statements::users);
        // Only BOB was inserted; a count of one shows opening an existing database seeded neither
        // ADMIN nor anything else.
        QCOMPARE(data.qy_user->recordCount(), 1); // not seeded again
    }

    // Every commit is in the database file itself once it returns, so a copy of that one file
    // (the operator's, or the compaction's swap) holds it; also for a file another tool left in
    // WAL mode. And the commit waits for the disk.
    void theDatabaseFileAloneHoldsEveryCommit_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("created here") << QStringList{};
        // The fixture leaves the file in WAL mode after writing a row, as another tool might.
        QTest::newRow("left in WAL mode") << QStringList{QStringLiteral("insert into sys_user(ur_no) values('BOB')"),
                                                         QStringLiteral("pragma journal_mode = wal")};
    }
    void theDatabaseFileAloneHoldsEveryCommit()
    {
        QFETCH(QStringList, statements);
        if (TestFolder::onServer())
            QSKIP("the journal and its syncing belong to the SQLite file");
        TestFolder folder(false);
        if (!statements.isEmpty())
            writeDatabase(folder, true, statements);
        TFdata& data = folder.createData();
        QVERIFY2(data.isConnected(), qPrintable(data.connectionError()));
        QCOMPARE(data.scalar(QStringLiteral("pragma synchronous")).toInt(), 2); // FULL
        {
            // The commit must be in lumo.mdb once commit() returns, before the module is closed.
            Transaction transaction(data);
            data.exec(QStringLiteral("insert into sys_user(ur_no) values('KEPT')"));
            transaction.commit();
        }
        const QString copy = folder.file(QStringLiteral("copy.mdb"));
        // Only the main file is copied while the module is still open; a commit left in a journal
        // beside it would be missing from the copy.
        QVERIFY(QFile::copy(folder.file(QStringLiteral("lumo.mdb")), copy));
        const QString connection = QStringLiteral("copy");
        // Starts at -1 so a read that never happened cannot pass as a count.
        int kept = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select count(*) from sys_user where ur_no='KEPT'")) && q.next());
            kept = q.value(0).toInt();
            // finish() releases the query before the connection closes.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        QCOMPARE(kept, 1);
    }

    // The data module stores what its creator's hashing makes of the empty password, and without
    // one it refuses to create the accounts rather than store the password as typed.
    void newDatabaseStoresTheCreatorsHash()
    {
        TestFolder folder(false);
        ScriptedPrompter prompter;
        QStringList hashed;
        {
            // The hashing function records each input and returns H(input), so the stored value
            // shows it came from this function.
            TFdata data(folder.path(), &prompter, [&hashed](const QString& password) {
                hashed << password;
                return QStringLiteral("H(%1)").arg(password);
            });
            // ADMIN's password is the creator's hash of the empty password, H().
            QCOMPARE(data.scalar(QStringLiteral("select ur_pw from sys_user where ur_no='ADMIN'")).toString(),
                     QStringLiteral("H()"));
        }
        // Creating the database called the function once, with the empty password.
        QCOMPARE(hashed, QStringList{QString()});
        // An existing database is opened without hashing anything.
        TFdata again(folder.path(), &prompter, [&hashed](const QString& password) {
            hashed << password;
            return password;
        });
        QVERIFY(again.isConnected());
        QCOMPARE(hashed.size(), 1);
    }

    void newDatabaseWithoutHashingFails()
    {
        TestFolder folder(false);
        ScriptedPrompter prompter;
        prompter.expectPlain(QStringLiteral("Open the basic database failure!"));
        // An empty hashing function: creating the accounts fails and the prompter receives the
        // plain failure text.
        TFdata data(folder.path(), &prompter, {});
        QVERIFY(!data.isConnected());
    }

    void linkFileNamesTheDatabase()
    {
        TestFolder folder(false);
        // UDLCJ names Other.UDL while the file on disk is other.udl, and the link uses a backslash
        // path; the database still appears under data/, so both are resolved.
        folder.writeFile(QStringLiteral("cntcj.ini"), "[Setup]\r\nUDLCJ=Other.UDL\r\n");
        folder.writeFile(QStringLiteral("other.udl"), "[Database]\r\nFile=data\\event.db\r\n");
        QDir(folder.path()).mkpath(QStringLiteral("data"));
        TFdata& data = folder.createData();
        QVERIFY(data.isConnected());
        QVERIFY(QFile::exists(folder.file(QStringLiteral("data/event.db"))));
    }

    void absolutePath_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // "<P>" is the program folder
        // Mode 1 is relative to the program folder, mode 2 to the current project's folder
        // (2026001); backslashes become slashes.
        QTest::newRow("program relative") << "1" << "imgbg\\a.jpg" << "<P>imgbg/a.jpg";
        QTest::newRow("project photo folder") << "2" << "\\number\\12.jpg" << "<P>2026001/number/12.jpg";
        // Drive and Unix absolute paths are kept, with slashes; mode 3 leaves the text untouched,
        // backslashes included.
        QTest::newRow("drive path unchanged") << "2" << "D:\\pics\\a.jpg" << "D:/pics/a.jpg";
        QTest::newRow("unix absolute unchanged") << "1" << "/srv/a.jpg" << "/srv/a.jpg";
        QTest::newRow("other mode unchanged") << "3" << "a\\b" << "a\\b";
    }
    void absolutePath()
    {
        QFETCH(QString, mode);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        TestFolder folder(false);
        TFdata& data = folder.createData();
        data.currentProject = QStringLiteral("2026001");
        expected.replace(QStringLiteral("<P>"), folder.path());
        // mode.at(0) passes the mode as a single character.
        QCOMPARE(data.AbsolutePath(mode.at(0), path), expected);
    }

    // A file to open is found when its stored name differs only in case from the file on disk;
    // the exact name wins when both are there, and a missing file keeps the stored name.
    void existingPathIgnoresCase_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("files"); // on disk, under the program folder
        QTest::addColumn<QString>("expected");  // under the program folder
        // The stored name sound\x.mp3 finds Sound/X.mp3; when sound/x.mp3 also exists that exact
        // name is chosen.
        QTest::newRow("folder and name") << "1" << "sound\\x.mp3" << QStringList{QStringLiteral("Sound/X.mp3")} << "Sound/X.mp3";
        QTest::newRow("exact name wins") << "1" << "sound\\x.mp3" << QStringList{QStringLiteral("Sound/X.mp3"), QStringLiteral("sound/x.mp3")}
                                         << "sound/x.mp3";
        QTest::newRow("project picture") << "2" << "\\jianpin\\TV.JPG" << QStringList{QStringLiteral("2026001/JianPin/tv.jpg")}
                                         << "2026001/JianPin/tv.jpg";
        // With no match on disk the stored name is kept, only its separators changed.
        QTest::newRow("missing keeps the name") << "1" << "sound\\gone.mp3" << QStringList{QStringLiteral("Sound/X.mp3")}
                                                << "sound/gone.mp3";
    }
    void existingPathIgnoresCase()
    {
        QFETCH(QString, mode);
        QFETCH(QString, stored);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        TestFolder folder(false);
        TFdata& data = folder.createData();
        data.currentProject = QStringLiteral("2026001");
        for (const QString& file : files) {
            // Folders are made with the case given, so the lookup meets names that differ from the
            // stored ones.
            QDir(folder.path()).mkpath(QFileInfo(file).path());
            folder.writeFile(file, "x");
        }
        QCOMPARE(data.ExistingPath(mode.at(0), stored), folder.path() + expected);
    }

    void relativePath_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Converting back yields backslashes; a project path starts with a backslash, e.g.
        // <P>2026001/number/12.jpg gives \number\12.jpg.
        QTest::newRow("inside program folder") << "1" << "<P>imgbg/a.jpg" << "imgbg\\a.jpg";
        QTest::newRow("inside project folder") << "2" << "<P>2026001/number/12.jpg" << "\\number\\12.jpg";
        // A path outside both folders is returned unchanged.
        QTest::newRow("outside unchanged") << "1" << "/elsewhere/a.jpg" << "/elsewhere/a.jpg";
        QTest::newRow("case matters") << "2" << "<P>2026001/NUMBER/x.jpg" << "\\NUMBER\\x.jpg";
    }
    void relativePath()
    {
        QFETCH(QString, mode);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        TestFolder folder(false);
        TFdata& data = folder.createData();
        data.currentProject = QStringLiteral("2026001");
        path.replace(QStringLiteral("<P>"), folder.path());
        QCOMPARE(data.RelativePath(mode.at(0), path), expected);
        // A prefix that differs in case is not the program folder.
        QCOMPARE(data.RelativePath(QLatin1Char('1'), folder.path().toUpper() + QStringLiteral("x")),
                 folder.path().toUpper() + QStringLiteral("x"));
    }

    void statementsKeepTextOrderAndNullRules()
    {
        TestFolder folder(false);
        TFdata& data = folder.createData();
        const QString id = QStringLiteral("2030001");
        // Inserted out of order; the prizes statement sorts the index as text, giving A02, A100,
        // A11 since '0' sorts before '1'.
        for (const char* index : {"A11", "A100", "A02"})
            data.exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index) values(?,?)"),
                      {id, QString::fromLatin1(index)});
        QSqlQuery q = data.exec(Statements::prizes, {id});
        QStringList order;
        while (q.next())
            order << q.value(QStringLiteral("jx_index")).toString();
        QCOMPARE(order, (QStringList{QStringLiteral("A02"), QStringLiteral("A100"), QStringLiteral("A11")}));

        // Imported rows may carry NULL in pn_lock: they are eligible.
        data.exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_lock) values(?,'01','n1',NULL)"),
                  {id});
        data.currentProject = id;
        data.qy_person->open(Statements::persons, {id});
        data.qy_person->setFilter(QStringLiteral("pn_team='01' and pn_lock=''"));
        // The filter pn_lock='' counts the NULL row, so the persons statement presents a NULL lock
        // as empty.
        QCOMPARE(data.qy_person->recordCount(), 1);

        // The yearly serial over a year without projects is NULL.
        QVERIFY(data.scalar(Statements::lastSerialOfYear, {QStringLiteral("1999")}).isNull());
        data.exec(QStringLiteral("insert into cj_item(lt_file) values('1999007')"));
        // Project 1999007 gives the serial 007, the part after the four-digit year.
        QCOMPARE(data.scalar(Statements::lastSerialOfYear, {QStringLiteral("1999")}).toString(), QStringLiteral("007"));

        // Values with quotes are bound, not pasted.
        QCOMPARE(data.scalar(Statements::userPassword, {QStringLiteral("' OR '1'='1")}).isValid(), false);
    }

    void logicalKeysAreUnique_data()
    {
        QTest::addColumn<QString>("insert");
        // Each insert fills only a logical key; repeating it must throw DbError.
        QTest::newRow("project") << "insert into cj_item(lt_file) values('2026777')";
        QTest::newRow("prize") << "insert into cj_jianpin(jx_file,jx_index) values('2026777','A01')";
        QTest::newRow("person") << "insert into cj_person(pn_file,pn_num) values('2026777','7')";
        QTest::newRow("group") << "insert into cj_psnteam(ct_file,ct_index) values('2026777','01')";
        QTest::newRow("user") << "insert into sys_user(ur_no) values('BOB')";
    }
    void logicalKeysAreUnique()
    {
        QFETCH(QString, insert);
        TestFolder folder(false);
        TFdata& data = folder.createData();
        data.exec(insert);
        QVERIFY_THROWS_EXCEPTION(DbError, data.exec(insert));
    }

    void grandViewsJoinWinnersAndGroups()
    {
        TestFolder folder(false);
        TFdata& data = folder.createData();
        // The id of the demo project, the only one in cj_item.
        const QString id = data.scalar(QStringLiteral("select lt_file from cj_item")).toString();
        // G001 wins prize A03, and the person is locked as a draw would do.
        data.exec(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_level,jw_idxtime,jw_idxsort,jw_lvidx,jw_invalid)"
                                 " values(?,'G001','三等獎',1,1,'A03','')"),
                  {id});
        data.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num='G001'"));
        data.qy_md_qry->open(Statements::personStates, {id});
        // Every one of the demo's 200 persons is listed, drawn or not.
        QCOMPARE(data.qy_md_qry->recordCount(), 200);
        QVERIFY(data.qy_md_qry->locate(QStringLiteral("pn_num"), QStringLiteral("G001")));
        QCOMPARE(data.qy_md_qry->asString(QStringLiteral("jw_level")), QStringLiteral("三等獎"));
        // The group name is Traditional because the default install is big5.
        QCOMPARE(data.qy_md_qry->asString(QStringLiteral("ct_team")), QStringLiteral("嘉賓")); // a Traditional install
        data.qy_win_qry->open(Statements::winnerView, {id});
        QCOMPARE(data.qy_win_qry->recordCount(), 1);
        // sil joins the prize index and the level with a space.
        QCOMPARE(data.qy_win_qry->asString(QStringLiteral("sil")), QStringLiteral("A03 三等獎"));
        QCOMPARE(data.qy_win_qry->displayLabel(QStringLiteral("pn_verify")), QStringLiteral("校驗"));
    }
};

// Runs without a GUI application object, unlike the other tests here, which use QTEST_MAIN.
QTEST_GUILESS_MAIN(TestDataModule)
#include "test_datamodule.moc"
