/*
 * Drives the list-management and project-management windows into database failures and checks what
 * each leaves behind. A ListFixture opens the list dialog on a fixture project, and the
 * ScriptedPrompter is loaded with each box the action will show, in the order it shows them,
 * before the click that opens them. A failure is injected by event and table with failOn or
 * injectFailure, or by swapping the persons' beforePost rule. Each test then compares the stored
 * rows, the in-memory datasets and the view with the state from before the action. It then lifts
 * the failure, repeats the action and checks that it now takes effect.
 */
#include "listfixture.h"

#include "common/writefaults.h"
#include "data/dberror.h"
#include "manage/listgridview.h"
#include "manage/persongridmodel.h"
#include "manage/picturelabel.h"
#include "manage/projectactions.h"
#include "manage/projectmanager.h"
#include "manage/projectpanel.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTest>

using Answer = Prompter::Answer;

namespace {

// What the person view shows, column by column.
struct ListState
{
    // One entry per shown row in each list, with the lists kept in the view's row order, so a
    // row's number, photo name and path share an index.
    QStringList numbers, photoNames, photoPaths;
    // The defaulted equality compares all three lists, so a single QCOMPARE catches a change in
    // any column.
    bool operator==(const ListState&) const = default;
};

ListState listState(ListFixture& f)
{
    // shown() with no column name gives the number column, the one the tests compare as the person
    // numbers.
    return {f.shown(), f.shown(QStringLiteral("pn_photoname")), f.shown(QStringLiteral("pn_photopath"))};
}

// QCOMPARE finds this overload by argument-dependent lookup in the same namespace as ListState,
// and prints a failed comparison as three comma-joined lists instead of raw bytes.
char* toString(const ListState& state)
{
    return QTest::toString(QStringLiteral("numbers (%1), photos (%2), paths (%3)")
                               .arg(state.numbers.join(QLatin1Char(',')), state.photoNames.join(QLatin1Char(',')),
                                    state.photoPaths.join(QLatin1Char(','))));
}

} // namespace

// Windows of the list and project management after a failure: the error box is shown, nothing
// is half-written, and the window goes on working once the cause is gone.
class TestManageFailures final : public QObject
{
    Q_OBJECT

    // Runs one of the list's editing actions the way the operator does it. `failure`, when
    // given, is the text of the error box the action is to end with, after its own boxes.
    static void perform(ListFixture& f, const QString& action, const QString& photos, const QString& failure = {})
    {
        // A reference, so each expectation goes into the fixture's one prompter.
        ScriptedPrompter& prompter = f.prompter();
        // Queues the error box only when a failure text is given, so the second run of an action
        // after the fault is lifted must show no error box at all.
        const auto expectFailure = [&] {
            if (!failure.isEmpty())
                prompter.expectError(failure);
        };
        // Each branch queues its own confirmation or path answer before expectFailure, because the
        // error box can only come after the boxes the action shows first.
        if (action == QLatin1String("paste")) {
            // Three lines give three new rows, so a failingPost of 2 refuses the paste halfway
            // through.
            ListFixture::setClipboard(QStringLiteral("X1\r\nX2\r\nX3"));
            prompter.expect(QStringLiteral("0082"), Answer::Yes);
            expectFailure();
            f.click("btnpaster");
        } else if (action == QLatin1String("cell")) {
            // What the grid's editor hands over when it closes.
            expectFailure();
            // Writes to the model directly, skipping the editor widget, with the value a closing
            // editor would commit on row 1.
            auto* grid = f.widget<QTableView>("cgpsn");
            grid->model()->setData(grid->model()->index(1, PersonGridModel::Number), QStringLiteral("X9"));
        } else if (action == QLatin1String("changePhoto")) {
            f.focusPerson(1);
            prompter.answerPath(photos + QStringLiteral("face.png"));
            expectFailure();
            // Triggering the action runs the same path as the menu entry, against the person
            // focused just before.
            f.widget<QAction>("at_piccge")->trigger();
        } else if (action == QLatin1String("plusButton")) {
            prompter.answerPath(photos + QStringLiteral("face.png"));
            expectFailure();
            // The grid's + button is reached by emitting its signal for row 1 and the ChangePhoto
            // column, the way the view reports a button press.
            emit f.widget<ListGridView>("cgpsn")->buttonClicked(1, PersonGridModel::ChangePhoto);
        } else if (action == QLatin1String("removePhoto")) {
            f.focusPerson(2);
            prompter.expect(QStringLiteral("0084"), Answer::Yes);
            expectFailure();
            f.widget<QAction>("at_picdel")->trigger();
        } else if (action == QLatin1String("photoNumber")) {
            f.focusPerson(1);
            // The chosen file's name, P7, is what this action turns into the person's number.
            prompter.answerPath(photos + QStringLiteral("P7.png"));
            expectFailure();
            f.widget<QAction>("at_leadnum")->trigger();
        } else if (action == QLatin1String("photoFolder")) {
            // The folder holds four pictures, so importing it posts more than one row and a
            // failingPost of 2 lets the first photo through before the refusal.
            prompter.answerPath(photos);
            prompter.expect(QStringLiteral("0081"), Answer::Yes);
            expectFailure();
            f.click("BitBtn2");
        } else {
            // QFAIL returns from perform, so an unknown action name stops the test at the caller's
            // next check.
            QFAIL("unknown action");
        }
    }

private slots:
    // ---------------------------------------------------------------- list: Save

    void failedSaveStoresNothingAndKeepsTheChanges_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        // When true, the save is reached by closing the dialog and answering Yes to box 0080, not
        // by the OK button.
        QTest::addColumn<bool>("closing");
        QTest::newRow("new persons refused, after the removal went through") << "insert" << "cj_person" << false;
        QTest::newRow("a removed person refused") << "delete" << "cj_person" << false;
        QTest::newRow("the project total refused") << "update" << "cj_item" << false;
        QTest::newRow("closing with Yes, new persons refused") << "insert" << "cj_person" << true;
    }
    void failedSaveStoresNothingAndKeepsTheChanges()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        QFETCH(bool, closing);
        ListFixture f;
        const QStringList before = f.stored();
        const int totalBefore = f.storedPersonTotal();
        ListFixture::setClipboard(QStringLiteral("N1\r\nN2"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        f.focusPerson(0);
        f.prompter().expect(QStringLiteral("0085"), Answer::Yes);
        // Removes the focused first person, which the later expected lists show to be 0001, so a
        // save carries inserts and a delete together.
        f.click("btndel");
        // The view with both pending changes, which must survive the failed save exactly.
        const QStringList pending = f.shown();

        f.failOn(event, table);
        if (closing)
            f.prompter().expect(QStringLiteral("0080"), Answer::Yes);
        // Queued after 0080 because the save, and so its failure, runs only once the close prompt
        // is answered.
        f.prompter().expectError(QStringLiteral("injected failure"));
        if (closing)
            f.dialog().close();
        else
            f.click("btnok");
        // Even when closing was asked for, a failed save keeps the dialog open so the pending
        // edits are not lost.
        QVERIFY(f.dialog().isVisible());
        QCOMPARE(f.stored(), before);
        QCOMPARE(f.storedPersonTotal(), totalBefore);
        // The project row in memory says what the database says.
        QCOMPARE(f.data().qy_cj_item->asInt(QStringLiteral("lt_sumpsn")), totalBefore);
        QCOMPARE(f.shown(), pending);
        QVERIFY(f.data().qy_person->hasPendingChanges());
        QVERIFY(!f.dialog().anythingSaved());

        // Once the database takes it again, the same changes are saved.
        f.lift();
        f.click("btnok");
        QStringList expected = before;
        // The expected list is rebuilt the way the save should leave it, e.g. a stored 0001,0002
        // becomes 0002,N1,N2 after sorting.
        expected.removeOne(QStringLiteral("0001"));
        expected << QStringLiteral("N1") << QStringLiteral("N2");
        expected.sort();
        QCOMPARE(f.stored(), expected);
        QCOMPARE(f.storedPersonTotal(), expected.size());
        QCOMPARE(f.data().qy_cj_item->asInt(QStringLiteral("lt_sumpsn")), expected.size());
        QVERIFY(!f.data().qy_person->hasPendingChanges());
        QVERIFY(f.dialog().anythingSaved());
    }

    // Every statement of one save fails in turn: pasted, removed and renumbered persons and the
    // project's total are stored together or not at all, and the changes wait for the next try.
    void everyWriteOfASaveCanFail()
    {
        ListFixture f;
        const QStringList before = f.stored();
        ListFixture::setClipboard(QStringLiteral("N1\r\nN2\r\nN3"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        f.focusPerson(0);
        f.prompter().expect(QStringLiteral("0085"), Answer::Yes);
        f.click("btndel");
        const QStringList pending = f.shown();
        const int totalBefore = f.storedPersonTotal();
        // WriteFaults hooks the same database the dialog writes through, so each statement of the
        // save can be made to fail on its own.
        WriteFaults faults(f.data().database());
        // sweepWriteFaults repeats the first lambda with a failure on each write in turn, runs the
        // second after each failure, and returns how many writes it failed.
        const int failures = sweepWriteFaults(
            faults, f.data().database(),
            [&] {
                // Each attempt queues an error box, since any attempt may be the one that fails.
                f.prompter().expectError();
                f.click("btnok");
            },
            [&](int, const QString&) {
                // After every failed write the last box must be the error, and the view, pending
                // changes and project total must all be as they were before the save.
                QCOMPARE(f.prompter().last()->what, QStringLiteral("error"));
                QVERIFY(f.dialog().isVisible());
                QCOMPARE(f.shown(), pending);
                QVERIFY(f.data().qy_person->hasPendingChanges());
                QCOMPARE(f.data().qy_cj_item->asInt(QStringLiteral("lt_sumpsn")), totalBefore);
            });
        // The final attempt, which goes through, leaves its one queued error box unused.
        QCOMPARE(f.prompter().dropExpected(), 1);
        // At least five writes were failed in turn, so the sweep covered the inserts, the delete
        // and the total rather than stopping early.
        QVERIFY(failures >= 5);
        QVERIFY(!f.data().qy_person->hasPendingChanges());
        QStringList expected = before;
        expected.removeOne(QStringLiteral("0001"));
        expected << QStringLiteral("N1") << QStringLiteral("N2") << QStringLiteral("N3");
        expected.sort();
        QCOMPARE(f.stored(), expected);
        QCOMPARE(f.storedPersonTotal(), expected.size());
    }

    // ---------------------------------------------------------------- list: edits and photos

    void refusedEditLeavesTheListAsItWas_data()
    {
        QTest::addColumn<QString>("action");
        // Lets a multi-row action fail partway, e.g. 2 for the paste refuses X2 after X1 was
        // posted.
        QTest::addColumn<int>("failingPost"); // the row the dataset refuses, counted from 1
        QTest::newRow("paste numbers, the second row refused") << "paste" << 2;
        QTest::newRow("a number typed into a cell") << "cell" << 1;
        QTest::newRow("change a photo") << "changePhoto" << 1;
        QTest::newRow("change a photo with the grid's + button") << "plusButton" << 1;
        QTest::newRow("remove a photo") << "removePhoto" << 1;
        QTest::newRow("a picture becomes the number") << "photoNumber" << 1;
        QTest::newRow("import a photo folder, the second photo refused") << "photoFolder" << 2;
    }
    void refusedEditLeavesTheListAsItWas()
    {
        QFETCH(QString, action);
        QFETCH(int, failingPost);
        // Gives person 0003 a stored photo, so removing a photo and the preview have something to
        // act on.
        ListFixture f([](TFdata& data) {
            data.exec(QStringLiteral("update cj_person set pn_photoname='old.png', pn_photopath='\\number\\' "
                                     "where pn_num='0003'"));
        });
        const QString photos = f.projectFolder() + QStringLiteral("number/");
        QDir().mkpath(photos);
        // Writes real 8x8 images, so the photo actions load valid files.
        for (const char* name : {"old.png", "face.png", "P7.png", "P8.png"})
            QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(photos + QString::fromLatin1(name)));
        f.selectGroup(0);
        // Photo removal needs a person that has a photo, so it focuses a different row from the
        // other actions.
        f.focusPerson(action == QLatin1String("removePhoto") ? 2 : 1);
        auto* preview = f.widget<PictureLabel>("img_jp");
        const bool previewBefore = preview->hasPicture();
        const ListState before = listState(f);

        // The persons' event rule refuses a row, as a failing dataset does.
        Dataset& persons = *f.data().qy_person;
        // The original rule is kept, both to run after the counter and to be put back later.
        const auto rule = persons.beforePost;
        int posts = 0;
        // Counts every post and throws on the failingPost-th one; any earlier posts in the same
        // action must still be undone.
        persons.beforePost = [&posts, rule, failingPost](Dataset& d) {
            if (++posts == failingPost)
                throw DbError(QStringLiteral("injected failure"));
            if (rule)
                rule(d);
        };
        perform(f, action, photos, QStringLiteral("injected failure"));
        QCOMPARE(listState(f), before);
        // Browse means no half-finished edit was left open on the dataset after the throw.
        QCOMPARE(persons.state(), Dataset::State::Browse);
        QVERIFY(!persons.hasPendingChanges());
        QCOMPARE(preview->hasPicture(), previewBefore);
        QVERIFY(f.dialog().isVisible());

        // The same action works once the rows are taken again.
        persons.beforePost = rule;
        perform(f, action, photos);
        QVERIFY(listState(f) != before);
        QVERIFY(persons.hasPendingChanges());
        // Save returns true once the rows are accepted, which shows the retried edits are
        // storable.
        QVERIFY(f.dialog().Save());
    }

    // ---------------------------------------------------------------- list: groups

    void refusedGroupWriteKeepsTheGroups_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("event");
        // The group count expected once the database accepts the write.
        QTest::addColumn<int>("countAfter"); // once the database takes it
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("new group") << "btnteamnew" << "insert" << 4 << "04" << QStringLiteral("改名組");
        QTest::newRow("renamed group") << "btnteamedt" << "update" << 3 << "01" << QStringLiteral("改名組");
        QTest::newRow("deleted group") << "btnteamdel" << "delete" << 2 << "03" << QString();
    }
    void refusedGroupWriteKeepsTheGroups()
    {
        QFETCH(QString, button);
        QFETCH(QString, event);
        QFETCH(int, countAfter);
        QFETCH(QString, code);
        QFETCH(QString, nameAfter);
        // Adds a third group with index 03 so that deleting it does not touch the groups the other
        // rows use.
        ListFixture f([](TFdata& data) {
            data.exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,?,'03')"),
                      {data.currentProject, QStringLiteral("空組")});
        });
        const bool deleting = button == QLatin1String("btnteamdel");
        // Deleting acts on the added group at row 2, and the other buttons act on the first group.
        const int row = deleting ? 2 : 0;
        const auto press = [&](const QString& failure) {
            f.selectGroup(row);
            if (deleting)
                f.prompter().expect(QStringLiteral("0107"), Answer::Yes);
            else
                f.prompter().answerInput(QStringLiteral("改名組"));
            if (!failure.isEmpty())
                f.prompter().expectError(failure);
            // click takes a C string, so the button's object name is converted to Latin-1 first.
            f.click(button.toLatin1().constData());
        };
        const QStringList namesBefore = {f.storedGroupName(QStringLiteral("01")),
                                         f.storedGroupName(QStringLiteral("02")),
                                         f.storedGroupName(QStringLiteral("03"))};

        f.failOn(event, QStringLiteral("cj_psnteam"));
        press(QStringLiteral("injected failure"));
        // The stored groups must be unchanged in count and in every name after the refused write.
        QCOMPARE(f.storedGroupCount(), 3);
        QCOMPARE((QStringList{f.storedGroupName(QStringLiteral("01")), f.storedGroupName(QStringLiteral("02")),
                              f.storedGroupName(QStringLiteral("03"))}),
                 namesBefore);
        // The list holds what the database holds, with nothing pending to go in later.
        Dataset& groups = *f.data().qy_psnteam;
        QCOMPARE(groups.recordCount(), 3);
        QVERIFY(!groups.hasPendingChanges());
        QCOMPARE(groups.valueAt(0, QStringLiteral("ct_team")).toString(), namesBefore.at(0));
        QVERIFY(!f.dialog().anythingSaved());
        // The person view follows the selected group.
        QCOMPARE(f.shown(), f.stored(f.dialog().selectedGroupCode()));

        f.lift();
        press({});
        QVERIFY(f.dialog().anythingSaved());
        QCOMPARE(f.storedGroupCount(), countAfter);
        // For the deleted group the stored name of code 03 is expected to be empty.
        QCOMPARE(f.storedGroupName(code), nameAfter);
    }

    // ---------------------------------------------------------------- project management

    void refusedProjectMarkChangesNothing()
    {
        TestFolder folder(false);
        TFdata& data = folder.createData();
        FixtureProject project;
        project.install(data);
        // A second project with its flag cleared, so setting the flag makes a visible change.
        data.exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_currflag) values('2001002','Second',0)"));
        TFitemmana dialog(data, folder.prompter());
        dialog.show();
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cgdtvitem"));
        const auto flagOf = [&](const QString& id) {
            return data.scalar(QStringLiteral("select lt_currflag from cj_item where lt_file=?"), {id}).toBool();
        };
        // Newest first: 2001002 is the first row.
        dialog.selectRow(0);
        injectFailure(data, QStringLiteral("update"), QStringLiteral("cj_item"));
        folder.prompter().expectError(QStringLiteral("injected failure"));
        dialog.findChild<QAbstractButton*>(QStringLiteral("btnflagset"))->click();
        // The refused update leaves the flag unset both in the database and in the dataset's row.
        QVERIFY(!flagOf(QStringLiteral("2001002")));
        QVERIFY(!data.qy_itemmana->hasPendingChanges());
        QVERIFY(!data.qy_itemmana->valueAt(0, QStringLiteral("lt_currflag")).toBool());
        QVERIFY(dialog.isVisible());
        // The selection stays on the row the operator chose.
        QCOMPARE(grid->currentIndex().row(), 0);

        liftFailure(data);
        dialog.findChild<QAbstractButton*>(QStringLiteral("btnflagset"))->click();
        QVERIFY(flagOf(QStringLiteral("2001002")));
    }

    void refusedPropertiesKeepTheStoredRow()
    {
        TestFolder folder(false);
        TFdata& data = folder.createData();
        FixtureProject project;
        project.install(data);
        // Opens the project row so that the in-memory name can be compared with the stored one.
        data.qy_cj_item->open(Statements::project, {project.id});
        data.drawRight = true;
        QWidget window;
        ProjectActions actions(data, folder.prompter(), &window);
        ProjectStore::ProjectFields fields;
        fields.name = QStringLiteral("Renamed");
        fields.title = QStringLiteral("New title");
        fields.mode = QStringLiteral("1");
        fields.sort = QStringLiteral("2");
        // Fills the properties panel as if the operator had typed these values for this project.
        actions.panel()->prepareProperties(project.id, fields);
        const auto storedName = [&] {
            return data.scalar(QStringLiteral("select lt_name from cj_item where lt_file=?"), {project.id}).toString();
        };

        injectFailure(data, QStringLiteral("update"), QStringLiteral("cj_item"));
        folder.prompter().expectError(QStringLiteral("injected failure"));
        // Emitting okClicked stands for pressing OK in the panel, which runs the refused update.
        emit actions.panel()->okClicked();
        QCOMPARE(storedName(), project.name);
        QCOMPARE(data.qy_cj_item->asString(QStringLiteral("lt_name")), project.name);
        // Nothing is left pending that could write the new name later.
        QVERIFY(!data.qy_cj_item->hasPendingChanges());

        liftFailure(data);
        // Once the update is accepted, btnokClick reports success and the stored name becomes
        // Renamed.
        QVERIFY(actions.btnokClick());
        QCOMPARE(storedName(), QStringLiteral("Renamed"));
    }
};

// QTEST_MAIN sets up a full application object, which these widget tests need.
QTEST_MAIN(TestManageFailures)
#include "test_managefailures.moc"
