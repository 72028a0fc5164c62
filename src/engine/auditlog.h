#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;
class TFdata;

// The project's audit log: an append-only chain of entries, one per recorded draw, invalidation
// and restart. Each entry is a compact JSON object holding the SHA-256 of the entry before it;
// its own hash is the SHA-256 of that JSON text. An export writes one line per entry, the same
// text with the entry's hash in front: {"hash":"<hex>",<the entry's fields>}, so a verifier
// hashes the line's bytes after the hash field without rewriting any JSON. A draw's pool is kept
// apart (see AuditPools) and written on a line of its own before the first entry that names it.
namespace AuditLog {

enum class Kind {
    Formal,
    Temporary,
    Supplementary,
    Invalidation,
    Restart,
    ListChange,
    PrizeChange,
    Commit,
    Reveal,
    Deletion,           // the project was deleted: its chain ends
    TemporaryPrize,     // a temporary prize was added
    SupplementaryPrize, // a supplementary prize was added
    PrizeOrder          // the formal prize in front was chosen out of the order
};

struct Entry
{
    Kind kind = Kind::Formal;
    QString project;
    QString prize;      // jx_index; empty for a restart
    QString level;      // jx_level
    int drawNumber = 0; // the draw of the prize this stop recorded; 0 when not a draw
    int quantity = -1;  // a draw: the prize's quantity (jx_qty)
    int drawnBefore = -1; // and its winners before this draw (jx_lvlwin)
    QStringList pool;   // the eligible pool of a draw, in any order
    QStringList winners; // in the order chosen; for an invalidation the number made invalid
    // The verifiable mode: the seed's SHA-256 a draw or a commitment is bound to, and for a draw
    // the number of restarts before it; the seed itself only in the entry that reveals it.
    QString seedSha256;
    int round = -1;
    QString seed;
};

// The participant list and the prizes as stored now, each as a size and the SHA-256 fingerprint
// of its sorted rows (participants: number, group, lock; prizes: index, level, group, quantity,
// per draw, draws, lock; the columns joined by tabs).
struct Fingerprints
{
    int listSize = 0;
    QString list;
    int prizesSize = 0;
    QString prizes;
};
Fingerprints fingerprints(const QSqlDatabase& db, const QString& project);

// The identity of the project's chain in the log, under which its entries are kept; empty when
// the project has no chain yet. A project deleted and a project created later under its id have
// chains of their own. Throws DbError.
QString chainOf(const QSqlDatabase& db, const QString& project);

// The chain's head after each draw entry since the project's last restart, in order ("12:3fa0…",
// as append() returns it): the heads of the draws the winner records hold now. Throws DbError.
QStringList drawHeads(const QSqlDatabase& db, const QString& project);

// The restart entries of the project so far. Throws DbError.
int restarts(const QSqlDatabase& db, const QString& project);

QString kindName(Kind kind);

// The pool sorted by the UTF-8 bytes of each number, the order the fingerprint is taken in.
QStringList sortedPool(const QStringList& pool);
// SHA-256 (hex) of the sorted pool, each number in UTF-8 followed by a line feed.
QString poolFingerprint(const QStringList& pool);
// The same of a pool sorted already.
QString sortedPoolFingerprint(const QStringList& sorted);

// The hash an entry would chain to next: the last entry's hash, or 64 zeros for a project
// without entries. Throws DbError.
QString lastHash(const QSqlDatabase& db, const QString& project);

// Appends one entry for the logged-in operator inside the data module's open transaction (or in a
// transaction of its own when none is open). Returns the chain's head it makes: the entry's number
// and the first 12 hex digits of its hash, "12:3fa09c1b5e2d", as the board shows it and the
// verifier's --head takes it. Throws DbError.
QString append(TFdata& data, const Entry& entry);

// After a change to the participant list, the prizes or their order: once the project has
// entries (it has been drawn), appends one recording the list's and the prizes' fingerprints as
// stored now (and the prize concerned, if any), inside the open transaction. Before that it
// writes nothing. Throws DbError.
void appendChangeIfDrawn(TFdata& data, Kind kind, const QString& prize = {}, const QString& level = {});

// Writes the project's entries as JSON Lines (UTF-8, LF). `project` is a project's id or, for a
// project since deleted, its chain's identity. Returns the number of entries written, or -1 with
// `error` set when the file cannot be written. Throws DbError.
int exportJsonLines(const QSqlDatabase& db, const QString& project, const QString& file, QString* error = nullptr);

} // namespace AuditLog
