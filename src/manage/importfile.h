#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A participant list read from a file, before any column means anything: rows of cell texts.
namespace ImportFile {

enum class Kind
{
    Csv,
    Xlsx,
    Xls
};

// What a file is read as, by its extension: .xlsx, .xls, and anything else (.csv, .txt) as CSV.
Kind kindOf(const QString& file);

using Rows = QList<QStringList>;

// A numeric cell as text: whole numbers without a fraction ("12345", never "12345.0" or
// "1.2345E+4"), others with the digits needed to give the same value back.
QString numberText(double value);
// The same for a number as a workbook stores it ("12345", "1.2345E+4", "0.5").
QString numberText(const QString& stored);

} // namespace ImportFile
