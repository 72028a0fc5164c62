#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The checks Save runs over every person of the project before anything is written.
namespace NumberCheck {

// The most characters a number may have: what pn_num holds.
constexpr int MaxLength = 20;

struct Result
{
    enum class Kind { Passed, Empty, TooLong, Duplicate };
    Kind kind = Kind::Passed;
    int row = -1;  // the first row that fails, in the order given
    QString value; // the number too long (as stored) or duplicated (trimmed)
};

// What two numbers are compared by: the trimmed value cut to its first 20 bytes as the code page
// counts them (the characters kept as they are, in UTF-8), so numbers that differ only after that
// are the same participant.
QByteArray key(const QString& trimmedNumber, int codePage);

// `numbers` in dataset order. An empty number anywhere fails first, then a number of more than
// MaxLength characters (as stored, blanks included: the column refuses it); otherwise the
// first number that occurs again in a later row is reported. Linear: one hash of the keys.
Result check(const QStringList& numbers, int codePage);

} // namespace NumberCheck
