#pragma once

// What must hold for any clipboard text: the cells hold no separator and, put back together
// with the separators, give the text again; trimming removes exactly the blanks and control
// characters at either end. Shared by the fuzz target and the test that replays its kept
// inputs. Returns what went wrong, empty when nothing did.

#include "manage/pastetext.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace HostileInput {

inline QString checkPasteText(const QString& text)
{
    const QStringList tokens = PasteText::tokens(text);
    // Walk the text: each cell, then one separator (CR LF counts as one); after the last cell
    // at most one separator, ending the text.
    const auto separatorAt = [&text](qsizetype at) -> qsizetype {
        if (at >= text.size())
            return 0;
        const QChar c = text.at(at);
        if (c == QLatin1Char('\r'))
            return at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n') ? 2 : 1;
        return c == QLatin1Char('\t') || c == QLatin1Char('\n') ? 1 : 0;
    };
    qsizetype pos = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        if (token.contains(QLatin1Char('\t')) || token.contains(QLatin1Char('\n')) || token.contains(QLatin1Char('\r')))
            return QStringLiteral("cell %1 holds a separator").arg(i);
        if (QStringView(text).mid(pos, token.size()) != token)
            return QStringLiteral("cell %1 is not the text at %2").arg(i).arg(pos);
        pos += token.size();
        const qsizetype separator = separatorAt(pos);
        if (separator == 0 && i + 1 < tokens.size())
            return QStringLiteral("no separator after cell %1").arg(i);
        pos += separator;
        if (separator > 0 && pos == text.size() && i + 1 < tokens.size())
            return QStringLiteral("a cell after the separator that ends the text");
    }
    if (pos != text.size())
        return QStringLiteral("the cells stop at %1 of %2").arg(pos).arg(text.size());

    const QString trimmed = PasteText::trimmed(text);
    if (!trimmed.isEmpty() && (trimmed.front().unicode() < 33 || trimmed.back().unicode() < 33))
        return QStringLiteral("trimming left a blank at an end");
    if (!text.contains(trimmed) || PasteText::trimmed(trimmed) != trimmed)
        return QStringLiteral("trimming is not a stable part of the text");
    const auto isBlank = [](QChar c) { return c.unicode() < 33; };
    if (trimmed.isEmpty() && !std::all_of(text.begin(), text.end(), isBlank))
        return QStringLiteral("trimming dropped everything of a text that is not blank");
    return {};
}

} // namespace HostileInput
