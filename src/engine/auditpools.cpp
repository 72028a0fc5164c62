#include "auditpools.h"

#include "auditlog.h"

#include "data/dberror.h"
#include "data/dialect.h"
#include "data/statement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <algorithm>

namespace AuditPools {

namespace {

// The pool stored last by this program, whole: the next one is usually that pool less a draw's
// winners, stored as the difference. Held only to spare reading it back.
struct LastStored
{
    QMutex mutex;
    QString sha256;
    QStringList pool;
};

LastStored& lastStored()
{
    static LastStored last;
    return last;
}

// A pool stored as a difference never rebuilds through more than this many earlier pools.
constexpr int MaxDepth = 64;

QJsonArray jsonArray(const QStringList& values)
{
    QJsonArray array;
    for (const QString& v : values)
        array.append(v);
    return array;
}

QStringList stringList(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& v : value.toArray())
        list << v.toString();
    return list;
}

bool utf8Less(const QString& a, const QString& b)
{
    return a.toUtf8() < b.toUtf8();
}

struct Stored
{
    QString base;
    QJsonObject data;
};

std::optional<Stored> stored(const QSqlDatabase& db, const QString& sha256)
{
    QSqlQuery q = Statement::exec(db, QStringLiteral("select ap_base, ap_data from audit_pool where ap_sha256=?"),
                                  {sha256});
    if (!q.next())
        return std::nullopt;
    return Stored{q.value(0).toString(), QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object()};
}

// How many earlier pools the stored one rebuilds through.
int depthOf(const QSqlDatabase& db, QString sha256)
{
    int depth = 0;
    while (depth <= MaxDepth) {
        const std::optional<Stored> row = stored(db, sha256);
        if (!row || row->base.isEmpty())
            break;
        sha256 = row->base;
        ++depth;
    }
    return depth;
}

} // namespace

QStringList load(const QSqlDatabase& db, const QString& sha256)
{
    // Walk back to the whole pool, then apply the differences forward.
    QList<QJsonObject> differences;
    QString at = sha256;
    QStringList pool;
    for (;;) {
        const std::optional<Stored> row = stored(db, at);
        if (!row)
            throw DbError(QStringLiteral("The audit log's pool %1 is missing").arg(at.left(16)));
        if (row->base.isEmpty()) {
            pool = stringList(row->data.value(QStringLiteral("pool")));
            break;
        }
        differences.prepend(row->data);
        if (differences.size() > MaxDepth)
            throw DbError(QStringLiteral("The audit log's pool %1 is stored too deep").arg(sha256.left(16)));
        at = row->base;
    }
    for (const QJsonObject& d : differences) {
        const QStringList removed = stringList(d.value(QStringLiteral("removed")));
        const QSet<QString> gone(removed.begin(), removed.end());
        QStringList next;
        next.reserve(pool.size());
        for (const QString& n : pool)
            if (!gone.contains(n))
                next << n;
        const QStringList added = stringList(d.value(QStringLiteral("added")));
        pool.clear();
        std::merge(next.begin(), next.end(), added.begin(), added.end(), std::back_inserter(pool), utf8Less);
    }
    if (AuditLog::sortedPoolFingerprint(pool) != sha256)
        throw DbError(QStringLiteral("The audit log's pool %1 does not match its fingerprint").arg(sha256.left(16)));
    return pool;
}

void store(const QSqlDatabase& db, const QString& sha256, const QStringList& sortedPool)
{
    if (stored(db, sha256))
        return;
    LastStored& last = lastStored();
    QMutexLocker lock(&last.mutex);

    QJsonObject data;
    QString base;
    // Against the pool stored last, when it is in this database and near enough.
    if (!last.sha256.isEmpty() && stored(db, last.sha256) && depthOf(db, last.sha256) < MaxDepth) {
        QStringList removed, added;
        std::set_difference(last.pool.begin(), last.pool.end(), sortedPool.begin(), sortedPool.end(),
                            std::back_inserter(removed), utf8Less);
        std::set_difference(sortedPool.begin(), sortedPool.end(), last.pool.begin(), last.pool.end(),
                            std::back_inserter(added), utf8Less);
        if ((removed.size() + added.size()) * 2 < sortedPool.size()) {
            base = last.sha256;
            data.insert(QStringLiteral("base"), base);
            data.insert(QStringLiteral("removed"), jsonArray(removed));
            data.insert(QStringLiteral("added"), jsonArray(added));
        }
    }
    if (base.isEmpty())
        data.insert(QStringLiteral("pool"), jsonArray(sortedPool));
    const QString text = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    // Two stations may store the same pool at once on a server: the second one's is the same.
    const QString insert = QStringLiteral("insert into audit_pool(ap_sha256, ap_base, ap_data) values(?,?,?)");
    Statement::exec(db, Dialect::isServer(db) ? insert + QStringLiteral(" on conflict (ap_sha256) do nothing") : insert,
                    {sha256, base.isEmpty() ? QStringLiteral("") : base, text});
    last.sha256 = sha256;
    last.pool = sortedPool;
}

QByteArray exportLines(const QSqlDatabase& db, const QString& sha256, QSet<QString>& written)
{
    // The chain of bases back to a pool already written or stored whole, written oldest first.
    QList<std::pair<QString, Stored>> chain;
    QString at = sha256;
    while (!at.isEmpty() && !written.contains(at)) {
        const std::optional<Stored> row = stored(db, at);
        if (!row)
            throw DbError(QStringLiteral("The audit log's pool %1 is missing").arg(at.left(16)));
        chain.prepend({at, *row});
        at = row->base;
    }
    QByteArray out;
    for (const auto& [sha, row] : chain) {
        // The fingerprint first, as a reader looks for it.
        const QByteArray body = QJsonDocument(row.data).toJson(QJsonDocument::Compact);
        out += "{\"pool_sha256\":\"" + sha.toLatin1() + "\"," + body.mid(1) + '\n';
        written.insert(sha);
    }
    return out;
}

} // namespace AuditPools
