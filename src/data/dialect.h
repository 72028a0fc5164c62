#pragma once

#include "data/schema.h"

#include <QSql>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// Everything that differs between the two engines the program runs on, SQLite and PostgreSQL,
// in one place. The rest of the program writes SQL both accept; what one engine lacks or does
// otherwise is spelled here:
// - texts compare and sort by code point, as SQLite's binary collation does (the "C" collation
//   on the server), and keep no declared length on SQLite (the datasets check lengths);
// - yes/no columns hold 0 and 1 on both, dates the text "yyyy-MM-dd HH:mm:ss";
// - auto numbers are SQLite's autoincrement key or an identity column;
// - the schema version is SQLite's user_version or a one-row table on the server;
// - the tables and views listed are those of the connection's own schema;
// - a statement without values is sent as it is (the server prepares only queries and changes).
namespace Dialect {

bool isServer(const QSqlDatabase& db);

// The column type for a schema column.
QString columnType(const QSqlDatabase& db, Schema::ColumnType type, int size);
// A column numbered by the database on insert, and the table's key.
QString autoNumberKey(const QSqlDatabase& db);

// The triggers that make `table` refuse every update, removal (a delete, and on a server a
// truncation) and, on SQLite, an insert over an existing key (INSERT OR REPLACE removes the row
// it replaces without firing a delete trigger): each trigger's name and the statement making it.
// The server's triggers share one function, made by the statement named "" (first).
struct NamedStatement
{
    QString name;
    QString sql;
};
QList<NamedStatement> keepRowsTriggers(const QSqlDatabase& db, const QString& table, const QString& keyCondition);
// The names of the triggers on `table` that are in force (a server's disabled trigger is not).
QStringList triggersInForce(const QSqlDatabase& db, const QString& table);

// The schema version stored in the database; 0 when none is stored.
int version(const QSqlDatabase& db);
// Stores the version; throws DbError.
void setVersion(const QSqlDatabase& db, int version);

// The tables or views of the connection's schema (the version table is no table of ours).
QStringList tables(const QSqlDatabase& db, QSql::TableType type);

// Holds other stations off creating the schema until the current transaction ends (nothing on
// SQLite, whose file lock does that). Throws DbError.
void lockSchemaCreation(const QSqlDatabase& db);

// Creates the schema the connection's search path names, when it has none yet. Throws DbError.
void ensureSchema(const QSqlDatabase& db, const QString& schema);

} // namespace Dialect
