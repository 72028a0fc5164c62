/*
 * Checks how the board sizes what it shows on a projector. NumberGrid picks rows and columns for a
 * count of values and their text aspect inside a fixed full-HD number area, cellRects turns the
 * grid into cell rectangles, and NumberCells picks its font from those rectangles.
 * fitSceneToScreen scales shipped scenes to other screens. DrawPanel swaps the prize card for the
 * number area and animates winners into their cells. The only thing shared between tests is
 * hdArea; each test builds its own widgets.
 */
#include "data/codepage.h"
#include "engine/numbergrid.h"
#include "scene/defaultscene.h"
#include "settings/displaysettings.h"
#include "board/drawpanel.h"
#include "board/numbercells.h"
#include "board/prizecard.h"

#include <QFontMetrics>
#include <QWidget>
#include <QtTest>

// The board on a projector: the number cells take the grid and the font that show the values
// largest, the prize fills the number area while no numbers are there, scenes grow and shrink
// with the screen, and the winners settle into their cells.
class TestBoardFit : public QObject
{
    Q_OBJECT

private:
    // The number area of the shipped full-HD scene.
    static QRect hdArea() { return QRect(230, 348, 1460, 552); }

private slots:
    // Rows give a range for the chosen row count rather than one number, since the grid depends on
    // the metrics of the installed font.
    void valuesTakeTheLargestFontTheirCellsAllow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("leastRows");
        QTest::addColumn<int>("mostRows");
        const QString number = QStringLiteral("0123");
        const QString name = QStringLiteral("歐陽建國");
        const QString long20 = QStringLiteral("12345678901234567890");
        QTest::newRow("1 number") << 1 << number << 1 << 1;
        QTest::newRow("2 numbers") << 2 << number << 1 << 2;
        QTest::newRow("5 numbers") << 5 << number << 1 << 2;
        QTest::newRow("5 names") << 5 << name << 1 << 3;
        QTest::newRow("25 numbers") << 25 << number << 4 << 6;
        QTest::newRow("25 names") << 25 << name << 4 << 7;
        QTest::newRow("100 numbers") << 100 << number << 7 << 12;
        QTest::newRow("100 names") << 100 << name << 8 << 14;
        QTest::newRow("100 of 20 digits") << 100 << long20 << 14 << 34;
        QTest::newRow("1000 numbers") << 1000 << number << 20 << 40;
        QTest::newRow("1000 names") << 1000 << name << 25 << 50;
    }
    void valuesTakeTheLargestFontTheirCellsAllow()
    {
        QFETCH(int, count);
        QFETCH(QString, value);
        QFETCH(int, leastRows);
        QFETCH(int, mostRows);

        QFont font(QStringLiteral("Noto Sans CJK TC"));
        font.setBold(true);
        font.setPointSize(40);
        const QFontMetricsF fm(font);
        // Width over height of the value in a 40 pt bold font; a four-digit number is wider than
        // it is tall, and the 20-digit value far wider.
        const qreal aspect = fm.horizontalAdvance(value) / fm.height();
        const QRect area = hdArea();
        const NumberGrid::Grid grid = NumberGrid::fittedGrid(area.size(), count, aspect);
        QVERIFY2(grid.rows >= leastRows && grid.rows <= mostRows,
                 qPrintable(QStringLiteral("%1 x %2").arg(grid.rows).arg(grid.columns)));
        QVERIFY(grid.rows * grid.columns >= count);
        // With 25 values in 5 columns the grid has 5 rows; a sixth row would make (6-1)*5 = 25,
        // which is not below 25, and the check fails.
        QVERIFY((grid.rows - 1) * grid.columns < count); // no empty row

        // Every other row count gives smaller text.
        const qreal chosen = NumberGrid::fittedTextHeight(area.size(), grid, aspect);
        // Tries every row count with the columns rounded up, for example 25 values in 4 rows take
        // (25+3)/4 = 7 columns; none may beat the chosen grid by more than half a pixel.
        for (int rows = 1; rows <= count; ++rows) {
            const NumberGrid::Grid other{rows, (count + rows - 1) / rows};
            QVERIFY(NumberGrid::fittedTextHeight(area.size(), other, aspect) <= chosen + 0.5);
        }

        // One rectangle per value, each inside the area, and no two consecutive ones overlapping.
        const QVector<QRect> rects = NumberGrid::cellRects(area, grid, count);
        QCOMPARE(rects.size(), count);
        for (int i = 0; i < count; ++i) {
            QVERIFY(area.contains(rects[i]));
            if (i > 0)
                QVERIFY(!rects[i].intersects(rects[i - 1]));
        }

        // The chosen font never lets the value cross its cell.
        NumberCells cells;
        cells.setTemplate(font, Qt::yellow, {});
        cells.resize(1920, 1080);
        // A cap of 0 leaves the size free, false asks for no photo, and the value is the widest
        // text the font must fit.
        cells.layoutFittedCells(rects, 0, false, value);
        const QFontMetrics cellMetrics(cells.cellFont());
        QVERIFY(cellMetrics.horizontalAdvance(value) <= rects.first().width());
        QVERIFY(cellMetrics.height() <= rects.first().height());
        cells.setCellText(0, value);
        // A scale of 1.0 means the value needed no further shrinking inside its cell.
        QCOMPARE(cells.cellTextScale(0), 1.0);
        // Large: the text takes at least half the cell's height or most of its width.
        QVERIFY(cellMetrics.height() >= rects.first().height() / 2 ||
                cellMetrics.horizontalAdvance(value) >= rects.first().width() * 6 / 10);
    }

    void oneWinnerIsOneHugeCellAndAShortRowIsCentred()
    {
        const QRect area = hdArea();
        // One value at aspect 2.0 gets a single cell spanning nearly the whole area width.
        const QVector<QRect> one = NumberGrid::cellRects(area, NumberGrid::fittedGrid(area.size(), 1, 2.0), 1);
        QCOMPARE(one.size(), 1);
        QVERIFY(one.first().width() > area.width() - 10);

        // 7 in rows of 4: the last row of 3 sits in the middle, even margins both sides.
        const QVector<QRect> seven = NumberGrid::cellRects(area, NumberGrid::Grid{2, 4}, 7);
        const int leftGap = seven[4].left() - area.left();
        const int rightGap = area.right() - seven[6].right();
        QVERIFY(std::abs(leftGap - rightGap) <= 2);
        // Centring the short row leaves about half a cell on each side, which is more than a third
        // of a cell.
        QVERIFY(leftGap > seven[0].width() / 3);
    }

    void aPrizeFontSizeIsTheMostTheCellsTake()
    {
        const QRect area = hdArea();
        const QVector<QRect> rects = NumberGrid::cellRects(area, NumberGrid::Grid{1, 1}, 1);
        NumberCells cells;
        cells.resize(1920, 1080);
        cells.layoutFittedCells(rects, 0, false, QStringLiteral("0001"));
        // Alone in one huge cell, the font passes 200 px; with a cap of 20 it stays under 40 px.
        const int free = QFontInfo(cells.cellFont()).pixelSize();
        cells.layoutFittedCells(rects, 20, false, QStringLiteral("0001"));
        const int capped = QFontInfo(cells.cellFont()).pixelSize();
        QVERIFY2(free > 200, qPrintable(QString::number(free)));
        QVERIFY(capped < 40);
    }

    void photoCellsKeepAStripForTheName()
    {
        const QVector<QRect> rects = NumberGrid::cellRects(hdArea(), NumberGrid::Grid{2, 5}, 10);
        NumberCells cells;
        cells.resize(1920, 1080);
        cells.layoutFittedCells(rects, 0, true, QStringLiteral("王小明"));
        const QRect cell = rects.first();
        const QRect photo = cells.photoRect(cell);
        QVERIFY(photo.height() < cell.height());
        // The photo takes more than three quarters of the cell, and the strip left under it still
        // holds one line of the cell font.
        QVERIFY(photo.height() > cell.height() * 3 / 4);
        QVERIFY(QFontMetrics(cells.cellFont()).height() <= cell.height() - photo.height());
    }

    void hdScenesFitEveryScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("factor");
        // factor is the screen width over 1920, for example 2.0 on 3840x2160.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.0;
        QTest::newRow("3840x2160") << QSize(3840, 2160) << 2.0;
        QTest::newRow("1280x800") << QSize(1280, 800) << 1280.0 / 1920;
        QTest::newRow("1024x768") << QSize(1024, 768) << 1024.0 / 1920;
    }
    void hdScenesFitEveryScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(double, factor);
        for (const ShippedScene& shipped : shippedScenes(CodePage::Big5)) {
            // Only the full-HD scenes are checked.
            if (shipped.scene.screenWidth != 1920)
                continue;
            SceneDocument scene = shipped.scene;
            fitSceneToScreen(scene, screen);
            const ScenePart& board = *scene.part(u"panmb");
            const ScenePart& original = *shipped.scene.part(u"panmb");
            // Allows 1 px for rounding when scaling positions, sizes and the font size.
            QVERIFY(std::abs(board.width - original.width * factor) <= 1);
            QVERIFY(std::abs(board.height - original.height * factor) <= 1);
            QVERIFY(std::abs(scene.part(u"lblltyname")->fontSize - shipped.scene.part(u"lblltyname")->fontSize * factor) <=
                    1);
            const QRect boardRect(board.left, board.top, board.width, board.height);
            for (const ScenePart& part : scene.parts) {
                if (!part.visible)
                    continue;
                const QRect r(part.left, part.top, part.width, part.height);
                // Parts with tag 2 are checked against the board's size; all other parts are
                // checked against the screen.
                const QRect room = part.tag == 2 ? QRect(QPoint(), boardRect.size()) : QRect(QPoint(), screen);
                QVERIFY2(room.contains(r), part.name.constData());
            }
            // The board stays in the middle across.
            QVERIFY(std::abs(boardRect.center().x() - screen.width() / 2) <= 2);
        }
    }

    void theClassicSceneGrowsOnAFullHdScreen()
    {
        SceneDocument scene = festiveSeedScene(CodePage::Big5);
        const int width = scene.part(u"panmb")->width;
        fitSceneToScreen(scene, QSize(1920, 1080));
        // This scene scales by the height ratio, so a board 1000 wide becomes
        // qRound(1000*1080/768) = 1406.
        QCOMPARE(scene.part(u"panmb")->width, qRound(width * 1080.0 / 768));
    }

    void thePrizeFillsTheNumberAreaUntilNumbersTakeIt()
    {
        QWidget panmain;
        panmain.resize(1920, 1080);
        DrawPanel panel(&panmain);
        DisplaySettings settings;
        panel.applySettings(settings, QString());
        panel.showBoard(true);
        panel.setPrizeLevel(QStringLiteral("一等獎"));
        panel.setPrizeGoods(QStringLiteral("電動機車"));
        panel.setProgressText(QStringLiteral("共 3 名"));
        panmain.show();
        // With no cells laid out, the prize card shows and lblltyjangpin is hidden.
        QVERIFY(panel.isPartVisible(QStringLiteral("prizecard")));
        QVERIFY(!panel.isPartVisible(QStringLiteral("lblltyjangpin")));
        QCOMPARE(panel.prizeCard().title(), QStringLiteral("一等獎"));

        Board::CellLayout layout;
        layout.count = 3;
        layout.widest = QStringLiteral("0001");
        // Laying out three cells hides the card and shows the number area.
        panel.layoutCells(layout);
        QVERIFY(!panel.isPartVisible(QStringLiteral("prizecard")));
        QVERIFY(panel.isPartVisible(QStringLiteral("lblltyjangpin")));

        panel.clearCells();
        QVERIFY(panel.isPartVisible(QStringLiteral("prizecard")));
        // Painting is what sizes the card's title, so the check below needs a grab first.
        panmain.grab(); // paints the card
        QVERIFY(panel.prizeCard().titlePixelSize() > panel.prizeCard().height() / 5);

        // Switched off in the settings, the number area stays as the scene has it.
        settings.area.area_card = false;
        panel.applySettings(settings, QString());
        QVERIFY(!panel.isPartVisible(QStringLiteral("prizecard")));
        QVERIFY(panel.isPartVisible(QStringLiteral("lblltyjangpin")));
    }

    void theRevealEndsWithTheWinnersInTheirCells()
    {
        QWidget panmain;
        panmain.resize(1920, 1080);
        DrawPanel panel(&panmain);
        panel.applySettings(DisplaySettings{}, QString());
        panel.showBoard(true);
        Board::CellLayout layout;
        layout.count = 4;
        layout.widest = QStringLiteral("0000");
        panel.layoutCells(layout);
        const QStringList winners{QStringLiteral("0007"), QStringLiteral("0012"), QStringLiteral("0101"),
                                  QStringLiteral("0999")};
        for (int i = 0; i < 4; ++i)
            panel.setCell(i, QStringLiteral("8888"), QString(), false);
        panel.flushCells();
        QVERIFY(!panel.cells().isRevealing()); // rolling values do not settle
        for (int i = 0; i < 4; ++i)
            panel.setCell(i, winners[i], QString(), true);
        panel.flushCells();
        QVERIFY(panel.cells().isRevealing());
        QVERIFY(panel.cells().revealProgress(3) < 1.0);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(panel.cells().cellText(i), winners[i]); // the winners from the first frame
        // Waits up to five seconds for every cell to finish its reveal at a progress of 1.0.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.cells().isRevealing(), 5000);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(panel.cells().cellText(i), winners[i]);
            QCOMPARE(panel.cells().revealProgress(i), 1.0);
        }
    }
};

// Creates the QApplication and runs every private slot; the moc include is needed for the Q_OBJECT
// class defined in this .cpp file.
QTEST_MAIN(TestBoardFit)
#include "test_boardfit.moc"
