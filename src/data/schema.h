#pragma once

#include <QString>
#include <QVector>

class QSqlDatabase;
class TransactionStack;

// The tables, columns and stored queries of the database, as data: the schema is created from
// these definitions and the datasets take their grid captions from them.
namespace Schema {

constexpr int Version = 6;
// The mark of this program's SQLite databases (PRAGMA application_id): "BELM".
constexpr int ApplicationId = 0x42454C4D;

enum class ColumnType { Text, Short, Long, YesNo, Date, Memo };

// What the data layer does with a text longer than its column holds: free texts (names, titles,
// remarks) are cut; keys, codes, numbers, flags and file paths are refused, since a cut one
// would name something else.
enum class OverLong { Refuse, Cut };

struct Column
{
    const char* name;
    ColumnType type;
    int size;          // characters for text columns
    const char* label; // grid caption; empty when none
    OverLong overLong = OverLong::Refuse;
};

struct Table
{
    const char* name;
    QVector<Column> columns;
    const char* keyColumns; // comma-separated logical key; empty for views and in-memory sets
    bool isView;
};

const QVector<Table>& tables();
const Table* table(const QString& name);
const Column* column(const QString& table, const QString& column);
// The first `characters` characters of a text, as a column of that size keeps them: a
// character outside the Basic Multilingual Plane ("😀", "𠀋") counts once and is never cut in half.
QString firstCharacters(const QString& text, qsizetype characters);

// Creates every table, index and view in the empty database of `transactions` and sets the
// schema version, as one transaction. Throws DbError.
void create(TransactionStack& transactions);
int version(QSqlDatabase& db);

// Brings a database of an earlier version of this program up to `Version`, keeping everything in
// it, as one transaction: version 2 adds the audit log, version 3 the verifiable mode's table,
// version 4 the audit chains of the projects (each project's entries keep the project id as
// their chain), version 5 the store of the draws' pools, version 6 the check-in tables (guests
// present, present-only prizes and projects). A database of a later version is left alone.
// Throws DbError.
void upgrade(TransactionStack& transactions);
// Creates the table of audit chains: each project's chain identity (ac_uid), under which its
// audit entries are kept, so that a project created later under the same id starts a chain of
// its own. Throws DbError.
void createAuditChains(const QSqlDatabase& db, bool fromProjectIds);

// Creates the store of the pools the audit log's draws were made from, each kept once under its
// SHA-256 (whole, or as the numbers that differ from a pool stored before it), never changed or
// removed. Throws DbError.
void createAuditPools(const QSqlDatabase& db);

// Makes again the audit log's (and its pool store's) protecting triggers that are missing (or, on a server, disabled),
// as one transaction, and returns their names; empty when all are in force. Throws DbError.
QStringList mendAuditTriggers(TransactionStack& transactions);

// Why the database of `db` is not one of this program: a table or stored query of the schema
// that it lacks, or a column one of them lacks. Empty for a database of ours (extra tables and
// columns are allowed). Only reads.
QString mismatch(const QSqlDatabase& db);

// What an installer delivers: the ADMIN account (empty password, both rights) and a demo project
// a newcomer can draw at once, as one transaction. `passwordHash` is the stored form of the empty
// password. The texts are Simplified for the language "gb", Traditional for any other. Throws
// DbError. Without `demoProject` only the ADMIN account is written.
void seed(TransactionStack& transactions, const QString& passwordHash, const QString& language,
          bool demoProject = true);

} // namespace Schema
