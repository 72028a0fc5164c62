/*
 * Splits clipboard text into cell values and trims them, working on each QChar's code. Empty text
 * gives an empty list.
 */
#include "pastetext.h"

namespace PasteText {

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() < 33)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() < 33)
        --end;
    // When nothing is trimmed, the same string is returned.
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

QStringList tokens(const QString& text)
{
    QStringList out;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype sep = pos;
        qsizetype sepLength = 0;
        for (; sep < size; ++sep) {
            const QChar c = text.at(sep);
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
                sepLength = 1;
                break;
            }
            if (c == QLatin1Char('\r')) {
                // CR LF is one line end, not a line end and an empty line.
                sepLength = sep + 1 < size && text.at(sep + 1) == QLatin1Char('\n') ? 2 : 1;
                break;
            }
        }
        // Tracing "a\tb\r\n\r\nc\n" gives "a", "b", "", "c": the CR LF pair counts once, and the
        // final LF ends the loop without adding a token.
        out << text.mid(pos, sep - pos);
        pos = sep + sepLength;
    }
    return out;
}

} // namespace PasteText
