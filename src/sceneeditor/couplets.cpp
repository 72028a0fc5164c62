/*
 * Helpers for the couplet columns: converting between the scene's two line lists and grid rows,
 * splitting a stock text into a row, deleting a row, and placing the columns beside the board.
 */
#include "couplets.h"

#include "data/codepage.h"

namespace Couplets {

namespace {

QByteArray trimmed(const QByteArray& bytes)
{
    qsizetype start = 0;
    qsizetype end = bytes.size();
    while (start < end && static_cast<unsigned char>(bytes.at(start)) < 33)
        ++start;
    while (end > start && static_cast<unsigned char>(bytes.at(end - 1)) < 33)
        --end;
    return bytes.mid(start, end - start);
}

} // namespace

// The text is cut to TextLimit first, so a space beyond the limit is not seen. "AB CD EF" gives
// "AB" and "CD EF", and a text without a space goes wholly to the right line.
Row splitText(const QString& text, int codePage)
{
    const QByteArray cut = CodePage::leftText(text, TextLimit, codePage).toUtf8();
    const qsizetype p = cut.indexOf(' ') + 1; // 0 without a space
    return {trimmed(cut.left(p)), trimmed(cut.mid(p))};
}

QList<Row> rowsFromLines(const QList<QByteArray>& left, const QList<QByteArray>& right)
{
    QList<Row> rows;
    // The row count follows the left list, with a minimum of one. Right lines past the left count
    // are dropped, and missing right lines read as empty.
    const qsizetype count = qMax<qsizetype>(1, left.size());
    for (qsizetype i = 0; i < count; ++i)
        rows.append({left.value(i), right.value(i)});
    return rows;
}

void linesFromRows(const QList<Row>& rows, QList<QByteArray>& left, QList<QByteArray>& right)
{
    left.clear();
    right.clear();
    for (const Row& row : rows) {
        left.append(row.first);
        right.append(row.second);
    }
}

void deleteRow(QList<Row>& rows, int row)
{
    if (row < 0 || row >= rows.size())
        return;
    // The last row is blanked rather than removed, so the grid always keeps one row.
    if (rows.size() > 1)
        rows.removeAt(row);
    else
        rows[0] = Row();
}

void placeBothSides(SceneDocument& scene, int screenWidth)
{
    const ScenePart& board = scene.part(Board);
    ScenePart& left = scene.part(LeftColumn);
    ScenePart& right = scene.part(RightColumn);
    left.left = SideMargin;
    for (ScenePart* column : {&left, &right}) {
        column->top = board.top;
        column->height = board.height;
    }
    right.width = left.width;
    // The right column mirrors the left: it takes the same width, and its right edge sits
    // SideMargin in from the screen's right edge.
    right.left = screenWidth - SideMargin - right.width;
}

} // namespace Couplets
