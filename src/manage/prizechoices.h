#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Dataset;
class TFdata;

// What the prize dialogs share: the choice lists of the font size and list group columns and
// the rule that keeps a prize's draw count and remainder in step with its quantities.
namespace PrizeChoices {

struct Choice
{
    QString text;
    QVariant value;
};

// Quantities live in 16-bit columns.
constexpr int MaxQuantity = 32767;
// The most winners one draw may take: the draw board shows no more cells than that, and the
// draw refuses a larger one when it starts (NumberGrid::MaxCells, checked where both are known).
constexpr int MaxPerDraw = 1000;

// Catalogue 0352, "[預設]" (0, the size of the display layout) first, then the sizes in the order
// the operators know from the old lists: 58 items.
QList<Choice> fontSizes(const TFdata& data);

// Catalogue 0122 with value "00" (all groups) first, then the groups of the project's group
// dataset in ct_index order (text ct_team, value ct_index). A closed dataset gives the first item only.
QList<Choice> listGroups(const TFdata& data);

// Choices are matched on their value as text, so 12 and "12" are the same choice.
int indexOf(const QList<Choice>& choices, const QVariant& value);
// The text shown for a stored value; the value itself when no choice has it.
QString textOf(const QList<Choice>& choices, const QVariant& value);

struct DrawCount
{
    int count = 1;
    int mod = 0;
};
// Draws needed for `qty` winners at `per` a draw and the winners of the last, shorter draw
// (0 when every draw is full). `per` must be at least 1.
DrawCount drawCount(int qty, int per);

enum class CountResult {
    Stored,
    TooLarge,        // a quantity above MaxQuantity: nothing stored
    PerDrawTooLarge, // a per-draw count above MaxPerDraw: nothing stored
    BelowOne,        // below 1 where no replacement was asked for: nothing stored
};

// Stores a quantity (jx_qty) or per-draw count (jx_per) into the current row of a prize dataset
// and recomputes jx_count and jx_mod. With `replaceBelowOne` (the wizard) values of 0 or less
// become 1. Does not post: the caller decides when the row is done.
CountResult RecomputeDrawCount(Dataset& prizes, const QString& field, int value, bool replaceBelowOne);

} // namespace PrizeChoices
