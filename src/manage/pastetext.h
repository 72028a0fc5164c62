#pragma once

#include <QString>
#include <QStringList>

// Clipboard text as the list dialog reads it: one value per cell of a copied column.
namespace PasteText {

// Removes leading and trailing characters below 33 (blanks and control characters).
QString trimmed(const QString& text);

// Splits at every separator: a tab, or a line end (CR LF, LF or a lone CR). Empty tokens
// between two separators are kept, so a blank line in the middle is an empty row; a separator
// at the very end makes no extra token.
QStringList tokens(const QString& text);

} // namespace PasteText
