/*
 * Moves a font between its stored ini form, a QFont and a QColor. The five ini keys are named
 * "<prefix>_<field>". load reads each key and falls back to the value already held. save writes
 * all five keys as one batch. applyTo lays the stored name, size and style bits over a given
 * QFont, and toQFont does the same on a default QFont. fromQFont builds the stored form back from
 * a QFont and a colour.
 */
#include "fontsetting.h"

#include "data/inifile.h"
#include "inibatch.h"
#include "wincolor.h"

namespace {

QString key(const QString& prefix, const char* field)
{
    // For example, prefix "title" and field "size" give the key "title_size".
    return prefix + QLatin1Char('_') + QLatin1String(field);
}

} // namespace

void FontSetting::load(const IniFile& ini, const QString& section, const QString& prefix)
{
    name = ini.readString(section, key(prefix, "name"), name);
    charset = ini.readInteger(section, key(prefix, "charset"), charset);
    style = ini.readInteger(section, key(prefix, "style"), style);
    color = ini.readInteger(section, key(prefix, "color"), color);
    size = ini.readInteger(section, key(prefix, "size"), size);
}

bool FontSetting::save(IniFile& ini, const QString& section, const QString& prefix) const
{
    return writeBatch(ini, [&] {
        bool ok = ini.writeString(section, key(prefix, "name"), name);
        // The write comes before `&& ok` so that every key is still written after an earlier write
        // fails; the result is false if any write fails.
        ok = ini.writeInteger(section, key(prefix, "charset"), charset) && ok;
        ok = ini.writeInteger(section, key(prefix, "style"), style) && ok;
        ok = ini.writeInteger(section, key(prefix, "color"), color) && ok;
        ok = ini.writeInteger(section, key(prefix, "size"), size) && ok;
        return ok;
    });
}

QFont FontSetting::applyTo(QFont font) const
{
    // An empty name keeps whatever families the given font already has.
    if (!name.isEmpty())
        font.setFamilies({name});
    font.setPointSize(size > 0 ? size : DefaultSize);
    // Each style bit is tested on its own, so style 5 gives a bold, underlined font that is
    // neither italic nor struck out.
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    font.setStrikeOut(style & StrikeOut);
    return font;
}

QFont FontSetting::toQFont() const
{
    return applyTo(QFont());
}

QColor FontSetting::qcolor() const
{
    return WinColor::toQColor(color);
}

FontSetting FontSetting::fromQFont(const QFont& font, const QColor& colour, int charset)
{
    FontSetting setting;
    const QStringList families = font.families();
    // families() can be empty, so the single family() name is used in that case.
    setting.name = families.isEmpty() ? font.family() : families.constFirst();
    setting.charset = charset;
    setting.style = (font.bold() ? Bold : 0) | (font.italic() ? Italic : 0) | (font.underline() ? Underline : 0) |
                    (font.strikeOut() ? StrikeOut : 0);
    setting.color = WinColor::fromQColor(colour);
    // Pixel-sized fonts have no point size; keep the default rather than store -1.
    setting.size = font.pointSize() > 0 ? font.pointSize() : DefaultSize;
    return setting;
}
