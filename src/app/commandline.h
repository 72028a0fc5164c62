#pragma once

#include <QString>
#include <QStringList>

// The program's command line. Without an option of its own the program opens its window; the
// options below do their work without a window (and --help and --version touch no file). An
// argument this parser does not know that starts with a single dash is left to Qt (-platform,
// -style ...).
//
// To add an option: a value in Action, its QCommandLineOption in parse(), the values it takes,
// and its branch in Startup::run.
namespace CommandLine {

enum class Action
{
    Window,
    Help,
    Version,
    ExportAudit, // values: PROJECT, FILE
    CopyDb,      // values: FROM, TO
    Refused,     // text: why
};

struct Request
{
    Action action = Action::Window;
    QStringList values;
    // The help text, the version line or why the command line was refused.
    QString text;
};

// `arguments` starts with the program's name, as QCoreApplication::arguments().
Request parse(const QStringList& arguments);

// The arguments of main(), in the local encoding.
QStringList fromMain(int argc, char* argv[]);

} // namespace CommandLine
