#include "numbercheck.h"

#include "data/codepage.h"
#include "manage/pastetext.h"

#include <QHash>
#include <QVector>

namespace NumberCheck {

namespace {

constexpr int kKeyBytes = 20;

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray key(const QString& trimmedNumber, int codePage)
{
    // Most numbers are ASCII, which every code page keeps byte for byte.
    if (isAscii(trimmedNumber))
        return trimmedNumber.left(kKeyBytes).toLatin1();
    // Cut as the code page counts, the characters kept: two numbers that differ in a character the
    // code page lacks are two participants.
    return CodePage::leftText(trimmedNumber, kKeyBytes, codePage).toUtf8();
}

Result check(const QStringList& numbers, int codePage)
{
    Result result;
    QVector<QString> trimmed;
    trimmed.reserve(numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        trimmed.append(PasteText::trimmed(numbers.at(i)));
        if (trimmed.constLast().isEmpty()) {
            result.kind = Result::Kind::Empty;
            result.row = i;
            return result;
        }
    }

    for (int i = 0; i < numbers.size(); ++i) {
        if (numbers.at(i).size() > MaxLength) {
            result.kind = Result::Kind::TooLong;
            result.row = i;
            result.value = numbers.at(i);
            return result;
        }
    }

    QVector<QByteArray> keys;
    keys.reserve(trimmed.size());
    QHash<QByteArray, int> counts;
    counts.reserve(trimmed.size());
    for (const QString& number : std::as_const(trimmed)) {
        keys.append(key(number, codePage));
        ++counts[keys.constLast()];
    }
    // The first row whose key comes again later is the first row whose key occurs twice at all.
    for (int i = 0; i < keys.size(); ++i) {
        if (counts.value(keys.at(i)) > 1) {
            result.kind = Result::Kind::Duplicate;
            result.row = i;
            result.value = trimmed.at(i);
            return result;
        }
    }
    return result;
}

} // namespace NumberCheck
