/*
 * Holds the pieces the file readers share: kindOf picks a reader from the lower-cased file suffix,
 * and Budget checks each row and cell a reader adds against the Limits. When a bound is passed,
 * Budget fills the caller's Refusal and returns false. The numberText overloads and isStoredNumber
 * turn numbers as a workbook stores them into cell texts.
 */
#include "manage/importfile.h"

#include <QFileInfo>

#include <cmath>

namespace ImportFile {

Kind kindOf(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return Kind::Xlsx;
    if (suffix == QLatin1String("xls"))
        return Kind::Xls;
    return Kind::Csv;
}

bool Budget::refuse(const QString& code, const QVariantList& args)
{
    if (m_refusal) {
        m_refusal->code = code;
        // The file name always goes first, ahead of the bound passed in, so a cell refusal carries
        // {file, row, limit}.
        m_refusal->args = QVariantList{m_file} + args;
    }
    return false;
}

bool Budget::row(qint64 row)
{
    if (row >= m_limits.rows)
        return refuse(QStringLiteral("0431"), {m_limits.rows});
    return true;
}

bool Budget::cell(qint64 row, qint64 column, qint64 chars, qint64 padding)
{
    if (column >= m_limits.columns)
        return refuse(QStringLiteral("0430"), {row + 1, m_limits.columns});
    if (chars > m_limits.cellChars)
        return refuse(QStringLiteral("0432"), {row + 1, m_limits.cellChars});
    // Each cell counts itself plus the empty cells before it: padding 3 adds 4 to the running
    // total, so sparse rows still use up the cells bound.
    m_cells += padding + 1;
    if (m_cells > m_limits.cells)
        return refuse(QStringLiteral("0435"), {m_limits.cells});
    return true;
}

QString numberText(double value)
{
    // Up to 15 digits a double holds exactly; whole numbers then print without a fraction.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Fractions, non-finite values and magnitudes of 1e15 or more keep 15 significant digits, so
    // 0.5 prints as "0.5".
    return QString::number(value, 'g', 15);
}

QString numberText(const QString& stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return ok ? numberText(value) : stored;
}

bool isStoredNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        return i - from;
    };
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    // A sign or a dot alone has no digit on either side of the dot, so "-." and "+" are refused
    // here.
    if (mantissa == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        if (digits() == 0)
            return false;
    }
    // Anything left after the number, such as a trailing space or letter, makes the text not a
    // stored number.
    return i == n;
}

} // namespace ImportFile
