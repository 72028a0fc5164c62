/*
 * Turns the program's arguments into a Request. An Options set feeds a QCommandLineParser, and
 * parse() settles on help, version, one of the two two-value commands, a refusal with its reason,
 * or the default Window action. Because of the order of the checks, help wins over version and
 * version wins over the commands.
 */
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace CommandLine {

namespace {

struct Options
{
    // The -? form is accepted as well as -h and --help.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                            QStringLiteral("Prints this help and ends.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Prints the version and ends.")};
    QCommandLineOption exportAudit{
        QStringLiteral("export-audit"),
        QStringLiteral("Writes the audit log of PROJECT to FILE as JSON Lines (the file follows the project id)."),
        QStringLiteral("PROJECT FILE")};
    QCommandLineOption copyDb{
        QStringLiteral("copy-db"),
        QStringLiteral("Copies the whole database FROM one place TO another: a link file (.udl) or a database file "
                       "each (the target follows the source)."),
        QStringLiteral("FROM TO")};

    void addTo(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription(
            QStringLiteral("Belmor Lottery: prize draws for company events. Without options it opens its window."));
        parser.addOptions({help, version, exportAudit, copyDb});
    }
};

// Our own options, to tell a mistyped one of ours from an option meant for Qt.
bool namesOurOption(const QStringList& arguments)
{
    // Index 0 is the program name and is skipped. Any double-dash argument counts as ours, so a
    // misspelled --exprt-audit is refused, while an unknown single-dash one such as -platform is
    // not.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a.startsWith(QLatin1String("--")) || a == QLatin1String("-h") || a == QLatin1String("-v") ||
            a == QLatin1String("-?"))
            return true;
    }
    return false;
}

} // namespace

Request parse(const QStringList& arguments)
{
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    Request request;
    if (!parser.parse(arguments)) {
        // Options of Qt's own (-platform offscreen) go on to the window.
        if (!namesOurOption(arguments))
            return request;
        request.action = Action::Refused;
        request.text = parser.errorText();
        return request;
    }
    if (parser.isSet(options.help)) {
        request.action = Action::Help;
        request.text = parser.helpText();
        return request;
    }
    if (parser.isSet(options.version)) {
        request.action = Action::Version;
        return request;
    }
    // The two options that take two values: the first is the option's, the second the next
    // argument.
    const auto twoValues = [&](const QCommandLineOption& option, Action action) {
        const QStringList rest = parser.positionalArguments();
        if (rest.size() != 1) {
            request.action = Action::Refused;
            request.text = QStringLiteral("usage: belmor-lottery --%1 %2")
                               .arg(option.names().constFirst(), option.valueName());
            return;
        }
        request.action = action;
        request.values = {parser.value(option), rest.constFirst()};
    };
    // When both options are set, the export is checked first and taken.
    if (parser.isSet(options.exportAudit))
        twoValues(options.exportAudit, Action::ExportAudit);
    else if (parser.isSet(options.copyDb))
        twoValues(options.copyDb, Action::CopyDb);
    return request;
}

QStringList fromMain(int argc, char* argv[])
{
    QStringList arguments;
    // The program name stays at index 0, as parse expects.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace CommandLine
