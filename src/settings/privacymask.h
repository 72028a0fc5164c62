#pragma once

#include <QString>

// One of the three privacy mask sets (rolling values, winning values, notice values): when on,
// `sum` characters from the 1-based position `start` are replaced by the mask text.
struct PrivacyMask
{
    bool open = false;
    int start = 1;
    int sum = 0;
    QString text;

    // The value as shown: masked when the set is on, unchanged otherwise.
    QString apply(const QString& value) const;

    // Deletes `sum` characters from position `start` (counted from 1) and inserts `mask` there. A
    // value shorter than `start` loses nothing and gets the mask appended. A start below 1 masks
    // from the first character, so a hand-edited 0 never shows the whole number with the mask
    // in front of it; a negative count deletes nothing. Characters, not code units, are counted.
    static QString replace(const QString& value, int start, int sum, const QString& mask);

    bool operator==(const PrivacyMask&) const = default;
};
