#pragma once

// `belmor-lottery --copy-db FROM TO`: copies the whole database between an SQLite file and a
// PostgreSQL server (either way) without opening a window. FROM and TO are link files (.udl) or
// database files. Prints a progress line and the row counts of both sides. Runs inside a
// QCoreApplication. Returns the process's exit code.
#include <QString>

namespace CopyDb {

int runFromCommandLine(const QString& from, const QString& to);

} // namespace CopyDb
