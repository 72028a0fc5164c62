#include "manage/importsource.h"

#include "manage/importxls.h"
#include "manage/importxlsx.h"

#include <QFile>

bool ImportSource::load(const QString& file, QString* error)
{
    m_file = file;
    m_kind = ImportFile::kindOf(file);
    m_bytes.clear();
    m_rows.clear();
    switch (m_kind) {
    case ImportFile::Kind::Xlsx:
        return ImportXlsx::read(file, &m_rows, error);
    case ImportFile::Kind::Xls:
        return ImportXls::read(file, &m_rows, error);
    case ImportFile::Kind::Csv:
        break;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(file, in.errorString());
        return false;
    }
    m_bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(file, in.errorString());
        return false;
    }
    setEncoding(ImportCsv::detect(m_bytes));
    return true;
}

void ImportSource::setEncoding(ImportCsv::Encoding encoding)
{
    if (!isText())
        return;
    m_encoding = encoding;
    const QString text = ImportCsv::decode(m_bytes, encoding);
    m_rows = ImportCsv::parse(text, ImportCsv::separatorOf(text));
}
