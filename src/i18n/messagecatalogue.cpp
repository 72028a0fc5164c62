#include "messagecatalogue.h"

#include "data/dataset.h"

void MessageCatalogue::load(const QString& programFolder, const QString& language, const QByteArray& key,
                            Dataset* messages, Dataset* coupletGroups, Dataset* coupletTexts)
{
    // Filled in with the catalogue files; until then every text is its code.
    Q_UNUSED(programFolder);
    Q_UNUSED(language);
    Q_UNUSED(key);
    Q_UNUSED(messages);
    Q_UNUSED(coupletGroups);
    Q_UNUSED(coupletTexts);
    m_texts.clear();
}

QString MessageCatalogue::text(const QString& code) const
{
    return m_texts.value(code, code);
}

QString MessageCatalogue::format(const QString& code, const QVariantList& args) const
{
    return formatPattern(text(code), args);
}

QString MessageCatalogue::formatPattern(const QString& pattern, const QVariantList& args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar kind = pattern.at(i + 1).toLower();
            if (kind == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (kind == QLatin1Char('s') || kind == QLatin1Char('d')) {
                if (next < args.size())
                    out += args.at(next).toString();
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
