#pragma once

#include <QSqlDatabase>
#include <QString>

// The open transactions of one connection, as a stack. The outermost level is a real
// transaction; every level begun inside it is a savepoint, so work that must succeed together
// joins a caller's transaction and can still be undone on its own. Nesting is counted here,
// never guessed from a failing BEGIN. The SQL is what SQLite and PostgreSQL both accept.
class TransactionStack final
{
public:
    explicit TransactionStack(const QString& connectionName);
    TransactionStack(const TransactionStack&) = delete;
    TransactionStack& operator=(const TransactionStack&) = delete;

    QSqlDatabase database() const;

    // Opens a level: the transaction when none is open, else a savepoint. Throws DbError.
    void begin();
    // Closes the innermost level keeping its work: commits the transaction or releases the
    // savepoint. Throws DbError and leaves the level open (for the rollback) when that fails,
    // and when no level is open.
    void commit();
    // Closes the innermost level undoing its work. The level is closed even when the database
    // refuses; that throws DbError, and the whole transaction then fails at its commit. Throws
    // DbError when no level is open.
    void rollback();

    int depth() const { return m_depth; }

    // A level that rolls back unless commit() is reached.
    class Level
    {
    public:
        explicit Level(TransactionStack& stack);
        ~Level();
        void commit();
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        TransactionStack& m_stack;
        bool m_done = false;
    };

private:
    QString savepoint(int level) const;
    void exec(const QString& sql);

    QString m_connection;
    int m_depth = 0;
    // A savepoint could not be rolled back: what the transaction holds is no longer known.
    bool m_broken = false;
};
