/*
 * Runs the preview's list import from the command line. It parses PROJECT, FILE and the valued
 * options, opens the database, and loads the file into an ImportSource. It then builds the
 * ImportPlan mapping from the guess plus any column options, checks the rows against the project's
 * existing numbers, and prints the report to stdout. Refused rows are listed, and can also be
 * saved to a file. Accepted rows are passed to ImportWrite::write under the chosen group. The exit
 * code is 2 for a usage fault, 1 for a refusal or failure, 0 after writing, and -1 when --import
 * is absent.
 */
#include "app/importcommand.h"

#include "app/consoleprompter.h"

#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "data/statements.h"
#include "manage/importplan.h"
#include "manage/importsource.h"
#include "manage/importwrite.h"
#include "manage/numbercheck.h"
#include "prompt/prompter.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ImportCommand {

namespace {

void print(const QString& text)
{
    // Errors and usage go to stderr in the local 8-bit encoding; the check report goes to stdout.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

const char* const kUsage =
    "usage: belmor-lottery --import PROJECT FILE [--sheet N] [--start N] [--no-header] [--separator , | ; | tab]\n"
    "       [--encoding utf-8|big5|gbk|utf-16] [--number C] [--number2 C] [--verify C] [--tel C] [--photo C]\n"
    "       [--group CODE] [--groups-from C] [--refused stop|skip] [--refused-file FILE]";

// A column by its letters ("B", "AA") or by the header's word; -1 for "-"; -2 when unknown.
int columnOf(const QString& name, const QStringList& header)
{
    if (name == QLatin1String("-"))
        return -1;
    // A header word is tried before letters, so a header cell that reads "B" wins over column B.
    // This lookup is case-sensitive, while letters are not.
    const int named = static_cast<int>(header.indexOf(name));
    if (named >= 0)
        return named;
    int column = 0;
    for (const QChar c : name.toUpper()) {
        // The cap is tested before the next multiply, so a long run of letters cannot overflow and
        // is reported as unknown instead.
        if (c < QLatin1Char('A') || c > QLatin1Char('Z') || column > 1000)
            return -2;
        // Letters count in base 26 from 1: "AA" gives 1, then 1*26+1 = 27, which is returned below
        // as column 26; "B" gives 2, returned as 1.
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    // An empty name never enters the loop, leaves column at 0 and so is unknown.
    return column > 0 ? column - 1 : -2;
}

} // namespace

int runFromCommandLine(int argc, char* argv[])
{
    int at = -1;
    // No break, so the last --import on the line is the one used.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--import") == 0)
            at = i;
    // Any other command line is left to the normal start, before a QCoreApplication exists.
    if (at < 0)
        return -1;
    QCoreApplication app(argc, argv);
    // Both PROJECT and FILE must follow --import.
    if (at + 2 >= argc) {
        print(QString::fromLatin1(kUsage));
        return 2;
    }
    const QString project = QString::fromLocal8Bit(argv[at + 1]).trimmed();
    // A relative FILE is taken from the current working directory.
    const QString file = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[at + 2]));
    QHash<QString, QString> options;
    bool noHeader = false;
    for (int i = at + 3; i < argc; ++i) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        if (option == QLatin1String("--no-header")) {
            noHeader = true;
            continue;
        }
        static const QStringList valued{
            QStringLiteral("--sheet"),   QStringLiteral("--start"),       QStringLiteral("--separator"),
            QStringLiteral("--encoding"), QStringLiteral("--number"),     QStringLiteral("--number2"),
            QStringLiteral("--verify"),  QStringLiteral("--tel"),         QStringLiteral("--photo"),
            QStringLiteral("--group"),   QStringLiteral("--groups-from"), QStringLiteral("--refused"),
            QStringLiteral("--refused-file")};
        // An unknown option, or a valued option with nothing after it, ends the run with the usage
        // text.
        if (!valued.contains(option) || i + 1 >= argc) {
            print(QString::fromLatin1(kUsage));
            return 2;
        }
        // A repeated option keeps its last value, because insert replaces the earlier one.
        options.insert(option, QString::fromLocal8Bit(argv[++i]));
    }
    const QString refusedMode = options.value(QStringLiteral("--refused"), QStringLiteral("stop"));
    if (refusedMode != QLatin1String("stop") && refusedMode != QLatin1String("skip")) {
        print(QString::fromLatin1(kUsage));
        return 2;
    }

    ConsolePrompter prompter;
    TFdata data(Paths::programFolder(), &prompter, &Passwords::hash);
    // A lock held by another copy is reported with that copy's host and process before any
    // connection fault is considered.
    if (data.openFault() == TFdata::OpenFault::Locked) {
        const TFdata::LockOwner owner = data.lockOwner();
        print(data.CatalogueFormat(QStringLiteral("0459"), {owner.host, owner.pid}));
        return 1;
    }
    if (!data.isConnected()) {
        print(QStringLiteral("No database: %1").arg(data.connectionError()));
        return 1;
    }
    try {
        // The project must have at least one cj_item row; otherwise it does not exist for this
        // command.
        if (data.scalar(QStringLiteral("select count(*) from cj_item where lt_file=?"), {project}).toInt() == 0) {
            print(data.CatalogueFormat(QStringLiteral("0232"), {project}));
            return 1;
        }
        data.currentProject = project;

        ImportSource source;
        source.setTexts([&data](const QString& code, const QVariantList& args) {
            return data.CatalogueFormat(code, args);
        });
        QString error;
        // Each later step runs only while the earlier ones succeeded, so error holds the first
        // failure. --sheet counts from 1; text that is not a number becomes 0 and then -1.
        bool read = source.load(file, &error);
        if (read && options.contains(QStringLiteral("--sheet")))
            read = source.setSheet(options.value(QStringLiteral("--sheet")).toInt() - 1, &error);
        if (read && options.contains(QStringLiteral("--encoding"))) {
            static const QHash<QString, ImportCsv::Encoding> encodings{
                {QStringLiteral("utf-8"), ImportCsv::Encoding::Utf8},
                {QStringLiteral("big5"), ImportCsv::Encoding::Big5},
                {QStringLiteral("gbk"), ImportCsv::Encoding::Gbk},
                {QStringLiteral("utf-16"), ImportCsv::Encoding::Utf16}};
            // Encoding names are case-insensitive. An unknown name is still a usage fault (2),
            // even though the file has already loaded.
            const QString name = options.value(QStringLiteral("--encoding")).toLower();
            if (!encodings.contains(name)) {
                print(QString::fromLatin1(kUsage));
                return 2;
            }
            read = source.setEncoding(encodings.value(name), &error);
        }
        if (read && options.contains(QStringLiteral("--separator"))) {
            const QString s = options.value(QStringLiteral("--separator"));
            // "tab" means a tab, an empty value means a comma, and anything else uses only its
            // first character: ";x" gives ';'.
            read = source.setSeparator(s == QLatin1String("tab") ? QChar(QLatin1Char('\t')) : (s.isEmpty() ? QChar(QLatin1Char(',')) : s.at(0)), &error);
        }
        if (!read) {
            print(error);
            return 1;
        }

        const ImportFile::Rows& rows = source.rows();
        ImportPlan::Mapping mapping = ImportPlan::guess(rows);
        if (options.contains(QStringLiteral("--start"))) {
            // --start counts from 1 and is clamped at 0, so "0" or "abc" gives the first row. The
            // header is then sought again above that row.
            mapping.firstRow = std::max(0, options.value(QStringLiteral("--start")).toInt() - 1);
            mapping.headerRow = ImportPlan::headerAbove(rows, mapping.firstRow);
        }
        // This comes after --start so that --no-header wins over the header that --start found.
        if (noHeader)
            mapping.headerRow = -1;
        QStringList header;
        // Header cells are trimmed so that a word given on the command line matches a cell padded
        // with spaces.
        if (mapping.hasHeader())
            for (const QString& cell : rows.at(mapping.headerRow))
                header << cell.trimmed();
        // Pointers into the mapping let one loop override any of these fields; options left out
        // keep the guess.
        const QList<QPair<QString, int*>> columns{
            {QStringLiteral("--number"), &mapping.column[ImportPlan::Number]},
            {QStringLiteral("--verify"), &mapping.column[ImportPlan::Verify]},
            {QStringLiteral("--tel"), &mapping.column[ImportPlan::Telephone]},
            {QStringLiteral("--photo"), &mapping.column[ImportPlan::PhotoName]},
            {QStringLiteral("--number2"), &mapping.numberSecond},
            {QStringLiteral("--groups-from"), &mapping.groupColumn}};
        for (const auto& [option, column] : columns) {
            if (!options.contains(option))
                continue;
            *column = columnOf(options.value(option), header);
            // "-" yields -1 and drops the field; only an unresolvable name stops, printing for
            // example "--tel: ZZ9?".
            if (*column == -2) {
                print(QStringLiteral("%1: %2?").arg(option, options.value(option)));
                return 2;
            }
        }

        QStringList numbers;
        // The project's existing numbers serve the duplicate check and the total written below.
        QSqlQuery query = data.exec(QStringLiteral("select pn_num from cj_person where pn_file=?"), {project});
        while (query.next())
            numbers << query.value(0).toString();
        ImportPlan::Check check = ImportPlan::check(rows, mapping, numbers, data.codePage());
        // The same report as the preview's.
        std::printf("%s\n",
                    data.CatalogueFormat(QStringLiteral("0202"),
                                         {check.rows, static_cast<int>(check.accepted.size()), check.emptyNumbers,
                                          NumberCheck::MaxLength, check.tooLong, check.outsideCodePage,
                                          check.duplicatesInFile, check.duplicatesInProject})
                        .toLocal8Bit()
                        .constData());
        if (check.headerRepeats > 0)
            std::printf("%s\n", data.CatalogueFormat(QStringLiteral("0441"), {check.headerRepeats}).toLocal8Bit().constData());
        if (check.scientific > 0)
            std::printf("%s\n", data.CatalogueFormat(QStringLiteral("0440"), {check.scientific, check.firstScientific})
                                    .toLocal8Bit()
                                    .constData());
        // Rows are printed counting from 1.
        for (const ImportPlan::RefusedRow& r : check.refusedRows)
            std::printf("%d: %s\n", r.row + 1, ImportPlan::reasonText(data, r.reason).toLocal8Bit().constData());

        // The refused-rows file is written before the stop/skip decision, so --refused stop still
        // leaves the file to correct.
        if (options.contains(QStringLiteral("--refused-file")) && !check.refusedRows.isEmpty()) {
            const QString target = QDir::current().absoluteFilePath(options.value(QStringLiteral("--refused-file")));
            const QByteArray bytes = ImportPlan::refusedRowsFile(
                rows, mapping, check, data.CatalogueText(QStringLiteral("0457")),
                [&data](ImportPlan::Reason reason) { return ImportPlan::reasonText(data, reason); });
            QSaveFile out(target);
            // QSaveFile replaces the target only on a successful commit; a short write also counts
            // as failure.
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
                print(data.CatalogueFormat(QStringLiteral("0225"), {target}));
                return 1;
            }
        }
        // With nothing acceptable the run fails, even under --refused skip.
        if (check.accepted.isEmpty()) {
            print(data.CatalogueText(QStringLiteral("0203")));
            return 1;
        }
        // Under stop, any refusal exits 1 with nothing written; the report above already names the
        // rows.
        if (check.refused() > 0 && refusedMode == QLatin1String("stop"))
            return 1;

        QList<ImportPlan::Group> groups;
        QSqlQuery groupQuery = data.exec(Statements::groups, {project});
        while (groupQuery.next())
            groups.append({groupQuery.value(QStringLiteral("ct_index")).toString(),
                           groupQuery.value(QStringLiteral("ct_team")).toString()});
        // The target group defaults to "01" and must already exist in the project.
        const QString group = options.value(QStringLiteral("--group"), QStringLiteral("01"));
        if (std::none_of(groups.cbegin(), groups.cend(), [&](const ImportPlan::Group& g) { return g.first == group; })) {
            print(QStringLiteral("--group %1?").arg(group));
            return 2;
        }
        QList<ImportPlan::Group> created;
        // Groups named in a column are matched or created only with --groups-from; a failure
        // reports the group count against ImportPlan::kMaxGroups.
        if (mapping.groupColumn >= 0 && !ImportPlan::assignGroups(check.accepted, groups, group, &created)) {
            print(data.CatalogueFormat(QStringLiteral("0455"), {static_cast<int>(groups.size()), ImportPlan::kMaxGroups}));
            return 1;
        }
        // The project's size after the import: for example, 120 existing persons and 30 accepted
        // rows give 150.
        const int total = static_cast<int>(numbers.size() + check.accepted.size());
        ImportWrite::write(data, project, group, QString(), check.accepted, total, {}, created);
        std::printf("%s\n", data.CatalogueFormat(QStringLiteral("0206"), {static_cast<int>(check.accepted.size())})
                                .toLocal8Bit()
                                .constData());
    } catch (const DbError& e) {
        // Any DbError raised inside the try block, reading or writing, is printed and exits 1.
        print(e.message());
        return 1;
    }
    return 0;
}

} // namespace ImportCommand
