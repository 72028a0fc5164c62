#pragma once

#include "manage/importfile.h"

// Excel 97-2003 workbooks (.xls): the cells of the first sheet as text, numbers as in .xlsx.
namespace ImportXls {

// False with `error` set when the file is not a workbook that can be read.
bool read(const QString& file, ImportFile::Rows* rows, QString* error);

} // namespace ImportXls
