/*
 * Prepares and runs SQL, turning each driver failure into a DbError holding the driver's text and
 * the statement. The constructor prepares, run binds by position and executes, and exec does both
 * at once.
 */
#include "statement.h"

#include "data/dataset.h"
#include "data/dberror.h"
#include "data/dialect.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <utility>

Statement::Statement(const QSqlDatabase& db, const QString& sql, Rows rows)
    : m_query(db)
    , m_sql(sql)
{
    // Set before prepare, as Qt requires for the mode to take effect.
    m_query.setForwardOnly(rows == Rows::ForwardOnly);
    if (!m_query.prepare(sql))
        fail();
}

QSqlQuery& Statement::run(const QVariantList& binds)
{
    for (qsizetype i = 0; i < binds.size(); ++i)
        m_query.bindValue(static_cast<int>(i), Dataset::storable(binds.at(i)));
    if (!m_query.exec())
        fail();
    return m_query;
}

QSqlQuery Statement::exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds, Rows rows)
{
    // The server prepares only queries and changes: schema statements and savepoints go as they are.
    if (binds.isEmpty() && Dialect::isServer(db)) {
        QSqlQuery query(db);
        query.setForwardOnly(rows == Rows::ForwardOnly);
        // Unlike fail, this DbError carries no cause.
        if (!query.exec(sql))
            throw DbError(query.lastError().text() + QLatin1Char('\n') + sql);
        return query;
    }
    Statement statement(db, sql, rows);
    statement.run(binds);
    // Moved out so the executed result outlives the local Statement.
    return std::move(statement.m_query);
}

void Statement::fail() const
{
    const QSqlError error = m_query.lastError();
    throw DbError(error.text() + QLatin1Char('\n') + m_sql, DbError::causeOf(error));
}
