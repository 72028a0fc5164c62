#pragma once

#include "engine/auditlog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QSqlDatabase;
class TFdata;

// The verifiable mode of a project. Switched on, it draws a secret 32-byte seed and shows the
// audience its SHA-256 (the commitment) with the fingerprints of the participant list and the
// prizes. Every draw then takes its winners from HMAC-SHA256 of the seed and the draw's identity
// instead of the system generator; once the seed is revealed, anyone can compute every winner
// again from the exported audit log (tools/verify_audit.py) and check that the operator did not
// choose them. The seed stays in the database (verify_mode.vm_seed) and appears nowhere else until
// it is revealed: not in the log, not on screen.
namespace VerifiableMode {

enum class State { Off, On, Revealed };

struct Status
{
    State state = State::Off;
    QString project;
    QString seedSha256; // the commitment; empty when the mode was never on
    QString seed;       // hex, only once revealed
    AuditLog::Fingerprints fingerprints; // the list and the prizes as stored now
};

// The project's mode as stored, with the fingerprints of now. Throws DbError.
Status status(const QSqlDatabase& db, const QString& project);
bool isOn(const QSqlDatabase& db, const QString& project);

// Switches the current project's mode on with a new seed and writes the commitment entry, in one
// transaction. A mode already on stays as it is. Throws DbError.
Status switchOn(TFdata& data);
// Reveals the current project's seed: writes the entry holding it and ends the mode (later draws
// use the system generator). Throws DbError; does nothing when the mode is not on.
Status reveal(TFdata& data);

// What the audience photographs, one "name: value" line each.
QString commitmentText(const Status& status);
QString revealText(const Status& status);

// The identity a draw's stream is computed from: "belmor-draw-1", the project, the prize index,
// the draw number and the number of restarts before it in decimal, and the pool's fingerprint in
// lower-case hex, each in UTF-8 and followed by one zero byte.
QByteArray drawIdentity(const QString& project, const QString& prize, int drawNumber, int round,
                        const QString& poolSha256);

struct Picks
{
    QVector<int> indexes; // into the pool as given, in the order chosen
    QString seedSha256;
    int round = 0;
};

// The winners of a draw of the current project: `count` distinct picks among the pool sorted by
// the UTF-8 bytes of its numbers (the order of the audit entry's pool), mapped back to the pool
// as given. Empty when the mode is not on. Throws DbError.
std::optional<Picks> pick(TFdata& data, const QString& prize, int drawNumber, const QStringList& pool, int count);

} // namespace VerifiableMode
