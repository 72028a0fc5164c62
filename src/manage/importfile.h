#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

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

// What reading one file may cost. A participant list needs a small part of each bound; a file
// beyond one is refused before it takes the memory or the time.
struct Limits
{
    int columns = 256;                        // IV, the widest sheet of the older Excel
    int rows = 200000;                        // rows of the sheet or lines of the text
    int cellChars = 4000;                     // characters of one cell
    int lineChars = 1 << 20;                  // characters of one line of a text file
    qint64 textBytes = 32ll * 1024 * 1024;    // bytes of a text file
    qint64 expandedBytes = 256ll * 1024 * 1024; // bytes of a workbook once unpacked
    qint64 cells = 4000000;                   // cells held, the empty ones before a filled cell included
};

// What a refused or cancelled read says: a catalogue code and its arguments.
struct Refusal
{
    QString code;
    QVariantList args;
};

// Told how far a read is (done of total, in any unit); returning false cancels the read.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The catalogue code of a cancelled read.
inline const QString kCancelled = QStringLiteral("0438");

// Counts the cells of the rows against the bounds as a reader adds them.
class Budget
{
public:
    Budget(const Limits& limits, Refusal* refusal, const QString& file)
        : m_limits(limits), m_refusal(refusal), m_file(file)
    {
    }
    const Limits& limits() const { return m_limits; }
    // False (with the refusal set) when row `row` (0-based) is beyond the bound.
    bool row(qint64 row);
    // False when the cell at `column` of row `row` (both 0-based) holding `chars` characters may
    // not be kept; `padding` cells before it are empty.
    bool cell(qint64 row, qint64 column, qint64 chars, qint64 padding);
    bool refuse(const QString& code, const QVariantList& args);

private:
    Limits m_limits;
    Refusal* m_refusal;
    QString m_file;
    qint64 m_cells = 0;
};

// A numeric cell as text: whole numbers without a fraction ("12345", never "12345.0" or
// "1.2345E+4"), others with the digits needed to give the same value back.
QString numberText(double value);
// The same for a number as a workbook stores it ("12345", "1.2345E+4", "0.5").
QString numberText(const QString& stored);
// Whether the text is a number as a workbook stores it: digits with an optional sign, fraction
// and exponent, and nothing else.
bool isStoredNumber(QStringView text);

} // namespace ImportFile
