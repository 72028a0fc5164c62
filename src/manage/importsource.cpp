/*
 * Reads a participant file into rows and keeps what it needs to read it again. A text file's bytes
 * stay in memory, so setEncoding and setSeparator parse them again without touching the disk; a
 * workbook is read from the file again for each sheet. load resets every member and must come
 * first. Each read clears the refusal before it starts and empties the rows when it fails, and
 * refused turns the stored Refusal into the error text.
 */
#include "manage/importsource.h"

#include "manage/importxls.h"
#include "manage/importxlsx.h"

#include <QFile>

bool ImportSource::load(const QString& file, QString* error, const ImportFile::Progress& progress)
{
    m_file = file;
    m_kind = ImportFile::kindOf(file);
    m_bytes.clear();
    m_rows.clear();
    m_sheets.clear();
    m_sheet = 0;
    m_refusal = {};
    if (m_kind != ImportFile::Kind::Csv)
        return readBook(-1, progress, error);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        m_refusal = {QStringLiteral("0439"), {file, in.errorString()}};
        return refused(error);
    }
    // Read no more than a list may hold: a larger file is refused before it takes the memory.
    if (in.size() > m_limits.textBytes) {
        m_refusal = {QStringLiteral("0434"), {file, m_limits.textBytes / (1024 * 1024)}};
        return refused(error);
    }
    // Reading one byte past the limit catches a file that grew after the size check above.
    m_bytes = in.read(m_limits.textBytes + 1);
    if (in.error() != QFileDevice::NoError) {
        m_refusal = {QStringLiteral("0439"), {file, in.errorString()}};
        m_bytes.clear();
        return refused(error);
    }
    if (m_bytes.size() > m_limits.textBytes) {
        m_refusal = {QStringLiteral("0434"), {file, m_limits.textBytes / (1024 * 1024)}};
        m_bytes.clear();
        return refused(error);
    }
    // The encoding is guessed from the raw bytes; setEncoding then guesses the separator from the
    // decoded text and parses.
    return setEncoding(ImportCsv::detect(m_bytes), error, progress);
}

bool ImportSource::setEncoding(ImportCsv::Encoding encoding, QString* error, const ImportFile::Progress& progress)
{
    if (!isText())
        return true;
    m_encoding = encoding;
    const QString text = ImportCsv::decode(m_bytes, encoding);
    m_separator = ImportCsv::separatorOf(text);
    return readText(progress, error);
}

bool ImportSource::setSeparator(QChar separator, QString* error, const ImportFile::Progress& progress)
{
    if (!isText())
        return true;
    m_separator = separator;
    return readText(progress, error);
}

bool ImportSource::setSheet(int sheet, QString* error, const ImportFile::Progress& progress)
{
    if (isText())
        return true;
    return readBook(sheet, progress, error);
}

bool ImportSource::readText(const ImportFile::Progress& progress, QString* error)
{
    m_refusal = {};
    const QString text = ImportCsv::decode(m_bytes, m_encoding);
    // A fresh Budget for each parse, so the cell count of an earlier read does not carry over.
    ImportFile::Budget budget(m_limits, &m_refusal, m_file);
    if (ImportCsv::parse(text, m_separator, budget, &m_rows, progress))
        return true;
    m_rows.clear();
    return refused(error);
}

bool ImportSource::readBook(int sheet, const ImportFile::Progress& progress, QString* error)
{
    m_refusal = {};
    bool ok = false;
    if (m_kind == ImportFile::Kind::Xlsx) {
        ImportXlsx::Result result;
        ok = ImportXlsx::read(m_file, sheet, m_limits, progress, &result, &m_refusal);
        m_rows = std::move(result.rows);
        m_sheets = result.sheets;
        m_sheet = result.sheet;
    } else {
        ImportXls::Result result;
        ok = ImportXls::read(m_file, sheet, m_limits, progress, &result, &m_refusal);
        m_rows = std::move(result.rows);
        m_sheets = result.sheets;
        m_sheet = result.sheet;
    }
    if (ok)
        return true;
    m_rows.clear();
    return refused(error);
}

bool ImportSource::refused(QString* error)
{
    // Without an error pointer the refusal is kept only in refusal().
    if (!error)
        return false;
    if (m_texts) {
        *error = m_texts(m_refusal.code, m_refusal.args);
        return false;
    }
    // Without the catalogue: the file, the code and what it names.
    QStringList parts;
    // load and Budget::refuse put the file name first in the arguments, and the message already
    // starts with it, so the loop starts at 1.
    for (qsizetype i = 1; i < m_refusal.args.size(); ++i)
        parts << m_refusal.args.at(i).toString();
    *error = QStringLiteral("%1: %2 %3").arg(m_file, m_refusal.code, parts.join(QLatin1Char(' ')));
    return false;
}
