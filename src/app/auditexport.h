#pragma once

// `belmor-lottery --export-audit PROJECT FILE`: writes the project's audit log as JSON Lines
// without opening a window. Returns the process's exit code, or -1 when the command line does not
// ask for it.
namespace AuditExport {

int runFromCommandLine(int argc, char* argv[]);

} // namespace AuditExport
