#pragma once

#include "manage/importfile.h"

#include <QList>
#include <QPair>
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

// The column of each field (-1: not imported), the header row and the first row of data.
struct Mapping
{
    std::array<int, FieldCount> column{{0, -1, -1, -1}};
    int headerRow = -1; // 0-based; -1: none
    int firstRow = 0;   // 0-based; rows above it are not imported
    // A second column whose text follows the number's after a space ("張偉 0123"), so that
    // two people of the same name stay apart on the board; -1: none.
    int numberSecond = -1;
    // The column naming each person's group; -1: every person goes to the chosen group.
    int groupColumn = -1;

    bool hasHeader() const { return headerRow >= 0; }
};

// How far down the header is looked for, below titles and empty rows.
constexpr int kHeaderSearchRows = 30;

// Guesses the mapping: the first row among the first ones with cells naming a field ("號碼",
// "電話", "name", ...) is the header, and the data start below it. Without one, the first
// column holds the numbers, from the first row, and nothing else is imported.
Mapping guess(const ImportFile::Rows& rows);

// The header row for data starting at `firstRow`: the last row above it that is not blank;
// -1 when there is none.
int headerAbove(const ImportFile::Rows& rows, int firstRow);

// The field a header cell names; FieldCount when none.
Field fieldOfHeader(const QString& cell);

struct Person
{
    QString number;
    QString verify;
    QString telephone;
    QString photoName;
    QString groupName; // from the group column; empty: the chosen group
    QString team;      // the group's code, once the groups are assigned
};

// The groups of a project: code and name.
using Group = QPair<QString, QString>;

// How many groups a project may have: their codes run from "01" to "99".
constexpr int kMaxGroups = 99;

// Gives every person the code of their group: the group of that name when the project has
// one, otherwise a new group numbered after the highest code; a person without a group name
// goes to `chosen`. The groups to create are returned in code order; false when they would
// take the project beyond kMaxGroups (nothing assigned then).
bool assignGroups(QList<Person>& persons, const QList<Group>& existing, const QString& chosen,
                  QList<Group>* created);

// Why a row is not imported.
enum class Reason
{
    EmptyNumber,
    TooLong,
    ControlCharacter,
    OutsideCodePage,
    DuplicateInFile,
    DuplicateInProject,
};

struct RefusedRow
{
    int row = 0; // 0-based row in the file
    Reason reason = Reason::EmptyNumber;
};

// The outcome of the checks. Every data row that is not blank and does not repeat the header
// counts once: under the first check it fails, or among the accepted rows.
struct Check
{
    int rows = 0;                // data rows, blank rows and header repeats not counted
    int emptyNumbers = 0;        // rows without a number
    int tooLong = 0;             // numbers longer than the column holds
    int controlCharacters = 0;   // numbers holding control characters (a NUL, a line break ...)
    int outsideCodePage = 0;     // always 0: every character is stored as typed (the report still has its place)
    int duplicatesInFile = 0;    // numbers an earlier row of the file already has
    int duplicatesInProject = 0; // numbers a participant of the project already has
    int headerRepeats = 0;       // rows repeating the header's words, never imported
    QList<int> headerRepeatRows; // their 0-based rows in the file
    QString firstProblem;        // the first refused row's number; without one, its cells joined by commas
    int firstProblemRow = -1;    // its 0-based row in the file
    QList<RefusedRow> refusedRows;
    // Numbers a spreadsheet program wrote in scientific notation ("1.38E+10"): their digits
    // are lost already. They are imported as they are, with a warning.
    int scientific = 0;
    QString firstScientific;
    QList<Person> accepted;

    int refused() const
    {
        return emptyNumbers + tooLong + controlCharacters + outsideCodePage + duplicatesInFile + duplicatesInProject;
    }
};

// Whether the number is what a spreadsheet program shows of a long number in scientific notation.
bool isScientific(const QString& number);

// Runs the checks of Save over the file's rows against the project's numbers: numbers are
// trimmed and compared by their first 20 bytes in the code page. Other texts are trimmed and
// cut to what their columns hold.
Check check(const ImportFile::Rows& rows, const Mapping& mapping, const QStringList& projectNumbers, int codePage);

// The refused rows as a CSV file to fix and import again: UTF-8 with a byte-order mark (as
// spreadsheet programs recognise it), the header row first when there is one, then each
// refused row's cells as read with its reason in a last column headed `reasonHeader`.
QByteArray refusedRowsFile(const ImportFile::Rows& rows, const Mapping& mapping, const Check& check,
                           const QString& reasonHeader, const std::function<QString(Reason)>& reasonText);

// Creates the new groups and adds the persons to their groups of the project (to `group` when
// a person has no team of its own), with photos in `photoPath`, and stores the project's new
// person count, all in one transaction: either everything is written or nothing. `progress`
// hears the number of persons written so far now and then. Throws DbError.
void write(TFdata& data, const QString& project, const QString& group, const QString& photoPath,
           const QList<Person>& persons, int projectTotal, const std::function<void(int)>& progress = {},
           const QList<Group>& newGroups = {});

// Why a row was refused, in the catalogue's words (the preview and the command line).
QString reasonText(const TFdata& data, Reason reason);

} // namespace ImportPlan
