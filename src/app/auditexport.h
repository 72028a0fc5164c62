#pragma once

// `belmor-lottery --export-audit PROJECT FILE`: writes the project's audit log as JSON Lines
// without opening a window (inside a QCoreApplication). Returns the process's exit code.
#include <QString>

class Prompter;
class TFdata;

namespace AuditExport {

// The menu's export: asks for a file and writes the current project's audit log there. Throws
// DbError.
void fromMenu(TFdata& data, Prompter& prompter);

int runFromCommandLine(const QString& project, const QString& file);

} // namespace AuditExport
