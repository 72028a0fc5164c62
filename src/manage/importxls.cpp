/*
 * Reads one sheet of an Excel 97-2003 workbook through FreeXL in two passes, each with its own
 * handle. The first pass opens the workbook for information only: it collects every sheet's name
 * and checks every sheet's declared rows, columns and summed cell count against the limits. Only
 * then is the workbook opened in full and the chosen sheet read cell by cell into rows of text.
 * Each refusal goes through one ImportFile::Budget, which also checks each row index and each
 * cell's length.
 */
#include "manage/importxls.h"

#include <QFile>

#include <freexl.h>

namespace ImportXls {

namespace {

// Turns a FreeXL return code into the reason shown with the unreadable-file refusal; any code not
// named here is reported with its number.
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

// The handle is closed on every way out, failures included.
struct Handle
{
    // Set by a freexl_open call; stays null when the open fails, so the destructor closes only a
    // workbook that was opened.
    const void* handle = nullptr;
    ~Handle()
    {
        if (handle)
            freexl_close(handle);
    }
};

} // namespace

bool read(const QString& file, int sheet, const ImportFile::Limits& limits, const ImportFile::Progress& progress,
          Result* result, ImportFile::Refusal* refusal)
{
    // Every refusal below goes through this budget, which records the file and the refusal's
    // arguments in `refusal` and returns false.
    ImportFile::Budget budget(limits, refusal, file);
    const auto fail = [&](int code) { return budget.refuse(QStringLiteral("0439"), {reason(code)}); };
    const QByteArray name = QFile::encodeName(file);

    // The sheets' sizes first, from a quick look that holds no cells: opening the workbook
    // takes memory for every cell of every sheet's declared size.
    {
        Handle info;
        int rc = freexl_open_info(name.constData(), &info.handle);
        unsigned int count = 0;
        if (rc == FREEXL_OK)
            rc = freexl_get_info(info.handle, FREEXL_BIFF_SHEET_COUNT, &count);
        if (rc != FREEXL_OK)
            return fail(rc);
        qint64 cells = 0;
        result->sheets.clear();
        // Sheet indices are passed to FreeXL as unsigned short, so at most 0xFFFF sheets are
        // looked at. A sheet whose dimensions cannot be read is still listed by name but adds
        // nothing to the cell count.
        for (unsigned int s = 0; s < count && s < 0xFFFF; ++s) {
            const char* sheetName = nullptr;
            freexl_get_worksheet_name(info.handle, static_cast<unsigned short>(s), &sheetName);
            result->sheets << QString::fromUtf8(sheetName ? sheetName : "");
            unsigned int rows = 0;
            unsigned short columns = 0;
            if (freexl_select_active_worksheet(info.handle, static_cast<unsigned short>(s)) != FREEXL_OK ||
                freexl_worksheet_dimensions(info.handle, &rows, &columns) != FREEXL_OK)
                continue;
            // The budget is given the last row's 0-based index, so an empty sheet is checked as
            // row 0.
            if (!budget.row(rows > 0 ? rows - 1 : 0))
                return false;
            if (columns > limits.columns)
                return budget.refuse(QStringLiteral("0430"), {1, limits.columns});
            // Cells add up over all sheets, because the full open holds them all: two sheets of
            // 1000 x 10 and 500 x 4 come to 12000, which is checked against limits.cells.
            cells += static_cast<qint64>(rows) * columns;
            if (cells > limits.cells)
                return budget.refuse(QStringLiteral("0435"), {limits.cells});
        }
        // The check comes after the loop, so a workbook with no sheet is refused here and not by a
        // failing call.
        if (count == 0)
            return budget.refuse(QStringLiteral("0439"), {QStringLiteral("the workbook has no sheet")});
    }

    // The second handle: it loads the cells that the first pass has already checked against the
    // limits.
    Handle book;
    int rc = freexl_open(name.constData(), &book.handle);
    // Any index outside the listed sheets, -1 included, falls back to the first sheet. The index
    // actually read is stored in the result.
    if (sheet < 0 || sheet >= result->sheets.size())
        sheet = 0;
    result->sheet = sheet;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (rc == FREEXL_OK)
        rc = freexl_select_active_worksheet(book.handle, static_cast<unsigned short>(sheet));
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(book.handle, &rowCount, &columnCount);
    if (rc != FREEXL_OK)
        return fail(rc);
    ImportFile::Rows& rows = result->rows;
    rows.clear();
    rows.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        // Progress is asked at rows 0, 1024, 2048 and so on. A false answer cancels the read with
        // the cancelled refusal.
        if (progress && r % 1024 == 0 && !progress(r, rowCount))
            return budget.refuse(ImportFile::kCancelled, {});
        QStringList cells;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            QString value;
            // A cell that cannot be read, or holds a type not listed below, stays an empty string
            // so that later columns keep their place.
            if (freexl_get_cell_value(book.handle, r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    value = QString::number(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    // Doubles go through ImportFile::numberText, the same conversion the .xlsx
                    // reader uses for plain numbers.
                    value = ImportFile::numberText(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // FreeXL hands dates and times over as text, so they are kept exactly as that
                // text.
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
        // Cells are checked only after the trailing empties are cut, so those empties cost
        // nothing; no padding is passed because every column up to the last kept one is present.
        for (qsizetype c = 0; c < cells.size(); ++c)
            if (!budget.cell(r, c, cells.at(c).size(), 0))
                return false;
        rows.append(cells);
    }
    return true;
}

} // namespace ImportXls
