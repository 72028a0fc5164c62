#pragma once

#include <QChar>
#include <QList>
#include <QString>

class TFdata;

// The prizes added while the draws are under way: temporary prizes ("B"), invented on the spot,
// and supplementary prizes ("C"), one extra draw of a formal prize that is already finished.
// Their rows are written here, so the dialogs only gather what the operator chose.
namespace ExtraPrizes {

// "B" or "C" followed by the number with at least two digits ("B01", "C12").
QString prizeIndex(QChar prizeClass, int number);

// The number of the next prize of a class: the class's prizes of the current project in the
// database, plus one. Counting the database (not the dataset) makes the numbering start again
// once a restart has removed the class. Should that index be taken already (a prize of the
// class was deleted since), the next free number is used.
int nextNumber(TFdata& data, QChar prizeClass);
// The highest number a temporary or supplementary prize's index has room for (999).
int highestNumber();

// What the temporary prize dialog gathered.
struct TemporaryPrize
{
    QString level;     // jx_level
    QString caption;   // jx_caption, the goods
    QString guest;     // jx_jiabin
    QString photoName; // jx_photoname
    QString photoPath; // jx_photopath, relative to the project when inside it
    int quantity = 1;  // jx_qty
    int perDraw = 1;   // jx_per
    QString group = QStringLiteral("00");
    int fontSize = 0;
};

// Appends the temporary prize with `number` to the prize dataset and sends it. On failure the
// pending row is dropped and DbError is thrown.
void addTemporaryPrize(TFdata& data, int number, const TemporaryPrize& prize);

// A formal prize whose draws are all done (locked), as the supplementary dialog lists it.
struct FinishedPrize
{
    QString index; // jx_index
    QString level; // jx_level, trimmed
    int draws = 0; // jx_count
    int done = 0;  // draws made: jx_lvltm - 1
};
QList<FinishedPrize> finishedFormalPrizes(TFdata& data);

// Supplementary prizes of the current project whose level starts with `level`, matched
// literally: quotes, '%' and '_' in a level name are plain characters.
int supplementaryCountOfLevel(TFdata& data, const QString& level);

// Appends the supplementary prize for the finished formal prize `formalIndex`: one draw of
// `count` winners from `group` with the formal prize's texts and picture, its level followed by
// `word` (catalogue 0135) and the running number of that level's supplementary draws (the level
// cut first when the three would not fit the column). Returns
// the new prize's number. On failure the pending row is dropped and DbError is thrown.
int addSupplementaryPrize(TFdata& data, const QString& formalIndex, int count, const QString& group, int fontSize,
                          const QString& word);

} // namespace ExtraPrizes
