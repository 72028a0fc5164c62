#pragma once

#include "settings/privacymask.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QVector>

// Where every heading and number cell of the winner notice goes on its sheet, worked out without
// any widget: the sheet is as wide as the screen, winners are grouped under one heading per prize
// (prizes in the order they were first drawn, a prize whose draws were split by others' still
// under one heading), and each group's rows hold as many cells as the prize draws at a time, up
// to the cells per row, centred when fewer.
namespace NoticeLayout {

// One row of the winners query, in query order.
struct Winner
{
    QString lvidx; // jw_lvidx
    QString num;   // jw_num
    QString photo; // the photo file, made absolute; empty when none
};

// What a heading needs of a prize.
struct Prize
{
    QString level;   // jx_level
    QString caption; // jx_caption (the goods)
    int qty = 0;     // jx_qty
    int per = 0;     // jx_per
};

enum class Prefix
{
    None,
    WholeNotice, // "(1) " … numbered across every heading
    WithinPrize  // numbering starts again under each heading
};

struct Params
{
    int sheetWidth = 1024;
    int headingHeight = 50; // height_level
    int rowHeight = 50;     // height_num, plus height_img in photo projects
    int cellsPerRow = 2;    // num_qty; below 1 counts as 1
    int margin = 5;         // win_gauge
    int gap = 1;            // win_distance
    bool photos = false;    // photo project: rows 5 pixels further apart, text may be hidden
    bool photoText = true;  // area_picwin
    bool showLevel = true;  // lvl_lv
    bool showQty = true;    // lvl_qty
    bool showGoods = true;  // lvl_jp
    QString unit;           // value_edt_unit
    QString goodsPrefix;    // value_edt_jiangpin
    Prefix prefix = Prefix::None;
    PrivacyMask mask;       // set 3
    QString headingOverride; // replaces every found prize's heading when not empty

    int perRow() const { return cellsPerRow > 0 ? cellsPerRow : 1; }
    // The slot of one cell, before the gap: (sheet width - 2 x margin) div cells per row.
    int slotWidth() const { return (sheetWidth - 2 * margin) / perRow(); }
    // Vertical step between rows and after a heading.
    int spacing() const { return photos ? 8 : 3; }
};

struct Heading
{
    QString text;
    QString prize; // jw_lvidx of its group
    QRect rect;
};

struct Cell
{
    QString text;
    QString photo;
    QRect rect;
    bool odd = false; // 2nd, 4th … cell of the notice: the second back colour
};

struct Sheet
{
    QVector<Heading> headings;
    QVector<Cell> cells;
    int height = 0;
};

// Longest text of a cell, before and after masking and numbering.
constexpr int MaxCellText = 30;
// jw_lvidx values are compared on their first characters only.
constexpr int PrizeKeyLength = 6;

QString headingText(const Prize& prize, const Params& params);
QString cellText(const QString& num, int order, const Params& params);
Sheet build(const QVector<Winner>& winners, const QHash<QString, Prize>& prizes, const Params& params);

// The moving sheet: it starts at the top of the area, so the first winners are seen as the
// notice opens, rises 8 pixels a tick and, once it has left the top completely, comes back in at
// the area's bottom edge.
struct Scroll
{
    static constexpr int Step = 8;

    int top = 0;
    int areaHeight = 0;
    int sheetHeight = 0;

    void start(int area, int sheet)
    {
        areaHeight = area;
        sheetHeight = sheet;
        top = 0;
    }
    // One tick; true when the sheet has just wrapped round to the bottom edge.
    bool tick()
    {
        top -= Step;
        if (top < -sheetHeight) {
            top = areaHeight;
            return true;
        }
        return false;
    }
};

} // namespace NoticeLayout
