/*
 * Writes and reads each project's hash chain in audit_log. append resolves or creates the chain's
 * identity in audit_chain and numbers the entry after the chain's highest au_seq. It builds a
 * compact JSON object whose prev is the last entry's hash, hands a draw's sorted pool to
 * AuditPools, and stores the JSON with its SHA-256, all under one Transaction. Entries are keyed
 * by the chain identity rather than the project id, so readers resolve it through chainOf first.
 * Pools and fingerprinted rows are sorted by UTF-8 bytes, so the same set hashes the same whatever
 * order it was read in.
 */
#include "auditlog.h"

#include "auditpools.h"

#include "data/datamodule.h"
#include "data/dialect.h"
#include "data/statement.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>

namespace AuditLog {

namespace {

QString sha256Hex(const QByteArray& bytes)
{
    // toHex gives 64 lowercase hex digits, the form stored in au_hash and chained through prev.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The stored rows of a query, one line each with the columns joined by tabs.
QStringList rowsOf(const QSqlDatabase& db, const QString& sql, const QString& project)
{
    QSqlQuery q = Statement::exec(db, sql, {project}, Statement::Rows::ForwardOnly);
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(QLatin1Char('\t'));
    }
    return rows;
}

QJsonArray jsonArray(const QStringList& values)
{
    QJsonArray array;
    for (const QString& v : values)
        array.append(v);
    return array;
}

} // namespace

// These strings are what au_kind stores and what drawHeads and restarts match on, so changing one
// leaves older entries unrecognised.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Formal:
        return QStringLiteral("formal");
    case Kind::Temporary:
        return QStringLiteral("temporary");
    case Kind::Supplementary:
        return QStringLiteral("supplementary");
    case Kind::Invalidation:
        return QStringLiteral("invalidate");
    case Kind::Restart:
        return QStringLiteral("restart");
    case Kind::ListChange:
        return QStringLiteral("list");
    case Kind::PrizeChange:
        return QStringLiteral("prizes");
    case Kind::Commit:
        return QStringLiteral("commit");
    case Kind::Reveal:
        return QStringLiteral("reveal");
    case Kind::Deletion:
        return QStringLiteral("delete");
    case Kind::TemporaryPrize:
        return QStringLiteral("temporary_prize");
    case Kind::SupplementaryPrize:
        return QStringLiteral("supplementary_prize");
    case Kind::PrizeOrder:
        return QStringLiteral("prize_order");
    }
    // This is reached only for a value outside the enumerators, which yields an empty kind.
    return {};
}

QStringList sortedPool(const QStringList& pool)
{
    QList<QByteArray> bytes;
    bytes.reserve(pool.size());
    for (const QString& n : pool)
        bytes << n.toUtf8();
    // Byte order gives every station the same sequence for the same numbers: "10" precedes "9" and
    // "Z" precedes "a". Duplicates are kept side by side.
    std::sort(bytes.begin(), bytes.end());
    QStringList sorted;
    sorted.reserve(bytes.size());
    for (const QByteArray& b : std::as_const(bytes))
        sorted << QString::fromUtf8(b);
    return sorted;
}

QString sortedPoolFingerprint(const QStringList& sorted)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& n : sorted) {
        // Every number, the last included, is followed by a line feed: ["1","2"] hashes the bytes
        // "1\n2\n".
        hash.addData(n.toUtf8());
        hash.addData(QByteArrayView("\n"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString poolFingerprint(const QStringList& pool)
{
    return sortedPoolFingerprint(sortedPool(pool));
}

Fingerprints fingerprints(const QSqlDatabase& db, const QString& project)
{
    // No ORDER BY is needed: poolFingerprint sorts the tab-joined rows before hashing, so the
    // database's row order cannot change the result.
    const QStringList list =
        rowsOf(db, QStringLiteral("select pn_num, pn_team, pn_lock from cj_person where pn_file=?"), project);
    const QStringList prizes = rowsOf(db, QStringLiteral("select jx_index, jx_level, jx_md, jx_qty, jx_per, "
                                                         "jx_count, jx_lock from cj_jianpin where jx_file=?"),
                                      project);
    return {int(list.size()), poolFingerprint(list), int(prizes.size()), poolFingerprint(prizes)};
}

QString chainOf(const QSqlDatabase& db, const QString& project)
{
    QSqlQuery q = Statement::exec(db, QStringLiteral("select ac_uid from audit_chain where ac_file=?"), {project});
    return q.next() ? q.value(0).toString() : QString();
}

namespace {

// The project's chain, begun now under a new random identity when it has none. On a shared
// server its row stays locked until the transaction ends: stations append one after the other,
// each numbering its entry after the last one written.
QString openChain(const QSqlDatabase& db, const QString& project)
{
    const QString lockedRow = Dialect::isServer(db)
                                  ? QStringLiteral("select ac_uid from audit_chain where ac_file=? for update")
                                  : QStringLiteral("select ac_uid from audit_chain where ac_file=?");
    QSqlQuery row = Statement::exec(db, lockedRow, {project});
    if (row.next())
        return row.value(0).toString();
    QRandomGenerator* random = QRandomGenerator::system();
    // The identity is 16 zero-padded hex digits from a 64-bit random value plus 4 from a value
    // below 0x10000, 20 digits in all. A value of 0xabc, for example, gives "0000000000000abc" for
    // the first part.
    const QString uid = QString::number(random->generate64(), 16).rightJustified(16, QLatin1Char('0')) +
                        QString::number(random->bounded(0x10000), 16).rightJustified(4, QLatin1Char('0'));
    // Another station may begin the chain at the same moment: its identity is the one kept.
    Statement::exec(db, QStringLiteral("insert into audit_chain(ac_file, ac_uid) values(?,?) on conflict do nothing"),
                    {project, uid});
    // The row is read again rather than trusting uid, because an insert that lost the race wrote
    // nothing and the other station's identity is the one in the table. uid is returned only when
    // the row still cannot be read.
    QSqlQuery again = Statement::exec(db, lockedRow, {project});
    return again.next() ? again.value(0).toString() : uid;
}

QString lastHashOfChain(const QSqlDatabase& db, const QString& chain)
{
    QSqlQuery q = Statement::exec(db,
                                  QStringLiteral("select au_hash from audit_log where au_file=? "
                                                 "order by au_seq desc limit 1"),
                                  {chain});
    return q.next() ? q.value(0).toString() : QString(64, QLatin1Char('0'));
}

} // namespace

QStringList drawHeads(const QSqlDatabase& db, const QString& project)
{
    QSqlQuery q = Statement::exec(db,
                                  QStringLiteral("select au_seq, au_hash, au_kind from audit_log where au_file=? "
                                                 "order by au_seq"),
                                  {chainOf(db, project)}, Statement::Rows::ForwardOnly);
    const QStringList draws{kindName(Kind::Formal), kindName(Kind::Temporary), kindName(Kind::Supplementary)};
    QStringList heads;
    while (q.next()) {
        const QString kind = q.value(2).toString();
        // A restart empties the list, so only draws after the last restart remain, and other kinds
        // are passed over. For example, seq 1 formal, 2 restart, 3 temporary gives a single head,
        // "3:" and the first 12 hex digits of entry 3's hash.
        if (kind == kindName(Kind::Restart))
            heads.clear();
        else if (draws.contains(kind))
            heads << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toString().left(12));
    }
    return heads;
}

int restarts(const QSqlDatabase& db, const QString& project)
{
    // This counts every restart over the chain's whole life, not only those since the last draw.
    QSqlQuery q = Statement::exec(db, QStringLiteral("select count(*) from audit_log where au_file=? and au_kind=?"),
                                  {chainOf(db, project), kindName(Kind::Restart)});
    return q.next() ? q.value(0).toInt() : 0;
}

QString lastHash(const QSqlDatabase& db, const QString& project)
{
    return lastHashOfChain(db, chainOf(db, project));
}

QString append(TFdata& data, const Entry& entry)
{
    // The connection is taken from the data module's transaction stack, so every statement below
    // runs on the connection that the Transaction covers.
    const QSqlDatabase db = data.transactions().database();
    Transaction transaction(data);

    // The chain is resolved first: on a server this takes the chain row's lock, so the max(au_seq)
    // and previous hash read below cannot change before the insert.
    const QString chain = openChain(db, entry.project);
    int seq = 1;
    {
        QSqlQuery q = Statement::exec(db, QStringLiteral("select max(au_seq) from audit_log where au_file=?"),
                                      {chain});
        // max() over no rows yields NULL, which leaves seq at 1; otherwise an entry after seq 11
        // becomes 12.
        if (q.next() && !q.value(0).isNull())
            seq = q.value(0).toInt() + 1;
    }
    // The time is converted to a fixed offset from UTC so the ISO text carries the station's
    // offset along with the time.
    const QString time = QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                             .toString(Qt::ISODate);
    const bool draw = entry.kind == Kind::Formal || entry.kind == Kind::Temporary || entry.kind == Kind::Supplementary;

    QJsonObject o;
    o.insert(QStringLiteral("seq"), seq);
    // prev links this entry to the one before it; the first entry of a chain gets the 64-zero
    // value.
    o.insert(QStringLiteral("prev"), lastHashOfChain(db, chain));
    o.insert(QStringLiteral("kind"), kindName(entry.kind));
    o.insert(QStringLiteral("project"), entry.project);
    o.insert(QStringLiteral("project_uid"), chain);
    o.insert(QStringLiteral("prize"), entry.prize);
    o.insert(QStringLiteral("level"), entry.level);
    o.insert(QStringLiteral("draw"), entry.drawNumber);
    o.insert(QStringLiteral("time"), time);
    o.insert(QStringLiteral("operator"), data.account.trimmed());
    if (draw) {
        // The pool itself is stored once, apart; its fingerprint binds it into the chain.
        const QStringList pool = sortedPool(entry.pool);
        const QString poolSha = sortedPoolFingerprint(pool);
        // The pool is stored on the same connection inside the same transaction, so the pool and
        // the entry naming it are committed or undone together.
        AuditPools::store(db, poolSha, pool);
        o.insert(QStringLiteral("pool_size"), int(pool.size()));
        o.insert(QStringLiteral("pool_sha256"), poolSha);
        // A negative quantity, such as Entry's default of -1, leaves both quantity and drawn out
        // of the entry.
        if (entry.quantity >= 0) {
            o.insert(QStringLiteral("quantity"), entry.quantity);
            o.insert(QStringLiteral("drawn"), entry.drawnBefore);
        }
        // With no seed hash, neither seed_sha256 nor round is written.
        if (!entry.seedSha256.isEmpty()) {
            o.insert(QStringLiteral("seed_sha256"), entry.seedSha256);
            o.insert(QStringLiteral("round"), entry.round);
        }
    }
    // Change kinds and a commitment snapshot the list and the prizes as stored at this moment,
    // within the same transaction, so the entry covers a change written just before.
    if (entry.kind == Kind::ListChange || entry.kind == Kind::PrizeChange || entry.kind == Kind::Commit ||
        entry.kind == Kind::TemporaryPrize || entry.kind == Kind::SupplementaryPrize || entry.kind == Kind::PrizeOrder) {
        const Fingerprints now = fingerprints(db, entry.project);
        o.insert(QStringLiteral("list_size"), now.listSize);
        o.insert(QStringLiteral("list_sha256"), now.list);
        o.insert(QStringLiteral("prizes_size"), now.prizesSize);
        o.insert(QStringLiteral("prizes_sha256"), now.prizes);
    }
    // For a commitment or a reveal, seed_sha256 is written whatever its value. A reveal also
    // carries the seed, so it can be hashed and compared with seed_sha256.
    if (entry.kind == Kind::Commit || entry.kind == Kind::Reveal)
        o.insert(QStringLiteral("seed_sha256"), entry.seedSha256);
    if (entry.kind == Kind::Reveal)
        o.insert(QStringLiteral("seed"), entry.seed);
    o.insert(QStringLiteral("winners"), jsonArray(entry.winners));
    const QByteArray body = QJsonDocument(o).toJson(QJsonDocument::Compact);

    // The hash covers exactly these bytes, and the same text goes into au_entry, so checking needs
    // the stored text rather than a re-serialisation of its fields.
    const QString hash = sha256Hex(body);
    Statement::exec(db,
                    QStringLiteral("insert into audit_log(au_file,au_seq,au_kind,au_time,au_entry,au_hash) "
                                   "values(?,?,?,?,?,?)"),
                    {chain, seq, kindName(entry.kind), time, QString::fromUtf8(body), hash});
    transaction.commit();
    return QStringLiteral("%1:%2").arg(seq).arg(hash.left(12));
}

void appendChangeIfDrawn(TFdata& data, Kind kind, const QString& prize, const QString& level)
{
    // The current project is taken from data.currentProject, both for this count and for the
    // entry.
    const QVariant entries = data.scalar(QStringLiteral("select count(*) from audit_log where au_file=?"),
                                         {chainOf(data.transactions().database(), data.currentProject)});
    if (entries.toInt() == 0)
        return;
    Entry entry;
    entry.kind = kind;
    entry.project = data.currentProject;
    entry.prize = prize;
    entry.level = level;
    append(data, entry);
}

int exportJsonLines(const QSqlDatabase& db, const QString& project, const QString& file, QString* error)
{
    const QString chain = chainOf(db, project);
    // When the id names no chain, it is used as a chain identity itself, which is how a deleted
    // project's log is still exported.
    QSqlQuery q = Statement::exec(db,
                                  QStringLiteral("select au_entry, au_hash from audit_log where au_file=? "
                                                 "order by au_seq"),
                                  {chain.isEmpty() ? project : chain}, Statement::Rows::ForwardOnly);
    // Read whole first: the pools are looked up on the same connection.
    QList<std::pair<QByteArray, QByteArray>> entries;
    while (q.next())
        entries.append({q.value(0).toString().toUtf8(), q.value(1).toString().toLatin1()});
    QByteArray out;
    int count = 0;
    // A draw's pool goes in front of the first entry that names it, so that the file stands alone.
    QSet<QString> poolsWritten;
    for (const auto& [body, hash] : std::as_const(entries)) {
        // Only entries that reference a pool by fingerprint without inlining it get pool lines;
        // the text test spares parsing every body.
        if (body.contains("\"pool_sha256\"") && !body.contains("\"pool\":[")) {
            const QString poolSha = QJsonDocument::fromJson(body).object().value(QStringLiteral("pool_sha256")).toString();
            // poolsWritten makes each pool, and each base it is stored against, appear once in the
            // file, before its first use.
            out += AuditPools::exportLines(db, poolSha, poolsWritten);
        }
        // body begins with '{', and dropping that brace splices the hash in as the first field:
        // {"kind":...} becomes {"hash":"<hex>","kind":...}, leaving the rest of the entry's text
        // byte for byte as hashed.
        out += "{\"hash\":\"" + hash + "\"," + body.mid(1) + '\n';
        ++count;
    }
    QSaveFile save(file);
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // write leaves any earlier export in place.
    if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size() || !save.commit()) {
        if (error)
            *error = save.errorString();
        return -1;
    }
    return count;
}

} // namespace AuditLog
