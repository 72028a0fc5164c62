#pragma once

#include <QString>

class Prompter;
class TFdata;

// What the operator is told when the data module could not open its database: a missing file
// (with the choice of a new empty database there), a damaged one (with the backup to restore
// from), one held by another running copy of the program.
namespace DatabaseFaults {

// A copy that took the lock this long ago and has shown no window since has hung at start-up.
constexpr qint64 HungAfterSeconds = 60;

// The newest "*.bak" file of the program folder's backup folder; empty when there is none.
QString newestBackup(const QString& programFolder);

// Explains the data module's open fault with the catalogue's texts. For a missing database the
// operator chooses between a new empty database at the same place and quitting; for one held by
// a copy of this computer that hung at start-up, between ending that copy and quitting. Returns true
// when the data module is connected afterwards; false means the program should end.
bool resolve(TFdata& data, Prompter& prompter);

} // namespace DatabaseFaults
