#include "engine/subtitletext.h"

namespace SubtitleText {

QString build(const std::array<Subtitle, 3>& subtitles)
{
    QString joined;
    for (const Subtitle& s : subtitles)
        if (s.shown)
            joined += QLatin1Char(' ') + s.text;
    // CR becomes a space and the LF after it goes; a lone LF (a text written elsewhere) is a
    // line break too and becomes a space.
    QString line;
    line.reserve(joined.size());
    QChar previous;
    for (const QChar c : std::as_const(joined)) {
        if (c == QLatin1Char('\r'))
            line += QLatin1Char(' ');
        else if (c == QLatin1Char('\n')) {
            if (previous != QLatin1Char('\r'))
                line += QLatin1Char(' ');
        } else
            line += c;
        previous = c;
    }
    return line;
}

int lineCount(const QString& memoText)
{
    const QString text = fromStored(memoText);
    if (text.isEmpty())
        return 0;
    return static_cast<int>(text.count(QLatin1Char('\n'))) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
}

QString toStored(const QString& memoText)
{
    QString stored = fromStored(memoText);
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return stored;
}

QString fromStored(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace SubtitleText
