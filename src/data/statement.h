#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlDatabase;

// The one way the program runs SQL: a statement prepared once on a connection and run with its
// values bound in their stored form (Dataset::storable). Every failure throws DbError holding
// the driver's text and the statement.
class Statement final
{
public:
    enum class Rows { Scrollable, ForwardOnly };

    // Prepares the statement; throws DbError.
    Statement(const QSqlDatabase& db, const QString& sql, Rows rows = Rows::Scrollable);

    // Runs the statement with `binds` in order; the query then holds the result. Throws DbError.
    QSqlQuery& run(const QVariantList& binds = {});
    QSqlQuery& query() { return m_query; }
    const QString& sql() const { return m_sql; }

    // Prepares, binds and runs in one go; returns the executed query.
    static QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {},
                          Rows rows = Rows::Scrollable);

private:
    [[noreturn]] void fail() const;

    QSqlQuery m_query;
    QString m_sql;
};
