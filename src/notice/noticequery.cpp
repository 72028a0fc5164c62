/*
 * Gathers what the notice shows from the database and the settings. `QueryNoticeWinners` fills the
 * shared winners view and returns a heading override. `winners` and `prizes` then read that view
 * and the prize dataset into plain `NoticeLayout` structs. `params` maps the display settings onto
 * layout parameters. The view must be queried before `winners` reads it, or `winners` returns an
 * empty list.
 */
#include "notice/noticequery.h"

#include "data/datamodule.h"
#include "data/statements.h"
#include "settings/displaysettings.h"

#include <QFileInfo>

namespace NoticeQuery {

namespace {
constexpr int kWordLength = 50; // unit word and goods prefix
}

QString QueryNoticeWinners(TFdata& data, Kind kind, const QString& prize, int batch, const QString& batchHeading)
{
    QString heading;
    Dataset& view = *data.qy_win_qry;
    // The view is closed first, so a query that throws leaves it closed rather than holding the
    // previous notice's winners.
    view.close();
    const QString& project = data.currentProject;
    switch (kind) {
    case Kind::All:
        view.open(Statements::winnerView, {project});
        break;
    case Kind::Prize:
        view.open(Statements::winnerViewOfPrize, {project, prize});
        break;
    case Kind::CurrentBatch:
    case Kind::ChosenBatch:
        if (kind == Kind::CurrentBatch) {
            heading = batchHeading;
        } else {
            // Only the first row of the per-level count is used. For batch 2 with values "Third"
            // and 4 the heading is "2,Third(4)". With no row the heading stays empty.
            QSqlQuery first = data.exec(Statements::winnersPerLevelOfDraw, {project, batch});
            if (first.next())
                heading = QString::number(batch) + QLatin1Char(',') + first.value(0).toString() + QLatin1Char('(') +
                          first.value(1).toString() + QLatin1Char(')');
        }
        view.open(Statements::winnerViewOfDraw, {project, batch});
        break;
    }
    return heading;
}

QVector<NoticeLayout::Winner> winners(const TFdata& data, bool photos)
{
    const Dataset& view = *data.qy_win_qry;
    QVector<NoticeLayout::Winner> out;
    // A closed view, whether unqueried or after a failed query, gives no winners.
    if (!view.isOpen())
        return out;
    // Field positions are looked up once, outside the row loop.
    const int lvidx = view.fieldIndex(QStringLiteral("jw_lvidx"));
    const int num = view.fieldIndex(QStringLiteral("jw_num"));
    const int path = view.fieldIndex(QStringLiteral("pn_photopath"));
    const int name = view.fieldIndex(QStringLiteral("pn_photoname"));
    const int count = view.recordCount();
    out.reserve(count);
    for (int row = 0; row < count; ++row) {
        NoticeLayout::Winner w;
        w.lvidx = view.valueAt(row, lvidx).toString();
        w.num = view.valueAt(row, num).toString();
        if (photos) {
            const QString stored = view.valueAt(row, path).toString() + view.valueAt(row, name).toString();
            // A blank stored path means no photo. Otherwise the resolved file is kept only if it
            // exists as a regular file.
            if (!stored.trimmed().isEmpty()) {
                const QString file = data.ExistingPath(QLatin1Char('2'), stored);
                if (QFileInfo(file).isFile())
                    w.photo = file;
            }
        }
        out.append(w);
    }
    return out;
}

QHash<QString, NoticeLayout::Prize> prizes(TFdata& data)
{
    Dataset& set = *data.qy_jianpin;
    QHash<QString, NoticeLayout::Prize> out;
    if (!set.isOpen())
        return out;
    // Temporary and supplementary prizes must be found too.
    if (set.isFiltered())
        set.clearFilter();
    const int index = set.fieldIndex(QStringLiteral("jx_index"));
    const int level = set.fieldIndex(QStringLiteral("jx_level"));
    const int caption = set.fieldIndex(QStringLiteral("jx_caption"));
    const int qty = set.fieldIndex(QStringLiteral("jx_qty"));
    const int per = set.fieldIndex(QStringLiteral("jx_per"));
    for (int row = 0; row < set.recordCount(); ++row) {
        NoticeLayout::Prize p;
        p.level = set.valueAt(row, level).toString();
        p.caption = set.valueAt(row, caption).toString();
        p.qty = set.valueAt(row, qty).toInt();
        p.per = set.valueAt(row, per).toInt();
        // Keys are cut to the same six characters the layout compares on. When two rows share a
        // key, the first row's prize is kept.
        const QString key = set.valueAt(row, index).toString().left(NoticeLayout::PrizeKeyLength);
        if (!out.contains(key))
            out.insert(key, p);
    }
    return out;
}

bool isPhotoProject(const TFdata& data)
{
    const Dataset& project = *data.qy_cj_item;
    // The mode is trimmed before the comparison, so padding around "2" still counts as a photo
    // project.
    return project.isOpen() && !project.isEmpty() && project.asString(QStringLiteral("lt_mode")).trimmed() ==
                                                         QLatin1String("2");
}

NoticeLayout::Params params(const DisplaySettings& settings, bool photos, int sheetWidth,
                            const QString& headingOverride)
{
    const DisplaySettings::Notice& win = settings.win;
    NoticeLayout::Params p;
    p.sheetWidth = sheetWidth;
    p.headingHeight = win.height_level;
    // In photo projects a row holds the image as well as the number, so its height is the sum of
    // both.
    p.rowHeight = win.height_num + (photos ? win.height_img : 0);
    p.cellsPerRow = win.cellsPerRow();
    p.margin = win.win_gauge;
    p.gap = win.win_distance;
    p.photos = photos;
    p.photoText = settings.area.area_picwin;
    p.showLevel = win.lvl_lv;
    p.showQty = win.lvl_qty;
    p.showGoods = win.lvl_jp;
    // The unit word, the goods prefix and the heading override are each cut to 50 characters, as
    // is the override stored by the notice actions.
    p.unit = settings.words.value_edt_unit.left(kWordLength);
    p.goodsPrefix = settings.words.value_edt_jiangpin.left(kWordLength);
    switch (win.num_prefix) {
    case DisplaySettings::OrderPrefix::WholeNotice:
        p.prefix = NoticeLayout::Prefix::WholeNotice;
        break;
    case DisplaySettings::OrderPrefix::WithinPrize:
        p.prefix = NoticeLayout::Prefix::WithinPrize;
        break;
    case DisplaySettings::OrderPrefix::None:
        p.prefix = NoticeLayout::Prefix::None;
        break;
    }
    p.mask = settings.number.notice();
    // The mask text is limited to the length the number settings allow.
    p.mask.text = p.mask.text.left(DisplaySettings::Number::MaskTextLength);
    p.headingOverride = headingOverride.left(kWordLength);
    return p;
}

} // namespace NoticeQuery
