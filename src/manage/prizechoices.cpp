/*
 * Builds the choice lists the prize dialogs show for font size and list group, and keeps a prize
 * row's draw count (jx_count) and last-draw remainder (jx_mod) in step with its quantity (jx_qty)
 * and per-draw count (jx_per). Choices are matched by their value compared as text, so a stored
 * number finds its choice whatever type it was read as. RecomputeDrawCount checks a new value
 * first, stores it, and only then reads both counts back and divides them.
 */
#include "prizechoices.h"

#include "data/datamodule.h"
#include "data/dataset.h"

#include <algorithm>

namespace PrizeChoices {

QList<Choice> fontSizes(const TFdata& data)
{
    QList<Choice> sizes;
    // 1 default item + 17 listed sizes + 24 even sizes from 24 to 70 + 10 sizes from 75 to 120 + 6
    // sizes from 130 to 180 make the 58 the header promises.
    sizes.reserve(58);
    sizes.append({data.CatalogueText(QStringLiteral("0352")), 0});
    // 11 and 19 came late to the old list and stayed behind 22; operators find them there.
    for (const int size : {5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 20, 22, 11, 19})
        sizes.append({QString::number(size), size});
    for (int size = 24; size <= 70; size += 2)
        sizes.append({QString::number(size), size});
    for (int size = 75; size <= 120; size += 5)
        sizes.append({QString::number(size), size});
    for (int size = 130; size <= 180; size += 10)
        sizes.append({QString::number(size), size});
    return sizes;
}

QList<Choice> listGroups(const TFdata& data)
{
    QList<Choice> groups{{data.CatalogueText(QStringLiteral("0122")), QStringLiteral("00")}};
    const Dataset& teams = *data.qy_psnteam;
    if (!teams.isOpen())
        return groups;
    // Values are compared as text, so "10" sorts before "9"; the stable sort keeps dataset order
    // among equal indexes.
    QList<Choice> project;
    for (int row = 0; row < teams.recordCount(); ++row)
        project.append({teams.valueAt(row, QStringLiteral("ct_team")).toString(),
                        teams.valueAt(row, QStringLiteral("ct_index")).toString()});
    // Groups added since the dataset was opened sit at its end.
    std::stable_sort(project.begin(), project.end(),
                     [](const Choice& a, const Choice& b) { return a.value.toString() < b.value.toString(); });
    groups += project;
    return groups;
}

int indexOf(const QList<Choice>& choices, const QVariant& value)
{
    const QString wanted = value.toString();
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).value.toString() == wanted)
            return i;
    return -1;
}

QString textOf(const QList<Choice>& choices, const QVariant& value)
{
    const int i = indexOf(choices, value);
    return i >= 0 ? choices.at(i).text : value.toString();
}

DrawCount drawCount(int qty, int per)
{
    DrawCount result;
    // Rounds the division up: qty 10 at per 3 gives 3 full draws and mod 1, so count becomes 4.
    result.count = qty / per;
    result.mod = qty % per;
    if (result.mod != 0)
        ++result.count;
    return result;
}

CountResult RecomputeDrawCount(Dataset& prizes, const QString& field, int value, bool replaceBelowOne)
{
    // The order of the checks matters: a value below 1 is replaced before the limits are checked,
    // so with replaceBelowOne a 0 is stored as 1.
    if (value < 1) {
        if (!replaceBelowOne)
            return CountResult::BelowOne;
        value = 1;
    }
    // Only jx_per (in any letter case) is held to MaxPerDraw; 1500 is refused for jx_per but
    // stored for jx_qty, which is only held to MaxQuantity.
    if (value > MaxPerDraw && field.compare(QLatin1String("jx_per"), Qt::CaseInsensitive) == 0)
        return CountResult::PerDrawTooLarge;
    if (value > MaxQuantity)
        return CountResult::TooLarge;
    prizes.setValue(field, value);
    // Both counts are read back after the store, so the value just set is one of them.
    const int qty = prizes.asInt(QStringLiteral("jx_qty"));
    const int per = prizes.asInt(QStringLiteral("jx_per"));
    // A per-draw count below 1 can only come from outside the dialogs; dividing by it is no answer.
    if (per < 1)
        return CountResult::Stored;
    const DrawCount counted = drawCount(qty, per);
    prizes.setValue(QStringLiteral("jx_count"), counted.count);
    prizes.setValue(QStringLiteral("jx_mod"), counted.mod);
    return CountResult::Stored;
}

} // namespace PrizeChoices
