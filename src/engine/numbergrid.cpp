/*
 * Works out where the number cells of a draw sit inside an area. There are two layouts. gridFor
 * picks a fixed shape from the count alone, and the first cellRects centres that whole grid.
 * fittedGrid tries every row count through fittedTextHeight and keeps the grid that gives the
 * tallest text; the second cellRects lays that grid out and centres a short last row under the
 * others. wideArea works out the wide number area from the board rectangle and the template
 * rectangle.
 */
#include "numbergrid.h"

#include <algorithm>
#include <cmath>

namespace NumberGrid {

Grid gridFor(int count)
{
    if (count <= 1)
        return {1, 1};
    if (count == 2)
        return {1, 2};
    // Two rows with the columns rounded up: 7 cells give 2x4 and 10 give 2x5.
    if (count <= 10)
        return {2, (count + 1) / 2};
    // The search starts at 3x4 and adds a column, then a row, in turn until the grid holds the
    // count: 13 gives 3x5, and 20 goes 3x5 (15) then 4x5 (20).
    Grid g{3, 4};
    bool addColumn = true;
    while (g.rows * g.columns < count) {
        if (addColumn)
            ++g.columns;
        else
            ++g.rows;
        addColumn = !addColumn;
    }
    return g;
}

QVector<QRect> cellRects(const QRect& area, int count)
{
    QVector<QRect> rects;
    if (count <= 0)
        return rects;
    const Grid g = gridFor(count);
    // Integer division leaves a few spare pixels, and half of them go above and left: a height of
    // 100 in 3 rows gives cells of 33, with 1 pixel over and a top offset of 0.
    const int h = area.height() / g.rows;
    const int w = area.width() / g.columns;
    const int top = (area.height() - g.rows * h) / 2 + area.top();
    const int left = (area.width() - g.columns * w) / 2 + area.left();
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int row = i / g.columns;
        const int column = i % g.columns;
        // The cell is inset by 2 pixels on each side, and max(0, ...) keeps cells narrower than 4
        // pixels at zero size instead of negative.
        rects.append(QRect(column * w + left + 2, row * h + top + 2, std::max(0, w - 4), std::max(0, h - 4)));
    }
    return rects;
}

qreal fittedTextHeight(QSize area, Grid grid, qreal textAspect, qreal margin)
{
    if (grid.rows <= 0 || grid.columns <= 0 || area.isEmpty())
        return 0;
    // The margin is taken on both sides, so 0.12 keeps 0.76 of the cell. The clamp keeps at least
    // 10% even when the margin is 0.45 or more.
    const qreal keep = std::clamp(1.0 - 2 * margin, 0.1, 1.0);
    // The 4 pixels are the inset that cellRects takes off every cell.
    const qreal cellWidth = qreal(area.width()) / grid.columns - 4;
    const qreal cellHeight = qreal(area.height()) / grid.rows - 4;
    const qreal byHeight = cellHeight * keep;
    // A textAspect of zero or less means the width sets no limit, so the height alone decides.
    const qreal byWidth = textAspect > 0 ? cellWidth * keep / textAspect : byHeight;
    return std::max<qreal>(0, std::min(byHeight, byWidth));
}

Grid fittedGrid(QSize area, int count, qreal textAspect, qreal margin)
{
    if (count <= 1 || area.isEmpty())
        return {1, 1};
    // bestHeight starts at -1 so that the first grid tried (one row) always becomes the first
    // best.
    Grid best{1, count};
    qreal bestHeight = -1;
    int bestEmpty = 0;
    qreal bestSkew = 0;
    for (int rows = 1; rows <= count; ++rows) {
        const int columns = (count + rows - 1) / rows;
        // With 10 values, 6 rows give 2 columns, but 5 rows already hold 10 in 2 columns, so the
        // 6-row grid is skipped.
        if ((rows - 1) * columns >= count)
            continue; // a row would stay empty: fewer rows give the same columns
        const Grid g{rows, columns};
        const qreal height = fittedTextHeight(area, g, textAspect, margin);
        const int empty = rows * columns - count;
        // How far the cells are from square, as a ratio >= 1.
        const qreal w = qreal(area.width()) / columns, h = qreal(area.height()) / rows;
        // The floor of 1 stops a division by zero when the area is tiny.
        const qreal skew = std::max(w, h) / std::max<qreal>(1, std::min(w, h));
        // Half a pixel of text is not worth a ragged grid.
        const bool better = height > bestHeight + 0.5 ||
                            (std::abs(height - bestHeight) <= 0.5 &&
                             (empty < bestEmpty || (empty == bestEmpty && skew < bestSkew)));
        if (better) {
            best = g;
            bestHeight = height;
            bestEmpty = empty;
            bestSkew = skew;
        }
    }
    return best;
}

QVector<QRect> cellRects(const QRect& area, Grid grid, int count)
{
    QVector<QRect> rects;
    if (count <= 0 || grid.rows <= 0 || grid.columns <= 0)
        return rects;
    const int h = area.height() / grid.rows;
    const int w = area.width() / grid.columns;
    // Only the rows that hold cells are centred vertically, so a grid with spare rows leaves no
    // gap at the bottom.
    const int usedRows = (count + grid.columns - 1) / grid.columns;
    const int top = (area.height() - usedRows * h) / 2 + area.top();
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int row = i / grid.columns;
        // The last row may be short. With 7 cells in a 2x4 grid, row 1 holds 3, and its left edge
        // is moved by half of (width - 3w).
        const int inRow = std::min(grid.columns, count - row * grid.columns);
        const int left = (area.width() - inRow * w) / 2 + area.left();
        const int column = i % grid.columns;
        rects.append(QRect(column * w + left + 2, row * h + top + 2, std::max(0, w - 4), std::max(0, h - 4)));
    }
    return rects;
}

QRect wideArea(const QRect& board, const QRect& numberTemplate)
{
    // The gap is the distance between the right edges of the board and the template, and the same
    // gap is kept on the left. A board spanning 0..1000 with the template ending at 950 gives a
    // gap of 50, an x of 50 and a width of 900.
    const int gap = (board.left() + board.width()) - (numberTemplate.left() + numberTemplate.width());
    return QRect(board.left() + gap, numberTemplate.top(), board.width() - 2 * gap, numberTemplate.height());
}

} // namespace NumberGrid
