#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class IniFile;

// A font as the settings files keep it: face name, Windows character set, style bits, Windows
// colour value and size in points. Kept in this form so that stored values round-trip even where
// Qt has no counterpart (the character set, the system colours).
struct FontSetting
{
    enum StyleBit
    {
        Bold = 1,
        Italic = 2,
        Underline = 4,
        StrikeOut = 8
    };
    static constexpr int DefaultCharset = 1;
    static constexpr int DefaultSize = 9;

    QString name;
    int charset = DefaultCharset;
    int style = 0;
    int color = 0;
    int size = DefaultSize;

    // Reads `<prefix>_name`, `_charset`, `_style`, `_color`, `_size`; an absent key or a value
    // that is not a whole number keeps the current value.
    void load(const IniFile& ini, const QString& section, const QString& prefix);
    bool save(IniFile& ini, const QString& section, const QString& prefix) const;

    // A size of zero or less (hand-edited files) draws at the default size.
    QFont toQFont() const;
    QFont applyTo(QFont font) const;
    QColor qcolor() const;
    static FontSetting fromQFont(const QFont& font, const QColor& colour, int charset = DefaultCharset);

    bool operator==(const FontSetting&) const = default;
};
