#pragma once

#include "manage/importcsv.h"
#include "manage/importfile.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A participant file as the import reads it: its rows, and what the rows were read with (the
// sheet of a workbook; the encoding and separator of a text file, with the bytes they came
// from, so that another choice can be made after the first guess).
class ImportSource final
{
public:
    // How a refusal reads for the operator: a catalogue text of the code and its arguments.
    using Texts = std::function<QString(const QString& code, const QVariantList& args)>;

    void setLimits(const ImportFile::Limits& limits) { m_limits = limits; }
    void setTexts(Texts texts) { m_texts = std::move(texts); }

    // Reads the file (a workbook's active sheet; a text file in the encoding and with the
    // separator it seems to use); false with `error` set when it cannot be read, goes beyond
    // the limits or the progress cancels. The rows are then empty.
    bool load(const QString& file, QString* error, const ImportFile::Progress& progress = {});

    const QString& file() const { return m_file; }
    ImportFile::Kind kind() const { return m_kind; }
    bool isText() const { return m_kind == ImportFile::Kind::Csv; }
    ImportCsv::Encoding encoding() const { return m_encoding; }
    QChar separator() const { return m_separator; }
    const QStringList& sheets() const { return m_sheets; }
    int sheet() const { return m_sheet; }

    // Reads a text file again in `encoding` (the separator guessed again) or with `separator`;
    // a workbook is left as it is.
    bool setEncoding(ImportCsv::Encoding encoding, QString* error = nullptr,
                     const ImportFile::Progress& progress = {});
    bool setSeparator(QChar separator, QString* error = nullptr, const ImportFile::Progress& progress = {});
    // Reads another sheet of a workbook.
    bool setSheet(int sheet, QString* error = nullptr, const ImportFile::Progress& progress = {});

    const ImportFile::Rows& rows() const { return m_rows; }
    // Why the last read failed.
    const ImportFile::Refusal& refusal() const { return m_refusal; }

private:
    bool readText(const ImportFile::Progress& progress, QString* error);
    bool readBook(int sheet, const ImportFile::Progress& progress, QString* error);
    bool refused(QString* error);

    ImportFile::Limits m_limits;
    Texts m_texts;
    QString m_file;
    ImportFile::Kind m_kind = ImportFile::Kind::Csv;
    QByteArray m_bytes;
    ImportCsv::Encoding m_encoding = ImportCsv::Encoding::Utf8;
    QChar m_separator = QLatin1Char(',');
    QStringList m_sheets;
    int m_sheet = 0;
    ImportFile::Rows m_rows;
    ImportFile::Refusal m_refusal;
};
