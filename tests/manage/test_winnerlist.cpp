/*
 * Tests the winner list dialog (TFmdwin) and the list check dialog (TFmdcheck) against a
 * WinnerFixture project. Each test builds its own fixture, records draws and edits rows with SQL,
 * then opens a dialog through a helper that calls f.load() first. It then works the dialog's
 * widgets, found by object name, and checks the GroupedGridModel's rows, group labels and footers,
 * the stored flags, the prompts raised and the files exported. Prompter answers (expect,
 * expectError, answerPath) are queued before the click that raises them.
 */
#include "winnerfixture.h"

#include "data/codepage.h"
#include "data/dataset.h"
#include "manage/groupedgrid.h"
#include "manage/listcheck.h"
#include "manage/winnerlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <memory>

using Answer = Prompter::Answer;

namespace {

// Wraps QString::fromUtf8 so that literals holding non-ASCII prize names, headers and numbers
// compare as Unicode text.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Collects every item text of a combo box in index order, including the leading "--" entry, so a
// whole list can be compared in one QCOMPARE.
QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The numbers the grid shows, in its order.
QStringList shown(const GroupedGridModel& model, const QString& field)
{
    QStringList out;
    // rowsInViewOrder yields dataset row numbers, so each value is read from the dataset rather
    // than from the model's cells. Group rows add nothing, which keeps the list to record values
    // only, even while grouping is on.
    for (const int row : model.rowsInViewOrder())
        out << model.dataset()->valueAt(row, field).toString();
    return out;
}

// Looks up the column of a dataset field in the grid, then returns that column's footer text. Some
// columns show "count:N", some show a bare number and some show an empty string.
QString footer(const GroupedGridModel& model, const QString& field)
{
    return model.footerText(model.columnOf(field));
}

// Loads the fixture before building the dialog, so SQL run on f.data() beforehand is in place when
// the dialog opens. show() puts the dialog on screen before a test touches its widgets.
std::unique_ptr<TFmdwin> openWinners(WinnerFixture& f)
{
    f.load();
    auto dialog = std::make_unique<TFmdwin>(f.data(), f.prompter());
    dialog->show();
    return dialog;
}

// Does the same as openWinners, for the list check dialog.
std::unique_ptr<TFmdcheck> openCheck(WinnerFixture& f)
{
    f.load();
    auto dialog = std::make_unique<TFmdcheck>(f.data(), f.prompter());
    dialog->show();
    return dialog;
}

// Both dialogs have a line edit named "edtnum". Typing into it and pressing Return runs the search
// that moves the grid's current row.
void find(QWidget* dialog, const QString& number)
{
    auto* edit = WinnerFixture::child<QLineEdit>(dialog, "edtnum");
    edit->setText(number);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// The winner list and the list check over a project with recorded draws.
class TestWinnerList final : public QObject
{
    Q_OBJECT

private slots:
    // ---------------------------------------------------------------- winner list

    void drawListCountsDownFromTheLastDraw_data()
    {
        // One row has no draws and one has three; the expected list puts "--" first, then the
        // draws from newest to oldest.
        QTest::addColumn<int>("draws");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no draw yet") << 0 << QStringList{QStringLiteral("--")};
        QTest::newRow("three draws") << 3
                                     << QStringList{QStringLiteral("--"), QStringLiteral("3"), QStringLiteral("2"),
                                                    QStringLiteral("1")};
    }
    void drawListCountsDownFromTheLastDraw()
    {
        QFETCH(int, draws);
        QFETCH(QStringList, expected);
        WinnerFixture f;
        // Draws are either none or the three from recordThreeDraws; that is why the expected row
        // count is 6 or 0, never a multiple of the draw count.
        if (draws > 0)
            f.recordThreeDraws();
        auto dialog = openWinners(f);
        QCOMPARE(items(WinnerFixture::child<QComboBox>(dialog.get(), "cbcbtime")), expected);
        // The prize list does not depend on draws: it lists all three levels even when nothing was
        // drawn.
        QCOMPARE(items(WinnerFixture::child<QComboBox>(dialog.get(), "cbcblevel")),
                 (QStringList{QStringLiteral("--"), s("一等獎"), s("二等獎"), s("一等獎補抽")}));
        QCOMPARE(dialog->gridModel().rowCount(), draws > 0 ? 6 : 0);
        // The level column footer counts the rows shown, so it follows the row count: count:6 with
        // the three draws, count:0 without.
        QCOMPARE(footer(dialog->gridModel(), QStringLiteral("jw_level")),
                 QStringLiteral("count:%1").arg(draws > 0 ? 6 : 0));
    }

    void theLatestChoiceOfEitherListIsTheFilter()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        auto dialog = openWinners(f);
        auto* level = WinnerFixture::child<QComboBox>(dialog.get(), "cbcblevel");
        auto* draw = WinnerFixture::child<QComboBox>(dialog.get(), "cbcbtime");
        const GroupedGridModel& grid = dialog->gridModel();
        // From the checks below, recordThreeDraws gives draw 1 = second prize to 0003, 0005 and
        // 0007, draw 2 = first prize to 0001, and draw 3 = second prize to G001 and 0005, in that
        // stored order.
        const QString num = QStringLiteral("jw_num");

        // Index 2 of the level list is the second prize, so both draws of that level show: 0003,
        // 0005, 0007 from draw 1 and G001, 0005 from draw 3.
        level->setCurrentIndex(2); // 二等獎, in two draws
        QCOMPARE(shown(grid, num), (QStringList{QStringLiteral("0003"), QStringLiteral("0005"), QStringLiteral("0007"),
                                                QStringLiteral("G001"), QStringLiteral("0005")}));
        level->setCurrentIndex(1); // 一等獎
        QCOMPARE(shown(grid, num), QStringList{QStringLiteral("0001")});
        // A draw after a prize shows the whole draw, whatever prize it was; the prize list says so.
        draw->setCurrentIndex(3); // draw 1
        QCOMPARE(shown(grid, num),
                 (QStringList{QStringLiteral("0003"), QStringLiteral("0005"), QStringLiteral("0007")}));
        QCOMPARE(level->currentText(), QStringLiteral("--"));
        QCOMPARE(footer(grid, QStringLiteral("jw_level")), QStringLiteral("count:3"));
        // And a prize after a draw replaces the draw.
        level->setCurrentIndex(1);
        QCOMPARE(shown(grid, num), QStringList{QStringLiteral("0001")});
        QCOMPARE(draw->currentText(), QStringLiteral("--"));
        // Index 0 is "--", which lifts the filter and shows all six records again.
        level->setCurrentIndex(0);
        QCOMPARE(grid.rowCount(), 6);
        // A level nobody won under shows nothing.
        level->setCurrentIndex(3);
        QCOMPARE(grid.rowCount(), 0);
        QCOMPARE(footer(grid, QStringLiteral("jw_level")), QStringLiteral("count:0"));
    }

    void groupingByPrizeCountsEachGroup()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        // This invalidation is made before the dialog opens, so the grouped view can be checked
        // for a per-group invalid count.
        f.data().exec(QStringLiteral("update win_rut set jw_invalid='Y' where jw_num='0007'"));
        auto dialog = openWinners(f);
        const GroupedGridModel& grid = dialog->gridModel();
        // The ckb1 check box groups the records by prize. That gives group A01 with one record and
        // group A02 with five; the number in brackets is the group's record count.
        WinnerFixture::child<QCheckBox>(dialog.get(), "ckb1")->setChecked(true);
        QCOMPARE(grid.rowCount(), 2);
        const QModelIndex first = grid.index(0, 0);
        const QModelIndex second = grid.index(1, 0);
        QVERIFY(grid.isGroupRow(first));
        QCOMPARE(grid.data(first).toString(), s("序號: A01 (1)"));
        QCOMPARE(grid.data(second).toString(), s("序號: A02 (5)"));
        const int invalid = grid.columnOf(QStringLiteral("jw_invalid"));
        // On a group row the invalid column shows how many of its records are flagged: A02 holds
        // 0007, so it shows 1.
        QCOMPARE(grid.data(grid.index(1, invalid)).toString(), QStringLiteral("1"));
        QCOMPARE(grid.rowCount(second), 5);
        QVERIFY(WinnerFixture::child<QTreeView>(dialog.get(), "cgwin")->isExpanded(second));
        // shown() walks the records in view order, and group A01 comes first, so its only record,
        // 0001, leads.
        QCOMPARE(shown(grid, QStringLiteral("jw_num")).first(), QStringLiteral("0001"));
        WinnerFixture::child<QCheckBox>(dialog.get(), "ckb1")->setChecked(false);
        // Unchecking ckb1 returns the flat list of six records, with no group rows left.
        QCOMPARE(grid.rowCount(), 6);
        QVERIFY(!grid.isGroupRow(grid.index(0, 0)));
    }

    void footerCountsOnlyTheInvalidFlagY()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        // Only "Y" counts: not a blank, not a lower-case y, not NULL.
        f.data().exec(QStringLiteral("update win_rut set jw_invalid='Y' where jw_num='0001'"));
        f.data().exec(QStringLiteral("update win_rut set jw_invalid=' ' where jw_num='0003'"));
        f.data().exec(QStringLiteral("update win_rut set jw_invalid='y' where jw_num='0007'"));
        f.data().exec(QStringLiteral("update win_rut set jw_invalid=null where jw_num='G001'"));
        auto dialog = openWinners(f);
        // Only 0001 holds exactly 'Y' among the four edited rows, so the footer reads 1. The
        // untouched rows hold no 'Y' either, because the next check shows all six rows.
        QCOMPARE(footer(dialog->gridModel(), QStringLiteral("jw_invalid")), QStringLiteral("1"));
        QCOMPARE(footer(dialog->gridModel(), QStringLiteral("jw_level")), QStringLiteral("count:6"));
        // The number column has no footer, so footerText returns an empty QString.
        QCOMPARE(footer(dialog->gridModel(), QStringLiteral("jw_num")), QString());
    }

    void findFocusesTheFirstExactMatch()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        auto dialog = openWinners(f);
        auto* grid = WinnerFixture::child<QTreeView>(dialog.get(), "cgwin");
        find(dialog.get(), QStringLiteral("0005"));
        QCOMPARE(dialog->focusedNumber(), QStringLiteral("0005"));
        // 0005 appears at dataset rows 1 and 5. The search lands on the earlier one, and the
        // current index maps back to dataset row 1.
        QCOMPARE(dialog->gridModel().datasetRow(grid->currentIndex()), 1); // the first of its two records
        auto* edit = WinnerFixture::child<QLineEdit>(dialog.get(), "edtnum");
        // The found text stays selected in the edit, so typing the next number replaces it.
        QCOMPARE(edit->selectedText(), QStringLiteral("0005"));
        // Only the whole number matches; no match leaves the focus where it was.
        find(dialog.get(), QStringLiteral("000"));
        QCOMPARE(dialog->focusedNumber(), QStringLiteral("0005"));
        find(dialog.get(), QStringLiteral("G001"));
        QCOMPARE(dialog->focusedNumber(), QStringLiteral("G001"));
    }

    // The find boxes of both windows compare whole numbers as values: quotes, wildcards,
    // backslashes, control characters and characters outside the code page find exactly the
    // number that holds them, and a partial or wildcard text finds nothing.
    void findBoxesTakeHostileText_data()
    {
        // When found is false, the search should leave the focus on 0001, which the test focuses
        // first.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("quotes") << s("O'B\"1") << true;
        QTest::newRow("SQL") << s("';drop table cj_item") << true;
        QTest::newRow("wildcards") << s("10%_") << true;
        QTest::newRow("backslashes") << s("a\\b") << true;
        QTest::newRow("a tab") << s("a\tb") << true;
        QTest::newRow("outside the code page") << s("😀𠀋") << true;
        // A lone "%" is also part of the stored "10%_"; a match by pattern would find that number,
        // so the expected result is no match.
        QTest::newRow("a percent sign alone") << s("%") << false;
        QTest::newRow("an underscore for one character") << s("10%") << false;
        // As a C literal this holds two backslashes, so it must not match the stored "a\b", which
        // has one.
        QTest::newRow("a doubled backslash") << s("a\\\\b") << false;
        // A hundred thousand '%' characters check that a very long search text finds nothing and
        // leaves the focus alone.
        QTest::newRow("very long") << QString(100000, QLatin1Char('%')) << false;
    }
    void findBoxesTakeHostileText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        // The stored numbers are the texts of the rows marked true above. They are inserted with
        // bound parameters, which keeps each one exactly as typed.
        const QStringList hostile{s("O'B\"1"), s("';drop table cj_item"), s("10%_"), s("a\\b"), s("a\tb"),
                                  s("😀𠀋")};
        WinnerFixture f;
        for (const QString& number : hostile)
            f.data().exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,"
                                         "pn_remark,pn_photoname,pn_photopath) values(?,'01',?,'','','','','','')"),
                          {f.project(), number});
        f.record(QStringLiteral("A02"), s("二等獎"), hostile);
        f.record(QStringLiteral("A01"), s("一等獎"), {QStringLiteral("0001")});
        // Found texts should focus themselves; the others should leave the focus on 0001, the
        // number found just before.
        const QString expected = found ? typed : QStringLiteral("0001");

        auto winners = openWinners(f);
        find(winners.get(), QStringLiteral("0001"));
        find(winners.get(), typed);
        QCOMPARE(winners->focusedNumber(), expected);

        auto check = openCheck(f);
        auto* view = WinnerFixture::child<QTreeView>(check.get(), "cgwin");
        // Reads the focused participant's number through the check grid's current index. It
        // returns an empty string when no dataset row is current, which datasetRow reports as a
        // negative row.
        auto focused = [&] {
            const int row = check->gridModel().datasetRow(view->currentIndex());
            return row < 0 ? QString() : check->participants().valueAt(row, QStringLiteral("pn_num")).toString();
        };
        find(check.get(), QStringLiteral("0001"));
        find(check.get(), typed);
        QCOMPARE(focused(), expected);
        // The fixture holds 13 participants, so 19 after the six inserts. cj_item still holds
        // rows, which shows the typed text never ran as a statement.
        QCOMPARE(f.data().scalar(QStringLiteral("select count(*) from cj_person")).toInt(), 13 + hostile.size());
        QVERIFY(f.data().scalar(QStringLiteral("select count(*) from cj_item")).toInt() > 0);
    }

    void invalidationMarksEveryRecordOfTheNumber()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        auto dialog = openWinners(f);
        const GroupedGridModel& grid = dialog->gridModel();
        find(dialog.get(), QStringLiteral("0005"));

        // Not without the draw right, and not without a Yes.
        f.data().drawRight = false;
        f.prompter().expect(QStringLiteral("0148"));
        WinnerFixture::click(dialog.get(), "btninvalid");
        QCOMPARE(f.prompter().last()->caption, QStringLiteral("010"));
        f.data().drawRight = true;
        // The confirmation 0109 names the number, uses the kind with No as default, and has
        // caption 011. Answering No leaves the invalid footer at 0 and anyInvalidated false.
        f.prompter().expect(QStringLiteral("0109"), Answer::No);
        WinnerFixture::click(dialog.get(), "btninvalid");
        QCOMPARE(f.prompter().last()->args, QVariantList{QStringLiteral("0005")});
        QCOMPARE(f.prompter().last()->kind, Prompter::BoxKind::WarningQuestionNoFirst);
        QCOMPARE(f.prompter().last()->caption, QStringLiteral("011"));
        QCOMPARE(footer(grid, QStringLiteral("jw_invalid")), QStringLiteral("0"));
        QVERIFY(!dialog->anyInvalidated());

        // Yes marks both of its records, and only them.
        f.prompter().expect(QStringLiteral("0109"), Answer::Yes);
        WinnerFixture::click(dialog.get(), "btninvalid");
        // ... and the audit log holds the invalidation, with the number.
        QCOMPARE(f.data()
                     .scalar(QStringLiteral("select count(*) from audit_log where au_kind='invalidate' "
                                            "and au_entry like '%\"winners\":[\"0005\"]%'"))
                     .toInt(),
                 1);
        // storedFlags lists the records in stored order as number:flag. Both 0005 records, at
        // positions 2 and 6, now hold Y; the other four stay empty.
        QCOMPARE(f.storedFlags(), (QStringList{QStringLiteral("0003:"), QStringLiteral("0005:Y"), QStringLiteral("0007:"),
                                               QStringLiteral("0001:"), QStringLiteral("G001:"),
                                               QStringLiteral("0005:Y")}));
        QVERIFY(dialog->anyInvalidated());
        QCOMPARE(footer(grid, QStringLiteral("jw_invalid")), QStringLiteral("2"));
        // The focus stays on the invalidated number after the grid refreshes. The grid cell for
        // dataset row 1 shows the new flag.
        QCOMPARE(dialog->focusedNumber(), QStringLiteral("0005"));
        QCOMPARE(grid.data(grid.indexOfDatasetRow(1, grid.columnOf(QStringLiteral("jw_invalid")))).toString(),
                 QStringLiteral("Y"));

        // Declared again, nothing more changes.
        f.prompter().expect(QStringLiteral("0109"), Answer::Yes);
        WinnerFixture::click(dialog.get(), "btninvalid");
        QCOMPARE(footer(grid, QStringLiteral("jw_invalid")), QStringLiteral("2"));

        // A single winner adds one; the participant stays drawn, the counters stay as they were.
        find(dialog.get(), QStringLiteral("0001"));
        f.prompter().expect(QStringLiteral("0109"), Answer::Yes);
        WinnerFixture::click(dialog.get(), "btninvalid");
        QCOMPARE(footer(grid, QStringLiteral("jw_invalid")), QStringLiteral("3"));
        // Invalidation only flags win records: five participants stay locked as drawn, lt_sumwin
        // stays 6 and no win_rut row is deleted.
        QCOMPARE(f.data().scalar(QStringLiteral("select count(*) from cj_person where pn_lock='Y'")).toInt(), 5);
        QCOMPARE(f.data().scalar(QStringLiteral("select lt_sumwin from cj_item")).toInt(), 6);
        QCOMPARE(f.data().scalar(QStringLiteral("select count(*) from win_rut")).toInt(), 6);

        // The list check still counts them as drawn, and their wins as invalid.
        auto check = openCheck(f);
        // The list check has one row per participant, so the invalid footer counts participants
        // with a flagged win: 0005 and 0001 give 2, not the three flagged records.
        QCOMPARE(footer(check->gridModel(), QStringLiteral("pn_lock")), QStringLiteral("5"));
        QCOMPARE(footer(check->gridModel(), QStringLiteral("jw_invalid")), QStringLiteral("2"));
    }

    void invalidationKeepsTheFilterAndFailsCleanly()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        auto dialog = openWinners(f);
        // Index 1 of the draw list is draw 3, which shows G001 and 0005.
        WinnerFixture::child<QComboBox>(dialog.get(), "cbcbtime")->setCurrentIndex(1); // draw 3
        find(dialog.get(), QStringLiteral("0005"));
        // Makes the next update of win_rut fail, so the confirmed invalidation raises the queued
        // error with the text "injected failure".
        injectFailure(f.data(), QStringLiteral("update"), QStringLiteral("win_rut"));
        f.prompter().expect(QStringLiteral("0109"), Answer::Yes);
        f.prompter().expectError(QStringLiteral("injected failure"));
        WinnerFixture::click(dialog.get(), "btninvalid");
        QVERIFY(!dialog->anyInvalidated());
        QVERIFY(!f.storedFlags().contains(QStringLiteral("0005:Y")));
        // After the failure no transaction is left open, no flag was written and no audit entry
        // was logged.
        QVERIFY(f.data().transactionDepth() == 0);
        QCOMPARE(f.data().scalar(QStringLiteral("select count(*) from audit_log where au_kind='invalidate'")).toInt(), 0);
        liftFailure(f.data());
        f.prompter().expect(QStringLiteral("0109"), Answer::Yes);
        WinnerFixture::click(dialog.get(), "btninvalid");
        // The second try succeeds, and the draw 3 filter still holds. The footer counts only the
        // shown rows, so it reads 1, although the 0005 record of draw 1 is flagged too.
        QCOMPARE(shown(dialog->gridModel(), QStringLiteral("jw_num")),
                 (QStringList{QStringLiteral("G001"), QStringLiteral("0005")}));
        QCOMPARE(footer(dialog->gridModel(), QStringLiteral("jw_invalid")), QStringLiteral("1"));
    }

    void textExportHoldsEveryRecordWhateverTheView()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        f.data().exec(QStringLiteral("update win_rut set jw_invalid='Y' where jw_num='0001'"));
        auto dialog = openWinners(f);
        WinnerFixture::child<QComboBox>(dialog.get(), "cbcbtime")->setCurrentIndex(2); // draw 2 only
        // Draw 2 holds only 0001. The export below is checked against all six records to show it
        // ignores this filter.
        QCOMPARE(dialog->gridModel().rowCount(), 1);
        // The path is given without an extension, and the file is read back as winners.txt, so the
        // export adds ".txt".
        f.prompter().answerPath(f.folder().path() + QStringLiteral("winners"));
        WinnerFixture::click(dialog.get(), "btnexpext");
        QByteArray expected = "\xef\xbb\xbf"; // UTF-8, marked for the spreadsheet programs
        // The invalid win is marked as such.
        for (const char* line : {"二等獎  0003", "二等獎  0005", "二等獎  0007", "一等獎  0001  無效", "二等獎  G001",
                                 "二等獎  0005"})
            expected += QByteArray(line) + "\r\n";
        // Lines follow the stored order, with the prize name and the number joined by two spaces,
        // and each ends in CRLF.
        QCOMPARE(f.folder().readFile(QStringLiteral("winners.txt")), expected);

        // An existing file is replaced only after a Yes.
        f.prompter().answerPath(f.folder().path() + QStringLiteral("winners.txt"));
        // Message 0026 asks before an existing file is replaced. The row deleted after the No
        // would change the output, so an unchanged file shows nothing was written.
        f.prompter().expect(QStringLiteral("0026"), Answer::No);
        f.data().exec(QStringLiteral("delete from win_rut where jw_num='0003'"));
        WinnerFixture::click(dialog.get(), "btnexpext");
        QCOMPARE(f.folder().readFile(QStringLiteral("winners.txt")), expected);
    }

    void excelExportWritesTheShownRows()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        f.data().exec(QStringLiteral("update win_rut set jw_invalid='Y' where jw_num='0005'"));
        auto dialog = openWinners(f);
        // Index 2 is the second prize; with ckb1 the sheet holds one group of five records.
        WinnerFixture::child<QComboBox>(dialog.get(), "cbcblevel")->setCurrentIndex(2); // 二等獎
        WinnerFixture::child<QCheckBox>(dialog.get(), "ckb1")->setChecked(true);
        const TableExport::Sheet sheet =
            shownSheet(WinnerFixture::child<QTreeView>(dialog.get(), "cgwin"), &dialog->gridModel());
        QCOMPARE(sheet.headers.first(), s("序號"));
        QCOMPARE(sheet.headers.last(), s("無效"));
        QCOMPARE(sheet.rows.size(), 6); // the group and its five records
        QCOMPARE(sheet.headingRows, QSet<int>{0});
        QCOMPARE(sheet.rows.at(0).first(), s("序號: A02 (5)"));
        // Sheet row 2 is the second record of the group, 0005 from draw 1. Its number sits in
        // column 2 and its flag in the last column, while 0007 in row 3 is unflagged.
        QCOMPARE(sheet.rows.at(2).value(2), QStringLiteral("0005"));
        QCOMPARE(sheet.rows.at(2).last(), QStringLiteral("Y"));
        QCOMPARE(sheet.rows.at(3).last(), QString());

        f.prompter().answerPath(f.folder().path() + QStringLiteral("winners.xls"));
        WinnerFixture::click(dialog.get(), "btnexpexcel");
        // The path asks for winners.xls but the file is read back as winners.xlsx. Its first bytes
        // are "PK", the zip signature that xlsx files begin with.
        QVERIFY(f.folder().readFile(QStringLiteral("winners.xlsx")).startsWith("PK"));
    }

    // ---------------------------------------------------------------- list check

    void listCheckCountsParticipantsDrawnAndInvalid()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        // The update flags both records of 0005 and the one record of 0001.
        f.data().exec(QStringLiteral("update win_rut set jw_invalid='Y' where jw_num in ('0005','0001')"));
        auto dialog = openCheck(f);
        const GroupedGridModel& grid = dialog->gridModel();
        // The list check shows all 13 participants, drawn or not; five of them have a win, so the
        // drawn (pn_lock) footer is 5.
        QCOMPARE(grid.rowCount(), 13);
        QCOMPARE(footer(grid, QStringLiteral("pn_num")), QStringLiteral("count:13"));
        QCOMPARE(footer(grid, QStringLiteral("pn_lock")), QStringLiteral("5"));
        // One row per participant: the double winner shows once, with its last record.
        QCOMPARE(footer(grid, QStringLiteral("jw_invalid")), QStringLiteral("2"));
        QCOMPARE(shown(grid, QStringLiteral("pn_num")).count(QStringLiteral("0005")), 1);
        auto* view = WinnerFixture::child<QTreeView>(dialog.get(), "cgwin");
        // pn_ti and pn_tel belong to the grid model but are hidden in the view.
        QVERIFY(view->isColumnHidden(grid.columnOf(QStringLiteral("pn_ti"))));
        QVERIFY(view->isColumnHidden(grid.columnOf(QStringLiteral("pn_tel"))));
    }

    void listCheckGroupsByListGroupThenByDrawnState()
    {
        WinnerFixture f;
        f.recordThreeDraws();
        f.data().exec(QStringLiteral("update win_rut set jw_invalid='Y' where jw_num='G001'"));
        auto dialog = openCheck(f);
        const GroupedGridModel& grid = dialog->gridModel();
        auto* view = WinnerFixture::child<QTreeView>(dialog.get(), "cgwin");
        const int lock = grid.columnOf(QStringLiteral("pn_lock"));
        const int invalid = grid.columnOf(QStringLiteral("jw_invalid"));

        // ckb2 groups by drawn state. The 8 undrawn participants come first under an empty value,
        // then the 5 drawn under Y; the drawn group's lock cell counts 5.
        WinnerFixture::child<QCheckBox>(dialog.get(), "ckb2")->setChecked(true);
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.data(grid.index(0, 0)).toString(), s("中獎:  (8)"));
        QCOMPARE(grid.data(grid.index(1, 0)).toString(), s("中獎: Y (5)"));
        QCOMPARE(grid.data(grid.index(1, lock)).toString(), QStringLiteral("5"));
        // After regrouping, the current index is set to the first group row.
        QCOMPARE(view->currentIndex(), grid.index(0, 0));

        // ckb1 adds grouping by list group on top of ckb2. Staff hold 10 participants (0001-0010)
        // and guests hold 3, of which G001 is drawn and flagged, hence the two 1s.
        WinnerFixture::child<QCheckBox>(dialog.get(), "ckb1")->setChecked(true);
        QCOMPARE(grid.rowCount(), 2);
        const QModelIndex staff = grid.index(0, 0);
        const QModelIndex guests = grid.index(1, 0);
        QCOMPARE(grid.data(staff).toString(), s("名單分組: 01 員工 (10)"));
        QCOMPARE(grid.data(guests.siblingAtColumn(lock)).toString(), QStringLiteral("1"));
        QCOMPARE(grid.data(guests.siblingAtColumn(invalid)).toString(), QStringLiteral("1"));
        QCOMPARE(grid.rowCount(staff), 2); // undrawn and drawn
        const QModelIndex drawnStaff = grid.index(1, 0, staff);
        // The drawn staff are 0001, 0003, 0005 and 0007, four in all. This nested group is
        // expanded.
        QCOMPARE(grid.rowCount(drawnStaff), 4);
        QVERIFY(view->isExpanded(drawnStaff));
        // Grouping does not change the footer, which still counts all 13 participants.
        QCOMPARE(footer(grid, QStringLiteral("pn_num")), QStringLiteral("count:13"));

        WinnerFixture::child<QCheckBox>(dialog.get(), "ckb2")->setChecked(false);
        // With ckb2 off, the staff group holds its 10 participants directly.
        QCOMPARE(grid.rowCount(grid.index(0, 0)), 10);
        find(dialog.get(), QStringLiteral("G002"));
        // G002 is dataset row 11, after 0001-0010 at rows 0-9 and G001 at row 10. The search
        // reaches it inside the guests group.
        QCOMPARE(grid.datasetRow(view->currentIndex()), 11);
    }

    void listCheckExportsTheListWithItsDrawState()
    {
        WinnerFixture f;
        // Only two wins exist here: 0002 with the first prize and G003 with the second prize, the
        // latter flagged invalid below.
        f.record(QStringLiteral("A01"), QStringLiteral("一等獎"), {QStringLiteral("0002")});
        f.record(QStringLiteral("A02"), QStringLiteral("二等獎"), {QStringLiteral("G003")});
        f.data().exec(QStringLiteral("update win_rut set jw_invalid='Y' where jw_num='G003'"));
        auto dialog = openCheck(f);
        WinnerFixture::child<QCheckBox>(dialog.get(), "ckb2")->setChecked(true);
        f.prompter().answerPath(f.folder().path() + QStringLiteral("all"));
        WinnerFixture::click(dialog.get(), "btnexpext");
        // The text export lists every participant in dataset order, whatever the grouping: a
        // winner's line adds the prize, and an invalid win also adds the invalid mark.
        QByteArray expected = "\xef\xbb\xbf";
        for (const QString& line :
             {QStringLiteral("0001"), s("0002  一等獎"), QStringLiteral("0003"), QStringLiteral("0004"),
              QStringLiteral("0005"), QStringLiteral("0006"), QStringLiteral("0007"), QStringLiteral("0008"),
              QStringLiteral("0009"), QStringLiteral("0010"), QStringLiteral("G001"), QStringLiteral("G002"),
              s("G003  二等獎  無效")})
            expected += line.toUtf8() + "\r\n";
        QCOMPARE(f.folder().readFile(QStringLiteral("all.txt")), expected);

        const TableExport::Sheet sheet =
            shownSheet(WinnerFixture::child<QTreeView>(dialog.get(), "cgwin"), &dialog->gridModel());
        QVERIFY(!sheet.headers.contains(s("名單分組"))); // hidden columns stay out
        QCOMPARE(sheet.rows.size(), 15);                // two groups and thirteen participants
        // Sheet row 0 heads the 11 undrawn participants in rows 1-11, and row 12 heads the two
        // drawn, which gives 15 rows.
        QCOMPARE(sheet.headingRows, (QSet<int>{0, 12}));
        f.prompter().answerPath(f.folder().path() + QStringLiteral("all"));
        // btnexport writes the shown sheet, and the path "all" comes back as all.xlsx.
        WinnerFixture::click(dialog.get(), "btnexport");
        QVERIFY(f.folder().readFile(QStringLiteral("all.xlsx")).startsWith("PK"));
    }
};

// QTEST_MAIN builds the application object the dialogs need and runs every private slot as a test.
// The _data slots feed their rows to the test of the same name.
QTEST_MAIN(TestWinnerList)
#include "test_winnerlist.moc"
