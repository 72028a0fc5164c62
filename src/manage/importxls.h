#pragma once

#include "manage/importfile.h"

// Excel 97-2003 workbooks (.xls): the cells of one sheet as text, numbers as in .xlsx and dates
// as the workbook shows them.
namespace ImportXls {

struct Result
{
    ImportFile::Rows rows;
    QStringList sheets;
    int sheet = 0;
};

// Reads sheet `sheet` (0-based; -1: the first). False with the refusal set when the file is not
// a workbook that can be read, or its sheets are beyond the limits (every sheet is held while the
// workbook is open, so each counts).
bool read(const QString& file, int sheet, const ImportFile::Limits& limits, const ImportFile::Progress& progress,
          Result* result, ImportFile::Refusal* refusal);

} // namespace ImportXls
