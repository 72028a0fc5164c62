/*
 * Exports a project's audit log as JSON Lines through AuditLog::exportJsonLines, from the menu or
 * from the command line. From the menu it uses the current project and a file chosen through the
 * prompter, and shows the outcome as a catalogue message. From the command line it uses a local
 * prompter that declines every question and prints instead of showing dialogs. That path opens the
 * program folder's database, loads the message catalogue, checks that the project exists and then
 * exports. It returns exit code 0 on success and 1 on any failure.
 */
#include "auditexport.h"

#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "engine/auditlog.h"
#include "i18n/messagecatalogue.h"
#include "manage/tableexport.h"
#include "prompt/prompter.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFont>

#include <cstdio>

namespace AuditExport {

namespace {

// No one to ask on the command line: every question is declined and every error printed.
class ConsolePrompter final : public Prompter
{
public:
    // Only the text code is printed, not the formatted catalogue text. Returning Cancel makes any
    // caller that asks a question take its declining branch.
    Answer message(BoxKind, const QString&, const QString& textCode, const QVariantList&) override
    {
        print(QStringLiteral("message %1").arg(textCode));
        return Answer::Cancel;
    }
    Answer plainMessage(BoxKind, const QString&, const QString& text) override
    {
        print(text);
        return Answer::Cancel;
    }
    void error(const QString& text) override { print(text); }
    std::optional<QString> input(const QString&, const QString&, const QVariantList&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&, QString*) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> font(const QFont&) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }

    static void print(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }
};

} // namespace

void fromMenu(TFdata& data, Prompter& prompter)
{
    // With no project open there is nothing to export, so the action returns without a message.
    if (data.currentProject.isEmpty())
        return;
    const QString caption = QStringLiteral("匯出稽核記錄");
    const QString file = TableExport::askFile(prompter, caption, QStringLiteral("JSON Lines (*.jsonl)"),
                                              QStringLiteral("jsonl"),
                                              data.currentProject + QStringLiteral("-audit.jsonl"));
    // An empty file name ends the export without writing anything or showing a message.
    if (file.isEmpty())
        return;
    QString error;
    const int written = AuditLog::exportJsonLines(data.transactions().database(), data.currentProject, file, &error);
    // A negative count means failure, with its reason left in error. Zero or more is the number of
    // records written, and the success message shows that number.
    if (written < 0) {
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("012"), QStringLiteral("0231"),
                         {QDir::toNativeSeparators(file), error});
        return;
    }
    prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0230"),
                     {written, QDir::toNativeSeparators(file)});
}

int runFromCommandLine(const QString& projectArgument, const QString& fileArgument)
{
    const QString project = projectArgument.trimmed();
    // A relative file argument is resolved against the current directory, so the file lands where
    // the command was started.
    const QString file = QDir::current().absoluteFilePath(fileArgument);

    ConsolePrompter prompter;
    TFdata data(Paths::programFolder(), &prompter, &Passwords::hash);
    // The catalogue's texts, as the window would show them.
    LoadCatalogue(data);
    // A locked database prints the lock owner's application, process id and host. Any other open
    // failure prints the connection error. Both cases end with exit code 1.
    if (!data.isConnected()) {
        if (data.openFault() == TFdata::OpenFault::Locked) {
            const TFdata::LockOwner owner = data.lockOwner();
            ConsolePrompter::print(data.CatalogueFormat(
                QStringLiteral("0184"),
                {QDir::toNativeSeparators(data.databaseFile()), owner.application, owner.pid, owner.host}));
        } else {
            ConsolePrompter::print(data.CatalogueFormat(QStringLiteral("0353"), {data.connectionError()}));
        }
        return 1;
    }
    try {
        // A project id with no cj_item row is refused before any file is created.
        if (data.scalar(QStringLiteral("select count(*) from cj_item where lt_file=?"), {project}).toInt() == 0) {
            ConsolePrompter::print(data.CatalogueFormat(QStringLiteral("0232"), {project}));
            return 1;
        }
        QString error;
        const int written = AuditLog::exportJsonLines(data.transactions().database(), project, file, &error);
        if (written < 0) {
            ConsolePrompter::print(
                data.CatalogueFormat(QStringLiteral("0231"), {QDir::toNativeSeparators(file), error}));
            return 1;
        }
        // Success goes to standard output and every failure to standard error, so a script can
        // tell the two apart.
        std::printf("%s\n", data.CatalogueFormat(QStringLiteral("0230"), {written, QDir::toNativeSeparators(file)})
                                .toLocal8Bit()
                                .constData());
    } catch (const DbError& e) {
        ConsolePrompter::print(e.message());
        return 1;
    }
    return 0;
}

} // namespace AuditExport
