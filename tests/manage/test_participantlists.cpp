/*
 * Drives the participant-list dialog through a ListFixture and checks what the operator sees, what
 * the database holds and which prompts were raised. Every test builds its own fixture, sometimes
 * with a setup lambda on TFdata that runs before the fixture is used. Each test then scripts the
 * fixture's prompter with the message codes it expects and the answers to give, clicks widgets by
 * object name, and compares the grid, the stored rows and the prompter's records. The helpers in
 * the anonymous namespace build strings from UTF-8 literals and find or click grid rows by number.
 * Data-driven tests pair a `_data` slot, which declares columns and rows, with a slot of the same
 * name that reads them through QFETCH.
 */
#include "i18n/messagecatalogue.h"
#include "listfixture.h"

#include "data/codepage.h"
#include "data/dataset.h"

#include "checkin/checkinstore.h"
#include "manage/persongridmodel.h"
#include "manage/picturelabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <optional>

using Answer = Prompter::Answer;
// Lets the answer column of groupNamesMustDiffer hold an optional string, so an empty optional and
// an empty string can be told apart as two different answers.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Decodes the literal as UTF-8, so the Chinese names in the test data reach the dialog as the
// characters written here rather than as bytes read one by one.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Keeps the order of the brace list; expected lists built here are compared element by element, so
// their order matters.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Answers the clearing code with what the box shows.
std::optional<QString> typeShownCode(const QVariantList& args)
{
    // QVariantList::value gives an invalid variant when the prompt carried no argument, so the
    // answer is then an empty string.
    return args.value(0).toString();
}

// The person grid's row showing `number`.
int rowOf(ListFixture& f, const char* number)
{
    // The model is read directly, so rows hidden by the absent-only filter are still found; only
    // the view hides them.
    auto* model = f.widget<QTableView>("cgpsn")->model();
    // Compares the Number column's display text exactly, so "001" never matches "0001" and upper
    // and lower case differ.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, PersonGridModel::Number).data().toString() == QLatin1String(number))
            return r;
    // -1 when no row shows the number; callers must check it before building an index.
    return -1;
}

// A click on the present column of the row showing `number`, as the operator makes it.
void clickPresent(ListFixture& f, const char* number)
{
    auto* grid = f.widget<QTableView>("cgpsn");
    const int row = rowOf(f, number);
    // A missing number fails the test with the number as the message and returns from this helper
    // before any click.
    QVERIFY2(row >= 0, number);
    const QModelIndex cell = grid->model()->index(row, PersonGridModel::Present);
    // Scrolls first so the cell's visual rectangle lies inside the viewport; a row below the
    // visible area would give a point the click would miss.
    grid->scrollTo(cell);
    // The click goes to the viewport at the cell's centre, the same route as a real mouse, so the
    // view's own click handling runs rather than a direct model change.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

} // namespace

// QTest runs each private slot as one test; a slot ending in `_data` supplies the rows for the
// slot with the same name without that suffix.
class TestParticipantLists final : public QObject
{
    Q_OBJECT

private slots:
    void opensOnFirstGroupWithItsUndrawnPersons()
    {
        // The setup runs before the fixture is used, so 0001 and 0002 already carry pn_lock='Y'
        // when the list first reads the persons.
        ListFixture f([](TFdata& data) {
            data.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num in ('0001','0002')"));
            // The catalogue text is set here so the count label's text can be predicted; its %d is
            // filled with the number of shown rows.
            MessageCatalogue::of(data).setText(QStringLiteral("0351"), QStringLiteral("人數：%d"));
        });
        QCOMPARE(f.dialog().selectedGroupCode(), QStringLiteral("01"));
        // The two locked persons are left out, so the first group shows Staff - 2 rows and begins
        // with 0003.
        QCOMPARE(f.shown().size(), ListFixture::Staff - 2);
        QCOMPARE(f.shown().first(), QStringLiteral("0003"));
        QCOMPARE(f.widget<QLabel>("lblcount")->text(), QStringLiteral("人數：%1").arg(ListFixture::Staff - 2));
        // selectGroup takes a position in the group chooser: position 1 is the group whose code is
        // "02".
        f.selectGroup(1);
        QCOMPARE(f.dialog().selectedGroupCode(), QStringLiteral("02"));
        QCOMPARE(f.shown().size(), ListFixture::Guests);
    }

    // ---------------------------------------------------------------- the desk's check-in

    // Clicks on the present column check guests in and out at once, in the table every station
    // counts; the column, the count and the view of those not yet arrived follow.
    void theDeskChecksGuestsInAndOut_data()
    {
        // The numbers clicked, in order, and the numbers that must end up present.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("present");
        QTest::newRow("one in") << list({"0003"}) << list({"0003"});
        // A second click on the same row checks the guest out again, so nothing is left present.
        QTest::newRow("in and out again") << list({"0003", "0003"}) << QStringList{};
        QTest::newRow("two in, one out") << list({"0003", "0012", "0003"}) << list({"0012"});
        // 0001 and 0002 are not locked in this test, so they are in the grid and can be checked in
        // like 0012.
        QTest::newRow("three in") << list({"0001", "0002", "0012"}) << list({"0001", "0002", "0012"});
    }

    void theDeskChecksGuestsInAndOut()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, present);
        ListFixture f([](TFdata& data) {
            // Two %s so the present label can be predicted: the count present, then the total.
            MessageCatalogue::of(data).setText(QStringLiteral("0535"), QStringLiteral("已到場 %s / %s"));
        });
        // qPrintable's temporary buffer lives until the end of the full expression, which covers
        // the call.
        for (const QString& number : clicks)
            clickPresent(f, qPrintable(number));
        // Reads the check-in store from the database itself, not from the grid, so the rows must
        // really have been written.
        QSet<QString> stored = CheckinStore::presentNumbers(f.data().database(), f.project());
        // A set comparison ignores order, so "three in" passes whatever order the store returns.
        QCOMPARE(stored, QSet<QString>(present.begin(), present.end()));
        auto* model = f.widget<QTableView>("cgpsn")->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString number = model->index(r, PersonGridModel::Number).data().toString();
            // A present row shows catalogue text 0532 and every other row 0533.
            QCOMPARE(model->index(r, PersonGridModel::Present).data().toString(),
                     f.data().CatalogueText(present.contains(number) ? QStringLiteral("0532") : QStringLiteral("0533")));
        }
        // The total counts both groups although only the staff are shown: "three in" gives 3 /
        // (Staff + Guests).
        QCOMPARE(f.widget<QLabel>("lblpresent")->text(),
                 QStringLiteral("已到場 %1 / %2").arg(present.size()).arg(ListFixture::Staff + ListFixture::Guests));

        // Not yet arrived: the rows of those present are hidden, and shown again when it is off.
        auto* grid = f.widget<QTableView>("cgpsn");
        // Checking the box hides, and only hides, the rows of those present; the model keeps every
        // row.
        f.widget<QCheckBox>("ckbabsent")->setChecked(true);
        for (int r = 0; r < model->rowCount(); ++r)
            QCOMPARE(grid->isRowHidden(r), present.contains(model->index(r, PersonGridModel::Number).data().toString()));
        // Clearing the box must bring every row back, present or not.
        f.widget<QCheckBox>("ckbabsent")->setChecked(false);
        for (int r = 0; r < model->rowCount(); ++r)
            QVERIFY(!grid->isRowHidden(r));
    }

    // A guest checked in by phone or at another station shows as present once the list reads
    // again; a row typed since the last save cannot arrive before it is saved.
    void otherStationsCountHereAndUnsavedRowsWait()
    {
        ListFixture f;
        // Written to the store after the fixture is built, as another station would do, without
        // going through the grid.
        CheckinStore::setPresent(f.data().database(), f.project(), QStringLiteral("0004"), true,
                                 QStringLiteral("2030-01-01T18:00:00"), QStringLiteral("phone"));
        auto* absentOnly = f.widget<QCheckBox>("ckbabsent");
        absentOnly->setChecked(true);
        auto* grid = f.widget<QTableView>("cgpsn");
        // The row is hidden once the absent-only filter is applied, so the list has picked up the
        // check-in made elsewhere.
        QVERIFY(grid->isRowHidden(rowOf(f, "0004")));
        absentOnly->setChecked(false);

        // btnadd appends a row; its number is set and posted in the dataset, but nothing is saved
        // to the database.
        f.click("btnadd");
        f.data().qy_person->setValue(QStringLiteral("pn_num"), QStringLiteral("N0001"));
        f.data().qy_person->post();
        // The expectation is set before the click because the prompter answers while the click is
        // handled.
        f.prompter().expect(QStringLiteral("0536"));
        clickPresent(f, "N0001");
        // No expectation left pending means the prompt with code 0536 was raised.
        QVERIFY(!f.prompter().pending());
        // The unsaved row gets no check-in row in the store.
        QVERIFY(!CheckinStore::presentNumbers(f.data().database(), f.project()).contains(QStringLiteral("N0001")));
    }

    // A database error at the desk is shown; nothing changes and the list stays usable.
    void aFailedCheckinAtTheDeskIsShownAndTheListGoesOn_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("wasPresent");
        // The event names which statement on the checkin table fails: an insert when checking in,
        // a delete when checking out.
        QTest::newRow("checking in") << QStringLiteral("insert") << false;
        QTest::newRow("checking out") << QStringLiteral("delete") << true;
    }

    void aFailedCheckinAtTheDeskIsShownAndTheListGoesOn()
    {
        QFETCH(QString, event);
        QFETCH(bool, wasPresent);
        ListFixture f;
        // For check-out, 0006 is first checked in while nothing fails.
        if (wasPresent)
            clickPresent(f, "0006");
        // From here until lift(), the named statement on checkin fails with the error the prompter
        // expects next.
        f.failOn(event, QStringLiteral("checkin"));
        f.prompter().expectError(QStringLiteral("injected failure"));
        clickPresent(f, "0006");
        QVERIFY(!f.prompter().pending());
        // The store keeps 0006 exactly as it was before the failed click.
        QCOMPARE(CheckinStore::presentNumbers(f.data().database(), f.project()).contains(QStringLiteral("0006")), wasPresent);
        // The present cell keeps its earlier text too, so the grid and the store still agree.
        QCOMPARE(f.widget<QTableView>("cgpsn")->model()->index(rowOf(f, "0006"), PersonGridModel::Present).data().toString(),
                 f.data().CatalogueText(wasPresent ? QStringLiteral("0532") : QStringLiteral("0533")));
        // Once the failure is lifted, the same click works, which shows the list is still usable.
        f.lift();
        clickPresent(f, "0006");
        QCOMPARE(CheckinStore::presentNumbers(f.data().database(), f.project()).contains(QStringLiteral("0006")), !wasPresent);
    }

    // ---------------------------------------------------------------- paste numbers

    void pasteNumbersMakesOneRowPerToken_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("saveCodes");
        // The code Save raises for an empty row; the rows below expect it whenever the paste makes
        // an empty number.
        const QStringList refusedAsEmpty{QStringLiteral("0078")};
        // Line ends as the clipboard brings them: LF from Linux programs (and from Qt on Windows),
        // CR LF, a lone CR from old Mac editors.
        QTest::newRow("a column copied with LF") << s("1\n2\n3") << list({"1", "2", "3"}) << QStringList{};
        QTest::newRow("a column copied with CR LF") << s("1\r\n2\r\n3") << list({"1", "2", "3"}) << QStringList{};
        QTest::newRow("a column copied with CR") << s("1\r2\r3") << list({"1", "2", "3"}) << QStringList{};
        QTest::newRow("mixed line ends") << s("1\r\n2\n3\r4") << list({"1", "2", "3", "4"}) << QStringList{};
        // One closing line end makes no empty row, whatever its form.
        QTest::newRow("a closing LF adds nothing") << s("7\n8\n") << list({"7", "8"}) << QStringList{};
        QTest::newRow("a closing CR LF adds nothing") << s("7\r\n8\r\n") << list({"7", "8"}) << QStringList{};
        QTest::newRow("a closing CR adds nothing") << s("7\r8\r") << list({"7", "8"}) << QStringList{};
        // A blank line is an empty row, which Save refuses, so that nothing of the copy is lost
        // without the operator seeing it.
        QTest::newRow("a blank line between LF") << s("1\n\n2") << list({"1", "", "2"}) << refusedAsEmpty;
        QTest::newRow("a blank line between CR LF") << s("1\r\n2\r\n\r\n3") << list({"1", "2", "", "3"})
                                                    << refusedAsEmpty;
        // A closing line end after a blank line still leaves that blank line as a row: "1\n\n"
        // gives "1" and "".
        QTest::newRow("a blank line before the closing LF") << s("1\n\n") << list({"1", ""}) << refusedAsEmpty;
        // A line of blanks is trimmed to an empty row, which Save refuses like a blank line.
        QTest::newRow("a line of blanks") << s("1\n  \n2") << list({"1", "", "2"}) << refusedAsEmpty;
        // A two-column copy becomes one row per cell in reading order: A, B, C, D, E.
        QTest::newRow("tabs and line ends both separate") << s("A\tB\nC\tD\r\nE") << list({"A", "B", "C", "D", "E"})
                                                          << QStringList{};
        QTest::newRow("blanks and control characters are trimmed")
            << s("  x1 \n\x01y2\x02 ") << list({"x1", "y2"}) << QStringList{};
        // 0007 is already in the list; the paste does not check it, Save does, with code 0029.
        QTest::newRow("a number already in the list is pasted and refused on Save")
            << s("0007") << list({"0007"}) << QStringList{QStringLiteral("0029")};
    }
    void pasteNumbersMakesOneRowPerToken()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, saveCodes);
        ListFixture f;
        // The stored numbers before the paste, used to check that a refused Save writes nothing.
        const QStringList before = f.stored();
        ListFixture::setClipboard(clipboard);
        // The paste asks first; Yes lets it go ahead.
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        const QStringList shown = f.shown();
        // Pasted rows follow the existing staff rows in order: the CR LF row gives Staff + 3 rows,
        // the last three being 1, 2 and 3.
        QCOMPARE(shown.size(), ListFixture::Staff + rows.size());
        QCOMPARE(shown.mid(ListFixture::Staff), rows);
        // The new rows belong to the selected group and are not drawn.
        Dataset& persons = *f.data().qy_person;
        // last() moves the dataset to its final record, which is the last pasted row.
        persons.last();
        QCOMPARE(persons.asString(QStringLiteral("pn_team")), QStringLiteral("01"));
        // The new row is filed under the project the fixture opened.
        QCOMPARE(persons.asString(QStringLiteral("pn_file")), f.project());

        // Save raises each expected code in this order; an empty list means Save must raise none.
        for (const QString& code : saveCodes)
            f.prompter().expect(code);
        const bool saved = f.dialog().Save();
        // Save reports success only when no refusal code is expected.
        QCOMPARE(saved, saveCodes.isEmpty());
        if (saved) {
            QStringList expected = before + rows;
            // Sorted so it can be compared with stored(), which gives the numbers in sorted order.
            expected.sort();
            QCOMPARE(f.stored(), expected);
        } else {
            // A refused Save writes nothing, even for the rows that were acceptable.
            QCOMPARE(f.stored(), before);
        }
    }

    void pasteNumbersNeedsYes()
    {
        ListFixture f;
        ListFixture::setClipboard(QStringLiteral("X1\r\nX2"));
        // Answering No to the paste question leaves the list as it was.
        f.prompter().expect(QStringLiteral("0082"), Answer::No);
        f.click("btnpaster");
        QCOMPARE(f.shown().size(), ListFixture::Staff);
    }

    // ---------------------------------------------------------------- paste other columns

    void pasteColumnFillsFromTheFocusedRow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("lineEnd");
        // Each row names the paste button, the field it fills, the question code it asks and the
        // line end used on the clipboard.
        QTest::newRow("telephone, LF") << "btnpastertel" << "pn_tel" << "0083" << "\n";
        QTest::newRow("verification, CR LF") << "btnpastername" << "pn_verify" << "0086" << "\r\n";
        QTest::newRow("telephone, CR") << "btnpastertel" << "pn_tel" << "0083" << "\r";
    }
    void pasteColumnFillsFromTheFocusedRow()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, question);
        QFETCH(QString, lineEnd);
        ListFixture f;
        // The input box for the new group's name gets this answer, so the paste below goes into an
        // empty group.
        f.prompter().answerInput(s("電話表"));
        f.click("btnteamnew");
        ListFixture::setClipboard(QStringLiteral("r1\r\nr2\r\nr3\r\nr4\r\nr5"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        QCOMPARE(f.shown(), list({"r1", "r2", "r3", "r4", "r5"}));

        // Three values from the second-last of five rows: the last row ends with the third.
        f.focusPerson(3);
        // Clears the records left by the paste, so records.first() below is the column question.
        f.prompter().clear();
        // Each value is followed by the line end, so the clipboard also ends with one.
        ListFixture::setClipboard(QStringList{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}.join(lineEnd)
                                  + lineEnd);
        f.prompter().expect(question, Answer::Yes);
        f.click(button.toLatin1().constData());
        // The column question names the number of the focused row, r4.
        QCOMPARE(f.prompter().records.first().args, QVariantList{QStringLiteral("r4")});
        // r1 to r3 keep their empty values, r4 gets t1 and r5 ends with t3; t2 is shown on no row.
        QCOMPARE(f.shown(field), list({"", "", "", "t1", "t3"}));
        // The filled values pass Save's checks.
        QVERIFY(f.dialog().Save());
    }

    void pasteColumnDoesNothingOnAnEmptyList()
    {
        ListFixture f;
        f.prompter().answerInput(QStringLiteral("empty"));
        f.click("btnteamnew");
        ListFixture::setClipboard(QStringLiteral("t1"));
        f.click("btnpastertel");
        // In an empty list the paste asks nothing at all, not even the column question.
        QVERIFY(f.prompter().codes().isEmpty());
        QVERIFY(f.shown().isEmpty());
    }

    // ---------------------------------------------------------------- save checks

    void saveRefusesDuplicatesAcrossTheProject_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("duplicate"); // empty: Save passes
        // The staff number 0001 pasted into the guests is a duplicate, because numbers are checked
        // across the whole project.
        QTest::newRow("a number of another group") << 1 << s("0001") << s("0001");
        // 0012 is locked in setup and so hidden from the view, but its number still counts against
        // a paste.
        QTest::newRow("a drawn person's number") << 0 << s("0012") << s("0012");
        // Each name has 11 characters at 2 code-page bytes each, 22 bytes; the first 10 characters
        // fill the 20 bytes and are the same, so the names are refused as equal.
        QTest::newRow("names differing after their 20th code-page byte")
            << 1 << s("一二三四五六七八九十甲\r\n一二三四五六七八九十乙") << s("一二三四五六七八九十甲");
        // Y9 is named, not X9: its first row comes before either X9 row, although the X9 pair is
        // adjacent.
        QTest::newRow("the first row whose value comes again is named")
            << 1 << s("Y9\r\nX9\r\nX9\r\nY9") << s("Y9");
        QTest::newRow("a01 and A01 are different numbers") << 1 << s("a01\r\nA01") << QString();
        // 10 characters fill exactly 20 bytes, and the last character differs, so the names are
        // not equal.
        QTest::newRow("names differing within 20 bytes") << 1 << s("一二三四五六七八九甲\r\n一二三四五六七八九乙")
                                                         << QString();
        // Characters the code page lacks are characters all the same, not one '?'.
        QTest::newRow("names differing in characters beyond the code page")
            << 1 << s("凃明\r\n堃明\r\n陈明\r\n张明\r\n😀\r\n😁") << QString();
    }
    void saveRefusesDuplicatesAcrossTheProject()
    {
        QFETCH(int, group);
        QFETCH(QString, clipboard);
        QFETCH(QString, duplicate);
        ListFixture f([](TFdata& data) {
            // 0012 is locked before the list opens, so only the duplicate check can still see it.
            data.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num='0012'"));
        });
        f.selectGroup(group);
        const QStringList before = f.stored();
        ListFixture::setClipboard(clipboard);
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        // Clears the paste's records, so last() below is Save's refusal.
        f.prompter().clear();
        if (!duplicate.isEmpty())
            f.prompter().expect(QStringLiteral("0029"));
        const bool saved = f.dialog().Save();
        QCOMPARE(saved, duplicate.isEmpty());
        if (saved) {
            // Every passing row here joins its tokens with CR LF and has no closing line end, so
            // the row count is the CR LF count plus one: "a01\r\nA01" adds 2.
            QCOMPARE(f.stored().size(), before.size() + clipboard.count(QStringLiteral("\r\n")) + 1);
            return;
        }
        // The refusal names the duplicate number, and the same number is put in the find box.
        QCOMPARE(f.prompter().last()->args, QVariantList{duplicate});
        QCOMPARE(f.widget<QLineEdit>("edtnum")->text(), duplicate);
        QCOMPARE(f.stored(), before);
        // The view is back on the group, and its pasted rows are still there to be corrected.
        QCOMPARE(f.dialog().selectedGroupCode(), group == 0 ? QStringLiteral("01") : QStringLiteral("02"));
        // The pasted rows stay pending so the operator can correct them.
        QVERIFY(f.data().qy_person->hasPendingChanges());
    }

    void saveRefusesNumbersLongerThanTheColumn_data()
    {
        // "paste" puts the number on the clipboard; "photo" makes an empty image file named after
        // it.
        QTest::addColumn<QString>("source"); // "paste" or "photo"
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("refused"); // empty: Save passes
        // 21 characters is one over the column's 20; 20 passes.
        QTest::newRow("21 characters pasted") << "paste" << s("ABCDEFGHIJKLMNOPQRSTU") << s("ABCDEFGHIJKLMNOPQRSTU");
        QTest::newRow("20 characters pasted") << "paste" << s("ABCDEFGHIJKLMNOPQRST") << QString();
        QTest::newRow("21 Chinese characters") << "paste" << s("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子")
                                               << s("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子");
        // The limit counts characters, not bytes: 20 Chinese characters pass at 40 code-page
        // bytes.
        QTest::newRow("20 Chinese characters, 40 code-page bytes")
            << "paste" << s("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸") << QString();
        // Both are 21 characters long; Save refuses the first for its length before it would
        // compare them.
        QTest::newRow("numbers differing after their 20th character are too long, not the same")
            << "paste" << s("ABCDEFGHIJKLMNOPQRST1\nABCDEFGHIJKLMNOPQRST2") << s("ABCDEFGHIJKLMNOPQRST1");
        // 0001 is a duplicate of a staff number, but the length refusal comes first and names the
        // long number.
        QTest::newRow("too long is told before a duplicate")
            << "paste" << s("0001\nABCDEFGHIJKLMNOPQRSTU") << s("ABCDEFGHIJKLMNOPQRSTU");
        QTest::newRow("a photo named with 21 characters") << "photo" << s("P2345678901234567890X")
                                                          << s("P2345678901234567890X");
    }
    void saveRefusesNumbersLongerThanTheColumn()
    {
        QFETCH(QString, source);
        QFETCH(QString, added);
        QFETCH(QString, refused);
        ListFixture f;
        const QStringList before = f.stored();
        // Added to the guests, then the view goes back to the staff.
        f.selectGroup(1);
        if (source == QLatin1String("photo")) {
            const QString folder = f.projectFolder() + QStringLiteral("number/");
            QDir().mkpath(folder);
            // An empty file is enough: the import takes the number from the file's name.
            QFile file(folder + added + QStringLiteral(".jpg"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // The folder chooser gets this answer, and the prompt with code 0081 gets Yes.
            f.prompter().answerPath(folder);
            f.prompter().expect(QStringLiteral("0081"), Answer::Yes);
            f.click("BitBtn2");
        } else {
            ListFixture::setClipboard(added);
            f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
            f.click("btnpaster");
        }
        f.selectGroup(0);

        if (refused.isEmpty()) {
            QVERIFY(f.dialog().Save());
            // A passing number is stored in group "02", where it was added.
            QVERIFY(f.stored(QStringLiteral("02")).contains(added));
            return;
        }
        f.prompter().expect(QStringLiteral("0156"));
        QVERIFY(!f.dialog().Save());
        // The refusal names the number and the column length, 20.
        QCOMPARE(f.prompter().last()->args, (QVariantList{refused, 20}));
        QCOMPARE(f.stored(), before);
        // The refused Save writes nothing and keeps the rows pending.
        QVERIFY(f.data().qy_person->hasPendingChanges());
        // The grid shows the refused row: its group is selected and the row is the current one.
        QCOMPARE(f.dialog().selectedGroupCode(), QStringLiteral("02"));
        // The dataset's current record is the refused row as well, not just the grid's selection.
        QCOMPARE(f.data().qy_person->asString(QStringLiteral("pn_num")), refused);
        const QModelIndex current = f.widget<QTableView>("cgpsn")->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(current.siblingAtColumn(PersonGridModel::Number).data().toString(), refused);
    }

    void cellEditorsStopAtTheColumnLength_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        // Each row pairs a grid column with the length its editor allows: 20 for the number, 30
        // for verification, 20 for the telephone.
        QTest::newRow("number") << int(PersonGridModel::Number) << 20;
        QTest::newRow("verification") << int(PersonGridModel::Verify) << 30;
        QTest::newRow("telephone") << int(PersonGridModel::Telephone) << 20;
    }
    void cellEditorsStopAtTheColumnLength()
    {
        QFETCH(int, column);
        QFETCH(int, length);
        ListFixture f;
        auto* grid = f.widget<QTableView>("cgpsn");
        // Row 2 is 0003, whose cell is replaced.
        const QModelIndex cell = grid->model()->index(2, column);
        // The grid needs focus and a current index before edit() opens an editor on the cell.
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        // The editor is a QLineEdit placed in the viewport; none found fails the test here.
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Selecting all makes the typed text replace the old value instead of adding to it.
        editor->selectAll();
        // 40 keys are typed; the editor stops at the column's length, so only 20 or 30 sevens are
        // taken.
        QTest::keyClicks(editor, QString(40, QLatin1Char('7')));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the view closes its editor through a queued call
        // fieldOf turns the column into the dataset field name that shown() reads.
        QCOMPARE(f.shown(PersonGridModel::fieldOf(column)).at(2), QString(length, QLatin1Char('7')));
        // A value exactly at the limit passes Save.
        QVERIFY(f.dialog().Save());
    }

    void pastedColumnsAreCutToTheColumn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("length");
        QTest::newRow("telephone") << "btnpastertel" << "pn_tel" << "0083" << 20;
        QTest::newRow("verification") << "btnpastername" << "pn_verify" << "0086" << 30;
    }
    void pastedColumnsAreCutToTheColumn()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, question);
        QFETCH(int, length);
        ListFixture f;
        // Row 0, 0001, receives the first pasted value.
        f.focusPerson(0);
        // 40 nines, longer than either column, then a short value for the next row.
        ListFixture::setClipboard(QString(40, QLatin1Char('9')) + QStringLiteral("\nshort"));
        f.prompter().expect(question, Answer::Yes);
        f.click(button.toLatin1().constData());
        // The long value is cut to the column length; the short one is kept as it is.
        QCOMPARE(f.shown(field).mid(0, 2), (QStringList{QString(length, QLatin1Char('9')), QStringLiteral("short")}));
        QVERIFY(f.dialog().Save());
        // The cut value is what reaches the database for 0001 after Save; %1 is the field name
        // from the data row.
        QCOMPARE(f.data()
                     .scalar(QStringLiteral("select %1 from cj_person where pn_file=? and pn_num='0001'").arg(field),
                             {f.project()})
                     .toString(),
                 QString(length, QLatin1Char('9')));
    }

    void saveStoresTheProjectTotal()
    {
        ListFixture f;
        // Three pasted numbers minus the deleted 0001.
        const int total = ListFixture::Staff + ListFixture::Guests + 3 - 1;
        ListFixture::setClipboard(QStringLiteral("N1\r\nN2\r\nN3"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        f.focusPerson(0);
        f.prompter().expect(QStringLiteral("0085"), Answer::Yes);
        // btndel asks with code 0085 about the focused row, naming its number.
        f.click("btndel");
        QCOMPARE(f.prompter().last()->args, QVariantList{QStringLiteral("0001")});
        // btnok saves; stored() then reads the database.
        f.click("btnok");
        QCOMPARE(f.stored().size(), total);
        QVERIFY(!f.stored().contains(QStringLiteral("0001")));
        // The total is written twice: as the fixture's stored total and as lt_sumpsn on the item
        // dataset.
        QCOMPARE(f.storedPersonTotal(), total);
        QCOMPARE(f.data().qy_cj_item->asInt(QStringLiteral("lt_sumpsn")), total);
        // After the save nothing is left pending in the persons dataset.
        QVERIFY(!f.data().qy_person->hasPendingChanges());
    }

    // The board draws 0001 and 0002 while the desk has the list open: the desk's delete of 0001
    // and change of 0002 are not written, the desk is told which rows, and the rest is saved.
    void aSaveNeverTouchesAPersonDrawnMeanwhile()
    {
        ListFixture f;
        f.focusPerson(0);
        f.prompter().expect(QStringLiteral("0085"), Answer::Yes);
        f.click("btndel");
        Dataset& persons = *f.data().qy_person;
        // The telephone of 0002 and 0003 is changed in the dataset, so both become pending
        // updates.
        for (const char* num : {"0002", "0003"}) {
            QVERIFY(persons.locate(QStringLiteral("pn_num"), QLatin1String(num)));
            persons.setValue(QStringLiteral("pn_tel"), QStringLiteral("555"));
            persons.post();
        }
        // Locks 0001 and 0002 in the database directly, behind the dialog, after its edits were
        // made.
        f.data().exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_num in ('0001','0002')"));
        // Save raises code 0402 for the skipped rows instead of failing outright.
        f.prompter().expect(QStringLiteral("0402"));
        f.click("btnok");
        // The skipped numbers are joined with a space, in list order.
        QCOMPARE(f.prompter().last()->args, QVariantList{QStringLiteral("0001 0002")});
        // The pending delete of the drawn 0001 was not written.
        QVERIFY(f.stored().contains(QStringLiteral("0001")));
        auto tel = [&f](const char* num) {
            return f.data().scalar(QStringLiteral("select pn_tel from cj_person where pn_num=?"), {QLatin1String(num)})
                .toString();
        };
        // 0002 keeps its empty telephone; 0003, which was not drawn, gets the new one.
        QCOMPARE(tel("0002"), QString());
        QCOMPARE(tel("0003"), QStringLiteral("555"));
        // Nothing was removed, so the total is still every person of both groups.
        QCOMPARE(f.storedPersonTotal(), ListFixture::Staff + ListFixture::Guests);
        // The list shows the database again: the two drawn ones have left the view.
        QVERIFY(!f.shown().contains(QStringLiteral("0001")));
        QVERIFY(!f.shown().contains(QStringLiteral("0002")));
        // The save reloads the list, so no change survives as pending.
        QVERIFY(!persons.hasPendingChanges());
    }

    void findLocatesTheExactNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // empty: the position stays
        QTest::newRow("exact") << "0011" << "0011";
        // a01 is pasted by the test itself, so the lower-case number exists.
        QTest::newRow("case matters") << "a01" << "a01";
        QTest::newRow("upper case is another number") << "A01" << "";
        QTest::newRow("no prefix match") << "001" << "";
    }
    void findLocatesTheExactNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        ListFixture f;
        // Adds a01 so the case rows have a lower-case number to find.
        ListFixture::setClipboard(QStringLiteral("a01"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        // The position starts on 0001, which is where it must stay when nothing matches.
        f.focusPerson(0);
        auto* box = f.widget<QLineEdit>("edtnum");
        box->setFocus();
        box->setText(typed);
        // Return starts the search on the text typed in the box.
        QTest::keyClick(box, Qt::Key_Return);
        const QString current = f.data().qy_person->asString(QStringLiteral("pn_num"));
        QCOMPARE(current, found.isEmpty() ? QStringLiteral("0001") : found);
        // The box's text is left selected, so the next number typed replaces it.
        QCOMPARE(box->selectedText(), typed);
    }

    // ---------------------------------------------------------------- groups

    void newGroupGetsTheNextCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("existingCodes");
        QTest::addColumn<QString>("code");
        // The codes 01 and 02 exist, so the new group gets 03.
        QTest::newRow("after 01 and 02") << s("財務部") << QStringList{} << "03";
        // A quote, a percent sign and an underscore in the name must be stored as typed.
        QTest::newRow("a quote in the name") << s("O'Brien's") << QStringList{} << "03";
        QTest::newRow("a percent sign and underscore") << s("100%_組") << QStringList{} << "03";
        // The new code is one past the highest, 07 to 08, not the first free code after 02.
        QTest::newRow("after a gap") << s("七") << QStringList{QStringLiteral("07")} << "08";
        // Past 99 the code grows to three digits: 100.
        QTest::newRow("past 99") << s("百") << QStringList{QStringLiteral("99")} << "100";
        // The name is cut to its first 20 characters, "abcdefghijklmnopqrst".
        QTest::newRow("cut to the column's 20 characters")
            << s("abcdefghijklmnopqrstuvwxyz") << QStringList{} << "03";
    }
    void newGroupGetsTheNextCode()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, existingCodes);
        QFETCH(QString, code);
        // Extra groups are inserted in setup so the code numbering sees them; the same value goes
        // into ct_team and ct_index.
        ListFixture f([&](TFdata& data) {
            for (const QString& c : existingCodes)
                data.exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,?,?)"),
                          {data.currentProject, c, c});
        });
        f.prompter().answerInput(name);
        f.click("btnteamnew");
        // The first prompt raised is the name input box, with code 0101.
        QCOMPARE(f.prompter().records.first().text, QStringLiteral("0101"));
        QCOMPARE(f.dialog().selectedGroupCode(), code);
        QCOMPARE(f.storedGroupName(code), name.left(20));
        // The view switches to the new group, which has no persons.
        QVERIFY(f.shown().isEmpty());
        // New rows now go to the new group.
        ListFixture::setClipboard(QStringLiteral("Z1"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        QVERIFY(f.dialog().Save());
        // The pasted row is saved under the new group's code.
        QCOMPARE(f.stored(code), QStringList{QStringLiteral("Z1")});
    }

    void groupNamesMustDiffer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("codes");
        // Each row names the button, the answer to the input box, the box's code and the error
        // codes expected after it.
        QTest::newRow("new with a used name") << "btnteamnew" << std::optional(s("嘉賓")) << "0101"
                                              << list({"0102"});
        QTest::newRow("rename to another group's name")
            << "btnteamedt" << std::optional(s("嘉賓")) << "0103" << list({"0102"});
        // Renaming the group to its own name raises no error and changes nothing.
        QTest::newRow("rename to the same name is silent")
            << "btnteamedt" << std::optional(s("員工")) << "0103" << QStringList{};
        // An empty answer and a cancelled box, the empty optional, are both ignored without a
        // prompt.
        QTest::newRow("an empty answer is silent") << "btnteamnew" << std::optional(QString()) << "0101"
                                                   << QStringList{};
        QTest::newRow("a cancelled box is silent")
            << "btnteamnew" << std::optional<QString>() << "0101" << QStringList{};
    }
    void groupNamesMustDiffer()
    {
        QFETCH(QString, button);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, prompt);
        QFETCH(QStringList, codes);
        ListFixture f;
        // The optional is passed on: empty means the box was cancelled.
        f.prompter().answerInput(answer);
        for (const QString& code : codes)
            f.prompter().expect(code);
        f.click(button.toLatin1().constData());
        QCOMPARE(f.prompter().records.first().text, prompt);
        // In every row both groups keep their count and their names.
        QCOMPARE(f.storedGroupCount(), 2);
        QCOMPARE(f.storedGroupName(QStringLiteral("01")), s("員工"));
        QCOMPARE(f.storedGroupName(QStringLiteral("02")), s("嘉賓"));
    }

    void renameKeepsCodeAndPersons()
    {
        ListFixture f;
        // A quote and a percent sign in the new name must be stored as typed.
        f.prompter().answerInput(s("全體'員工%"));
        f.click("btnteamedt");
        // The rename box is filled with the current name.
        QCOMPARE(f.prompter().records.first().args, QVariantList{s("員工")});
        QCOMPARE(f.storedGroupName(QStringLiteral("01")), s("全體'員工%"));
        // The group keeps its code, so its persons stay with it and are still shown.
        QCOMPARE(f.stored(QStringLiteral("01")).size(), ListFixture::Staff);
        QCOMPARE(f.shown().size(), ListFixture::Staff);
    }

    void deleteGroupChecksInOrder_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("deleted");
        // Each row names the condition that stops the deletion, with the code raised; "empty" and
        // "declined" try a new empty group.
        QTest::newRow("the view shows persons") << "persons" << list({"0104"}) << false;
        QTest::newRow("the first group") << "first" << list({"0106"}) << false;
        QTest::newRow("every person was drawn") << "drawn" << list({"0146"}) << false;
        QTest::newRow("a prize draws from it") << "prize" << list({"0105"}) << false;
        QTest::newRow("confirmed") << "empty" << list({"0107"}) << true;
        QTest::newRow("declined") << "declined" << list({"0107"}) << false;
    }
    void deleteGroupChecksInOrder()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, codes);
        QFETCH(bool, deleted);
        // In "drawn" every guest is locked in setup, so group 02 shows no one although it has
        // persons.
        ListFixture f([&](TFdata& data) {
            if (situation == QLatin1String("drawn"))
                data.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_team='02'"));
        });
        QString code = QStringLiteral("02");
        if (situation == QLatin1String("first")) {
            // Group 01 emptied in the view (pending), so only its code stops the deletion.
            f.prompter().inputHandler = typeShownCode;
            f.prompter().expect(QStringLiteral("0108"), Answer::Yes);
            f.click("btnclear");
            code = QStringLiteral("01");
        } else if (situation == QLatin1String("persons")) {
            f.selectGroup(1);
        } else if (situation == QLatin1String("drawn")) {
            f.selectGroup(1);
            QVERIFY(f.shown().isEmpty());
        } else {
            // A new empty group, 03, with a quote and a percent sign in its name.
            f.prompter().answerInput(s("臨時'%"));
            f.click("btnteamnew");
            code = QStringLiteral("03");
            // The prize A02 is pointed at group 03, which then blocks its deletion.
            if (situation == QLatin1String("prize"))
                f.data().exec(QStringLiteral("update cj_jianpin set jx_md='03' where jx_file=? and jx_index='A02'"),
                              {f.project()});
        }
        f.prompter().clear();
        for (const QString& c : codes)
            f.prompter().expect(c, situation == QLatin1String("declined") ? Answer::No : Answer::Ok);
        f.click("btnteamdel");
        // Exactly these codes are raised, so the checks stop at the first that applies.
        QCOMPARE(f.prompter().codes(), codes);
        // The group is looked up by ct_index, its code, in this project.
        const bool exists =
            f.data().scalar(QStringLiteral("select count(*) from cj_psnteam where ct_file=? and ct_index=?"),
                            {f.project(), code}).toInt() == 1;
        QCOMPARE(exists, !deleted);
        if (deleted) {
            // The view follows the group now selected.
            QCOMPARE(f.dialog().selectedGroupCode(), QStringLiteral("02"));
            QCOMPARE(f.shown().size(), ListFixture::Guests);
        }
    }

    // ---------------------------------------------------------------- clear

    void clearNeedsTheCodeAndYes_data()
    {
        QTest::addColumn<QString>("typed"); // "=" types the shown code
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("left");
        // The shown code with Yes empties the view; with No nothing changes.
        QTest::newRow("right code, Yes") << "=" << int(Answer::Yes) << list({"0108"}) << 0;
        QTest::newRow("right code, No") << "=" << int(Answer::No) << list({"0108"}) << ListFixture::Staff;
        // A wrong code raises 0038 and leaves the list as it was.
        QTest::newRow("wrong code") << "9999" << int(Answer::Ok) << list({"0038"}) << ListFixture::Staff;
        // Nothing typed raises nothing at all.
        QTest::newRow("nothing typed") << "" << int(Answer::Ok) << QStringList{} << ListFixture::Staff;
    }
    void clearNeedsTheCodeAndYes()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QStringList, codes);
        QFETCH(int, left);
        ListFixture f;
        QString shownCode;
        // Keeps the code the box shows, then answers with it or with the typed text.
        f.prompter().inputHandler = [&](const QVariantList& args) -> std::optional<QString> {
            shownCode = args.value(0).toString();
            return typed == QLatin1String("=") ? shownCode : typed;
        };
        for (const QString& code : codes)
            f.prompter().expect(code, static_cast<Answer>(answer));
        f.click("btnclear");
        // The first prompt is the input box, code 0037, carrying the code to type.
        QCOMPARE(f.prompter().records.first().text, QStringLiteral("0037"));
        // The shown code is four digits, each from 0 to 8.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-8]{4}$")).match(shownCode).hasMatch());
        if (!codes.isEmpty() && codes.first() == QLatin1String("0108"))
            QCOMPARE(f.prompter().last()->args, QVariantList{s("員工")});
        QCOMPARE(f.shown().size(), left);
        // Clearing is pending until Save.
        QCOMPARE(f.stored(QStringLiteral("01")).size(), ListFixture::Staff);
    }

    // ---------------------------------------------------------------- closing

    void closingAsksAndActs_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("storedAfter");
        const int before = ListFixture::Staff + ListFixture::Guests;
        // Yes saves the pasted C1, one more stored row; No and Cancel store nothing.
        QTest::newRow("Yes saves") << int(Answer::Yes) << false << before + 1;
        QTest::newRow("No discards") << int(Answer::No) << false << before;
        QTest::newRow("Cancel stays") << int(Answer::Cancel) << true << before;
    }
    void closingAsksAndActs()
    {
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(int, storedAfter);
        ListFixture f;
        ListFixture::setClipboard(QStringLiteral("C1"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        // Clears the paste's records, so records.first() is the closing question.
        f.prompter().clear();
        f.prompter().expect(QStringLiteral("0080"), static_cast<Answer>(answer));
        f.click("btnno");
        // The closing question offers three answers: Yes, No and Cancel.
        QCOMPARE(f.prompter().records.first().kind, Prompter::BoxKind::ThreeWay);
        QCOMPARE(f.dialog().isVisible(), open);
        QCOMPARE(f.stored().size(), storedAfter);
        if (!open) {
            // The caller builds the pool from every person, with nothing left pending.
            QVERIFY(!f.data().qy_person->isFiltered());
            QVERIFY(!f.data().qy_person->hasPendingChanges());
            // After closing, every stored person is in the dataset and no filter is left on it.
            QCOMPARE(f.data().qy_person->recordCount(), storedAfter);
        }
    }

    void closingWithNothingUnsavedAsksNothing()
    {
        ListFixture f;
        // Looking at another group and back, and a save, leave nothing to ask about.
        f.selectGroup(1);
        f.selectGroup(0);
        f.focusPerson(0);
        // Closing directly, not with btnno, must ask nothing when nothing is pending.
        f.dialog().close();
        QVERIFY(!f.dialog().isVisible());
        // verifyDone checks that no expectation is left unused.
        f.prompter().verifyDone();
        QVERIFY(f.prompter().records.isEmpty());
    }

    void closingWithASaveThatFailsStaysOpen()
    {
        ListFixture f;
        // A lone CR LF pastes a single empty row.
        ListFixture::setClipboard(QStringLiteral("\r\n"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        f.prompter().expect(QStringLiteral("0080"), Answer::Yes);
        // Yes to the closing question runs Save, which refuses the empty row with 0078, so the
        // dialog stays open.
        f.prompter().expect(QStringLiteral("0078"));
        f.dialog().close();
        QVERIFY(f.dialog().isVisible());
    }

    void leavingWithNoRestoresTheListButKeepsNewGroups()
    {
        ListFixture f;
        const QStringList before = f.stored();
        // The photo folder lies under the fixture's folder, not the project folder.
        const QString photos = f.folder().path() + QStringLiteral("photos/");
        QDir().mkpath(photos);
        QImage(8, 8, QImage::Format_RGB32).save(photos + QStringLiteral("P1.png"));

        ListFixture::setClipboard(QStringLiteral("L1\r\nL2"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        f.prompter().inputHandler = typeShownCode;
        f.prompter().expect(QStringLiteral("0108"), Answer::Yes);
        // The clear empties the staff view, the pasted L1 and L2 included.
        f.click("btnclear");
        f.prompter().inputHandler = nullptr;
        f.prompter().answerPath(photos);
        f.prompter().expect(QStringLiteral("0081"), Answer::Yes);
        f.click("BitBtn2");
        // After the import only P1 is shown: the pasted rows and the cleared staff are gone from
        // the view.
        QCOMPARE(f.shown(), QStringList{QStringLiteral("P1")});
        f.prompter().answerInput(s("新組"));
        // The new group is written at once, so No to the closing question does not remove it.
        f.click("btnteamnew");

        f.prompter().expect(QStringLiteral("0080"), Answer::No);
        f.dialog().close();
        // No restores the stored persons and the dataset's rows to what they were before.
        QCOMPARE(f.stored(), before);
        QCOMPARE(f.data().qy_person->recordCount(), before.size());
        QCOMPARE(f.storedGroupName(QStringLiteral("03")), s("新組"));
    }

    // ---------------------------------------------------------------- photos

    void photoFolderImportAddsNewNumbersOnce()
    {
        ListFixture f;
        const QString folder = f.projectFolder() + QStringLiteral("number/");
        // A subfolder is made to check that the import takes files only.
        QDir().mkpath(folder + QStringLiteral("sub"));
        // 12.jpg and 12.png share a number and make one row; Thumbs.db becomes the number
        // "Thumbs", whatever its extension.
        for (const char* name : {"12.jpg", "12.png", "Thumbs.db", "0005.jpg", "G004.png"}) {
            QFile file(folder + QString::fromLatin1(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        f.prompter().answerPath(folder);
        f.prompter().expect(QStringLiteral("0081"), Answer::Yes);
        f.click("BitBtn2");
        // The chooser is asked for a folder, and it opens on the folder without its trailing
        // slash.
        QCOMPARE(f.prompter().records.first().what, QStringLiteral("folder"));
        QCOMPARE(f.prompter().records.first().args, QVariantList{folder.chopped(1)});
        // 0005 and G004 are in the project already (G004 in another group).
        QCOMPARE(f.shown().mid(ListFixture::Staff), list({"12", "Thumbs"}));
        QCOMPARE(f.shown(QStringLiteral("pn_photoname")).mid(ListFixture::Staff), list({"12.jpg", "Thumbs.db"}));
        QCOMPARE(f.shown(QStringLiteral("pn_photopath")).mid(ListFixture::Staff),
                 list({"\\number\\", "\\number\\"}));
        QVERIFY(f.dialog().Save());
    }

    void photoFolderOutsideTheProjectIsStoredWhole()
    {
        ListFixture f;
        const QString folder = f.folder().path() + QStringLiteral("elsewhere");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Q1.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.prompter().answerPath(folder);
        f.prompter().expect(QStringLiteral("0081"), Answer::Yes);
        f.click("BitBtn2");
        // Outside the project the path is stored whole, with a closing slash.
        QCOMPARE(f.shown(QStringLiteral("pn_photopath")).mid(ListFixture::Staff), QStringList{folder + QLatin1Char('/')});
    }

    void photoOfARowIsChangedAndRemoved()
    {
        ListFixture f;
        const QString folder = f.projectFolder() + QStringLiteral("number/");
        QDir().mkpath(folder);
        // A real image is saved so the preview has something to show.
        QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(folder + QStringLiteral("face.png")));
        f.focusPerson(2);
        f.prompter().answerPath(folder + QStringLiteral("face.png"));
        // The slot is called directly; the chooser's answer is the file itself.
        f.dialog().at_piccgeExecute();
        Dataset& persons = *f.data().qy_person;
        QCOMPARE(persons.asString(QStringLiteral("pn_num")), QStringLiteral("0003"));
        QCOMPARE(persons.asString(QStringLiteral("pn_photoname")), QStringLiteral("face.png"));
        // The file lies in the project's number folder, so the path is stored relative, as at
        // import.
        QCOMPARE(persons.asString(QStringLiteral("pn_photopath")), QStringLiteral("\\number\\"));
        auto* preview = f.dialog().findChild<PictureLabel*>(QStringLiteral("img_jp"));
        QVERIFY(preview->hasPicture());

        // No to the prompt with code 0084 keeps the photo.
        f.prompter().expect(QStringLiteral("0084"), Answer::No);
        f.dialog().at_picdelExecute();
        QCOMPARE(persons.asString(QStringLiteral("pn_photoname")), QStringLiteral("face.png"));
        f.prompter().expect(QStringLiteral("0084"), Answer::Yes);
        f.dialog().at_picdelExecute();
        // The removal question defaults to No.
        QCOMPARE(f.prompter().records.last().kind, Prompter::BoxKind::QuestionNoFirst);
        QCOMPARE(persons.asString(QStringLiteral("pn_photoname")), QString());
        QCOMPARE(persons.asString(QStringLiteral("pn_photopath")), QString());
        QVERIFY(!preview->hasPicture());
        // Removing the photo clears the row's fields but leaves the file on disk.
        QVERIFY(QFile::exists(folder + QStringLiteral("face.png")));
    }

    void pictureBecomesTheFocusedRowsNumber()
    {
        ListFixture f;
        const QString folder = f.projectFolder() + QStringLiteral("number/");
        QDir().mkpath(folder);
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(folder + QStringLiteral("W-77.jpg")));
        f.focusPerson(1);
        f.prompter().answerPath(folder + QStringLiteral("W-77.jpg"));
        // The focused row, row 1, takes the picture's name without its extension as its number.
        f.dialog().at_leadnumExecute();
        // The chooser opens on the project's number folder, without its trailing slash.
        QCOMPARE(f.prompter().records.first().args, QVariantList{folder.chopped(1)});
        QCOMPARE(f.shown().at(1), QStringLiteral("W-77"));
        QCOMPARE(f.shown(QStringLiteral("pn_photoname")).at(1), QStringLiteral("W-77.jpg"));
    }

    void batchResizeWorksOnEveryShownPhoto()
    {
        ListFixture f;
        const QString folder = f.projectFolder() + QStringLiteral("number/");
        QDir().mkpath(folder);
        QVERIFY(QImage(400, 300, QImage::Format_RGB32).save(folder + QStringLiteral("a.png")));
        QVERIFY(QImage(200, 100, QImage::Format_RGB32).save(folder + QStringLiteral("b.jpg")));
        f.prompter().inputHandler = typeShownCode;
        f.prompter().expect(QStringLiteral("0108"), Answer::Yes);
        // The staff are cleared first, so only the imported and pasted rows are shown.
        f.click("btnclear");
        f.prompter().answerPath(folder);
        f.prompter().expect(QStringLiteral("0081"), Answer::Yes);
        f.click("BitBtn2");
        ListFixture::setClipboard(QStringLiteral("nophoto"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        // A row with no photo is also shown, to check that the resize goes on past it.
        f.click("btnpaster");
        QCOMPARE(f.shown().size(), 3);
        f.widget<QRadioButton>("imgsrb2")->setChecked(true);
        f.widget<QRadioButton>("imgcrb2")->setChecked(true);
        // With these choices the images are halved: 400×300 becomes 200×150 and 200×100 becomes
        // 100×50.
        f.widget<QSpinBox>("pic_scale")->setValue(50);
        f.prompter().expect(QStringLiteral("0147"));
        // The resize ends with the prompt with code 0147.
        f.click("btnimgok");
        QCOMPARE(QImage(folder + QStringLiteral("a.png")).size(), QSize(200, 150));
        QCOMPARE(QImage(folder + QStringLiteral("b.jpg")).size(), QSize(100, 50));
        // The progress bar counts every shown row, the one without a photo included: 3.
        QCOMPARE(f.widget<QProgressBar>("pbimg")->value(), 3);
    }

    // ---------------------------------------------------------------- exports

    // Names beyond the code page are pasted as typed and exported in UTF-8 by default. The
    // language's code page is written only once the operator, told which names it cannot hold,
    // agrees; No goes back to the chooser.
    void textExportIsUtf8OrTheCodePageOnRequest()
    {
        ListFixture f;
        // A new group, so only the pasted names are shown and exported.
        f.prompter().answerInput(QStringLiteral("out"));
        f.click("btnteamnew");
        // The names include characters the code page may lack, an emoji and a letter followed by a
        // combining accent.
        const QStringList names = {s("王小明"), s("凃國棟"), s("陳堃"), s("黄喆"), s("温煊"), s("陈峯"),
                                   s("張😀"), QStringLiteral("Jose\u0301"), QStringLiteral("B-2")};
        ListFixture::setClipboard(names.join(QStringLiteral("\r\n")));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        const QString file = f.folder().path() + QStringLiteral("list.txt");
        // The answer has no extension; the export writes list.txt.
        f.prompter().answerPath(f.folder().path() + QStringLiteral("list"));
        f.click("btnexporttxt");
        // UTF-8 with a byte-order mark, CR LF after every name, the last one included.
        QCOMPARE(f.folder().readFile(QStringLiteral("list.txt")),
                 "\xef\xbb\xbf" + names.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");

        const int codePage = f.data().codePage();
        QStringList lacking;
        // Collects the names the code page cannot hold, in list order.
        for (const QString& name : names)
            if (!CodePage::lostCharacters(name, codePage).isEmpty())
                lacking << name;
        QVERIFY(lacking.contains(s("張😀")));
        f.prompter().clear();
        // File type 1 asks for the code page instead of UTF-8.
        f.prompter().answerFileType(1);
        f.prompter().answerPath(file);
        f.prompter().expect(QStringLiteral("0292"), Answer::No);
        f.prompter().answerPath(QString()); // back in the chooser, the operator cancels
        f.click("btnexporttxt");
        // Only the prompt with code 0292 is raised; nothing was written, so no overwrite question
        // follows.
        QCOMPARE(f.prompter().codes(), QStringList{QStringLiteral("0292")});
        // The prompt with code 0292 is the second-last record, just before the chooser was shown
        // again.
        const auto& named = f.prompter().records.at(f.prompter().records.size() - 2);
        // The prompt names each name the code page lacks, joined by the separator given here.
        QCOMPARE(named.args.value(0).toString(), lacking.join(s("」、「")));
        for (const QString& name : lacking)
            QVERIFY2(named.args.value(1).toString().contains(CodePage::lostCharacters(name, codePage)), qPrintable(name));
        // The file written before is untouched, still starting with the UTF-8 byte-order mark.
        QCOMPARE(f.folder().readFile(QStringLiteral("list.txt")).left(3), QByteArray("\xef\xbb\xbf"));

        f.prompter().answerFileType(1);
        f.prompter().answerPath(file);
        f.prompter().expect(QStringLiteral("0292"), Answer::Yes);
        // list.txt now exists, so the overwrite question with code 0026 follows the agreement.
        f.prompter().expect(QStringLiteral("0026"), Answer::Yes);
        f.click("btnexporttxt");
        QByteArray expected;
        for (const QString& name : names)
            expected += CodePage::encode(name, codePage) + "\r\n";
        QCOMPARE(f.folder().readFile(QStringLiteral("list.txt")), expected);
    }

    void exportAsksBeforeOverwriting_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("text") << "btnexporttxt" << "names.txt" << "names.txt";
        // A .xls name is written as .xlsx.
        QTest::newRow("excel, its extension made .xlsx") << "btnexportexcel" << "names.xls" << "names.xlsx";
    }
    void exportAsksBeforeOverwriting()
    {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        ListFixture f;
        const QString target = f.folder().path() + written;
        // An existing file with known content, to see whether it is overwritten.
        f.folder().writeFile(written, "old");
        f.prompter().answerPath(f.folder().path() + chosen);
        f.prompter().expect(QStringLiteral("0026"), Answer::No);
        f.click(button.toLatin1().constData());
        // The overwrite question names the file that would be written, after any change of
        // extension.
        QCOMPARE(f.prompter().last()->args, QVariantList{written});
        // It defaults to No, and No leaves the old content in place.
        QCOMPARE(f.prompter().last()->kind, Prompter::BoxKind::QuestionNoFirst);
        QCOMPARE(f.folder().readFile(written), QByteArray("old"));

        f.prompter().answerPath(f.folder().path() + chosen);
        f.prompter().expect(QStringLiteral("0026"), Answer::Yes);
        f.click(button.toLatin1().constData());
        const QByteArray content = f.folder().readFile(written);
        // Larger than four bytes per staff row, so the staff list was really written over "old".
        QVERIFY(content.size() > ListFixture::Staff * 4);
        if (written.endsWith(QLatin1String(".xlsx")))
            QVERIFY(content.startsWith("PK")); // an Office Open XML package
        else
            QVERIFY(content.startsWith("\xef\xbb\xbf" "0001\r\n0002\r\n"));
        // No file ending in .part is left in the folder after the export.
        QCOMPARE(QDir(f.folder().path()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList{});
    }
};

// Creates the application the widgets need and runs every test slot; the moc file included below
// supplies the class's meta-object, as it is declared in this source file.
QTEST_MAIN(TestParticipantLists)
#include "test_participantlists.moc"
