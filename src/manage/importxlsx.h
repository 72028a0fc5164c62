#pragma once

#include "manage/importfile.h"

// Office Open XML workbooks (.xlsx): the cells of the first sheet as text. Shared and inline
// strings are taken as they are; numbers are written as Excel shows them in the General format
// for whole numbers ("12345", not "12345.0"), other numbers as stored.
namespace ImportXlsx {

// False with `error` set when the file is not a workbook that can be read.
bool read(const QString& file, ImportFile::Rows* rows, QString* error);

} // namespace ImportXlsx
