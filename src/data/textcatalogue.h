#pragma once

#include <QString>
#include <QVariantList>

// Texts by catalogue code ("010", "0058"). The i18n room fills one from the language's catalogue
// file and hands it to the data module, which answers every catalogued text through it.
class TextCatalogue
{
public:
    virtual ~TextCatalogue() = default;

    // The text of the code; the code itself when there is no entry.
    virtual QString text(const QString& code) const = 0;
    // The text of the code used as a format pattern, filled with the arguments.
    virtual QString format(const QString& code, const QVariantList& args) const = 0;
};
