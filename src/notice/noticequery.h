#pragma once

#include "notice/noticelayout.h"

#include <QString>

class TFdata;
struct DisplaySettings;

// The winners a notice shows, and what it reads of the project, the prizes and the settings.
namespace NoticeQuery {

// Which winners: all of the project, one prize, the batch of the stop just made, or a batch
// chosen in the filter dialog.
enum class Kind
{
    All = 1,
    Prize = 2,
    CurrentBatch = 3,
    ChosenBatch = 4
};

// Loads the winners into the winners view (qy_win_qry) in draw order and returns the heading
// override: for the current batch `batchHeading` as given, for a chosen batch the batch number,
// a comma and the first level of that batch with its winner count ("3,二等獎(5)"); otherwise
// empty. Throws DbError.
QString QueryNoticeWinners(TFdata& data, Kind kind, const QString& prize = {}, int batch = 0,
                           const QString& batchHeading = {});

// The rows of the winners view, photos made absolute against the project folder (a missing
// file counts as no photo).
QVector<NoticeLayout::Winner> winners(const TFdata& data, bool photos);
// Every prize of the prize dataset by jx_index, temporary and supplementary ones included.
QHash<QString, NoticeLayout::Prize> prizes(TFdata& data);
// Whether the current project draws photos (lt_mode "2").
bool isPhotoProject(const TFdata& data);

// The layout settings of the notice as the settings file holds them.
NoticeLayout::Params params(const DisplaySettings& settings, bool photos, int sheetWidth,
                            const QString& headingOverride);

} // namespace NoticeQuery
