/*
 * Keeps each project's verifiable-draw state in the verify_mode table and derives draw winners
 * from the stored seed. switchOn writes a fresh seed with its SHA-256 and appends a commitment
 * entry to the audit log inside one transaction; reveal marks the row revealed and appends an
 * entry holding the seed; pick uses the seed only while the state is on, feeding it with the
 * draw's identity into HmacRandomSource. Each public function reads the row afresh through
 * stored(), so the database, not any cached value, decides what runs.
 */
#include "verifiablemode.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statement.h"
#include "engine/randomsource.h"

#include <QCryptographicHash>

#include <sodium.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace VerifiableMode {

namespace {

QString sha256Hex(const QByteArray& bytes)
{
    // Lower-case hex of the digest, as toHex gives it: the form in which the commitment is stored
    // and the pool fingerprint enters drawIdentity.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray newSeed()
{
    // sodium_init returns 0 on first start and 1 when already started, so only a negative result
    // is a failure; calling it before every seed means no separate startup step is needed.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    QByteArray seed(32, '\0');
    // 32 random bytes, stored later as 64 hex characters.
    randombytes_buf(seed.data(), static_cast<size_t>(seed.size()));
    return seed;
}

// One verify_mode row as read; the defaults (Off, empty seed and commitment) stand when the
// project has no row.
struct Stored
{
    State state = State::Off;
    QString seed;
    QString commit;
};

Stored stored(const QSqlDatabase& db, const QString& project)
{
    QSqlQuery q = Statement::exec(db, QStringLiteral("select vm_state, vm_seed, vm_commit from verify_mode where vm_file=?"),
                                  {project});
    Stored s;
    if (q.next()) {
        const int state = q.value(0).toInt();
        // Only 1 and 2 mean On and Revealed; any other stored value, including a null read as 0,
        // counts as Off.
        s.state = state == 1 ? State::On : state == 2 ? State::Revealed : State::Off;
        s.seed = q.value(1).toString();
        s.commit = q.value(2).toString();
    }
    return s;
}

} // namespace

Status status(const QSqlDatabase& db, const QString& project)
{
    const Stored s = stored(db, project);
    Status status;
    status.state = s.state;
    status.project = project;
    status.seedSha256 = s.commit;
    // The seed leaves this function only after the reveal; while the mode is on, the status
    // carries just the commitment.
    if (s.state == State::Revealed)
        status.seed = s.seed;
    status.fingerprints = AuditLog::fingerprints(db, project);
    return status;
}

bool isOn(const QSqlDatabase& db, const QString& project)
{
    return stored(db, project).state == State::On;
}

Status switchOn(TFdata& data)
{
    const QSqlDatabase db = data.transactions().database();
    const QString project = data.currentProject;
    // A mode already on writes nothing, so a committed seed never changes under a running mode;
    // Off and Revealed both start over with a new seed.
    if (stored(db, project).state != State::On) {
        // The seed is drawn before the transaction opens, so a libsodium failure throws before the
        // database is touched.
        const QByteArray seed = newSeed();
        const QString commit = sha256Hex(seed);
        Transaction transaction(data);
        // Delete then insert leaves exactly one row for the project, whether or not an earlier
        // revealed row was there.
        Statement::exec(db, QStringLiteral("delete from verify_mode where vm_file=?"), {project});
        Statement::exec(db,
                        QStringLiteral("insert into verify_mode(vm_file,vm_state,vm_seed,vm_commit) values(?,1,?,?)"),
                        {project, QString::fromLatin1(seed.toHex()), commit});
        AuditLog::Entry entry;
        entry.kind = AuditLog::Kind::Commit;
        entry.project = project;
        entry.seedSha256 = commit;
        AuditLog::append(data, entry);
        transaction.commit();
    }
    return status(db, project);
}

Status reveal(TFdata& data)
{
    const QSqlDatabase db = data.transactions().database();
    const QString project = data.currentProject;
    const Stored s = stored(db, project);
    // Off or already revealed: nothing is written and the current status is returned unchanged.
    if (s.state == State::On) {
        Transaction transaction(data);
        // vm_seed stays in the row; only the state changes, which is what lets status() expose it
        // from now on.
        Statement::exec(db, QStringLiteral("update verify_mode set vm_state=2 where vm_file=?"), {project});
        AuditLog::Entry entry;
        entry.kind = AuditLog::Kind::Reveal;
        entry.project = project;
        entry.seedSha256 = s.commit;
        entry.seed = s.seed;
        AuditLog::append(data, entry);
        transaction.commit();
    }
    return status(db, project);
}

QString commitmentText(const Status& status)
{
    // The list and prize lines give the size, one space, then the fingerprint, e.g. "list: 250 "
    // followed by the hex digest.
    return QStringLiteral("BELMOR COMMITMENT\nproject: %1\nseed_sha256: %2\nlist: %3 %4\nprizes: %5 %6")
        .arg(status.project, status.seedSha256)
        .arg(status.fingerprints.listSize)
        .arg(status.fingerprints.list)
        .arg(status.fingerprints.prizesSize)
        .arg(status.fingerprints.prizes);
}

QString revealText(const Status& status)
{
    return QStringLiteral("BELMOR SEED\nproject: %1\nseed: %2\nseed_sha256: %3")
        .arg(status.project, status.seed, status.seedSha256);
}

QByteArray drawIdentity(const QString& project, const QString& prize, int drawNumber, int round,
                        const QString& poolSha256)
{
    QByteArray identity;
    for (const QString& part : {QStringLiteral("belmor-draw-1"), project, prize, QString::number(drawNumber),
                                QString::number(round), poolSha256}) {
        identity += part.toUtf8();
        // The zero byte after every part keeps the boundaries apart: project "ab" with prize "c"
        // gives different bytes from project "a" with prize "bc".
        identity += '\0';
    }
    return identity;
}

std::optional<Picks> pick(TFdata& data, const QString& prize, int drawNumber, const QStringList& pool, int count)
{
    const QSqlDatabase db = data.transactions().database();
    const QString project = data.currentProject;
    const Stored s = stored(db, project);
    // nullopt tells the caller to draw with the system generator instead.
    if (s.state != State::On)
        return std::nullopt;

    // The pool in the order of the audit entry: by the UTF-8 bytes of each number.
    std::vector<QByteArray> bytes;
    bytes.reserve(static_cast<size_t>(pool.size()));
    for (const QString& n : pool)
        bytes.push_back(n.toUtf8());
    std::vector<int> order(bytes.size());
    std::iota(order.begin(), order.end(), 0);
    // Indexes are sorted instead of the strings so each sorted position still maps to the caller's
    // pool; pool {"20","3","100"} sorts bytewise to "100","20","3", giving order {2,0,1}.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return bytes[size_t(a)] < bytes[size_t(b)]; });
    QByteArray text;
    for (int i : order)
        text += bytes[size_t(i)] + '\n';

    Picks picks;
    picks.seedSha256 = s.commit;
    // The round counts the restarts in the audit log, so the same draw number after a restart gets
    // a different stream.
    picks.round = AuditLog::restarts(db, project);
    // The HMAC key is the raw 32 seed bytes decoded back from hex.
    HmacRandomSource random(QByteArray::fromHex(s.seed.toLatin1()),
                            drawIdentity(project, prize, drawNumber, picks.round, sha256Hex(text)));
    std::vector<char> taken;
    // distinctPicks yields positions in the sorted pool; order maps each back, e.g. position 0
    // becomes pool index 2 in the example above.
    for (int sorted : distinctPicks(random, int(order.size()), count, taken))
        picks.indexes << order[size_t(sorted)];
    return picks;
}

} // namespace VerifiableMode
