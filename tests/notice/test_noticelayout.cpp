/*
 * Tests the layout of the winners notice. build() takes the winners in draw order, a table of
 * prizes keyed by prize code and Params, and returns a Sheet: headings and cells, each with a
 * rectangle and a text, plus the sheet's total height. cellText() and headingText() produce the
 * strings on their own, and Scroll moves a sheet upward tick by tick and brings it back in at the
 * bottom. The helpers below make winners numbered N0001 onward and Prize values. Most slots are
 * data-driven, with one QTest row per case.
 */
#include "notice/noticelayout.h"

#include <QtTest>

// Registers Prefix with the meta-type system so that it can be a QTest column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(NoticeLayout::Prefix)

using namespace NoticeLayout;

namespace {

// A list of UTF-8 literals.
QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Expands (prize code, count) pairs into winners in the given order and numbers them across all
// groups. For example, {{A01, 2}, {A02, 3}} gives A01 winners N0001 and N0002, then A02 winners
// N0003 to N0005. The serial is zero-padded to four decimal digits, and the third member of each
// Winner is left default.
QVector<Winner> winnersOf(const QList<QPair<QString, int>>& groups)
{
    QVector<Winner> out;
    // The serial is shared by all groups, so numbers never restart at a new prize, and a code
    // given twice continues the count.
    int serial = 0;
    for (const auto& [prize, count] : groups)
        for (int i = 0; i < count; ++i)
            out.append({prize, QStringLiteral("N%1").arg(++serial, 4, 10, QLatin1Char('0')), {}});
    return out;
}

// The parameters come in the order level, quantity, per draw, goods, but the Prize aggregate is
// filled as level, goods, qty, per. Keep that order in step if Prize's members move.
Prize prize(const QString& level, int qty, int per, const QString& goods = {})
{
    return {level, goods, qty, per};
}

} // namespace

// Where the notice's headings and cells go, and what they say.
class TestNoticeLayout : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives cells per row, winners per draw and the gap, with the expected left edge of
    // every column and the common cell width. In these rows the number of columns is the smaller
    // of per row and per draw, and never less than one. The width is the column share less the
    // gap: 507 - 1 = 506, 507 - 20 = 487, 338 - 1 = 337, and with a single column 1014 - 1 = 1013.
    void cellColumns_data()
    {
        QTest::addColumn<int>("perRow");
        QTest::addColumn<int>("per");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<int>("width");

        // (1024 - 10) div 2 = 507 before the gap.
        QTest::newRow("defaults, two a draw") << 2 << 2 << 1 << QList<int>{5, 513} << 506;
        QTest::newRow("defaults, ten a draw") << 2 << 10 << 1 << QList<int>{5, 513} << 506;
        // (1024 - 10) div 3 = 338; one a draw is one centred column at (1014 - 338) div 2.
        QTest::newRow("one a draw, three per row") << 3 << 1 << 1 << QList<int>{338} << 337;
        QTest::newRow("two a draw, three per row") << 3 << 2 << 1 << QList<int>{169, 508} << 337;
        // Half the gap shifts every cell to the right.
        QTest::newRow("gap 20") << 2 << 2 << 20 << QList<int>{15, 523} << 487;
        // A hand-edited zero per row counts as one.
        QTest::newRow("zero per row") << 0 << 5 << 1 << QList<int>{5} << 1013;
        // A negative per row is treated like zero: one column across the whole 1014 pixels, less
        // the gap.
        QTest::newRow("negative per row") << -3 << 5 << 1 << QList<int>{5} << 1013;
    }

    void cellColumns()
    {
        QFETCH(int, perRow);
        QFETCH(int, per);
        QFETCH(int, gap);
        QFETCH(QList<int>, lefts);
        QFETCH(int, width);

        // Only the width, cells per row and gap change. Row height and the row spacing of 3 used
        // below stay at the Params defaults.
        Params params;
        params.sheetWidth = 1024;
        params.cellsPerRow = perRow;
        params.gap = gap;
        const int columns = static_cast<int>(lefts.size());
        // There are twice as many winners as columns, all for one prize, so the sheet has exactly
        // two full rows, and the second row shows that the columns repeat.
        const Sheet sheet = build(winnersOf({{QStringLiteral("A01"), columns * 2}}),
                                  {{QStringLiteral("A01"), prize(QStringLiteral("L"), 20, per)}}, params);
        QCOMPARE(sheet.cells.size(), columns * 2);
        for (int i = 0; i < sheet.cells.size(); ++i) {
            const QRect r = sheet.cells.at(i).rect;
            // Cell i sits in column i % columns. With two columns, cells 0 and 2 share left 5, and
            // cells 1 and 3 share left 513.
            QCOMPARE(r.left(), lefts.at(i % columns));
            QCOMPARE(r.width(), width);
            // Every row is full before the next starts.
            QCOMPARE(r.top(), sheet.cells.at(0).rect.top() + (i / columns) * (params.rowHeight + 3));
        }
    }

    // The rows differ only in mode: the photo case passes the taller row height and expects a
    // spacing of 8 instead of 3.
    void rowsAndHeadingsStackDownTheSheet_data()
    {
        QTest::addColumn<bool>("photos");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("spacing");
        QTest::newRow("numbers") << false << 40 << 3;
        // A photo row is height_num + height_img high and rows are 5 pixels further apart.
        QTest::newRow("photos") << true << 40 + 120 << 8;
    }

    // The expected tops are built step by step below a fixed top band of heading height + 1 + row
    // height + spacing. With numbers, the first heading is at 30 + 1 + 40 + 3 = 74 and the first
    // row at 74 + 30 + 3 = 107. A01's three winners take two rows, because the default Params put
    // two cells in a row, and A02's heading follows the second row.
    void rowsAndHeadingsStackDownTheSheet()
    {
        QFETCH(bool, photos);
        QFETCH(int, rowHeight);
        QFETCH(int, spacing);

        Params params;
        params.headingHeight = 30;
        params.rowHeight = rowHeight;
        params.photos = photos;
        const Sheet sheet = build(winnersOf({{QStringLiteral("A01"), 3}, {QStringLiteral("A02"), 1}}),
                                  {{QStringLiteral("A01"), prize(QStringLiteral("L1"), 3, 3)},
                                   {QStringLiteral("A02"), prize(QStringLiteral("L2"), 1, 1)}},
                                  params);
        QCOMPARE(sheet.headings.size(), 2);
        const int firstHeading = 30 + 1 + rowHeight + spacing;
        QCOMPARE(sheet.headings.at(0).rect, QRect(0, firstHeading, 1024, 30));
        const int firstRow = firstHeading + 30 + spacing;
        QCOMPARE(sheet.cells.at(0).rect.top(), firstRow);
        QCOMPARE(sheet.cells.at(1).rect.top(), firstRow);
        QCOMPARE(sheet.cells.at(2).rect.top(), firstRow + rowHeight + spacing);
        QCOMPARE(sheet.cells.at(2).rect.height(), rowHeight);
        const int secondHeading = firstRow + rowHeight + spacing + rowHeight + spacing;
        QCOMPARE(sheet.headings.at(1).rect.top(), secondHeading);
        const int lastRow = secondHeading + 30 + spacing;
        QCOMPARE(sheet.cells.at(3).rect.top(), lastRow);
        // The sheet ends one pixel below the last row. For numbers: the second heading is at 107 +
        // 43 + 43 = 193, the last row at 193 + 33 = 226, and the height is 226 + 40 + 1 = 267.
        QCOMPARE(sheet.height, lastRow + rowHeight + 1);
        // The back colours alternate over the whole notice, not per heading.
        QCOMPARE(sheet.cells.at(2).odd, false);
        QCOMPARE(sheet.cells.at(3).odd, true);
    }

    // With no winners the sheet has no headings or cells, but it keeps its fixed top and bottom
    // bands, 102 pixels with the default Params.
    void noWinnersLeaveAnEmptySheet()
    {
        const Sheet sheet = build({}, {}, Params());
        QVERIFY(sheet.headings.isEmpty());
        QVERIFY(sheet.cells.isEmpty());
        QCOMPARE(sheet.height, 50 + 1 + 50 + 1);
    }

    // There are five winners, two for A01 and three for A02. WithinPrize restarts at (1) with
    // A02's first winner, N0003, while WholeNotice runs on to (5).
    void orderPrefixes_data()
    {
        QTest::addColumn<Prefix>("prefix");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("none") << Prefix::None << strings({"N0001", "N0002", "N0003", "N0004", "N0005"});
        QTest::newRow("across the notice")
            << Prefix::WholeNotice << strings({"(1) N0001", "(2) N0002", "(3) N0003", "(4) N0004", "(5) N0005"});
        QTest::newRow("within each prize")
            << Prefix::WithinPrize << strings({"(1) N0001", "(2) N0002", "(1) N0003", "(2) N0004", "(3) N0005"});
    }

    void orderPrefixes()
    {
        QFETCH(Prefix, prefix);
        QFETCH(QStringList, texts);
        Params params;
        params.prefix = prefix;
        const Sheet sheet = build(winnersOf({{QStringLiteral("A01"), 2}, {QStringLiteral("A02"), 3}}),
                                  {{QStringLiteral("A01"), prize(QStringLiteral("L1"), 2, 2)},
                                   {QStringLiteral("A02"), prize(QStringLiteral("L2"), 3, 3)}},
                                  params);
        QStringList shown;
        for (const Cell& c : sheet.cells)
            shown << c.text;
        QCOMPARE(shown, texts);
    }

    // These rows call cellText directly. With the mask switched on below, "123456" shows as
    // "***456". The 30-character limit counts the prefix: "(7) " is 4 characters, so 26 of the 40
    // x's remain. In photo mode with photoText off, the text is empty even when a prefix is asked
    // for.
    void cellTexts_data()
    {
        QTest::addColumn<QString>("num");
        QTest::addColumn<bool>("masked");
        QTest::addColumn<Prefix>("prefix");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("photos");
        QTest::addColumn<bool>("photoText");
        QTest::addColumn<QString>("text");

        QTest::newRow("masked with set 3") << "123456" << true << Prefix::None << 1 << false << true << "***456";
        QTest::newRow("masked and numbered") << "123456" << true << Prefix::WholeNotice << 12 << false << true
                                             << "(12) ***456";
        const QString longName(40, QLatin1Char('x'));
        QTest::newRow("cut to 30 after the prefix")
            << longName << false << Prefix::WholeNotice << 7 << false << true << QStringLiteral("(7) ") + QString(26, QLatin1Char('x'));
        QTest::newRow("photo without numbers") << "123456" << false << Prefix::WholeNotice << 1 << true << false << "";
        QTest::newRow("photo with numbers") << "123456" << false << Prefix::None << 1 << true << true << "123456";
    }

    void cellTexts()
    {
        QFETCH(QString, num);
        QFETCH(bool, masked);
        QFETCH(Prefix, prefix);
        QFETCH(int, order);
        QFETCH(bool, photos);
        QFETCH(bool, photoText);
        QFETCH(QString, text);
        Params params;
        // The mask members are filled in aggregate order: the on flag, taken from the row, then
        // two numbers and the replacement text.
        params.mask = {masked, 1, 3, QStringLiteral("***")};
        params.prefix = prefix;
        params.photos = photos;
        params.photoText = photoText;
        QCOMPARE(cellText(num, order, params), text);
    }

    // The heading joins the level, the quantity in brackets with the unit, and the goods in
    // brackets after goodsPrefix, each part only when its flag is on. A non-empty override becomes
    // the whole text whatever the flags say.
    void headings_data()
    {
        QTest::addColumn<bool>("level");
        QTest::addColumn<bool>("qty");
        QTest::addColumn<bool>("goods");
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("text");
        QTest::newRow("all parts") << true << true << true << "" << "一等獎(5名)(獎品:電視)";
        QTest::newRow("level and quantity") << true << true << false << "" << "一等獎(5名)";
        QTest::newRow("goods only") << false << false << true << "" << "(獎品:電視)";
        QTest::newRow("override") << true << true << true << "3,一等獎(2)" << "3,一等獎(2)";
    }

    void headings()
    {
        QFETCH(bool, level);
        QFETCH(bool, qty);
        QFETCH(bool, goods);
        QFETCH(QString, override);
        QFETCH(QString, text);
        Params params;
        params.showLevel = level;
        params.showQty = qty;
        params.showGoods = goods;
        params.unit = QStringLiteral("名");
        params.goodsPrefix = QStringLiteral("獎品:");
        params.headingOverride = override;
        QCOMPARE(headingText(prize(QStringLiteral("一等獎"), 5, 1, QStringLiteral("電視")), params), text);
    }

    // B09 has no entry in the prize table. It still gets a heading, but its text is empty even
    // though an override is set, so the override reaches only prizes the table knows. B09's two
    // winners reuse the layout of the group before, a single column because L1 is one per draw, so
    // they stack in two rows at the same left edge.
    void aPrizeThatIsGoneKeepsAnEmptyHeadingAndTheRowsBefore()
    {
        Params params;
        params.cellsPerRow = 3;
        params.headingOverride = QStringLiteral("override");
        const Sheet sheet = build(winnersOf({{QStringLiteral("A01"), 1}, {QStringLiteral("B09"), 2}}),
                                  {{QStringLiteral("A01"), prize(QStringLiteral("L1"), 1, 1)}}, params);
        QCOMPARE(sheet.headings.size(), 2);
        QCOMPARE(sheet.headings.at(0).text, QStringLiteral("override"));
        QVERIFY(sheet.headings.at(1).text.isEmpty());
        // One centred column, as in the group before.
        QCOMPARE(sheet.cells.at(1).rect.left(), sheet.cells.at(0).rect.left());
        QCOMPARE(sheet.cells.at(2).rect.left(), sheet.cells.at(0).rect.left());
        QCOMPARE(sheet.cells.at(2).rect.top(), sheet.cells.at(1).rect.top() + params.rowHeight + 3);
    }

    // A prize whose draws were split by other prizes' (a temporary prize between two draws)
    // stays under one heading; prizes come in the order they were first drawn, each prize's
    // winners in draw order, and the order prefix follows what is shown.
    void eachPrizeKeepsOneHeading()
    {
        // Serials follow draw order: A03 gets N0001 and N0002, B01 gets N0003, A03 again gets
        // N0004 and N0005, and A02 gets N0006. Only A03 has a prize entry, at two per draw.
        QVector<Winner> winners = winnersOf({{QStringLiteral("A03"), 2}, {QStringLiteral("B01"), 1},
                                             {QStringLiteral("A03"), 2}, {QStringLiteral("A02"), 1}});
        Params params;
        params.prefix = Prefix::WholeNotice;
        const Sheet sheet = build(winners, {{QStringLiteral("A03"), prize(QStringLiteral("三等獎"), 4, 2)}}, params);
        QStringList prizes;
        for (const Heading& h : sheet.headings)
            prizes << h.prize;
        QCOMPARE(prizes, (QStringList{QStringLiteral("A03"), QStringLiteral("B01"), QStringLiteral("A02")}));
        // WholeNotice numbers follow the shown order, so the second A03 batch becomes (3) and (4),
        // and B01's N0003 moves to (5).
        QStringList texts;
        for (const Cell& c : sheet.cells)
            texts << c.text;
        QCOMPARE(texts, strings({"(1) N0001", "(2) N0002", "(3) N0004", "(4) N0005", "(5) N0003", "(6) N0006"}));
        // The four of A03 in two rows under its heading, before B01's heading.
        QVERIFY(sheet.cells.at(3).rect.bottom() < sheet.headings.at(1).rect.top());
    }

    // start(600, 200) sets the top to 0, and each tick moves it 8 pixels up. tick() returns true
    // once the top has gone above minus the second argument, and then places the sheet at the
    // first argument.
    void scrollOnceEndsOnlyWhenTheSheetHasLeftTheTop()
    {
        Scroll scroll;
        scroll.start(600, 200);
        QCOMPARE(scroll.top, 0); // the first winners are seen at once
        // The cap of 1000 ticks keeps the loop finite if tick() never reports a wrap.
        int ticks = 0;
        bool wrapped = false;
        while (!wrapped && ticks < 1000) {
            wrapped = scroll.tick();
            ++ticks;
            if (!wrapped)
                QVERIFY(scroll.top >= -200); // some of the sheet may still be seen
        }
        QVERIFY(wrapped);
        // -8 x 26 = -208 is the first top above -200.
        QCOMPARE(ticks, 26);
        // Round and round, it comes back in at the bottom edge.
        QCOMPARE(scroll.top, 600);
        // After the wrap, ticking goes on from 600 at the same step: the next tick gives 592 and
        // reports no wrap.
        QVERIFY(!scroll.tick());
        QCOMPARE(scroll.top, 592);
    }
};

QTEST_GUILESS_MAIN(TestNoticeLayout)
#include "test_noticelayout.moc"
