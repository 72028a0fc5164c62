/*
 * Lays out the winner notice sheet without widgets. It first regroups the queried winners by prize
 * key, keeping the order in which each key first appeared. Then it walks them, starting a heading
 * each time the key changes and placing cells row by row under it. Heading and cell texts come
 * from the settings in `Params`, and `build` returns every rectangle plus the sheet's total
 * height.
 */
#include "notice/noticelayout.h"

namespace NoticeLayout {

QString headingText(const Prize& prize, const Params& params)
{
    // A non-empty override replaces the heading of every found prize. With level "A", qty 5, unit
    // "u", goods prefix "g" and caption "TV", the built heading is "A(5u)(gTV)".
    if (!params.headingOverride.isEmpty())
        return params.headingOverride;
    QString text;
    if (params.showLevel)
        text = prize.level;
    if (params.showQty)
        text += QLatin1Char('(') + QString::number(prize.qty) + params.unit + QLatin1Char(')');
    if (params.showGoods)
        text += QLatin1Char('(') + params.goodsPrefix + prize.caption + QLatin1Char(')');
    return text;
}

QString cellText(const QString& num, int order, const Params& params)
{
    // Masking sees at most 30 characters, and the text is cut to 30 again after the order number
    // is put in front.
    QString text = params.mask.apply(num.left(MaxCellText));
    if (params.prefix != Prefix::None)
        text = QLatin1Char('(') + QString::number(order) + QStringLiteral(") ") + text;
    text = text.left(MaxCellText);
    // In photo projects without photo text the cell keeps its photo but shows no number.
    if (params.photos && !params.photoText)
        text.clear();
    return text;
}

namespace {

// The winners prize by prize, in the order the prizes were first met, each prize's in query order.
QVector<Winner> groupedByPrize(const QVector<Winner>& winners)
{
    // Keys met in order A, B, A give groups A then B, so the output is A, A, B and each group
    // keeps its query order.
    QHash<QString, int> groupOf;
    QVector<QVector<Winner>> groups;
    for (const Winner& w : winners) {
        const QString key = w.lvidx.left(PrizeKeyLength);
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, static_cast<int>(groups.size()));
            groups.append(QVector<Winner>());
        }
        groups[*found].append(w);
    }
    QVector<Winner> out;
    out.reserve(winners.size());
    for (const QVector<Winner>& g : std::as_const(groups))
        out += g;
    return out;
}

} // namespace

Sheet build(const QVector<Winner>& queried, const QHash<QString, Prize>& prizes, const Params& params)
{
    const QVector<Winner> winners = groupedByPrize(queried);
    Sheet sheet;
    sheet.cells.reserve(winners.size());
    const int w = params.slotWidth();
    const int spacing = params.spacing();
    const int inner = params.sheetWidth - 2 * params.margin;

    // The first heading is pushed down a further row step, so the first cells start below
    // `headingHeight + 1 + rowHeight + spacing` and two heading heights.
    int y = params.headingHeight + 1;
    int x0 = params.margin;
    int capacity = 0; // cells in a row of the current group
    int n = 0;        // column of the last cell, from 1
    int k = 0;        // cells under the current heading
    QString previous;
    bool first = true;

    for (int i = 0; i < winners.size(); ++i) {
        const Winner& winner = winners.at(i);
        const QString key = winner.lvidx.left(PrizeKeyLength);
        if (first || key != previous) {
            first = false;
            Heading heading;
            heading.prize = key;
            const auto found = prizes.constFind(key);
            if (found != prizes.constEnd()) {
                heading.text = headingText(*found, params);
                // A prize never reads as drawing fewer than one at a time.
                const int per = std::max(1, found->per);
                if (per < params.perRow()) {
                    capacity = per;
                    // The cells are centred across the inner width. With a width of 1024, a margin
                    // of 5 and 4 per row, inner is 1014 and the slot 253. A prize drawing 2 at a
                    // time then starts at (1014 − 506) / 2 = 254.
                    x0 = (inner - w * capacity) / 2;
                } else {
                    capacity = params.perRow();
                    x0 = params.margin;
                }
            }
            // A prize that is gone keeps an empty heading and the previous group's rows.
            y += params.rowHeight + spacing;
            heading.rect = QRect(0, y, params.sheetWidth, params.headingHeight);
            sheet.headings.append(heading);
            y += params.headingHeight + spacing;
            previous = key;
            n = 0;
            k = 0;
        }
        ++n;
        ++k;
        // A new group starts at column 1 on its heading's row. If the first prize of the notice is
        // not found, capacity stays 0 and each of its cells wraps onto a row of its own at the
        // margin.
        if (n > capacity) {
            n = 1;
            y += params.rowHeight + spacing;
        }
        Cell cell;
        // Odd/even counts across the whole notice, not within a group, so the back colours
        // alternate through every heading.
        cell.odd = (i % 2) == 1;
        // Each column also moves one pixel further right. With a slot of 253, x0 254 and a gap of
        // 1, column 2 starts at 253 + 254 + 1 + 0 = 508 and is 252 wide.
        cell.rect = QRect(w * (n - 1) + x0 + (n - 1) + params.gap / 2, y, w - params.gap, params.rowHeight);
        // Both `None` and `WholeNotice` number across the notice. `cellText` drops the number for
        // `None`.
        const int order = params.prefix == Prefix::WithinPrize ? k : i + 1;
        cell.text = cellText(winner.num, order, params);
        cell.photo = winner.photo;
        sheet.cells.append(cell);
    }
    // The height reaches one pixel below the last row of cells.
    sheet.height = y + params.rowHeight + 1;
    return sheet;
}

} // namespace NoticeLayout
