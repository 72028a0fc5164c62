#include "databaselock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The canonical path of a file that may not exist yet: its folder's canonical path and its name.
QString canonicalPath(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

QString markerOf(const QString& lockFile)
{
    return lockFile + QStringLiteral(".shown");
}

} // namespace

DatabaseLock::DatabaseLock(const QString& databaseFile)
    : m_file(databaseFile)
    , m_lockFile(canonicalPath(databaseFile) + QStringLiteral(".lock"))
{
}

DatabaseLock::~DatabaseLock()
{
    release();
}

void DatabaseLock::release()
{
    if (m_lock && m_lock->isLocked()) {
        QFile::remove(markerOf(m_lockFile));
        m_lock->unlock();
    }
    m_lock.reset();
    if (m_fileHandle >= 0) {
        ::close(m_fileHandle); // the system's lock goes with it
        m_fileHandle = -1;
    }
}

bool DatabaseLock::isHeld() const
{
    return m_lock && m_lock->isLocked();
}

bool DatabaseLock::isAlive(qint64 pid)
{
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    // A process that has ended but whose parent has not collected it yet ("Z") holds nothing.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype at = line.lastIndexOf(')');
    return at < 0 || line.mid(at + 2, 1) != "Z";
}

DatabaseLock::Result DatabaseLock::take()
{
    if (isHeld())
        return Result::Taken;
    m_owner = {};
    auto tryLock = [this] {
        m_lock = std::make_unique<QLockFile>(m_lockFile);
        // Held for the whole session: only a lock whose process has gone counts as stale.
        m_lock->setStaleLockTime(0);
        return m_lock->tryLock(0);
    };
    auto taken = [this] {
        // A marker left by a copy that crashed is no longer true.
        QFile::remove(markerOf(m_lockFile));
        if (!holdFile()) {
            release();
            return Result::HeldByOther;
        }
        return Result::Taken;
    };
    if (tryLock())
        return taken();
    const QLockFile::LockError error = m_lock->error();
    m_lock->getLockInfo(&m_owner.pid, &m_owner.host, &m_owner.application);
    m_lock.reset();
    if (error == QLockFile::LockFailedError) {
        m_owner.thisComputer = m_owner.host == QSysInfo::machineHostName();
        m_owner.alive = !m_owner.thisComputer || isAlive(m_owner.pid);
        if (m_owner.thisComputer && !m_owner.alive) {
            // The copy has ended (its parent may not have collected it yet, which keeps Qt from
            // calling the lock stale): the lock goes, or it cannot be replaced.
            if (QFile::remove(m_lockFile) && tryLock())
                return taken();
            m_lock.reset();
            return Result::Stuck;
        }
        QFile marker(markerOf(m_lockFile));
        m_owner.windowShown =
            marker.open(QIODevice::ReadOnly) && marker.readAll().trimmed().toLongLong() == m_owner.pid;
        const QDateTime since = QFileInfo(m_lockFile).lastModified();
        m_owner.ageSeconds = since.isValid() ? since.secsTo(QDateTime::currentDateTime()) : 0;
        return Result::HeldByOther;
    }
    // A folder where no lock file can be made (read-only media) cannot hold a database that is
    // written to either; opening goes on and meets that at the first write. A stale lock that
    // cannot be replaced is another matter: it names a copy that has ended.
    if (QFileInfo::exists(m_lockFile) && m_owner.pid > 0 && !isAlive(m_owner.pid))
        return Result::Stuck;
    return Result::NoLockFile;
}

bool DatabaseLock::holdFile()
{
    if (!QFileInfo::exists(m_file))
        return true; // not made yet: held once it is
    const QString path = canonicalPath(m_file);
    if (m_fileHandle >= 0) {
        // The same file still (compaction puts a new file in its place).
        struct stat held {};
        struct stat now {};
        if (::fstat(m_fileHandle, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &now) == 0 &&
            held.st_ino == now.st_ino && held.st_dev == now.st_dev)
            return true;
        ::close(m_fileHandle);
        m_fileHandle = -1;
    }
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return true; // unreadable here: the database's own open says so
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return errno != EWOULDBLOCK;
    }
    m_fileHandle = handle;
    m_heldPath = path;
    return true;
}

void DatabaseLock::markWindowShown()
{
    if (!isHeld())
        return;
    QFile marker(markerOf(m_lockFile));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
}

bool DatabaseLock::endProcess(qint64 pid)
{
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    for (int signal : {SIGTERM, SIGKILL}) {
        if (!isAlive(pid))
            return true;
        ::kill(static_cast<pid_t>(pid), signal);
        for (int i = 0; i < 50 && isAlive(pid); ++i)
            QThread::msleep(100);
    }
    return !isAlive(pid);
}
