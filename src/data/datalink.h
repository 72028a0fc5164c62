#pragma once

#include <QString>

// The data link file (lumo.udl by default) names the database the program works on.
namespace DataLink {

// The absolute database file named by the link file `linkName` of the program folder: a small
// INI file, [Database] File=<database file>, relative to the program folder unless absolute and
// read in `codePage`. A missing file or key means lumo.mdb in the program folder.
QString databaseFile(const QString& programFolder, const QString& linkName, int codePage);

} // namespace DataLink
