#pragma once

#include <QString>

#include <stdexcept>

// A database statement or batch update failed. Callers that group statements roll back their
// transaction; handlers of user actions catch it and show the platform error box.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
