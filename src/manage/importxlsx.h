#pragma once

#include "manage/importfile.h"

// Office Open XML workbooks (.xlsx): the cells of one sheet as text. Shared and inline strings
// are taken as they are; numbers as the cell's number format shows them where the format
// matters for a list (dates and times, numbers padded with zeros, text), otherwise whole
// numbers without a fraction ("12345", not "12345.0") and other numbers as stored. The parts
// of the workbook are read as a stream, so the memory taken follows the cells that hold data.
namespace ImportXlsx {

struct Result
{
    ImportFile::Rows rows;
    QStringList sheets; // the names of the workbook's sheets, in its order
    int sheet = 0;      // the one read
};

// Reads sheet `sheet` (0-based; -1: the sheet that was active when the workbook was saved).
// False with the refusal set when the file is not a workbook that can be read, goes beyond the
// limits, or the progress cancels.
bool read(const QString& file, int sheet, const ImportFile::Limits& limits, const ImportFile::Progress& progress,
          Result* result, ImportFile::Refusal* refusal);

// The text of a cell holding `serial` shown in a format of `look`, for a workbook counting
// days from 1900 (or from 1904).
enum class Look
{
    General,
    Date,
    DateTime,
    Time,
    Zeros, // whole numbers padded with zeros to the format's width
    Text,
};
struct NumberFormat
{
    Look look = Look::General;
    int width = 0;
};
// What a number format shows, by its id and, for the workbook's own formats, its code.
NumberFormat formatOf(int id, const QString& code);
QString formatted(const QString& stored, const NumberFormat& format, bool date1904);

} // namespace ImportXlsx
