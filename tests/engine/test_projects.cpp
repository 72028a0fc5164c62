/*
 * Tests creating, copying, opening and deleting projects through ProjectStore, the ProjectActions
 * panel and the TFitemmana dialog. Every test body builds its own MainFixture, so no database
 * rows, folders or prompter expectations carry over between tests. Data-driven tests pair a _data
 * table with a body that reads each row through QFETCH. Results are checked through SQL counts on
 * the cj_* tables, the prompt codes the fixture's prompter expects, the project list dataset
 * qy_itemmana and folders on disk. WriteFaults makes a chosen write or the commit fail, to show
 * that a failed creation leaves no trace.
 */
#include "app/mainfixture.h"

#include "data/inifile.h"
#include "data/statements.h"
#include "manage/projectpanel.h"
#include "manage/projectmanager.h"
#include "manage/projectactions.h"
#include "engine/projectstore.h"
#include "common/writefaults.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QAbstractButton>
#include <QtTest>

// Creating, copying, opening and deleting projects, and loading one onto the board.
class TestProjects : public QObject
{
    Q_OBJECT

    // The ids of the project list (qy_itemmana) and of cj_item, sorted (a row just added sits
    // at the end of the list).
    static QStringList listedProjects(MainFixture& f)
    {
        // Reads lt_file from every record by index, so the result does not depend on where the
        // cursor of the dataset stands.
        QStringList ids;
        const Dataset& list = *f.data->qy_itemmana;
        for (int i = 0; i < list.recordCount(); ++i)
            ids << list.valueAt(i, QStringLiteral("lt_file")).toString();
        // Sorting makes the result comparable with storedProjects, whose rows come sorted from the
        // query.
        ids.sort();
        return ids;
    }
    static QStringList storedProjects(MainFixture& f)
    {
        QStringList ids;
        // The order by clause puts the stored ids in the same order that listedProjects gets by
        // sorting.
        QSqlQuery q = f.data->exec(QStringLiteral("select lt_file from cj_item order by lt_file"));
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }

private slots:
    // Each row gives the stored ids, the day, the id expected next and any folders made first. The
    // trace for "next serial" is 2027001 and 2027009 on 2027-05-01 giving 2027010, so gaps are not
    // refilled. "other years do not count" ignores 2028005 even though it is larger, and with only
    // folders 2027001 and 2027002 on disk the next id is 2027003.
    void projectIds_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("folders"); // project folders already on disk
        QTest::newRow("first of a year with older years") << QStringList{QStringLiteral("2025007")} << QDate(2027, 1, 2)
                                                          << "2027001" << QStringList{};
        QTest::newRow("next serial") << QStringList{QStringLiteral("2027001"), QStringLiteral("2027009")}
                                     << QDate(2027, 5, 1) << "2027010" << QStringList{};
        QTest::newRow("other years do not count")
            << QStringList{QStringLiteral("2027003"), QStringLiteral("2028005")} << QDate(2027, 5, 1) << "2027004"
            << QStringList{};
        QTest::newRow("folders of a lost database are passed over")
            << QStringList{} << QDate(2027, 5, 1) << "2027003"
            << QStringList{QStringLiteral("2027001"), QStringLiteral("2027002")};
    }
    void projectIds()
    {
        QFETCH(QStringList, existing);
        QFETCH(QDate, day);
        QFETCH(QString, expected);
        QFETCH(QStringList, folders);
        MainFixture f;
        // Each folder path is programFolder followed directly by the id, with no separator added
        // here.
        for (const QString& folder : folders)
            QVERIFY(QDir().mkpath(f.data->programFolder + folder));
        // Only lt_file is written. The other columns keep their defaults, and that is enough for
        // working out the next id.
        for (const QString& id : existing)
            f.data->exec(QStringLiteral("insert into cj_item(lt_file) values(?)"), {id});
        // The day is passed in explicitly, so the expected id does not depend on the clock.
        QCOMPARE(ProjectStore::nextProjectId(*f.data, day), expected);
    }

    void copiesStartFresh()
    {
        MainFixture f;
        f.load();
        // Without this draw, the checks below that locks, levels and win_rut rows are reset would
        // pass trivially.
        f.drawOnce(); // the model project has winners, locked people and a prize in progress
        // Sets a photo on every prize, to show that photo fields survive the copy while draw state
        // does not.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_photoname='a.jpg', jx_photopath='\\jianpin\\'"));
        ProjectStore::ProjectFields fields;
        fields.name = QStringLiteral("  New  ");
        fields.title = QStringLiteral("Sub");
        ProjectStore::createProject(*f.data, QStringLiteral("2099001"), fields, true, true);
        const QVariantList id{QStringLiteral("2099001")};
        // The model has three prizes, and all three are copied.
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_file=?"), id), 3);
        // Each copied prize has an empty lock, jx_lvltm 1 and jx_lvlwin 0, and keeps its photo
        // name.
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_file=? and jx_lock='' and jx_lvltm=1 "
                                        "and jx_lvlwin=0 and jx_photoname='a.jpg'"),
                         id),
                 3);
        // All 200 people are copied, each with an empty lock.
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_file=? and pn_lock=''"), id), 200);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_psnteam where ct_file=?"), id), 2);
        // count is used here to read a plain number column. The summary fields of the new row
        // match the copied totals of 3 prizes and 200 people.
        QCOMPARE(f.count(QStringLiteral("select lt_sumjx from cj_item where lt_file=?"), id), 3);
        QCOMPARE(f.count(QStringLiteral("select lt_sumpsn from cj_item where lt_file=?"), id), 200);
        // The name "  New  " is stored trimmed as "New".
        QCOMPARE(f.data->scalar(QStringLiteral("select lt_name from cj_item where lt_file=?"), id).toString(),
                 QStringLiteral("New"));
        // Draw results are never copied, so the new project has no win_rut rows.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_file=?"), id), 0);
    }

    // The new project is the current one: marked, and the one the next login selects.
    void aNewProjectBecomesTheCurrentOne()
    {
        MainFixture f;
        f.load();
        // Flags every row first, so the checks below show that creation clears the flag on the
        // others.
        f.data->exec(QStringLiteral("update cj_item set lt_currflag=1"));
        // 2099009 is higher than the new id 2099004, so one project is newer than the one being
        // created.
        f.data->exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_title,lt_sort) values('2099009','Later','T','1')"));
        ProjectActions& actions = f.main->projectActions();
        actions.panel()->prepareNew(QStringLiteral("2099004"), QStringLiteral("N"), QStringLiteral("T"));
        // btnokClick returns true when the creation succeeds.
        QVERIFY(actions.btnokClick());
        const auto flagged = [&](const QString& id) {
            return f.data->scalar(QStringLiteral("select lt_currflag from cj_item where lt_file=?"), {id}).toBool();
        };
        QVERIFY(flagged(QStringLiteral("2099004")));
        QVERIFY(!flagged(f.project));
        QVERIFY(!flagged(QStringLiteral("2099009")));
        // The login lists the newest first: one project is newer than the new one.
        QCOMPARE(f.data->settings().readInteger(QStringLiteral("Login"), QStringLiteral("Account"), 0), 2);
        // The in-memory project list shows the old project's flag cleared, not only the table.
        QVERIFY(f.data->qy_itemmana->locate(QStringLiteral("lt_file"), f.project));
        QVERIFY(!f.data->qy_itemmana->asBool(QStringLiteral("lt_currflag")));
    }

    void withoutCopiesOrModel()
    {
        MainFixture f;
        // With no current project there is no model, so no prizes can be copied.
        f.data->currentProject.clear(); // no project yet: nothing to copy
        ProjectStore::ProjectFields fields;
        fields.name = QStringLiteral("N");
        fields.title = QStringLiteral("T");
        ProjectStore::createProject(*f.data, QStringLiteral("2099002"), fields, true, false);
        const QVariantList id{QStringLiteral("2099002")};
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_file=?"), id), 0);
        QCOMPARE(f.count(QStringLiteral("select lt_sumjx from cj_item where lt_file=?"), id), 0);
        // Even with nothing to copy, a group named "default" is created.
        QCOMPARE(f.data->scalar(QStringLiteral("select ct_team from cj_psnteam where ct_file=?"), id).toString(),
                 QStringLiteral("default"));
    }

    // Whatever is copied, a new project has at least one list group.
    void aNewProjectAlwaysHasAGroup_data()
    {
        QTest::addColumn<bool>("model");
        QTest::addColumn<bool>("modelHasGroups");
        QTest::addColumn<bool>("copyLists");
        QTest::addColumn<QStringList>("groups"); // "index team", by index
        // The row used whenever nothing is copied is index 01, team default.
        const QStringList fallback{QStringLiteral("01 default")};
        QTest::newRow("model's groups copied") << true << true << true
                                               << QStringList{QStringLiteral("01 Staff"), QStringLiteral("02 Guests")};
        QTest::newRow("model without groups") << true << false << true << fallback;
        QTest::newRow("lists not copied") << true << true << false << fallback;
        QTest::newRow("no model to copy from") << false << false << true << fallback;
    }
    void aNewProjectAlwaysHasAGroup()
    {
        QFETCH(bool, model);
        QFETCH(bool, modelHasGroups);
        QFETCH(bool, copyLists);
        QFETCH(QStringList, groups);
        MainFixture f;
        // Removes the model project's groups, so that copying lists brings none over.
        if (!modelHasGroups)
            f.data->exec(Statements::deleteGroups, {f.project});
        if (!model)
            f.data->currentProject.clear();
        ProjectStore::ProjectFields fields;
        fields.name = QStringLiteral("N");
        fields.title = QStringLiteral("T");
        const QString id = QStringLiteral("2099005");
        // copyLists is passed as the last argument, and the argument before it stays true in every
        // row.
        ProjectStore::createProject(*f.data, id, fields, true, copyLists);
        QStringList stored;
        // Joins index and team into one string and orders the rows by index, so the comparison
        // also checks order.
        QSqlQuery q = f.data->exec(
            QStringLiteral("select ct_index || ' ' || ct_team from cj_psnteam where ct_file=? order by ct_index"), {id});
        while (q.next())
            stored << q.value(0).toString();
        QCOMPARE(stored, groups);
    }

    void aFailingCreationLeavesNothingAndKeepsThePanel_data()
    {
        // Each row names the start of the statement whose write is made to fail, so creation
        // breaks at different stages.
        QTest::addColumn<QString>("statement"); // empty: the commit fails
        QTest::newRow("the row") << "insert into cj_item";
        QTest::newRow("the leftovers") << "delete from win_rut";
        QTest::newRow("the prizes") << "insert into cj_jianpin";
        QTest::newRow("the lists") << "insert into cj_person";
        QTest::newRow("the commit") << "";
    }
    void aFailingCreationLeavesNothingAndKeepsThePanel()
    {
        QFETCH(QString, statement);
        MainFixture f;
        f.load();
        ProjectActions& actions = f.main->projectActions();
        actions.panel()->prepareNew(QStringLiteral("2099003"), QStringLiteral("N"), QStringLiteral("T"));
        // With both copies, so that every write of the creation is there to fail.
        for (const char* box : {"ckbitemjp", "ckbitemmd"})
            actions.panel()->findChild<QAbstractButton*>(QLatin1String(box))->setChecked(true);
        // The faults act on the fixture's database connection for the rest of the test.
        WriteFaults faults(f.data->database());
        if (statement.isEmpty())
            faults.failCommit();
        else
            faults.failWriteHolding(statement);
        // The failure must be reported with prompt 0019.
        f.prompter().expect(QStringLiteral("0019"));
        // btnokClick returns false on failure.
        QVERIFY(!actions.btnokClick());
        // Confirms that the fault was actually hit. Without it, a statement that never ran would
        // let the test pass without checking anything.
        QVERIFY(faults.fired());
        // None of the three tables keeps a row for the half-created project.
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_item where lt_file='2099003'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_file='2099003'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_file='2099003'")), 0);
        // A failed creation leaves the current project unchanged.
        QCOMPARE(f.data->currentProject, f.project);
        // The project list holds exactly the stored projects, with nothing pending.
        QCOMPARE(listedProjects(f), storedProjects(f));
        // No unsaved row is left behind in the list dataset either.
        QVERIFY(!f.data->qy_itemmana->hasPendingChanges());
        // The next try succeeds and makes the new project current.
        faults.failWrite(0);
        QVERIFY(actions.btnokClick());
        QCOMPARE(f.data->currentProject, QStringLiteral("2099003"));
        // A successful creation makes the project's win folder on disk.
        QVERIFY(QFileInfo(f.folder.file(QStringLiteral("2099003/win"))).isDir());
        // The board label shows the new project's name, so the project is loaded as well as
        // stored.
        QCOMPARE(f.panel().partText(QStringLiteral("lblltyname")), QStringLiteral("N"));
        QCOMPARE(listedProjects(f), storedProjects(f));
    }

    void panelRefusesMissingTitles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("code");
        // A name of only spaces counts as missing and gives 0046. An empty title gives 0047.
        QTest::newRow("no title") << "  " << "T" << "0046";
        QTest::newRow("no subtitle") << "N" << "" << "0047";
    }
    void panelRefusesMissingTitles()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, code);
        MainFixture f;
        ProjectActions& actions = f.main->projectActions();
        // prepareNew takes the id, name and title directly, so each row tests the panel's checks
        // without typing.
        actions.panel()->prepareNew(QStringLiteral("2099004"), name, title);
        f.prompter().expect(code);
        QVERIFY(!actions.btnokClick());
    }

    // A project's name and title are values, never SQL: a new project and changed properties
    // store them as typed (pasted into the boxes, which keep 30 characters), or refuse a blank one.
    void hostileNamesAndTitles_data()
    {
        QTest::addColumn<QString>("typed");
        // The typed text is expected back unchanged. In the last two rows it is cut to 30
        // characters or refused.
        QTest::addColumn<QString>("stored"); // empty: refused with 0046
        QTest::newRow("quotes") << "O'Brien \"x\"" << "O'Brien \"x\"";
        QTest::newRow("SQL") << "');drop table cj_item;--" << "');drop table cj_item;--";
        QTest::newRow("wildcards and backslashes") << "100% a_b \\x\\" << "100% a_b \\x\\";
        QTest::newRow("a tab") << "a\tb" << "a\tb";
        QTest::newRow("outside the code page") << "😀𠀋\u00e9" << "😀𠀋\u00e9";
        // The input is 'a' plus 20 emoji, which is 41 UTF-16 units. Cutting at 30 units would
        // split the fifteenth emoji, so the stored text is 'a' plus 14 emoji, 29 units.
        QTest::newRow("never half a character") << QStringLiteral("a") + QStringLiteral("😀").repeated(20)
                                                << QStringLiteral("a") + QStringLiteral("😀").repeated(14);
        // 100000 percent signs are cut down to the box's 30.
        QTest::newRow("very long") << QString(100000, QLatin1Char('%')) << QString(30, QLatin1Char('%'));
        // Text made only of control characters counts as blank and is refused.
        QTest::newRow("only control characters") << "\t\n\r" << "";
    }
    void hostileNamesAndTitles()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        MainFixture f;
        f.load();
        ProjectActions& actions = f.main->projectActions();
        // clear and then insert go through the line edit itself, so its length limit applies just
        // as for pasted text.
        auto paste = [&](const char* box) {
            auto* edit = actions.panel()->findChild<QLineEdit*>(QLatin1String(box));
            edit->clear();
            edit->insert(typed);
        };
        auto storedRow = [&](const QString& id) {
            return QStringList{f.data->scalar(QStringLiteral("select lt_name from cj_item where lt_file=?"), {id}).toString(),
                               f.data->scalar(QStringLiteral("select lt_title from cj_item where lt_file=?"), {id}).toString()};
        };
        // The properties of the current project.
        ProjectStore::ProjectFields fields;
        fields.name = QStringLiteral("N");
        fields.title = QStringLiteral("T");
        // Fills the properties panel for the current project, and the paste then overwrites both
        // boxes.
        actions.panel()->prepareProperties(f.project, fields);
        paste("edtname");
        paste("edttitle");
        if (stored.isEmpty()) {
            f.prompter().expect(QStringLiteral("0046"));
            QVERIFY(!actions.btnokClick());
        } else {
            QVERIFY(actions.btnokClick());
        }
        // When the input is refused, the row keeps the fixture's sample name and subtitle.
        const QStringList kept = stored.isEmpty()
                                     ? QStringList{QStringLiteral("Sample draw"), QStringLiteral("Sample subtitle")}
                                     : QStringList{stored, stored};
        QCOMPARE(storedRow(f.project), kept);

        // A new project.
        actions.panel()->prepareNew(QStringLiteral("2099005"), QStringLiteral("N"), QStringLiteral("T"));
        paste("edtname");
        paste("edttitle");
        if (stored.isEmpty()) {
            f.prompter().expect(QStringLiteral("0046"));
            QVERIFY(!actions.btnokClick());
            // A refused new project leaves no row.
            QCOMPARE(f.count(QStringLiteral("select count(*) from cj_item where lt_file='2099005'")), 0);
            return;
        }
        QVERIFY(actions.btnokClick());
        QCOMPARE(storedRow(QStringLiteral("2099005")), (QStringList{stored, stored}));
        // cj_item still exists and holds exactly the sample project and the new one.
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_item")), 2);
    }

    void propertiesChangeOnlyTheRow()
    {
        MainFixture f;
        f.load();
        ProjectActions& actions = f.main->projectActions();
        ProjectStore::ProjectFields fields;
        fields.name = QStringLiteral("Renamed");
        fields.title = QStringLiteral("Sub");
        fields.sort = QStringLiteral("1");
        actions.panel()->prepareProperties(f.project, fields);
        QVERIFY(actions.btnokClick());
        // The queries have no where clause, relying on the fixture's single project being the only
        // row.
        QCOMPARE(f.data->scalar(QStringLiteral("select lt_name from cj_item")).toString(), QStringLiteral("Renamed"));
        QCOMPARE(f.data->scalar(QStringLiteral("select lt_sort from cj_item")).toString(), QStringLiteral("1"));
        // The board label follows the rename at once.
        QCOMPARE(f.panel().partText(QStringLiteral("lblltyname")), QStringLiteral("Renamed"));
        // Changing properties leaves the 200 people of the list untouched.
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person")), 200);
    }

    void deleteRules()
    {
        MainFixture f;
        // A raw pointer, so that makeDialog can rebuild the dialog after rows are added. The
        // dialog is deleted by hand at the end.
        TFitemmana* dialog = nullptr;
        auto makeDialog = [&] {
            delete dialog;
            dialog = new TFitemmana(*f.data, f.prompter());
        };
        // A single project: nothing happens at all.
        makeDialog();
        // With a single project, deleting does nothing and shows no prompt.
        dialog->btndeleteClick();
        QVERIFY(f.prompter().records.isEmpty());

        // A second project with one person and a verify_mode row, so that deletion has dependent
        // rows to remove.
        f.data->exec(QStringLiteral("insert into cj_item(lt_file) values('2001001')"));
        f.data->exec(QStringLiteral("insert into cj_person(pn_file,pn_num) values('2001001','x')"));
        f.data->exec(QStringLiteral("insert into verify_mode(vm_file,vm_state,vm_seed,vm_commit) values('2001001',1,'00','00')"));
        // The answer contains the digit 9, which lies outside 0 to 8, so it can never match the
        // code that is shown.
        f.folder.prompter().inputHandler = [](const QVariantList&) -> std::optional<QString> {
            return QStringLiteral("9999"); // digits are 0 to 8: never the code
        };
        makeDialog();
        dialog->selectRow(1);
        // A wrong confirmation code gives 0038.
        f.prompter().expect(QStringLiteral("0038"));
        dialog->btndeleteClick();

        f.prompter().clear();
        // Returns the first argument unchanged when every character is 0 to 8. Otherwise it
        // returns text that cannot match.
        f.folder.prompter().inputHandler = [](const QVariantList& args) -> std::optional<QString> {
            const QString code = args.value(0).toString();
            for (const QChar c : code)
                if (c < QLatin1Char('0') || c > QLatin1Char('8'))
                    return QStringLiteral("bad digit");
            return code;
        };
        dialog->selectRow(0); // the current (sample) project sorts first: newest id
        f.data->currentProject = f.data->qy_itemmana->valueAt(0, QStringLiteral("lt_file")).toString();
        // The current project cannot be deleted, and the attempt gives 0063.
        f.prompter().expect(QStringLiteral("0063"));
        dialog->btndeleteClick();

        // Answering Yes to 0064 lets the deletion of 2001001 go ahead.
        f.prompter().expect(QStringLiteral("0064"), Prompter::Answer::Yes);
        dialog->selectRow(1);
        dialog->btndeleteClick();
        // The project's row is deleted, and so are its people and its verify_mode rows.
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_item where lt_file='2001001'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_file='2001001'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from verify_mode where vm_file='2001001'")), 0);
        delete dialog;
    }

    void openingAProjectMakesItCurrent()
    {
        MainFixture f;
        // Adds a second project, which sorts after the fixture's newer sample.
        f.data->exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_title,lt_sort) values('2001001','Old','T','1')"));
        TFitemmana dialog(*f.data, f.prompter());
        dialog.selectRow(1);
        // Opening a project reports it with prompt 0065.
        f.prompter().expect(QStringLiteral("0065"));
        dialog.btnopenClick();
        QCOMPARE(dialog.openedProject(), QStringLiteral("2001001"));
        QCOMPARE(f.data->currentProject, QStringLiteral("2001001"));
        // Loading after the open shows the opened project on the board.
        f.load();
        QCOMPARE(f.panel().partText(QStringLiteral("lblltyname")), QStringLiteral("Old"));
        // Opening makes the project's jianpin and number folders on disk.
        QVERIFY(QFileInfo(f.folder.file(QStringLiteral("2001001/jianpin"))).isDir());
        QVERIFY(QFileInfo(f.folder.file(QStringLiteral("2001001/number"))).isDir());
    }

    // A new project copies nothing unless asked, and its number is shown, not edited.
    void aNewProjectStartsEmpty()
    {
        MainFixture f;
        f.load();
        ProjectActions& actions = f.main->projectActions();
        actions.panel()->prepareNew(QStringLiteral("2099005"), QStringLiteral("N"), QStringLiteral("T"));
        // Both copy boxes start unchecked. The box name is given as the failure message.
        for (const char* box : {"ckbitemjp", "ckbitemmd"})
            QVERIFY2(!actions.panel()->findChild<QAbstractButton*>(QLatin1String(box))->isChecked(), box);
        auto* number = actions.panel()->findChild<QLineEdit*>(QStringLiteral("edtfile"));
        // The project number is read-only, takes no focus and has no frame.
        QVERIFY(number->isReadOnly());
        QCOMPARE(number->focusPolicy(), Qt::NoFocus);
        QVERIFY(!number->hasFrame()); // shown as text, not as a box to type in
        QVERIFY(actions.btnokClick());
        const QVariantList id{QStringLiteral("2099005")};
        // With both boxes left unchecked, neither prizes nor people are copied.
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_file=?"), id), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_file=?"), id), 0);
    }

    void newProjectNeedsTheDrawRight()
    {
        MainFixture f;
        // Without the draw right, asking for a new project gives only prompt 0148.
        f.data->drawRight = false;
        f.prompter().expect(QStringLiteral("0148"));
        f.main->projectActions().at_file_itemnewExecute(QStringLiteral("x"));
    }
};

// QTEST_MAIN builds the program's main function. The moc include is needed because this class uses
// Q_OBJECT and is declared in a .cpp file.
QTEST_MAIN(TestProjects)
#include "test_projects.moc"
