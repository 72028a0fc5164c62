/*
 * Takes dated backups of the database and compacts it in place, each time through a scratch file
 * that replaces its target only by a rename. takeBackup makes a consistent copy in a temporary
 * folder, with VACUUM INTO for a local file or DatabaseCopy for a server, then streams it with
 * copyFileBlocks through a ".part" file into the backup folder. compact writes lumotmp.mdb with
 * VACUUM INTO, checks it on a read-only connection, disconnects, keeps the original as ".keep",
 * renames the copy over the database, reconnects and reloads. When a step fails, the flags it set
 * tell the recovery code how far to unwind. The fault hook runs before each step, so a test can
 * throw at any of them.
 */
#include "backup.h"

#include "data/databasecopy.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/statements.h"
#include "i18n/messagecatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace Backup {

namespace {

// Bytes per block: big enough that the progress bar does not cost more than the copy.
constexpr qint64 kBlock = 64 * 1024;

// Goes through QFile::encodeName so that std::filesystem receives the same bytes Qt would use to
// open the file on this platform.
std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Replaces `to` by `from` in one step: at every moment `to` is either the old or the new file.
bool renameOver(const QString& from, const QString& to, QString* error)
{
    // This overload of rename reports failure through ec instead of throwing. The message is
    // written only when the caller passed an error string.
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec && error)
        *error = QStringLiteral("%1 -> %2: %3")
                     .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                          QString::fromLocal8Bit(ec.message().c_str()));
    // True only when ec holds no error.
    return !ec;
}

// Without a hook this does nothing. A hook that throws makes the current step fail as a real error
// would, through the caller's catch.
void hit(const FaultHook& fault, Step step)
{
    if (fault)
        fault(step);
}

// Writes the open database, whole and consistent, into the new file `target`.
void snapshot(TFdata& data, const QString& target)
{
    // The target path is bound as a parameter, so no quoting is needed. Both callers pass a name
    // that did not exist beforehand.
    Statement::exec(data.database(), QStringLiteral("vacuum into ?"), {target});
}

// Opens `file` on a connection of its own and checks that it is a sound database of ours.
QString checkDatabase(const QString& file)
{
    // The connection name comes from the argument's address, which gives the check a connection of
    // its own for the length of this call.
    const QString name = QStringLiteral("belmor_check_%1").arg(reinterpret_cast<quintptr>(&file));
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // A read-only open keeps the check from changing the file it checks.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            try {
                // quick_check yields the single row "ok" when it finds nothing wrong. Any other
                // first row, or no row at all, marks the copy as damaged.
                QSqlQuery check = Statement::exec(db, QStringLiteral("pragma quick_check"));
                if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
                    problem = QStringLiteral("the compacted copy fails its check");
                check.finish();
                // The schema is compared only after the integrity check has passed. Empty text
                // from mismatch counts as a match.
                if (problem.isEmpty())
                    problem = Schema::mismatch(db);
            } catch (const DbError& e) {
                // Database errors become the returned problem text instead of escaping, so the
                // connection is still closed and removed below.
                problem = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Empty text means the file opened, passed quick_check and matched the schema.
    return problem;
}

} // namespace

QString fileName(const QDateTime& when)
{
    // The fields have fixed widths, so backup names sort by time even when compared as text.
    return when.toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".bak");
}

QString defaultFolder(const QString& programFolder)
{
    return Paths::withTrailingSlash(programFolder) + QStringLiteral("backup/");
}

QString compactedCopyFile(const TFdata& data)
{
    // Same folder as the database file, so the later rename stays on one file system.
    return QFileInfo(data.databaseFile()).absolutePath() + QStringLiteral("/lumotmp.mdb");
}

bool copyFileBlocks(const QString& source, const QString& target,
                    const std::function<void(qint64 done, qint64 total)>& progress, QString* error,
                    const FaultHook& fault)
{
    // Writes to target + ".part" and renames only at the end. Every error goes through fail, which
    // closes and deletes the partial file.
    QFile in(source);
    const QString partial = target + QStringLiteral(".part");
    QFile out(partial);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        out.close();
        QFile::remove(partial);
        return false;
    };
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(partial), out.errorString()));
    // The size is read once. For a 204800-byte source, progress receives (0, 204800), then 65536,
    // 131072, 196608 and 204800 as done.
    const qint64 total = in.size();
    qint64 done = 0;
    if (progress)
        progress(0, total);
    try {
        while (!in.atEnd()) {
            const QByteArray block = in.read(kBlock);
            // An empty read counts as a failure only when the device reports an error.
            if (block.isEmpty() && in.error() != QFileDevice::NoError)
                return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
            // The hook sits between read and write, so a test leaves a half-written ".part" file
            // behind for fail to remove.
            hit(fault, Step::CopyBlocks);
            if (out.write(block) != block.size())
                return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(partial), out.errorString()));
            done += block.size();
            if (progress)
                progress(done, total);
        }
    } catch (const std::exception& e) {
        // Exceptions from the hook or from the progress callback end here and also remove the
        // ".part" file.
        return fail(QString::fromStdString(e.what()));
    }
    // Flushing explicitly makes a late write error show here instead of being lost in close.
    if (!out.flush())
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(partial), out.errorString()));
    out.close();
    QString renameError;
    // An earlier backup with the same name is replaced at this point, and only after the new copy
    // is complete.
    if (!renameOver(partial, target, &renameError))
        return fail(renameError);
    return true;
}

// The scratch folder and the snapshot inside it are deleted when scratch goes out of scope,
// whether the backup succeeded or not.
Result takeBackup(TFdata& data, const QString& folder, const QDateTime& when,
                  const std::function<void(qint64 done, qint64 total)>& progress, const FaultHook& fault)
{
    Result result;
    const QString dir = Paths::withTrailingSlash(folder);
    // mkdir creates only the last level of the path. A folder whose parent is missing fails here.
    if (!QFileInfo(dir).isDir() && !QDir().mkdir(dir)) {
        result.error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(dir));
        return result;
    }
    result.file = dir + fileName(when);

    // The consistent copy goes to a scratch folder beside the database (same disk, usually
    // room enough), or to the system's when that folder cannot be written.
    std::unique_ptr<QTemporaryDir> scratch =
        std::make_unique<QTemporaryDir>(QFileInfo(data.databaseFile()).absolutePath() + QStringLiteral("/.backup-XXXXXX"));
    // Falls back to the system's temporary folder.
    if (!scratch->isValid())
        scratch = std::make_unique<QTemporaryDir>();
    if (!scratch->isValid()) {
        result.error = QStringLiteral("No scratch folder for the copy of the database.");
        return result;
    }
    // The scratch folder is new, so this name never exists before the snapshot.
    const QString copy = scratch->filePath(QStringLiteral("lumo.mdb"));
    try {
        hit(fault, Step::Snapshot);
        if (data.isOnServer()) {
            // A server's database is saved as an SQLite file, which --copy-db brings back.
            DatabaseLink file;
            file.file = copy;
            DatabaseCopy::copy(data.databaseLink(), file);
        } else {
            snapshot(data, copy);
        }
    } catch (const std::exception& e) {
        result.error = QString::fromStdString(e.what());
        return result;
    }
    // result.file is set even when ok is false, so it names the backup that was attempted.
    result.ok = copyFileBlocks(copy, result.file, progress, &result.error, fault);
    return result;
}

Result compact(TFdata& data, const std::function<void()>& reload, const FaultHook& fault)
{
    Result result;
    const QString database = data.databaseFile();
    const QString copy = compactedCopyFile(data);
    const QString kept = database + QStringLiteral(".keep");
    // copyIsOurs means lumotmp.mdb was made by this call and may be deleted. disconnected and
    // swapped tell the recovery below which steps it has to undo.
    bool copyIsOurs = false;
    bool disconnected = false;
    bool swapped = false;

    auto runReload = [&] {
        // The hook runs only in this first reload. The reload during recovery calls reload
        // directly.
        hit(fault, Step::Reload);
        if (reload)
            reload();
    };

    if (data.isOnServer()) {
        result.error = QStringLiteral("The database server compacts its own database (VACUUM there).");
        return result;
    }
    try {
        // A copy left by an earlier failure is not ours to replace: the compaction stops.
        if (QFileInfo::exists(copy))
            throw DbError(QStringLiteral("%1 already exists.").arg(QDir::toNativeSeparators(copy)));
        // copyIsOurs is set before VACUUM INTO, so a snapshot that fails after creating the file
        // still has that file removed below.
        hit(fault, Step::Snapshot);
        copyIsOurs = true;
        snapshot(data, copy);

        hit(fault, Step::CheckCopy);
        const QString problem = checkDatabase(copy);
        if (!problem.isEmpty())
            throw DbError(problem);

        hit(fault, Step::Disconnect);
        data.Disconnect();
        disconnected = true;

        // The original stays reachable under a second name until the compacted database is in
        // use: a hard link costs nothing; where links are not possible, a copy.
        hit(fault, Step::KeepOriginal);
        // create_hard_link fails when the target exists, so a leftover ".keep" is removed first.
        QFile::remove(kept);
        std::error_code ec;
        // With a hard link both names share the same data. The rename below replaces only the
        // database's directory entry, so ".keep" still holds the original bytes.
        std::filesystem::create_hard_link(fsPath(database), fsPath(kept), ec);
        // When neither a link nor a copy can be made, the work stops before the swap and the
        // database file is untouched.
        if (ec && !QFile::copy(database, kept))
            throw DbError(QStringLiteral("The database cannot be kept as %1.").arg(QDir::toNativeSeparators(kept)));

        hit(fault, Step::Swap);
        QString renameError;
        if (!renameOver(copy, database, &renameError))
            throw DbError(renameError);
        swapped = true;
        // The copy's name is gone after the rename, so the cleanup must not delete it.
        copyIsOurs = false;

        hit(fault, Step::Reconnect);
        if (!data.Reconnect())
            throw DbError(data.connectionError());
        // The reload is inside the try block: if it throws, the compacted file is swapped back out
        // as well.
        runReload();
        // ".keep" is removed only after reconnect and reload have both succeeded.
        QFile::remove(kept);
        result.ok = true;
        return result;
    } catch (const std::exception& e) {
        result.error = QString::fromStdString(e.what());
    }

    // Back to the database as it was before the compaction.
    if (disconnected) {
        // Closes a connection that may have been half restored. Errors here are ignored because
        // the restore below matters more.
        try {
            if (data.isConnected())
                data.Disconnect();
        } catch (const std::exception&) {
        }
        if (swapped) {
            QString renameError;
            // Puts the kept original back over the compacted file. Each recovery error is added to
            // result.error on its own line.
            if (!renameOver(kept, database, &renameError))
                result.error += QLatin1Char('\n') + renameError;
        }
        // Runs whether or not a swap happened, so the data module is connected again in every case
        // where it had been disconnected.
        if (!data.Reconnect())
            result.error += QLatin1Char('\n') + data.connectionError();
    }
    // After a swap-back this name no longer exists. Without a swap it is only a link to or copy of
    // the database, which is still in place.
    QFile::remove(kept);
    if (copyIsOurs)
        QFile::remove(copy);
    // Reloads only when the connection really came back.
    if (disconnected && data.isConnected()) {
        try {
            if (reload)
                reload();
        } catch (const std::exception& e) {
            result.error += QLatin1Char('\n') + QString::fromStdString(e.what());
        }
    }
    return result;
}

void reloadAfterReconnect(TFdata& data)
{
    // Loads the catalogue first, then reopens the project and user lists.
    LoadCatalogue(data);
    data.qy_itemmana->open(Statements::allProjects);
    data.qy_user->open(Statements::users);
}

} // namespace Backup
