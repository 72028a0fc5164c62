#pragma once

#include "manage/importfile.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// Comma-separated (or tab-separated) text files as spreadsheets save them: quoted cells may
// hold separators, quotes written twice and line breaks.
namespace ImportCsv {

enum class Encoding
{
    Utf8,
    Big5,
    Gbk,
    Utf16, // with its byte-order mark, as Excel saves "Unicode text"
};

// The encoding of the file's bytes: UTF-16 when they start with its byte-order mark; UTF-8
// with a byte-order mark or when the bytes are valid UTF-8 (plain ASCII included); otherwise
// Big5 or GBK, told apart by their second bytes (Big5 puts about half of its characters'
// second bytes in 0x40-0x7E, where GB2312 text never does).
Encoding detect(const QByteArray& bytes);

// The text of the bytes in the encoding; a byte-order mark is dropped.
QString decode(const QByteArray& bytes, Encoding encoding);

// The separators a text file may use.
inline const QList<QChar> kSeparators{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};

// The separator of the text: of comma, semicolon and tab, the one that splits the first lines
// (outside quotes) into the same number of cells most often; a title line without any does
// not count. A comma when none splits anything.
QChar separatorOf(const QString& text);

// Splits the text into rows and cells. Line ends are CR LF, LF or a lone CR; a quoted cell
// keeps what is inside the quotes, "" standing for one quote. A line end at the very end makes
// no extra row. False with the refusal set when the text goes beyond the budget's bounds or
// the progress cancels.
bool parse(const QString& text, QChar separator, ImportFile::Budget& budget, ImportFile::Rows* rows,
           const ImportFile::Progress& progress = {});
// The same within the usual bounds, for text already known to be small.
ImportFile::Rows parse(const QString& text, QChar separator);

} // namespace ImportCsv
