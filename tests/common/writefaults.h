#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// Makes one statement that writes fail, from the test's side of a SQLite connection: every run
// of a statement that changes the database is counted, and the run chosen is stopped before it
// finishes. SQLite then undoes the statement and the transaction around it, as it does when the
// disk fails under a write, and the program sees the statement's error. Nothing in the program
// knows about this. Transaction control (begin, savepoint, release, commit) is not counted.
// On a PostgreSQL connection the chosen statement and the commit are made to fail by triggers of
// the connection's schema that raise an error once (the n-th write is not counted there, and
// writes() stays empty); they are dropped again when the faults are disarmed or destroyed.
class WriteFaults final
{
public:
    // Watches the connection as it is now; a connection closed and opened again needs attach()
    // (a handle closed meanwhile is left alone).
    explicit WriteFaults(const QSqlDatabase& db);
    ~WriteFaults();
    WriteFaults(const WriteFaults&) = delete;
    WriteFaults& operator=(const WriteFaults&) = delete;

    void attach(const QSqlDatabase& db);
    void detach();

    // The `n`th writing statement run from now on fails (1 = the next one); 0 lets all run.
    void failWrite(int n);
    // The first writing statement run from now on whose text holds `part` fails.
    void failWriteHolding(const QString& part);
    // The next commit fails: SQLite turns it into a rollback of the whole transaction.
    void failCommit();
    // True when the chosen statement (or commit) was met and stopped.
    bool fired() const;
    // True while the connection is inside a transaction (none should be left open between
    // operations: what it holds would be committed by whatever commits next).
    bool inTransaction() const;
    // The writing statements run since the last failWrite(), in order.
    const QStringList& writes() const { return m_writes; }

private:
    static int onTrace(unsigned type, void* self, void* statement, void* text);
    static int onProgress(void* self);
    static int onCommit(void* self);
    // The server's side: triggers made and dropped through the connection.
    void armServer(const QString& part, bool commit);
    void disarmServer();
    bool serverFired() const;


    QString m_connection;
    sqlite3* m_handle = nullptr;
    int m_target = 0;
    QString m_part;
    bool m_failCommit = false;
    bool m_pending = false;
    bool m_fired = false;
    QStringList m_writes;
    bool m_server = false;
    QStringList m_serverTriggers; // "trigger on table", to drop
};

// Every table of the connection's database, row by row in rowid order, as one text: two dumps
// are equal exactly when the stored data is.
QString dumpDatabase(const QSqlDatabase& db);
// The first line where two dumps differ, both ways ("" when they are equal).
QString dumpDifference(const QString& before, const QString& after);

// Tries an operation with its first writing statement failing, then its second, and so on, until
// a try meets no failure: the operation then went through. After every failed try the database
// must hold exactly what it held before the try, and `afterFailure` checks the rest (what the
// operator was told, the windows' state). Returns the number of failed tries; the test fails
// (and the sweep stops) when a failed try changed the database or the operation writes nothing.
int sweepWriteFaults(WriteFaults& faults, const QSqlDatabase& db, const std::function<void()>& attempt,
                     const std::function<void(int n, const QString& failedStatement)>& afterFailure = {});
