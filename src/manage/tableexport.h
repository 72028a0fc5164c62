#pragma once

#include "data/codepage.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Prompter;

// The exports the list windows share: asking for the target file, an Excel workbook of one sheet
// and a text file of lines, UTF-8 unless the operator asks for the language's code page.
namespace TableExport {

// The save chooser with `title`, `filter` and the proposed name; the file gets `suffix` when
// the operator typed another one, and an existing file asks 0026 (No first) before it is
// replaced. Empty when the operator cancelled or kept the existing file.
QString askFile(Prompter& prompter, const QString& title, const QString& filter, const QString& suffix,
                const QString& proposed);

// One sheet: a bold header line, then the rows as text cells (numbers such as "0012" stay text).
struct Sheet
{
    QStringList headers;
    QList<int> widths; // column widths in characters, by column; 20 where none is given
    QList<QStringList> rows;
    QSet<int> headingRows; // rows written bold, such as the title rows of groups
    QSet<int> numericColumns; // columns written as numbers (summable) where the text is one
};

// Writes the workbook next to `file` and puts it in place when complete, so that a failure
// leaves an existing file as it was. False with `error` set when it could not be written.
bool writeWorkbook(const QString& file, const Sheet& sheet, QString* error);

// Where a text export goes and what it is written in.
struct TextTarget
{
    QString file; // empty: the operator cancelled
    int codePage = CodePage::Utf8; // or the language's code page, when chosen
};

// The save chooser of a text export. It offers `filter` (one entry, "Text File (*.txt)") twice:
// in UTF-8, first and preselected, and in `languageCodePage`. With the code page chosen, the lines
// holding characters it cannot store are named first (0292, No first; the first ten of them); No opens the chooser again.
// An existing file asks 0026 as askFile() does.
TextTarget askTextFile(Prompter& prompter, const QString& title, const QString& filter, const QString& suffix,
                       const QString& proposed, const QStringList& lines, int languageCodePage);

// One line per entry, each ended by CR LF, in `codePage`; written whole or not at all. UTF-8 starts
// with a byte-order mark, by which the spreadsheet programs know it.
bool writeLines(const QString& file, const QStringList& lines, int codePage, QString* error);

} // namespace TableExport
