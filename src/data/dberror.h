#pragma once

#include <QString>

#include <stdexcept>

class QSqlError;

// A database statement or batch update failed. Callers that group statements roll back their
// transaction; handlers of user actions catch it and show the platform error box.
class DbError : public std::runtime_error
{
public:
    // What the operator can do something about: a full disk, a file or folder that cannot be
    // written. Everything else is Other.
    enum class Cause { Other, DiskFull, ReadOnly };

    explicit DbError(const QString& message, Cause cause = Cause::Other)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_cause(cause)
    {
    }
    QString message() const { return m_message; }
    // What the operator is shown: the message without the statement that failed (which follows
    // the driver's text on a line of its own) and without a server's pointer into it.
    QString operatorText() const;
    Cause cause() const { return m_cause; }

    // The cause the driver's error reports (SQLite's result codes, the server's SQLSTATE).
    static Cause causeOf(const QSqlError& error);

private:
    QString m_message;
    Cause m_cause;
};
