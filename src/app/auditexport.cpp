#include "auditexport.h"

#include "app/consoleprompter.h"
#include "app/existingdatabase.h"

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


void fromMenu(TFdata& data, Prompter& prompter)
{
    if (data.currentProject.isEmpty())
        return;
    const QString caption = QStringLiteral("匯出稽核記錄");
    const QString file = TableExport::askFile(prompter, caption, QStringLiteral("JSON Lines (*.jsonl)"),
                                              QStringLiteral("jsonl"),
                                              data.currentProject + QStringLiteral("-audit.jsonl"));
    if (file.isEmpty())
        return;
    QString error;
    const int written = AuditLog::exportJsonLines(data.transactions().database(), data.currentProject, file, &error);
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
    const QString file = QDir::current().absoluteFilePath(fileArgument);

    // An export makes nothing: a folder without a database has no log to export.
    if (const QString missing = ExistingDatabase::missing(); !missing.isEmpty()) {
        ConsolePrompter::print(missing);
        return 1;
    }

    ConsolePrompter prompter;
    TFdata data(Paths::programFolder(), &prompter, &Passwords::hash);
    // The catalogue's texts, as the window would show them.
    LoadCatalogue(data);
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
