/*
 * Creates the prizes added during the draws and chooses their indexes and levels. An index is a
 * class letter followed by a zero-padded number: nextNumber starts one past the count that
 * prizesOfClass returns and steps over any index the project already holds, while highestNumber
 * bounds the number by the width of the index column. Rows are written through appendPrize, which
 * clears the prize dataset's filter, posts and applies the row, and discards it again if a DbError
 * is thrown. A supplementary prize copies the caption, guest and photo of the formal prize it
 * follows and gives out all its items in one draw.
 */
#include "extraprizes.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "data/statements.h"

#include <QSqlQuery>

namespace ExtraPrizes {

namespace {

const QString kIndex = QStringLiteral("jx_index");

qsizetype characters(const QString& text)
{
    // Counts code points, so a character outside the Basic Multilingual Plane counts once, not as
    // its two UTF-16 units.
    return text.toUcs4().size();
}

// The start of a supplementary prize's level: the formal level, cut first when the level, the
// word and a running number of two digits would not fit the column, so that the number always
// survives and two supplementary draws of one level never share a name.
QString supplementaryStem(const QString& level, const QString& word)
{
    const qsizetype room = Schema::column(QStringLiteral("cj_jianpin"), QStringLiteral("jx_level"))->size;
    // The 2 is the room kept for the running number. Example: a room of 10, a two-character word
    // and an eight-character level give 8 + 2 + 2 = 12 > 10, so the level is cut to 10 - 2 - 2 = 6
    // characters.
    if (characters(level) + characters(word) + 2 <= room)
        return level;
    return Schema::firstCharacters(level, qMax<qsizetype>(0, room - characters(word) - 2));
}

bool indexTaken(TFdata& data, const QString& index)
{
    return data.scalar(Statements::prizeOfIndex, {data.currentProject, index}).toInt() > 0;
}

// Appends one row to the prize dataset, fills it and sends it; drops it again on failure.
template <typename Fill>
void appendPrize(TFdata& data, Fill fill)
{
    Dataset& prizes = *data.qy_jianpin;
    prizes.clearFilter();
    try {
        prizes.append();
        fill(prizes);
        prizes.post();
        prizes.applyUpdates();
    } catch (const DbError&) {
        // A row still being edited (for example when post failed) is cancelled first;
        // cancelUpdates then drops what was posted but not applied, and the error is rethrown.
        if (prizes.state() != Dataset::State::Browse)
            prizes.cancel();
        prizes.cancelUpdates();
        throw;
    }
}

} // namespace

QString prizeIndex(QChar prizeClass, int number)
{
    // The number is padded to at least two digits but never cut: 7 gives "B07" and 123 gives
    // "B123".
    return prizeClass + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

int highestNumber()
{
    // The class letter takes one character of the index.
    int highest = 1;
    // Example: an index column of size 4 multiplies three times, giving 1000, so 999 is returned.
    for (int i = 1; i < Schema::column(QStringLiteral("cj_jianpin"), kIndex)->size; ++i)
        highest *= 10;
    return highest - 1;
}

int nextNumber(TFdata& data, QChar prizeClass)
{
    int number = data.scalar(Statements::prizesOfClass, {data.currentProject, QString(prizeClass)}).toInt() + 1;
    while (indexTaken(data, prizeIndex(prizeClass, number)))
        ++number;
    return number;
}

void addTemporaryPrize(TFdata& data, int number, const TemporaryPrize& prize)
{
    // A per-draw count below 1 becomes 1, so the division and the remainder below never divide by
    // zero.
    const int per = std::max(prize.perDraw, 1);
    appendPrize(data, [&](Dataset& row) {
        row.setValue(kIndex, prizeIndex(QLatin1Char('B'), number));
        row.setValue(QStringLiteral("jx_level"), prize.level.trimmed());
        row.setValue(QStringLiteral("jx_caption"), prize.caption.trimmed());
        row.setValue(QStringLiteral("jx_jiabin"), prize.guest.trimmed());
        row.setValue(QStringLiteral("jx_photoname"), prize.photoName);
        row.setValue(QStringLiteral("jx_photopath"), prize.photoPath);
        row.setValue(QStringLiteral("jx_qty"), prize.quantity);
        row.setValue(QStringLiteral("jx_per"), per);
        // A new prize starts at its first draw with no winners yet.
        row.setValue(QStringLiteral("jx_lvltm"), 1);
        row.setValue(QStringLiteral("jx_lvlwin"), 0);
        // jx_count is the number of draws rounded up. Example: 10 items at 3 a draw give a
        // remainder of 1 and 3 + 1 = 4 draws.
        const int mod = prize.quantity % per;
        row.setValue(QStringLiteral("jx_count"), prize.quantity / per + (mod != 0 ? 1 : 0));
        row.setValue(QStringLiteral("jx_mod"), mod);
        row.setValue(QStringLiteral("jx_md"), prize.group);
        row.setValue(QStringLiteral("jx_fontsize"), prize.fontSize);
    });
}

QList<FinishedPrize> finishedFormalPrizes(TFdata& data)
{
    QList<FinishedPrize> out;
    QSqlQuery q = data.exec(Statements::finishedFormalPrizes, {data.currentProject});
    while (q.next())
        out.append({q.value(3).toString(), q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toInt() - 1});
    return out;
}

int supplementaryCountOfLevel(TFdata& data, const QString& level)
{
    // The level is passed twice because the statement takes it in two places.
    return data.scalar(Statements::supplementaryOfLevel, {data.currentProject, level, level}).toInt();
}

int addSupplementaryPrize(TFdata& data, const QString& formalIndex, int count, const QString& group, int fontSize,
                          const QString& word)
{
    const int number = nextNumber(data, QLatin1Char('C'));
    Dataset& prizes = *data.qy_jianpin;
    // With the filter cleared, locate searches every prize. When the formal prize is gone, the
    // throw comes before anything is appended.
    prizes.clearFilter();
    if (!prizes.locate(kIndex, formalIndex))
        throw DbError(QStringLiteral("The prize %1 is no longer in the project.").arg(formalIndex));
    const QString level = prizes.asString(QStringLiteral("jx_level"));
    const QString caption = prizes.asString(QStringLiteral("jx_caption"));
    const QString guest = prizes.asString(QStringLiteral("jx_jiabin"));
    const QString photoName = prizes.asString(QStringLiteral("jx_photoname"));
    const QString photoPath = prizes.asString(QStringLiteral("jx_photopath"));
    // The running number of this level's supplementary draws, at most two characters.
    const QString stem = supplementaryStem(level, word);
    const QString running = QString::number(supplementaryCountOfLevel(data, stem) + 1).left(2);
    appendPrize(data, [&](Dataset& row) {
        row.setValue(kIndex, prizeIndex(QLatin1Char('C'), number));
        row.setValue(QStringLiteral("jx_level"), stem + word + running);
        row.setValue(QStringLiteral("jx_caption"), caption);
        row.setValue(QStringLiteral("jx_jiabin"), guest);
        row.setValue(QStringLiteral("jx_photoname"), photoName);
        row.setValue(QStringLiteral("jx_photopath"), photoPath);
        row.setValue(QStringLiteral("jx_qty"), count);
        // jx_per equal to the quantity together with jx_count of 1 makes the whole supplementary
        // prize a single draw.
        row.setValue(QStringLiteral("jx_per"), count);
        row.setValue(QStringLiteral("jx_lvltm"), 1);
        row.setValue(QStringLiteral("jx_lvlwin"), 0);
        row.setValue(QStringLiteral("jx_count"), 1);
        row.setValue(QStringLiteral("jx_mod"), 0);
        row.setValue(QStringLiteral("jx_md"), group);
        row.setValue(QStringLiteral("jx_fontsize"), fontSize);
    });
    return number;
}

} // namespace ExtraPrizes
