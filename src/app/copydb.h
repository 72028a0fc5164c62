#pragma once

// `belmor-lottery --copy-db FROM TO`: copies the whole database between an SQLite file and a
// PostgreSQL server (either way) without opening a window. FROM and TO are link files (.udl) or
// database files. Prints a progress line and the row counts of both sides. Returns the process's
// exit code, or -1 when the command line does not ask for it.
namespace CopyDb {

int runFromCommandLine(int argc, char* argv[]);

} // namespace CopyDb
