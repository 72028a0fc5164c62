#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;
class TFdata;

// The project's audit log: an append-only chain of entries, one per recorded draw, invalidation
// and restart. Each entry is a compact JSON object holding the SHA-256 of the entry before it;
// its own hash is the SHA-256 of that JSON text. An export writes one line per entry, the same
// text with the entry's hash in front: {"hash":"<hex>",<the entry's fields>}, so a verifier
// hashes the line's bytes after the hash field without rewriting any JSON.
namespace AuditLog {

enum class Kind { Formal, Temporary, Supplementary, Invalidation, Restart, ListChange, PrizeChange };

struct Entry
{
    Kind kind = Kind::Formal;
    QString project;
    QString prize;      // jx_index; empty for a restart
    QString level;      // jx_level
    int drawNumber = 0; // the draw of the prize this stop recorded; 0 when not a draw
    QStringList pool;   // the eligible pool of a draw, in any order
    QStringList winners; // in the order chosen; for an invalidation the number made invalid
};

QString kindName(Kind kind);

// The pool sorted by the UTF-8 bytes of each number, the order the fingerprint is taken in.
QStringList sortedPool(const QStringList& pool);
// SHA-256 (hex) of the sorted pool, each number in UTF-8 followed by a line feed.
QString poolFingerprint(const QStringList& pool);

// The hash an entry would chain to next: the last entry's hash, or 64 zeros for a project
// without entries. Throws DbError.
QString lastHash(const QSqlDatabase& db, const QString& project);

// Appends one entry for the logged-in operator inside the data module's open transaction (or in a
// transaction of its own when none is open). Throws DbError.
void append(TFdata& data, const Entry& entry);

// After a change to the participant list or the prizes: once the project has entries (it has been
// drawn), appends one recording the list's and the prizes' fingerprints as stored now, inside the
// open transaction. Before that it writes nothing. Throws DbError.
void appendChangeIfDrawn(TFdata& data, Kind kind);

// Writes the project's entries as JSON Lines (UTF-8, LF). Returns the number of entries written,
// or -1 with `error` set when the file cannot be written. Throws DbError.
int exportJsonLines(const QSqlDatabase& db, const QString& project, const QString& file, QString* error = nullptr);

} // namespace AuditLog
