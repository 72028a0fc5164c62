#include "manage/importxls.h"

#include <QFile>

#include <freexl.h>

namespace ImportXls {

namespace {

QString reason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_BIFF_PASSWORD:
        return QStringLiteral("the workbook is protected by a password");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory");
    default:
        return QStringLiteral("not an Excel 97-2003 workbook (error %1)").arg(code);
    }
}

} // namespace

bool read(const QString& file, ImportFile::Rows* rows, QString* error)
{
    const QByteArray name = QFile::encodeName(file);
    const void* handle = nullptr;
    int rc = freexl_open(name.constData(), &handle);
    // The handle is closed on every way out, failures included.
    struct Closer
    {
        const void*& handle;
        ~Closer()
        {
            if (handle)
                freexl_close(handle);
        }
    } closer{handle};
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (rc == FREEXL_OK)
        rc = freexl_select_active_worksheet(handle, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &rowCount, &columnCount);
    if (rc != FREEXL_OK) {
        *error = QStringLiteral("%1: %2").arg(file, reason(rc));
        return false;
    }
    rows->clear();
    rows->reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            QString value;
            if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    value = QString::number(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    value = ImportFile::numberText(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    value = QString::fromUtf8(cell.value.text_value);
                    break;
                default:
                    break;
                }
            }
            cells.append(value);
        }
        // Trailing empty cells are not part of the row.
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        rows->append(cells);
    }
    return true;
}

} // namespace ImportXls
