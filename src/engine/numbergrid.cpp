#include "numbergrid.h"

namespace NumberGrid {

Grid gridFor(int count)
{
    if (count <= 1)
        return {1, 1};
    if (count == 2)
        return {1, 2};
    if (count <= 10)
        return {2, (count + 1) / 2};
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
    const int h = area.height() / g.rows;
    const int w = area.width() / g.columns;
    const int top = (area.height() - g.rows * h) / 2 + area.top();
    const int left = (area.width() - g.columns * w) / 2 + area.left();
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int row = i / g.columns;
        const int column = i % g.columns;
        rects.append(QRect(column * w + left + 2, row * h + top + 2, std::max(0, w - 4), std::max(0, h - 4)));
    }
    return rects;
}

QRect wideArea(const QRect& board, const QRect& numberTemplate)
{
    const int gap = (board.left() + board.width()) - (numberTemplate.left() + numberTemplate.width());
    return QRect(board.left() + gap, numberTemplate.top(), board.width() - 2 * gap, numberTemplate.height());
}

} // namespace NumberGrid
