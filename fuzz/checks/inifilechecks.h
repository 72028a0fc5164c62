#pragma once

// What must hold for any file the INI reader meets, in either code page: everything it lists
// can be read, a value written reads back as written and leaves every other entry where it was,
// and the code-page conversions keep their promises. Shared by the fuzz target and the test
// that replays its kept inputs. Each check returns what went wrong, empty when nothing did.

#include "data/codepage.h"
#include "data/inifile.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

namespace HostileInput {

// The code-page conversions of arbitrary bytes and of the text they decode to.
inline QString checkCodePage(const QByteArray& bytes, int codePage)
{
    const QString text = CodePage::decode(bytes, codePage);
    const QByteArray encoded = CodePage::encode(text, codePage);
    // Decoding what was encoded gives the same text: '?' replacements are stable.
    if (CodePage::decode(encoded, codePage) != text)
        return QStringLiteral("decode(encode(text)) differs from the text");
    for (const int maxBytes : {0, 1, 2, 3, 7, int(encoded.size()) - 1}) {
        if (maxBytes < 0)
            continue;
        const QByteArray left = CodePage::leftBytes(text, maxBytes, codePage);
        if (left.size() > maxBytes || !encoded.startsWith(left))
            return QStringLiteral("leftBytes(%1) is not a prefix within the limit").arg(maxBytes);
        if (CodePage::decode(left, codePage).contains(QChar::ReplacementCharacter))
            return QStringLiteral("leftBytes(%1) splits a character").arg(maxBytes);
    }
    return {};
}

// Every value of the file as the reader gives it, by section and key.
inline QMap<QString, QString> iniEntries(const IniFile& ini)
{
    QMap<QString, QString> out;
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section))
            out.insert(section + QLatin1Char('\n') + key, ini.readString(section, key));
    return out;
}

// `input` is the file; `path` a scratch file it is written to. A file the program writes (Utf8)
// keeps every character of a value; a Legacy file what its code page holds.
inline QString checkIniFile(const QByteArray& input, const QString& path, int codePage,
                            IniFile::Storage storage = IniFile::Storage::Utf8)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return QStringLiteral("cannot write the scratch file");
    }
    if (const QString fault = checkCodePage(input, codePage); !fault.isEmpty())
        return fault;

    IniFile ini(path, codePage, storage);
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section)) {
            ini.readInteger(section, key, 0);
            ini.readBool(section, key, false);
            ini.readRaw(section, key);
        }
    }

    // A plain value (no control characters, no blanks at either end) written under a new
    // section reads back the same from a fresh reader, and nothing else of the file moves.
    QString value = CodePage::decode(input.left(64), codePage);
    value.removeIf([](QChar c) { return c.unicode() < 32; });
    value = value.simplified();
    const QString section = QStringLiteral("HostileCheck");
    if (ini.sectionExists(section))
        return {};
    const QMap<QString, QString> readable = iniEntries(ini);
    if (!ini.writeString(section, QStringLiteral("Value"), value))
        return QStringLiteral("the write failed");
    const IniFile fresh(path, codePage, storage);
    const QString expected =
        storage == IniFile::Storage::Utf8 ? value : CodePage::decode(CodePage::encode(value, codePage), codePage);
    if (fresh.readString(section, QStringLiteral("Value")) != expected)
        return QStringLiteral("a written value reads back as \"%1\", not \"%2\"")
            .arg(fresh.readString(section, QStringLiteral("Value")), expected);
    QMap<QString, QString> after = iniEntries(fresh);
    after.remove(section + QLatin1String("\nValue"));
    if (after != readable) {
        QStringList changed;
        for (auto it = readable.cbegin(); it != readable.cend(); ++it)
            if (after.value(it.key(), QStringLiteral("(gone)")) != it.value())
                changed << QString(it.key()).replace(QLatin1Char('\n'), QLatin1Char('/')) + QLatin1Char('=') +
                               after.value(it.key(), QStringLiteral("(gone)"));
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!readable.contains(it.key()))
                changed << QString(it.key()).replace(QLatin1Char('\n'), QLatin1Char('/')) + QStringLiteral(" (new)");
        return QStringLiteral("a write changed other entries of the file: %1").arg(changed.join(QStringLiteral(", ")));
    }
    return {};
}

} // namespace HostileInput
