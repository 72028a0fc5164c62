#pragma once

#include <QString>
#include <QStringList>

// Clipboard text as the list dialog reads it: one value per cell of a copied column.
namespace PasteText {

// Removes leading and trailing characters below 33 (blanks and control characters).
QString trimmed(const QString& text);

// Splits at the first separator again and again, a separator being a tab or the pair CR LF,
// whichever comes first. Empty tokens between two separators are kept; a separator at the very
// end makes no extra token. A lone CR or LF stays inside its token.
QStringList tokens(const QString& text);

} // namespace PasteText
