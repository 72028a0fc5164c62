#pragma once

// `belmor-lottery --export-audit PROJECT FILE`: writes the project's audit log as JSON Lines
// without opening a window. Returns the process's exit code, or -1 when the command line does not
// ask for it.
class Prompter;
class TFdata;

namespace AuditExport {

// The menu's export: asks for a file and writes the current project's audit log there. Throws
// DbError.
void fromMenu(TFdata& data, Prompter& prompter);

int runFromCommandLine(int argc, char* argv[]);

} // namespace AuditExport
