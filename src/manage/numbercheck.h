#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The checks Save runs over every person of the project before anything is written.
namespace NumberCheck {

struct Result
{
    enum class Kind { Passed, Empty, Duplicate };
    Kind kind = Kind::Passed;
    int row = -1;  // the first row that fails, in the order given
    QString value; // the duplicated number, trimmed
};

// What two numbers are compared by: the trimmed value cut to its first 20 bytes in the code
// page, so numbers that differ only after that are the same participant.
QByteArray key(const QString& trimmedNumber, int codePage);

// `numbers` in dataset order. An empty number anywhere fails first; otherwise the first number
// that occurs again in a later row is reported. Linear: one hash of the keys.
Result check(const QStringList& numbers, int codePage);

} // namespace NumberCheck
