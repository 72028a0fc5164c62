// Build-time helper for the language files.
//
//   belmor-i18n catalogue <source> <cjmsg.ini> <code page> <key>
//       The catalogue source (UTF-8, sections [dialogue] and [msg], code=text) becomes the
//       catalogue file: the same keys, each text in the code page and scrambled with the key.
//   belmor-i18n recode <source> <target> <code page>
//       A UTF-8 text file written in the code page with CR LF line ends (couplets, packs).
//
// A text the code page cannot hold stops the build: it would show as '?' at run time.

#include "data/codepage.h"
#include "i18n/unscramble.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "belmor-i18n: %s\n", qPrintable(message));
    return 1;
}

bool readLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    data.replace("\r\n", "\n");
    lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    return true;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// The line in the code page, or an error when a character has no place in it.
bool encodeLine(const QString& line, int codePage, QByteArray& out)
{
    out = CodePage::encode(line, codePage);
    return CodePage::decode(out, codePage) == line;
}

// A seed that differs from entry to entry yet keeps the output the same from build to build.
quint8 seedFor(const QString& code, const QByteArray& text)
{
    unsigned value = 17;
    for (const char c : code.toLatin1() + text)
        value = value * 31 + static_cast<unsigned char>(c);
    return static_cast<quint8>(value & 0xFF);
}

int catalogue(const QString& source, const QString& target, int codePage, const QByteArray& key)
{
    QStringList lines;
    if (!readLines(source, lines))
        return fail(QStringLiteral("cannot read %1").arg(source));
    QByteArray out;
    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        const QString where = QStringLiteral("%1:%2").arg(source).arg(i + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            if (section != QLatin1String("dialogue") && section != QLatin1String("msg"))
                return fail(QStringLiteral("%1: unknown section [%2]").arg(where, section));
            out += "[" + section.toLatin1() + "]\r\n";
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (section.isEmpty() || eq <= 0)
            return fail(QStringLiteral("%1: expected code=text inside a section").arg(where));
        const QString code = line.left(eq).trimmed();
        const QString text = line.mid(eq + 1).trimmed();
        const int digits = section == QLatin1String("dialogue") ? 3 : 4;
        bool numeric = false;
        code.toInt(&numeric);
        if (code.size() != digits || !numeric)
            return fail(QStringLiteral("%1: code %2 must have %3 digits").arg(where, code).arg(digits));
        QByteArray bytes;
        if (!encodeLine(text, codePage, bytes))
            return fail(QStringLiteral("%1: text not representable in code page %2").arg(where).arg(codePage));
        const std::optional<QByteArray> scrambled = Scramble(bytes, key, seedFor(code, bytes));
        if (!scrambled || text.isEmpty())
            return fail(QStringLiteral("%1: empty text or a text that cannot be scrambled").arg(where));
        out += code.toLatin1() + "=" + *scrambled + "\r\n";
    }
    return writeFile(target, out) ? 0 : fail(QStringLiteral("cannot write %1").arg(target));
}

int recode(const QString& source, const QString& target, int codePage)
{
    QStringList lines;
    if (!readLines(source, lines))
        return fail(QStringLiteral("cannot read %1").arg(source));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray bytes;
        if (!encodeLine(lines.at(i), codePage, bytes))
            return fail(QStringLiteral("%1:%2: text not representable in code page %3").arg(source).arg(i + 1).arg(codePage));
        out += bytes + "\r\n";
    }
    return writeFile(target, out) ? 0 : fail(QStringLiteral("cannot write %1").arg(target));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("catalogue"))
        return catalogue(args.at(2), args.at(3), args.at(4).toInt(), args.at(5).toLatin1());
    if (args.size() == 5 && args.at(1) == QLatin1String("recode"))
        return recode(args.at(2), args.at(3), args.at(4).toInt());
    return fail(QStringLiteral("usage: belmor-i18n catalogue <source> <target> <code page> <key>\n"
                               "       belmor-i18n recode <source> <target> <code page>"));
}
