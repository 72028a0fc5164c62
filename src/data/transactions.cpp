/*
 * Keeps the nesting of one named connection's transactions in m_depth. begin opens the real
 * transaction at depth zero and, above it, a savepoint named after the new depth. commit and
 * rollback close the innermost level, and Level ties one level to a scope. m_broken records a
 * savepoint that could not be undone, so the outermost commit refuses while its rollback still
 * works.
 */
#include "transactions.h"

#include "data/dberror.h"
#include "data/statement.h"

#include <QSqlError>

TransactionStack::TransactionStack(const QString& connectionName)
    : m_connection(connectionName)
{
}

QSqlDatabase TransactionStack::database() const
{
    // Passing false returns the connection as it stands, without opening it.
    return QSqlDatabase::database(m_connection, false);
}

QString TransactionStack::savepoint(int level) const
{
    // Level 1 is the transaction itself, so savepoint names start at "belmor_level2".
    return QStringLiteral("belmor_level%1").arg(level);
}

void TransactionStack::exec(const QString& sql)
{
    Statement::exec(database(), sql);
}

void TransactionStack::begin()
{
    if (m_depth == 0) {
        QSqlDatabase db = database();
        if (!db.transaction())
            throw DbError(QStringLiteral("Cannot begin a transaction: ") + db.lastError().text(),
                          DbError::causeOf(db.lastError()));
        m_broken = false;
    } else {
        exec(QStringLiteral("savepoint ") + savepoint(m_depth + 1));
    }
    // The level is counted only after the transaction or savepoint exists, so a throw above leaves
    // the depth unchanged.
    ++m_depth;
}

void TransactionStack::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("Commit without a transaction"));
    if (m_depth > 1) {
        exec(QStringLiteral("release savepoint ") + savepoint(m_depth));
        --m_depth;
        return;
    }
    // The depth stays 1 here, so the caller can still roll the whole transaction back.
    if (m_broken)
        throw DbError(QStringLiteral("The transaction cannot be committed: a part of it could not be undone"));
    QSqlDatabase db = database();
    if (!db.commit())
        throw DbError(QStringLiteral("Cannot commit the transaction: ") + db.lastError().text(),
                      DbError::causeOf(db.lastError()));
    m_depth = 0;
}

void TransactionStack::rollback()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("Rollback without a transaction"));
    // The depth is lowered before any SQL runs, so the level counts as closed even when the
    // database refuses.
    const int level = m_depth--;
    if (level > 1) {
        try {
            // Rolling back to a savepoint keeps it; releasing it closes the level.
            exec(QStringLiteral("rollback to savepoint ") + savepoint(level));
            exec(QStringLiteral("release savepoint ") + savepoint(level));
        } catch (const DbError&) {
            m_broken = true;
            throw;
        }
        return;
    }
    m_broken = false;
    QSqlDatabase db = database();
    if (!db.rollback())
        throw DbError(QStringLiteral("Cannot roll back the transaction: ") + db.lastError().text());
}

TransactionStack::Level::Level(TransactionStack& stack)
    : m_stack(stack)
{
    m_stack.begin();
}

TransactionStack::Level::~Level()
{
    // m_done is set only after commit() returns, so a commit that threw still rolls back here.
    if (m_done)
        return;
    try {
        m_stack.rollback();
    } catch (const DbError&) {
        // Already unwinding or failed: the level is closed, the outer commit refuses if needed.
    }
}

void TransactionStack::Level::commit()
{
    m_stack.commit();
    m_done = true;
}
