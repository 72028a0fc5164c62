/*
 * Tests the Dataset record set and its DatasetModel against a test database that each test gets
 * fresh. init builds a TestFolder, reads the project from cj_item and opens the group and person
 * sets for it, and cleanup drops the folder so no test sees another's changes. Edits, appends and
 * removes stay in the local set until applyUpdates sends them as one batch, and cancelUpdates
 * discards them. Other tests cover length rules on sent texts, the filter language on database and
 * in-memory sets, values that appending fills in, and how the model follows the set's rows,
 * columns and display formats.
 */
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// The local record set: what stays local, what reaches the database, and the event rules.
class TestDataset : public QObject
{
    Q_OBJECT

private:
    // Owns the test folder and its database for one test; resetting it in cleanup discards
    // everything the test wrote.
    std::unique_ptr<TestFolder> m_folder;
    // Points into m_folder, so it is valid only between init and cleanup.
    TFdata* m_data = nullptr;
    // The project key read from cj_item in init; the person and group sets are opened for it, and
    // checks compare pn_file against it.
    QString m_project;

    // Runs a scalar query straight on the database, bypassing the local set, so it shows only what
    // a batch has really stored.
    int countIn(const QString& sql, const QVariantList& binds = {})
    {
        return m_data->scalar(sql, binds).toInt();
    }

private slots:
    void init()
    {
        // The false argument is passed through to TestFolder unchanged.
        m_folder = std::make_unique<TestFolder>(false);
        m_data = &m_folder->createData();
        QVERIFY(m_data->isConnected());
        // Takes the project from cj_item, which must hold one row here; the person and group
        // queries below are bound to it.
        m_project = m_data->scalar(QStringLiteral("select lt_file from cj_item")).toString();
        // Set before the sets are opened so rules that fill project columns on append use this
        // project.
        m_data->currentProject = m_project;
        m_data->qy_psnteam->open(QStringLiteral("select * from cj_psnteam where ct_file=? order by ct_index"),
                                 {m_project});
        m_data->qy_person->open(QStringLiteral("select * from cj_person where pn_file=? order by pn_num"), {m_project});
    }
    void cleanup() { m_folder.reset(); }

    void postStaysLocalUntilBatch()
    {
        // Both posts below stay in the local set: after two posts the database count still equals
        // before.
        Dataset& person = *m_data->qy_person;
        const int before = countIn(QStringLiteral("select count(*) from cj_person"));
        person.append();
        person.setValue(QStringLiteral("pn_num"), QStringLiteral("X-1"));
        person.post();
        QVERIFY(person.locate(QStringLiteral("pn_num"), QStringLiteral("X-1")));
        // Edits the first stored row, so the batch holds both an insert and an update.
        person.first();
        person.setValue(QStringLiteral("pn_tel"), QStringLiteral("555"));
        person.post();
        QCOMPARE(countIn(QStringLiteral("select count(*) from cj_person")), before);
        QVERIFY(person.hasPendingChanges());

        // Sends the insert and the update together and clears the pending list; the count rises by
        // exactly one and one row carries pn_tel 555.
        person.applyUpdates();
        QVERIFY(!person.hasPendingChanges());
        QCOMPARE(countIn(QStringLiteral("select count(*) from cj_person")), before + 1);
        QCOMPARE(countIn(QStringLiteral("select count(*) from cj_person where pn_tel='555'")), 1);
    }

    // Makes one update, one delete and one insert, then checks that cancelUpdates brings the row
    // count, the first row's pn_num and the absence of the new row back as before.
    void cancelUpdatesRevertsEveryKindOfChange()
    {
        Dataset& person = *m_data->qy_person;
        const int rows = person.recordCount();
        const QString firstNum = person.asString(QStringLiteral("pn_num"));
        person.setValue(QStringLiteral("pn_num"), QStringLiteral("changed"));
        person.post();
        person.last();
        // Removes the last row, so the count would be rows minus one plus one without the cancel;
        // only the value check shows the delete was undone.
        person.remove();
        person.append();
        person.setValue(QStringLiteral("pn_num"), QStringLiteral("new"));
        person.post();

        person.cancelUpdates();
        QCOMPARE(person.recordCount(), rows);
        QVERIFY(!person.hasPendingChanges());
        person.first();
        QCOMPARE(person.asString(QStringLiteral("pn_num")), firstNum);
        QVERIFY(!person.locate(QStringLiteral("pn_num"), QStringLiteral("new")));
    }

    void deleteReachesDatabaseOnlyWithBatch()
    {
        Dataset& person = *m_data->qy_person;
        // Row 0007 is assumed present in the test data; locate also makes it current for remove.
        QVERIFY(person.locate(QStringLiteral("pn_num"), QStringLiteral("0007")));
        person.remove();
        // The row is gone from the set but still counted once in the database until the batch
        // runs.
        QCOMPARE(countIn(QStringLiteral("select count(*) from cj_person where pn_num='0007'")), 1);
        person.applyUpdates();
        QCOMPARE(countIn(QStringLiteral("select count(*) from cj_person where pn_num='0007'")), 0);
    }

    // A batch with one valid insert and one that breaks the unique key must fail as a whole.
    void failedBatchKeepsPendingChangesAndDatabase()
    {
        Dataset& person = *m_data->qy_person;
        person.append();
        person.setValue(QStringLiteral("pn_num"), QStringLiteral("dup-ok"));
        person.post();
        person.append();
        person.setValue(QStringLiteral("pn_num"), QStringLiteral("0001")); // already stored: unique key
        person.post();
        // The duplicate makes the batch throw DbError; afterwards the valid row is neither stored
        // nor dropped from the pending changes.
        QVERIFY_THROWS_EXCEPTION(DbError, person.applyUpdates());
        QVERIFY(person.hasPendingChanges());
        QCOMPARE(countIn(QStringLiteral("select count(*) from cj_person where pn_num='dup-ok'")), 0);
    }

    // Texts longer than their column: free texts are cut, keys, numbers and paths refused, all
    // counted in characters.
    void overLongTexts_data()
    {
        // One row per case: which set, whether to append or edit, the field, the value tried and
        // the value expected in the database.
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<bool>("append"); // a new row, or an edit of the first one
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored"); // empty: refused

        // A surrogate pair counts as one character for the limit but two UTF-16 units, so eleven
        // of them (22 units) still fit a 20-character key.
        const QString pair = QStringLiteral("\U0001F600"); // one character, two UTF-16 units
        // Twenty copies of one character that takes a single UTF-16 unit, exactly filling a
        // 20-character column.
        const QString cjk20 = QString(20, QChar(0x734E));
        // pn_num takes 20 characters: 20 nines are stored, 21 are refused on insert and on edit
        // alike.
        QTest::newRow("number at its limit") << "qy_person" << true << "pn_num" << QString(20, u'9') << QString(20, u'9');
        QTest::newRow("number too long") << "qy_person" << true << "pn_num" << QString(21, u'9') << "";
        QTest::newRow("edited number too long") << "qy_person" << false << "pn_num" << QString(21, u'9') << "";
        QTest::newRow("number of 11 wide characters") << "qy_person" << true << "pn_num" << pair.repeated(11)
                                                      << pair.repeated(11);
        QTest::newRow("phone too long") << "qy_person" << false << "pn_tel" << QString(21, u'5') << "";
        // Paths are refused, not cut: 201 characters fail the batch.
        QTest::newRow("photo path too long") << "qy_person" << true << "pn_photopath" << QString(201, u'p') << "";
        // A free-text remark of 25 characters is stored cut to its first 20.
        QTest::newRow("remark cut") << "qy_person" << true << "pn_remark" << QString(25, u'r') << QString(20, u'r');
        QTest::newRow("Chinese remark at its limit") << "qy_person" << false << "pn_remark" << cjk20 << cjk20;
        QTest::newRow("Chinese remark cut") << "qy_person" << false << "pn_remark" << cjk20 + QStringLiteral("多")
                                            << cjk20;
        // 19 letters plus two pairs is 21 characters; cutting to 20 keeps one whole pair rather
        // than splitting the second.
        QTest::newRow("cut keeps a pair whole") << "qy_person" << true << "pn_remark"
                                                << QString(19, u'r') + pair + pair << QString(19, u'r') + pair;
        QTest::newRow("group name cut") << "qy_psnteam" << false << "ct_team" << QString(30, u'g') << QString(20, u'g');
        // A seven-character group code is over its limit, and keys are refused rather than cut.
        QTest::newRow("group code too long") << "qy_psnteam" << true << "ct_index" << QStringLiteral("0000001") << "";
    }
    void overLongTexts()
    {
        QFETCH(QString, dataset);
        QFETCH(bool, append);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        // Finds the set among m_data's children by object name, so each dataset string must match
        // a child's object name.
        Dataset& set = *m_data->findChild<Dataset*>(dataset);
        // Read before editing so the check below queries the table the set writes to.
        const QString table = set.updateTable();
        if (append) {
            set.append();
            // A key of its own, unless the key is what is tried.
            set.setValue(dataset == QLatin1String("qy_person") ? QStringLiteral("pn_num") : QStringLiteral("ct_index"),
                         QStringLiteral("N1"));
        } else {
            set.first();
        }
        set.setValue(field, value);
        set.post();
        const QString sql = QStringLiteral("select count(*) from %1 where %2=?").arg(table, field);
        // An empty expected value means the batch must fail with a message naming the field and
        // its limit.
        if (stored.isEmpty()) {
            try {
                set.applyUpdates();
                QFAIL("an over-long value was stored");
            } catch (const DbError& e) {
                QVERIFY2(e.message().contains(field) && e.message().contains(QStringLiteral("at most")),
                         qPrintable(e.message()));
            }
            // A refused batch keeps the local value and the pending change, and nothing with that
            // value reaches the table.
            QVERIFY(set.hasPendingChanges());
            QCOMPARE(set.asString(field), value);
            QCOMPARE(countIn(sql, {value}), 0);
        } else {
            set.applyUpdates();
            // After a cut the local set holds the cut value, matching the one stored row.
            QCOMPARE(set.asString(field), stored); // the local set holds what was stored
            QCOMPARE(countIn(sql, {stored}), 1);
        }
    }

    // Only what a batch sends is measured: a long value stored before stays as it is when
    // another column of its row changes.
    void storedLongValuesPassUntouched()
    {
        // Only a backend that keeps over-long text can hold the 25-character key and 30-character
        // remark inserted below.
        if (TestFolder::onServer())
            QSKIP("the server stores no text longer than its column");
        // 25 characters is over the 20-character pn_num limit enforced on sent values.
        const QString longNumber(25, u'7');
        m_data->exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_remark) values(?,'01',?,?)"),
                     {m_project, longNumber, QString(30, u'r')});
        Dataset& person = *m_data->qy_person;
        // Reopened so the set holds the row inserted directly into the database.
        person.open(QStringLiteral("select * from cj_person where pn_file=? order by pn_num"), {m_project});
        QVERIFY(person.locate(QStringLiteral("pn_num"), longNumber));
        person.setValue(QStringLiteral("pn_tel"), QStringLiteral("555"));
        // Only pn_tel changed, so the over-long key and remark are not measured and the update
        // succeeds, leaving the remark at 30 characters.
        person.applyUpdates();
        QCOMPARE(countIn(QStringLiteral("select count(*) from cj_person where pn_num=? and pn_tel='555' and "
                                        "length(pn_remark)=30"),
                         {longNumber}),
                 1);
    }

    // With the test data, group 01 has 150 people, group 02 has 50 with keys starting G0, and the
    // whole project has 200.
    void filterThenLocate_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("visible");
        QTest::addColumn<QString>("locateValue");
        QTest::addColumn<bool>("found");
        QTest::newRow("group 02 only") << "pn_team='02'" << 50 << "G001" << true;
        // 0001 belongs to group 01, so locate under a group-02 filter finds nothing.
        QTest::newRow("group 02 hides group 01") << "pn_team='02'" << 50 << "0001" << false;
        QTest::newRow("eligible of group 01") << "pn_team='01' and pn_lock=''" << 150 << "0150" << true;
        QTest::newRow("like prefix") << "pn_num like 'G0%'" << 50 << "G050" << true;
        QTest::newRow("no filter") << "" << 200 << "0001" << true;
    }
    void filterThenLocate()
    {
        QFETCH(QString, filter);
        QFETCH(int, visible);
        QFETCH(QString, locateValue);
        QFETCH(bool, found);
        Dataset& person = *m_data->qy_person;
        person.setFilter(filter);
        QCOMPARE(person.recordCount(), visible);
        // locate searches only the rows the filter shows, and on success makes the found row
        // current.
        QCOMPARE(person.locate(QStringLiteral("pn_num"), locateValue), found);
        if (found)
            QCOMPARE(person.asString(QStringLiteral("pn_num")), locateValue);
    }

    // Each row names a set, a column and the value appending must put there before anything is set
    // by hand.
    void eventRulesFillGeneratedColumns_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("prize project") << "qy_jianpin" << "jx_file" << QVariant(QStringLiteral("P"));
        QTest::newRow("prize qty") << "qy_jianpin" << "jx_qty" << QVariant(1);
        QTest::newRow("prize per") << "qy_jianpin" << "jx_per" << QVariant(1);
        QTest::newRow("prize count") << "qy_jianpin" << "jx_count" << QVariant(1);
        QTest::newRow("prize next draw") << "qy_jianpin" << "jx_lvltm" << QVariant(1);
        QTest::newRow("prize drawn") << "qy_jianpin" << "jx_lvlwin" << QVariant(0);
        QTest::newRow("prize font") << "qy_jianpin" << "jx_fontsize" << QVariant(0);
        QTest::newRow("prize all groups") << "qy_jianpin" << "jx_md" << QVariant(QStringLiteral("00"));
        QTest::newRow("prize unlocked") << "qy_jianpin" << "jx_lock" << QVariant(QString());
        // The user name set below has 26 letters; the creator column keeps its first 20.
        QTest::newRow("project creator cut to 20") << "qy_itemmana" << "lt_createname"
                                                   << QVariant(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        QTest::newRow("project subtitle shown") << "qy_itemmana" << "lt_subckb2" << QVariant(true);
        QTest::newRow("group project") << "qy_psnteam" << "ct_file" << QVariant(QStringLiteral("P"));
        QTest::newRow("winner project") << "qy_win_rut" << "jw_file" << QVariant(QStringLiteral("P"));
        QTest::newRow("winner valid") << "qy_win_rut" << "jw_invalid" << QVariant(QString());
        // With lt_run_count set to 3 below, a new winner gets draw number 4.
        QTest::newRow("winner draw number") << "qy_win_rut" << "jw_idxtime" << QVariant(4);
    }
    void eventRulesFillGeneratedColumns()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // Project P and the long user name are set before appending so the filled values can be
        // recognised.
        m_data->currentProject = QStringLiteral("P");
        m_data->setUserName(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        m_data->exec(QStringLiteral("update cj_item set lt_run_count=3"));
        // Reopened after the update so rules reading the project row see lt_run_count 3.
        m_data->qy_cj_item->open(QStringLiteral("select * from cj_item"));
        Dataset* set = m_data->findChild<Dataset*>(dataset);
        QVERIFY(set);
        // An always-false condition opens the table's columns with no rows, so the appended row
        // holds only filled values.
        set->open(QStringLiteral("select * from %1 where 1=0").arg(set->updateTable()));
        set->append();
        const QVariant value = set->value(field);
        // Booleans compare as bool; other expected values are compared as text, so an int 1
        // matches a stored 1 of any number type.
        if (expected.typeId() == QMetaType::Bool)
            QCOMPARE(value.toBool(), expected.toBool());
        else
            QCOMPARE(value.toString(), expected.toString());
    }

    void personBeforePostTakesTheSelectedGroup()
    {
        // Selecting group 02 in the group set is what the person set's post reads for a new row.
        m_data->qy_psnteam->locate(QStringLiteral("ct_index"), QStringLiteral("02"));
        Dataset& person = *m_data->qy_person;
        person.append();
        person.setValue(QStringLiteral("pn_num"), QStringLiteral("N1"));
        person.setValue(QStringLiteral("pn_lock"), QStringLiteral("Y"));
        // On post of a new row the set takes the selected group and current project and clears the
        // pn_lock set by hand.
        person.post();
        QCOMPARE(person.asString(QStringLiteral("pn_team")), QStringLiteral("02"));
        QCOMPARE(person.asString(QStringLiteral("pn_file")), m_project);
        QCOMPARE(person.asString(QStringLiteral("pn_lock")), QString());
        // Editing an existing participant does not move it to the selected group.
        person.locate(QStringLiteral("pn_num"), QStringLiteral("0001"));
        person.setValue(QStringLiteral("pn_tel"), QStringLiteral("1"));
        person.post();
        QCOMPARE(person.asString(QStringLiteral("pn_team")), QStringLiteral("01"));
    }

    void winnersOfOneStopShareTheDrawNumber()
    {
        // The project row must be open for the winner rules to read the draw count from it.
        m_data->qy_cj_item->open(QStringLiteral("select * from cj_item where lt_file=?"), {m_project});
        Dataset& win = *m_data->qy_win_rut;
        win.open(QStringLiteral("select * from win_rut where jw_file=? order by jw_idxtime,jw_idxsort"), {m_project});
        for (const char* num : {"0001", "0002"}) {
            win.append();
            win.setValue(QStringLiteral("jw_num"), QString::fromLatin1(num));
            win.post();
        }
        // Both winners are sent in one batch.
        win.applyUpdates();
        // Both rows share draw number 1, while jw_idxsort counts 1, 2 in the order they were
        // appended.
        QSqlQuery q = m_data->exec(QStringLiteral("select jw_idxtime, jw_idxsort from win_rut order by jw_idxsort"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 1);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 2);
    }

    void modelShowsLabelsAndFollowsTheDataset()
    {
        Dataset& person = *m_data->qy_person;
        // The tester checks the model's structure as it changes and reports breaks as test
        // failures.
        DatasetModel model(&person);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int col = model.columnOf(QStringLiteral("pn_num"));
        // The header shows a label for the field rather than its name.
        QCOMPARE(model.headerData(col, Qt::Horizontal).toString(), QStringLiteral("號碼"));
        QCOMPARE(model.rowCount(), 200);
        person.setFilter(QStringLiteral("pn_team='02'"));
        // Filtering the set alone shrinks the model from 200 to 50 rows.
        QCOMPARE(model.rowCount(), 50);
        // Writing through the model edits the set's current row and leaves the change pending, not
        // stored.
        QVERIFY(model.setData(model.index(0, col), QStringLiteral("edited")));
        QCOMPARE(person.asString(QStringLiteral("pn_num")), QStringLiteral("edited"));
        QVERIFY(person.hasPendingChanges());
    }

    // The filter forms on a small in-memory set, with NULLs, blanks, numbers stored as text
    // and a field the set does not have.
    void filterForms_data()
    {
        QTest::addColumn<QString>("filter");
        // Expected ids of the shown rows in order, space-separated; empty means none.
        QTest::addColumn<QString>("shown"); // ids of the rows shown
        QTest::newRow("text equal") << "code='01'" << "1 2 3";
        // NULL counts as unequal to a text, so row 6 with no code passes code<>'01'.
        QTest::newRow("text not equal takes NULL") << "code<>'01'" << "4 5 6";
        // Blank matches NULL, empty and all-space text: rows 1, 2, 3 and 6.
        QTest::newRow("blank takes NULL and spaces") << "lock=''" << "1 2 3 6";
        QTest::newRow("not blank") << "lock<>''" << "4 5";
        QTest::newRow("equality minds case") << "lock='Y'" << "4";
        // n=3 matches the int 3, the double 3.0 and the text "3"; NULL and "abc" fall to n<>3.
        QTest::newRow("number against numbers and text") << "n=3" << "1 2 3";
        QTest::newRow("number not equal takes NULL and words") << "n<>3" << "4 5 6";
        QTest::newRow("like ignores case") << "code like 'a%'" << "5";
        QTest::newRow("like one character") << "code like '0_'" << "1 2 3 4";
        QTest::newRow("like never takes NULL") << "code like '%' and lock<>''" << "4 5";
        QTest::newRow("terms joined") << "code='01' and lock='' and n=3" << "1 2 3";
        QTest::newRow("field name in capitals") << "CODE='02'" << "4";
        // A field the set lacks reads as NULL, which counts as blank and equals no real value.
        QTest::newRow("unknown field is NULL: blank") << "missing=''" << "1 2 3 4 5 6";
        QTest::newRow("unknown field is NULL: no value") << "missing='x'" << "";
    }
    void filterForms()
    {
        QFETCH(QString, filter);
        QFETCH(QString, shown);
        // An in-memory set needs no database; the four names opened below are its columns in
        // order.
        Dataset set(QStringLiteral("forms"));
        set.openInMemory({QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("lock"), QStringLiteral("n")});
        const QVariant null;
        // Row 2 and row 6 hold empty text, row 1 a NULL lock and row 3 a single space, so blank
        // and NULL cases differ.
        const QVariantList rows[] = {
            {1, QStringLiteral("01"), null, 3},
            {2, QStringLiteral("01"), QString(QLatin1String("")), 3.0},
            {3, QStringLiteral("01"), QStringLiteral(" "), QStringLiteral("3")},
            {4, QStringLiteral("02"), QStringLiteral("Y"), null},
            {5, QStringLiteral("A1x"), QStringLiteral("y"), 4},
            {6, null, QString(QLatin1String("")), QStringLiteral("abc")},
        };
        // Lists the first column of each shown row, in order.
        auto ids = [&set] {
            QStringList out;
            for (int i = 0; i < set.recordCount(); ++i)
                out << set.valueAt(i, 0).toString();
            return out.join(QLatin1Char(' '));
        };
        // Rows posted into a filtered set are tested as they come; a new filter tests them all.
        set.setFilter(filter);
        for (const QVariantList& row : rows) {
            set.append();
            // Values go by field name in the column order opened above.
            for (int i = 0; i < row.size(); ++i)
                set.setValue(set.fieldNames().at(i), row.at(i));
            set.post();
        }
        QCOMPARE(ids(), shown);
        // Clearing the filter shows all six rows, so hidden rows were kept, not dropped.
        set.clearFilter();
        QCOMPARE(set.recordCount(), 6);
        // Setting the filter again over rows already present must give the same rows as testing
        // them on post.
        set.setFilter(filter);
        QCOMPARE(ids(), shown);
    }

    // A filter kept while the set changes its columns follows the new layout.
    void filterFollowsANewLayout()
    {
        Dataset set(QStringLiteral("layout"));
        set.openInMemory({QStringLiteral("a"), QStringLiteral("b")});
        set.setFilter(QStringLiteral("b='x'"));
        // The columns now come in the other order; the filter must find b by name, not by its old
        // position.
        set.openInMemory({QStringLiteral("b"), QStringLiteral("a")});
        set.append();
        set.setValue(QStringLiteral("a"), QStringLiteral("x"));
        set.setValue(QStringLiteral("b"), QStringLiteral("y"));
        set.post();
        // The row with b y is hidden even though its second column, now a, holds x.
        QCOMPARE(set.recordCount(), 0);
        set.append();
        set.setValue(QStringLiteral("b"), QStringLiteral("x"));
        set.post();
        QCOMPARE(set.recordCount(), 1);
    }

    // The grid reads each cell by its field, also after the set is read again in another column
    // order, and shows date formats set at any time.
    void modelCellsFollowTheFieldsAndFormats()
    {
        Dataset& person = *m_data->qy_person;
        DatasetModel model(&person);
        // The grid shows only these two fields in this order, whatever the set's own column order.
        model.setColumns({QStringLiteral("pn_num"), QStringLiteral("pn_team")});
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("0001"));
        QCOMPARE(model.data(model.index(0, 1), Qt::EditRole).toString(), QStringLiteral("01"));
        // The reopened set puts pn_team first and pn_num last, but the grid still reads each cell
        // by field name.
        person.open(QStringLiteral("select pn_team, pn_file, pn_num from cj_person where pn_file=? order by pn_num"),
                    {m_project});
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("0001"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("01"));

        Dataset& win = *m_data->qy_win_rut;
        m_data->exec(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_idxsort,jw_createdate) "
                                    "values(?,'0001',1,'2030-05-06 07:08:00')"),
                     {m_project});
        // jw_createdate is the second column here; the model below is built before the format is
        // set.
        win.open(QStringLiteral("select jw_num, jw_createdate from win_rut"));
        DatasetModel winners(&win);
        // The format is set after the model exists and names the field in capitals, yet both the
        // grid and displayText use it.
        win.setDisplayFormat(QStringLiteral("JW_CREATEDATE"), QStringLiteral("dd.MM.yyyy HH:mm"));
        const int column = winners.columnOf(QStringLiteral("jw_createdate"));
        QCOMPARE(winners.data(winners.index(0, column)).toString(), QStringLiteral("06.05.2030 07:08"));
        QCOMPARE(win.displayText(0, QStringLiteral("jw_createdate")), QStringLiteral("06.05.2030 07:08"));
        // A field with no format shows its plain text.
        QCOMPARE(win.displayText(0, QStringLiteral("jw_num")), QStringLiteral("0001"));
    }

    void filterRejectsWhatItCannotParse()
    {
        // A comparison with no value cannot be parsed and throws DbError instead of applying a
        // filter.
        QVERIFY_THROWS_EXCEPTION(DbError, m_data->qy_person->setFilter(QStringLiteral("pn_team = ")));
        // Two quotes inside a quoted text stand for one quote.
        QVERIFY(DatasetFilter::parse(QStringLiteral("ct_team='O''Brien'")).has_value());
        // likeMatch ignores case, so A01 matches a%, but a different first letter does not match.
        QVERIFY(DatasetFilter::likeMatch(QStringLiteral("A01"), QStringLiteral("a%")));
        QVERIFY(!DatasetFilter::likeMatch(QStringLiteral("B01"), QStringLiteral("A%")));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
