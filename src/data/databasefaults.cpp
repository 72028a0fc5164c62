/*
 * Explains why the data module could not open its database and, where it can, repairs it. A
 * missing file may be replaced by a new empty database. A lock held by a copy on this computer
 * that hung before showing its first window may be taken over. A damaged file's message names the
 * newest backup found by newestBackup, and damageText picks its text. resolve calls itself when a
 * repair leaves a different fault, so the new fault gets its own message.
 */
#include "databasefaults.h"

#include "prompt/prompter.h"
#include "data/datamodule.h"
#include "data/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace DatabaseFaults {

QString newestBackup(const QString& programFolder)
{
    // The backup folder is matched without regard to case, so "Backup" or "BACKUP" is found too.
    const QString folder = Paths::findNoCase(Paths::withTrailingSlash(programFolder), QStringLiteral("backup"));
    // QDir::Time sorts the newest modification first, which makes first() the newest backup.
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.bak"), QStringLiteral("*.BAK")}, QDir::Files, QDir::Time);
    // Empty when the folder is missing or holds no .bak file.
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

namespace {

// A file that is not a database at all gets a text without the connection error. Every other kind,
// including None and PartMissing, gets a text that carries it.
QString damageText(const TFdata& data)
{
    const QString detail = data.connectionError();
    switch (data.damage()) {
    case TFdata::Damage::NotADatabase:
        return data.CatalogueText(QStringLiteral("0186"));
    case TFdata::Damage::CheckFailed:
        return data.CatalogueFormat(QStringLiteral("0187"), {detail});
    case TFdata::Damage::PartMissing:
    case TFdata::Damage::None:
        break;
    }
    return data.CatalogueFormat(QStringLiteral("0188"), {detail});
}

} // namespace

// Each open fault gets its own message. Only the hung-copy and missing-file cases ask the operator
// anything, and only those two can end connected.
bool resolve(TFdata& data, Prompter& prompter)
{
    const QString file = QDir::toNativeSeparators(data.databaseFile());
    switch (data.openFault()) {
    case TFdata::OpenFault::None:
        // No fault: the connection state alone decides, with no message.
        return data.isConnected();
    case TFdata::OpenFault::Failed:
        return false; // the data module has shown its failure box
    case TFdata::OpenFault::Locked: {
        const TFdata::LockOwner owner = data.lockOwner();
        // A live copy of this computer that never showed a window long after it began has hung
        // at start-up: the operator may end it and go on.
        if (owner.alive && !owner.windowShown && owner.ageSeconds >= HungAfterSeconds &&
            owner.host == QSysInfo::machineHostName()) {
            // Only a live copy on this same host qualifies. It must be at least HungAfterSeconds
            // into its lock and must never have marked a window.
            if (prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, QStringLiteral("010"), QStringLiteral("0405"),
                                 {file, owner.pid, owner.ageSeconds}) == Prompter::Answer::Yes) {
                // The takeover succeeded, so the module is connected.
                if (data.takeOverFromHungHolder())
                    return true;
                // After a failed takeover, a fault other than Locked (e.g. the file is now
                // missing) is explained afresh. A fault still Locked falls through to the
                // held-by-other warning.
                if (data.openFault() != TFdata::OpenFault::Locked)
                    return resolve(data, prompter);
            } else {
                // The operator declined to end the hung copy.
                return false;
            }
        }
        // Reached for every other lock holder, and after a takeover that left the database locked.
        // It names the holder's program, process and computer.
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0184"),
                         {file, owner.application, owner.pid, owner.host});
        return false;
    }
    case TFdata::OpenFault::LockStuck:
        // The lock names a copy that has ended, but the lock file could not be replaced. The
        // message gives its path and process id.
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0404"),
                         {QDir::toNativeSeparators(data.lockFile()), data.lockOwner().pid});
        return false;
    case TFdata::OpenFault::Damaged: {
        // Looked up in the program folder; with no backup a shorter text is shown.
        const QString backup = newestBackup(data.programFolder);
        if (backup.isEmpty())
            prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0183"),
                             {file, damageText(data)});
        else
            prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0182"),
                             {file, damageText(data), QDir::toNativeSeparators(backup)});
        return false;
    }
    case TFdata::OpenFault::Missing:
        break;
    }
    // Missing database: the operator may create an empty one at the same path.
    const auto answer =
        prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, QStringLiteral("010"), QStringLiteral("0181"), {file});
    if (answer != Prompter::Answer::Yes)
        return false;
    if (data.createEmptyDatabase())
        return true;
    // Another copy may have taken the lock while the file was being made; that case is explained
    // as a lock.
    if (data.openFault() == TFdata::OpenFault::Locked)
        return resolve(data, prompter);
    // Any other creation failure is shown as the connection's own error text.
    prompter.error(data.connectionError());
    return false;
}

} // namespace DatabaseFaults
