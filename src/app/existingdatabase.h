#pragma once

#include <QString>

// The commands that read a database (an export, a picture of the board) make nothing: a folder
// where the program never ran, or whose database file is missing or empty, is named instead of
// being given a new database and settings.
namespace ExistingDatabase {

// Empty when the program folder holds a database (or links to a server); otherwise what is missing.
QString missing();

} // namespace ExistingDatabase
