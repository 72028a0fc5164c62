/*
 * Masks part of a displayed value. apply only calls replace when the set is on. replace splices
 * the mask in by UTF-16 units, or by whole code points when surrogates are present.
 */
#include "privacymask.h"

#include <QList>

#include <algorithm>

namespace {

bool hasSurrogates(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

QString PrivacyMask::apply(const QString& value) const
{
    return open ? replace(value, start, sum, text) : value;
}

QString PrivacyMask::replace(const QString& value, int start, int sum, const QString& mask)
{
    // Start 3 gives index 2. Start 0 or any negative start gives index 0.
    const qsizetype from = std::max(start, 1) - 1;
    const qsizetype count = std::max(sum, 0);
    // Without surrogate pairs, each code unit is one character, so QString indices can be used
    // directly.
    if (!hasSurrogates(value)) {
        if (from >= value.size())
            return value + mask;
        QString out = value;
        // For example, "12345" with start 2, sum 2 and mask "**" gives "1**45". A count that runs
        // past the end removes only up to the end.
        out.remove(from, count);
        out.insert(from, mask);
        return out;
    }
    // Names outside the basic plane: count whole characters so a pair is never split.
    const QList<uint> chars = value.toUcs4();
    if (from >= chars.size())
        return value + mask;
    // The tail is clamped so that a start plus count beyond the end leaves no trailing characters.
    const qsizetype tail = std::min<qsizetype>(chars.size(), from + count);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), from) + mask +
           QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + tail, chars.size() - tail);
}
