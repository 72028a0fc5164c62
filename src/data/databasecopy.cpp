/*
 * Copies a whole program database from one link, a file or a server, into an empty target. copy()
 * wraps copyInto() and removes a target file it created when the copy throws. copyInto() opens two
 * named Connection objects, checks that the source matches the schema and that the target holds
 * none of the tables to copy, then creates the schema and copies every table in one transaction
 * level. Finally it compares row counts table by table and throws on any difference.
 */
#include "databasecopy.h"

#include "data/databaselink.h"
#include "data/dberror.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/transactions.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace DatabaseCopy {

namespace {

// A connection of its own, removed with the object.
class Connection final
{
public:
    Connection(const DatabaseLink& link, const QString& name)
        : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(link.driver(), m_name);
        link.configure(db);
        if (!db.open())
            throw DbError(QStringLiteral("Cannot open %1: %2").arg(link.describe(), db.lastError().text().trimmed()));
        Dialect::ensureSchema(db, link.schema);
    }
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would remove the same named connection a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// Our tables, the audit log and the verifiable mode among them; stored queries are made again,
// not copied.
QStringList tablesToCopy()
{
    // Schema tables without the views, plus seven tables named here.
    QStringList names;
    for (const Schema::Table& t : Schema::tables())
        if (!t.isView)
            names << QLatin1String(t.name);
    names << QStringLiteral("audit_log") << QStringLiteral("verify_mode") << QStringLiteral("audit_chain")
          << QStringLiteral("audit_pool") << QStringLiteral("checkin") << QStringLiteral("checkin_prize")
          << QStringLiteral("checkin_project");
    return names;
}

qint64 rowCount(const QSqlDatabase& db, const QString& table)
{
    // The table name is joined into the SQL as it stands; callers pass names from tablesToCopy().
    QSqlQuery q = Statement::exec(db, QStringLiteral("select count(*) from ") + table);
    return q.next() ? q.value(0).toLongLong() : 0;
}

bool hasTable(const QSqlDatabase& db, const QString& table)
{
    return Dialect::tables(db, QSql::Tables).contains(table, Qt::CaseInsensitive);
}

} // namespace

namespace {

QList<TableCount> copyInto(const DatabaseLink& from, const DatabaseLink& to, const Progress& progress)
{
    if (!from.isServer() && !QFileInfo(from.file).isFile())
        throw DbError(QStringLiteral("No database file %1").arg(from.describe()));
    // Both must be files for this check, and then the same file on either side is refused before
    // any connection opens.
    if (!from.isServer() && !to.isServer() && QFileInfo(from.file) == QFileInfo(to.file))
        throw DbError(QStringLiteral("The database cannot be copied onto itself"));
    Connection source(from, QStringLiteral("belmor_copy_source"));
    Connection target(to, QStringLiteral("belmor_copy_target"));
    const QSqlDatabase in = source.db();
    const QSqlDatabase out = target.db();

    const QString mismatch = Schema::mismatch(in);
    if (!mismatch.isEmpty())
        throw DbError(QStringLiteral("%1 is not a database of this program: %2").arg(from.describe(), mismatch));
    // A single table already present in the target stops the copy before anything is written.
    for (const QString& table : tablesToCopy())
        if (hasTable(out, table))
            throw DbError(QStringLiteral("%1 is not empty: it has the table %2").arg(to.describe(), table));

    QList<TableCount> counts;
    // Schema creation and every inserted row fall inside this one level, committed at the end of
    // the block.
    TransactionStack transactions(target.name());
    {
        TransactionStack::Level level(transactions);
        Schema::create(transactions);
        for (const QString& table : tablesToCopy()) {
            if (!hasTable(in, table))
                continue;
            // The columns both sides have, by name.
            const QSqlRecord sourceColumns = in.record(table);
            const QSqlRecord targetColumns = out.record(table);
            QStringList columns;
            // Columns are listed in target order and kept only when the source also has them. A
            // column only the source has is dropped; one only the target has is left to the
            // created table.
            for (int i = 0; i < targetColumns.count(); ++i)
                if (sourceColumns.indexOf(targetColumns.fieldName(i)) >= 0)
                    columns << targetColumns.fieldName(i);
            // Counted before the copy, as the total that progress reports against.
            const qint64 total = rowCount(in, table);
            const QString list = columns.join(QLatin1Char(','));
            QSqlQuery rows = Statement::exec(in, QStringLiteral("select %1 from %2").arg(list, table), {},
                                             Statement::Rows::ForwardOnly);
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            Statement insert(out, QStringLiteral("insert into %1(%2) values(%3)")
                                      .arg(table, list, marks.join(QLatin1Char(','))),
                             Statement::Rows::ForwardOnly);
            // Example: a table of 2500 rows reports progress at 1000 and 2000, then once more at
            // 2500 after the loop.
            qint64 done = 0;
            QVariantList values;
            while (rows.next()) {
                values.clear();
                for (qsizetype i = 0; i < columns.size(); ++i)
                    values << rows.value(static_cast<int>(i));
                insert.run(values);
                ++done;
                if (progress && done % 1000 == 0)
                    progress(table, done, total);
            }
            if (progress)
                progress(table, done, total);
        }
        // A database of an earlier version keeps its projects' chains under their ids.
        if (!hasTable(in, QStringLiteral("audit_chain")))
            Statement::exec(out, QStringLiteral("insert into audit_chain(ac_file, ac_uid) select lt_file, lt_file from "
                                                "cj_item"));
        level.commit();
    }

    // Checked after the commit. A table the source lacks is skipped here, so a generated
    // audit_chain is never compared.
    for (const QString& table : tablesToCopy()) {
        if (!hasTable(in, table))
            continue;
        counts.append({table, rowCount(in, table), rowCount(out, table)});
        if (counts.last().source != counts.last().target)
            throw DbError(QStringLiteral("The table %1 has %2 rows in %3 but %4 in %5")
                              .arg(table)
                              .arg(counts.last().source)
                              .arg(from.describe())
                              .arg(counts.last().target)
                              .arg(to.describe()));
    }
    return counts;
}

} // namespace

QList<TableCount> copy(const DatabaseLink& from, const DatabaseLink& to, const Progress& progress)
{
    // A file made for the copy goes again when the copy fails.
    const bool newFile = !to.isServer() && !QFileInfo::exists(to.file);
    try {
        return copyInto(from, to, progress);
    } catch (const DbError&) {
        // Only a DbError removes the new file; any other exception passes through and leaves it in
        // place.
        if (newFile)
            QFile::remove(to.file);
        throw;
    }
}

} // namespace DatabaseCopy
