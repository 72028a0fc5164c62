#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The pools the audit log's draws were made from, kept once each under their SHA-256 outside the
// entries (a draw entry holds the pool's size and fingerprint, which bind it into the chain). A
// pool usually differs from the one drawn before it by that draw's winners, so it is stored as the
// numbers removed from and added to an earlier pool; a pool with no near one stored is kept whole.
namespace AuditPools {

// Stores the pool (sorted as AuditLog::sortedPool sorts, with its fingerprint) unless a pool of
// that fingerprint is stored already, inside the caller's transaction. Throws DbError.
void store(const QSqlDatabase& db, const QString& sha256, const QStringList& sortedPool);

// The pool stored under the fingerprint, sorted. Throws DbError when it is missing or its stored
// parts do not add up to that fingerprint.
QStringList load(const QSqlDatabase& db, const QString& sha256);

// The export lines that make the pool known to a reader, each
// {"pool_sha256":"<hex>",<the stored parts>} and a line feed: first those of the pools it is
// stored against, then its own; pools already in `written` are left out and those written are
// added. Throws DbError.
QByteArray exportLines(const QSqlDatabase& db, const QString& sha256, QSet<QString>& written);

} // namespace AuditPools
