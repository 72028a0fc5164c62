#pragma once

#include "manage/importfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TFdata;

// What an imported file becomes: which column holds which field of a participant, the checks
// over every row before anything is written, and the writing of the rows that passed.
namespace ImportPlan {

enum Field
{
    Number,
    Verify,
    Telephone,
    PhotoName,
    FieldCount
};

// The column of each field (-1: not imported) and whether the first row is a header.
struct Mapping
{
    std::array<int, FieldCount> column{{0, -1, -1, -1}};
    bool header = false;
};

// Guesses the mapping from the first row: cells naming a field ("號碼", "電話", "name", ...)
// make it a header row. Without one, the first column holds the numbers and nothing else is
// imported.
Mapping guess(const ImportFile::Rows& rows);

// The field a header cell names; FieldCount when none.
Field fieldOfHeader(const QString& cell);

struct Person
{
    QString number;
    QString verify;
    QString telephone;
    QString photoName;
};

// The outcome of the checks. Every data row that is not blank counts once: under the first
// check it fails, or among the accepted rows.
struct Check
{
    int rows = 0;                // data rows, blank rows not counted
    int emptyNumbers = 0;        // rows without a number
    int tooLong = 0;             // numbers longer than the column holds
    int outsideCodePage = 0;     // texts the code page cannot hold
    int duplicatesInFile = 0;    // numbers an earlier row of the file already has
    int duplicatesInProject = 0; // numbers a participant of the project already has
    QString firstProblem;        // the first refused row's number; without one, its cells joined by commas
    int firstProblemRow = -1;    // its 0-based row in the file
    QList<Person> accepted;

    int refused() const { return emptyNumbers + tooLong + outsideCodePage + duplicatesInFile + duplicatesInProject; }
};

// Runs the checks of Save over the file's rows against the project's numbers: numbers are
// trimmed and compared by their first 20 bytes in the code page. Other texts are trimmed and
// cut to what their columns hold.
Check check(const ImportFile::Rows& rows, const Mapping& mapping, const QStringList& projectNumbers, int codePage);

// Adds the persons to the group of the project, with photos in `photoPath`, and stores the
// project's new person count, all in one transaction: either every person is written or none.
// `progress` hears the number of persons written so far now and then. Throws DbError.
void write(TFdata& data, const QString& project, const QString& group, const QString& photoPath,
           const QList<Person>& persons, int projectTotal, const std::function<void(int)>& progress = {});

} // namespace ImportPlan
