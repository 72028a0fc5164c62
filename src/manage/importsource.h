#pragma once

#include "manage/importcsv.h"
#include "manage/importfile.h"

#include <QByteArray>
#include <QString>

// A participant file as the import reads it: its rows, and for a text file the bytes they came
// from, so that another encoding can be chosen after the first guess.
class ImportSource final
{
public:
    // Reads the file; false with `error` set when it cannot be read.
    bool load(const QString& file, QString* error);

    const QString& file() const { return m_file; }
    ImportFile::Kind kind() const { return m_kind; }
    bool isText() const { return m_kind == ImportFile::Kind::Csv; }
    ImportCsv::Encoding encoding() const { return m_encoding; }
    // Decodes a text file again in `encoding`; a workbook is left as it is.
    void setEncoding(ImportCsv::Encoding encoding);
    const ImportFile::Rows& rows() const { return m_rows; }

private:
    QString m_file;
    ImportFile::Kind m_kind = ImportFile::Kind::Csv;
    QByteArray m_bytes;
    ImportCsv::Encoding m_encoding = ImportCsv::Encoding::Utf8;
    ImportFile::Rows m_rows;
};
