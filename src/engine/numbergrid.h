#pragma once

#include <QRect>
#include <QVector>

// Where the number cells of a draw go: a grid of rows and columns centred in the number area.
namespace NumberGrid {

// The most cells one draw can show: a prize drawing more per draw is refused.
constexpr int MaxCells = 1000;

struct Grid
{
    int rows = 1;
    int columns = 1;
};

// 1 -> 1x1, 2 -> 1x2, 3..10 -> two rows, from 11 on columns and rows grow alternately from 3x4.
Grid gridFor(int count);

// The cell rectangles for `count` cells in `area`: whole-pixel cells, the grid centred, each
// cell inset by 2 pixels on every side.
QVector<QRect> cellRects(const QRect& area, int count);

// The grid that lets `count` values be shown largest in `area`: every row count is tried and the
// one whose cells take the tallest text wins (fewer empty cells, then a squarer grid, on a tie).
// `textAspect` is the width of the widest value over its height (a photo cell: the photo and
// its name line together); `margin` is the share of a cell's height and width kept free around
// the text.
Grid fittedGrid(QSize area, int count, qreal textAspect, qreal margin = 0.12);

// The height of the text in a cell of `grid` in `area` for values of `textAspect`, margins kept.
qreal fittedTextHeight(QSize area, Grid grid, qreal textAspect, qreal margin = 0.12);

// The cell rectangles of `grid` for `count` cells: equal cells, the grid centred in `area`, a
// short last row centred under the others, each cell inset by 2 pixels on every side.
QVector<QRect> cellRects(const QRect& area, Grid grid, int count);

// The wide number area used above the wide limit: as wide as the board picture less twice the
// gap between the template's right edge and the board's right edge; top and height of the template.
QRect wideArea(const QRect& board, const QRect& numberTemplate);

} // namespace NumberGrid
