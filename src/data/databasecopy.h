#pragma once

#include <QList>
#include <QString>

#include <functional>

struct DatabaseLink;

// Moves a whole database between engines (an SQLite file to a shared server and back): the
// target gets the tables first, then every row of every table, in one transaction, and the rows
// of each table are counted on both sides at the end.
namespace DatabaseCopy {

struct TableCount
{
    QString table;
    qint64 source = 0;
    qint64 target = 0;
};

// Called after every thousand rows and at the end of each table.
using Progress = std::function<void(const QString& table, qint64 done, qint64 total)>;

// Copies `from` into `to`, which must hold none of our tables yet (a new or empty file, an empty
// server schema). Returns the row counts of every table; throws DbError when a side cannot be
// opened, the source is not a database of ours, the target is not empty, a row is refused, or
// the counts differ. Nothing is left in the target when it fails.
QList<TableCount> copy(const DatabaseLink& from, const DatabaseLink& to, const Progress& progress = {});

} // namespace DatabaseCopy
