#pragma once

#include "data/dberror.h"
#include "engine/auditlog.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TFdata;

// What one stop writes: the database records in one transaction and the winners file.
namespace DrawRecord {

struct Stop
{
    QStringList winners;   // raw pn_num values, in the order chosen
    QVector<int> rows;     // the row of each winner in the participant dataset, when known
    QString prizeIndex;    // jx_index of the prize drawn (the extra prize when one is active)
    QString formalIndex;   // the formal prize index; empty while an extra prize is drawn
    QString level;         // jx_level
    int newDrawNumber = 0; // jx_lvltm after the stop
    int newDrawn = 0;      // jx_lvlwin after the stop
    int draws = 0;         // jx_count
    int quantity = 0;      // jx_qty
    QString winnersLine;   // the line shown and stored in lt_run_result
    QStringList pool;      // the eligible pool the winners were drawn from, winners included
    AuditLog::Kind kind = AuditLog::Kind::Formal;
    QString seedSha256;    // the verifiable mode's commitment the winners were computed under
    int round = -1;        // and the restarts before the draw
};

// On a shared server: winners of the stop that another station has recorded meanwhile. Nothing
// of the stop is written; the caller draws others in their place and records again.
class WinnersTaken : public DbError
{
public:
    explicit WinnersTaken(const QStringList& taken)
        : DbError(QStringLiteral("Won at another station meanwhile: %1").arg(taken.join(QLatin1Char(' '))))
        , numbers(taken)
    {
    }
    QStringList numbers;
};

// On a shared server: another station drew on the prize meanwhile, and it has fewer items left
// than the stop has winners, or (in the verifiable mode, whose winners belong to their draw
// number) it is at another draw. Nothing of the stop is written; `left` is how many winners the
// prize may still take (0 when it is drawn to its end or locked), `drawNumber` its draw now.
class NotEnoughLeft : public DbError
{
public:
    NotEnoughLeft(const QString& prize, int left, int drawNumber)
        : DbError(QStringLiteral("Prize %1 has %2 item(s) left").arg(prize).arg(left))
        , left(left)
        , drawNumber(drawNumber)
    {
    }
    int left;
    int drawNumber;
};

// What a stop recorded. On a shared server the draw number and the count come from the database.
struct Recorded
{
    bool finished = false; // the prize is now finished
    int drawNumber = 0;    // the prize's draw this stop recorded
    int drawn = 0;         // jx_lvlwin after the stop
    QString chainHead;     // the audit log's head after the stop's entry ("12:3fa09c1b5e2d")
};

// lt_run_result holds at most 255 characters: a longer line keeps 252 and "...".
QString cutRunResult(const QString& line);

// Records the winners, locks the participants, advances the prize and the project's run fields,
// and appends the stop's audit entry, all in one transaction through the data module's datasets. Returns true when the prize is now
// finished. On failure everything is rolled back, the datasets are read again from the
// database, and DbError is thrown.
// On a shared server the project's and the prize's rows are locked first, so stations record
// one after the other; the counters are taken from the database, not from this station's
// datasets; a winner already locked by another station throws WinnersTaken; a stop with more
// winners than the prize has items left, or a prize with no draw left, throws NotEnoughLeft.
bool recordWinners(TFdata& data, const Stop& stop, Recorded* recorded = nullptr);

// Writes <project>/win/<draw number>.txt: "level pn_num" per winner, CR LF, in the code page.
// Returns false when the file cannot be written.
// A `chainHead` closes the file in a line "#audit <head>".
bool writeWinnersFile(const QString& path, const QString& level, const QStringList& winners, int codePage,
                      const QString& chainHead = {});

} // namespace DrawRecord
