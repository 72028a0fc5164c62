#include "dberror.h"

#include <QSqlError>

DbError::Cause DbError::causeOf(const QSqlError& error)
{
    const QString native = error.nativeErrorCode();
    // The server's errors carry a five-character SQLSTATE (SQLite's codes have at most four digits).
    if (native.size() == 5) {
        if (native == QLatin1String("53100")) // disk_full
            return Cause::DiskFull;
        if (native == QLatin1String("25006")) // read_only_sql_transaction
            return Cause::ReadOnly;
        return Cause::Other;
    }
    bool ok = false;
    const int code = native.toInt(&ok);
    if (!ok)
        return Cause::Other;
    // SQLite's primary result codes: the low byte of an extended one.
    switch (code & 0xff) {
    case 13: // SQLITE_FULL: the disk (or the database's page limit) is full
        return Cause::DiskFull;
    case 8:  // SQLITE_READONLY: the file, its folder or the medium takes no writes
    case 14: // SQLITE_CANTOPEN on an open database: its journal cannot be made beside it
        return Cause::ReadOnly;
    default:
        return Cause::Other;
    }
}

QString DbError::operatorText() const
{
    // The driver's text comes first; the statement, and a server's "LINE 1: ..." pointing into
    // it, follow on lines of their own.
    const qsizetype end = m_message.indexOf(QLatin1Char('\n'));
    return (end < 0 ? m_message : m_message.left(end)).trimmed();
}
