#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One copy of the program per database file, whatever path leads to it. The lock file
// (<file>.lock, QLockFile: process id, program, computer) sits beside the file's canonical
// path, so a symbolic link or a relative path finds the same lock; and the database file itself
// carries a lock the system holds for this process (flock), which a copy reaching the file
// under another name (a hard link) meets too, and which ends with the process however it ends.
// Once the program has shown its first window, a marker beside the lock (<file>.lock.shown,
// holding the process id) says so: a later start that finds the lock held by a live copy that
// never marked it, long after it began, may end that copy (it hung at start-up) and take over.
class DatabaseLock final
{
public:
    enum class Result {
        Taken,       // this copy holds the database
        HeldByOther, // a live copy holds it (owner() says which)
        Stuck,       // the copy named in the lock has ended, but its lock cannot be replaced
        NoLockFile   // no lock file can be made here (read-only media): nothing is held
    };

    struct Owner
    {
        qint64 pid = 0;
        QString host;
        QString application;
        bool thisComputer = false;
        bool alive = false;       // on this computer: the process runs
        bool windowShown = false; // it has marked its first window
        qint64 ageSeconds = 0;    // since it took the lock
    };

    explicit DatabaseLock(const QString& databaseFile);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    Result take();
    Owner owner() const { return m_owner; }
    QString lockFile() const { return m_lockFile; }
    bool isHeld() const;

    // Holds the system's lock on the database file, once it exists (again after the file was
    // made or replaced). False when another copy holds the file.
    bool holdFile();
    // The first window is up: marks it for later starts.
    void markWindowShown();

    // Ends the process `pid` of this computer (SIGTERM, then SIGKILL) and waits until it is gone.
    // False when it is still there.
    static bool endProcess(qint64 pid);
    static bool isAlive(qint64 pid);

private:
    void release();

    QString m_file;
    QString m_lockFile;
    std::unique_ptr<QLockFile> m_lock;
    int m_fileHandle = -1;
    QString m_heldPath; // the database file m_fileHandle was opened on
    Owner m_owner;
};
