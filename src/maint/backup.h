#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class TFdata;

// Copies of the database: the dated backup and the compaction in place. Both work on the file
// the data module is connected to and never leave it missing or half written.
namespace Backup {

// The points of the work where a test may make it fail (the hook throws).
enum class Step {
    Snapshot,     // the consistent copy of the open database
    CopyBlocks,   // the copy into the backup folder
    CheckCopy,    // opening the compacted copy and checking it
    Disconnect,   // closing the connection before the swap
    KeepOriginal, // keeping the original under a second name
    Swap,         // replacing the database with the compacted copy
    Reconnect,    // opening the database again
    Reload,       // the reloads of the catalogue, the project and the lists
};
using FaultHook = std::function<void(Step)>;

// "YYYYMMDD-HHMM.bak" for the local time `when`.
QString fileName(const QDateTime& when);
// The backup folder the dialog starts with: the program folder's "backup/".
QString defaultFolder(const QString& programFolder);
// The compacted copy's file: "lumotmp.mdb" beside the database.
QString compactedCopyFile(const TFdata& data);

// Copies `source` into `target` (created or replaced) in blocks, calling `progress` with the
// bytes copied so far and the total after each block. The copy goes to a temporary name and
// replaces `target` only when complete, so a failed copy leaves an earlier `target` as it was.
// Returns false with `error` set.
bool copyFileBlocks(const QString& source, const QString& target,
                    const std::function<void(qint64 done, qint64 total)>& progress, QString* error,
                    const FaultHook& fault = {});

struct Result
{
    bool ok = false;
    QString file;  // the backup written
    QString error; // what went wrong
};

// Writes a consistent copy of the open database (SQLite's VACUUM INTO, so the copy is whole
// even while the program holds the database open) to `folder` + fileName(`when`). The folder is
// created (one level) when missing. Two backups in the same minute write the same name; the
// second replaces the first.
Result takeBackup(TFdata& data, const QString& folder, const QDateTime& when,
                  const std::function<void(qint64 done, qint64 total)>& progress, const FaultHook& fault = {});

// Compacts the database in place: VACUUM INTO lumotmp.mdb beside it (which must not exist yet),
// a check of the copy, the connection closed, the original kept under a second name, the copy
// renamed over the database in one atomic step, the connection opened again and `reload` run.
// When any step fails the original database is put back (if it had been replaced), connected
// and reloaded, and the result says why; a lumotmp.mdb found before the start is left alone.
Result compact(TFdata& data, const std::function<void()>& reload, const FaultHook& fault = {});

// What the data module needs after its connection was opened again: the message catalogue,
// the project list and the user list. The current project is the caller's to reload.
void reloadAfterReconnect(TFdata& data);

} // namespace Backup
