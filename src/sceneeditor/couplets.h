#pragma once

#include "scene/scenedocument.h"

#include <QByteArray>
#include <QList>
#include <utility>

// The line pairs of the two couplet columns as the couplet panel edits them. Texts are 8-bit
// code-page bytes, as the scene keeps them.
namespace Couplets {

using Row = std::pair<QByteArray, QByteArray>; // left cell, right cell

constexpr int LeftColumn = 13;  // fttltyleft in the part table
constexpr int RightColumn = 14; // fttltyright
constexpr int Board = 3;        // panmb
constexpr int TextLimit = 80;   // bytes of a stock text that count, in the code page of its file
constexpr int SideMargin = 10;

// A stock text (from the language's couplet file) cut to 80 bytes of its code page, never inside a
// character, and split at its first space: what comes before it goes left, the rest right, both
// trimmed of bytes below 33. Without a space the whole text goes right.
Row splitText(const QString& text, int codePage);

// One row per left line (at least one row); right lines beyond the rows are not shown.
QList<Row> rowsFromLines(const QList<QByteArray>& left, const QList<QByteArray>& right);
// Both columns get one line per row, empty cells giving empty lines.
void linesFromRows(const QList<Row>& rows, QList<QByteArray>& left, QList<QByteArray>& right);
// Removes the row; the only row is emptied instead, so that one row always remains.
void deleteRow(QList<Row>& rows, int row);

// Both columns at the height of the board, the left one 10 pixels from the left screen edge,
// the right one as wide as the left one and 10 pixels from the right edge.
void placeBothSides(SceneDocument& scene, int screenWidth);

} // namespace Couplets
