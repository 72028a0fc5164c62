/*
 * Makes one database write fail on purpose and sweeps an operation through every such failure. On
 * SQLite, attach installs three hooks on the raw handle. The trace hook counts the writing
 * statements and marks the chosen one pending, the progress handler interrupts that statement at
 * its next step, and the commit hook turns a requested commit into a rollback. On PostgreSQL,
 * failWriteHolding and failCommit instead create triggers in the current schema that raise on
 * their first run, which a sequence counts. dumpDatabase and dumpDifference compare whole SQLite
 * databases, and sweepWriteFaults uses them to check that each failed try left the data unchanged.
 */
#include "writefaults.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QTest>
#include <QVariant>

#include <sqlite3.h>

namespace {

sqlite3* handleOf(const QSqlDatabase& db)
{
    // The driver hands out the sqlite3 pointer inside a QVariant; a handle of any other type name
    // aborts the run.
    const QVariant v = db.driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        qFatal("WriteFaults needs a QSQLITE connection");
    return *static_cast<sqlite3* const*>(v.data());
}

bool isServer(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

void serverExec(const QSqlDatabase& db, const QString& sql)
{
    // A setup statement that fails aborts the process and prints the statement with the server's
    // message.
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("WriteFaults: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

} // namespace

WriteFaults::WriteFaults(const QSqlDatabase& db)
{
    attach(db);
}

WriteFaults::~WriteFaults()
{
    detach();
}

void WriteFaults::attach(const QSqlDatabase& db)
{
    // The hooks of any earlier connection are removed first, so one WriteFaults watches one
    // connection at a time.
    detach();
    m_connection = db.connectionName();
    m_server = isServer(db);
    if (m_server)
        return;
    m_handle = handleOf(db);
    // The cast fits the static member to the callback type; only statement-start events are asked
    // for.
    sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT,
                     reinterpret_cast<int (*)(unsigned, void*, void*, void*)>(&WriteFaults::onTrace), this);
    // Called between the virtual machine's steps and when a statement's run ends, so that even
    // a statement that changes no row can be stopped.
    sqlite3_progress_handler(m_handle, 1, &WriteFaults::onProgress, this);
    // A nonzero return from the commit hook makes SQLite roll the transaction back instead.
    sqlite3_commit_hook(m_handle, &WriteFaults::onCommit, this);
}

void WriteFaults::detach()
{
    if (m_server) {
        disarmServer();
        return;
    }
    if (!m_handle)
        return;
    // The connection may have been closed and opened again: its old handle is gone.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A handle that no longer matches belongs to a closed connection, so its pointer is only
    // forgotten and no hook is cleared through it.
    if (!db.isOpen() || handleOf(db) != m_handle) {
        m_handle = nullptr;
        return;
    }
    // Null callbacks remove each hook.
    sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    sqlite3_commit_hook(m_handle, nullptr, nullptr);
    m_handle = nullptr;
}

void WriteFaults::failWrite(int n)
{
    // On a server only 0 is accepted, and it drops the triggers of an earlier arming; a count
    // needs the SQLite trace.
    if (m_server) {
        if (n > 0)
            qFatal("WriteFaults counts writes on a SQLite connection only");
        disarmServer();
    }
    // Every per-try state is reset, so each call starts a new count with an empty write list;
    // failWriteHolding and failCommit call it with 0 before they set their own target.
    m_target = n;
    m_part.clear();
    m_failCommit = false;
    m_pending = false;
    m_fired = false;
    m_writes.clear();
}

bool WriteFaults::inTransaction() const
{
    if (m_server) {
        // Only the first statement of a transaction starts when the transaction does.
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        // Outside a transaction this select is its own one-statement transaction, so both
        // timestamps are equal; a failed query also reads as false.
        return q.exec(QStringLiteral("select transaction_timestamp() <> statement_timestamp()")) && q.next() &&
               q.value(0).toBool();
    }
    // sqlite3_get_autocommit is nonzero outside any explicit transaction; with no handle the
    // answer is false.
    return m_handle && !sqlite3_get_autocommit(m_handle);
}

void WriteFaults::failWriteHolding(const QString& part)
{
    failWrite(0);
    m_part = part;
    if (m_server)
        armServer(part, false);
}

void WriteFaults::failCommit()
{
    failWrite(0);
    // A commit fault replaces any statement fault, because failWrite(0) has just cleared m_part
    // and m_target.
    m_failCommit = true;
    if (m_server)
        armServer(QString(), true);
}

bool WriteFaults::fired() const
{
    // On a server, the sequence having been used stands for the trigger having run.
    return m_server ? serverFired() : m_fired;
}

void WriteFaults::armServer(const QString& part, bool commit)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // One sequence counts the trigger's runs outside every transaction: its first run raises,
    // and the count survives the rollback that follows.
    serverExec(db, QStringLiteral("drop sequence if exists belmor_fault_runs"));
    serverExec(db, QStringLiteral("create sequence belmor_fault_runs"));
    // The trigger raises only when nextval returns 1, so later runs pass; the null it returns is
    // ignored for statement-level and after triggers.
    serverExec(db, QStringLiteral("create or replace function belmor_fault() returns trigger language plpgsql as $body$ "
                                  "begin if nextval('belmor_fault_runs') = 1 then "
                                  "raise exception 'injected write fault (%) on %', tg_op, tg_table_name; end if; "
                                  "return null; end $body$"));
    if (commit) {
        // A deferred constraint trigger runs at the commit, for any row the transaction wrote.
        QSqlQuery q(db);
        // Every base table of the current schema gets the trigger, so a write to any of them
        // raises at commit.
        q.exec(QStringLiteral("select table_name from information_schema.tables "
                              "where table_schema = current_schema() and table_type = 'BASE TABLE'"));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        for (const QString& table : std::as_const(tables)) {
            serverExec(db, QStringLiteral("create constraint trigger belmor_fault_commit after insert or update or delete "
                                          "on %1 deferrable initially deferred for each row execute function belmor_fault()")
                               .arg(table));
            m_serverTriggers << QStringLiteral("belmor_fault_commit on ") + table;
        }
        return;
    }
    // "insert into t", "update t", "delete from t": the statement's kind and its table.
    const QStringList words = part.simplified().toLower().split(QLatin1Char(' '));
    const QString kind = words.value(0);
    // "insert into Items" gives kind "insert" and table "items"; for "update Items set x" the
    // table is the second word.
    const QString table = kind == QLatin1String("update") ? words.value(1) : words.value(2);
    if ((kind != QLatin1String("insert") && kind != QLatin1String("update") && kind != QLatin1String("delete")) ||
        table.isEmpty())
        qFatal("WriteFaults on a server takes \"insert into T\", \"update T\" or \"delete from T\", not %s",
               qPrintable(part));
    // A before-statement trigger raises even when the statement touches no row.
    serverExec(db, QStringLiteral("create trigger belmor_fault before %1 on %2 for each statement execute function belmor_fault()")
                       .arg(kind, table));
    // Each entry keeps its table, because drop trigger needs both names.
    m_serverTriggers << QStringLiteral("belmor_fault on ") + table;
}

void WriteFaults::disarmServer()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A closed connection leaves both the triggers and the list in place.
    if (!db.isOpen())
        return;
    for (const QString& trigger : std::as_const(m_serverTriggers))
        serverExec(db, QStringLiteral("drop trigger if exists ") + trigger);
    m_serverTriggers.clear();
}

bool WriteFaults::serverFired() const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // A missing sequence makes the query fail, which reads as not fired.
    return q.exec(QStringLiteral("select is_called from belmor_fault_runs")) && q.next() && q.value(0).toBool();
}

int WriteFaults::onCommit(void* self)
{
    auto* me = static_cast<WriteFaults*>(self);
    // The flag is cleared before 1 is returned, so only the first commit after failCommit becomes
    // a rollback.
    if (!me->m_failCommit)
        return 0;
    me->m_failCommit = false;
    me->m_fired = true;
    return 1;
}

int WriteFaults::onTrace(unsigned type, void* self, void* statement, void* text)
{
    auto* me = static_cast<WriteFaults*>(self);
    if (type != SQLITE_TRACE_STMT)
        return 0;
    // A trigger's program reports itself as "-- <trigger>": it is part of its statement.
    const char* sql = static_cast<const char*>(text);
    // Trigger sub-programs are skipped, so a trigger's own writes do not count as separate
    // statements.
    if (sql && sql[0] == '-' && sql[1] == '-')
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    // sqlite3_stmt_readonly is true for selects and for begin, commit, rollback, savepoint and
    // release, so none of them are counted.
    if (sqlite3_stmt_readonly(stmt))
        return 0;
    // sqlite3_sql gives the text as prepared, without bound values.
    const QString statementText = QString::fromUtf8(sqlite3_sql(stmt));
    me->m_writes << statementText;
    // With n = 3, the third counted write sets pending as it starts, and the progress handler then
    // interrupts that same statement.
    if (me->m_target > 0 && me->m_writes.size() == me->m_target)
        me->m_pending = true;
    // The match ignores case and happens once: m_part is cleared, so later statements that hold it
    // run normally.
    if (!me->m_part.isEmpty() && !me->m_fired && statementText.contains(me->m_part, Qt::CaseInsensitive)) {
        me->m_part.clear();
        me->m_pending = true;
    }
    return 0;
}

int WriteFaults::onProgress(void* self)
{
    auto* me = static_cast<WriteFaults*>(self);
    if (!me->m_pending)
        return 0;
    // Clearing pending first limits the interrupt to the one statement; SQLite then fails it with
    // SQLITE_INTERRUPT.
    me->m_pending = false;
    me->m_fired = true;
    return 1;
}

QString dumpDatabase(const QSqlDatabase& db)
{
    QStringList tables;
    {
        QSqlQuery q(db);
        // Tables are taken in name order, so dumps of the same data line up.
        q.exec(QStringLiteral("select name from sqlite_master where type='table' order by name"));
        while (q.next())
            tables << q.value(0).toString();
    }
    QString out;
    for (const QString& table : tables) {
        out += QStringLiteral("== ") + table + QLatin1Char('\n');
        QSqlQuery q(db);
        const bool withRowid = table != QLatin1String("sqlite_sequence");
        q.exec(QStringLiteral("select * from \"%1\"%2").arg(table, withRowid ? QStringLiteral(" order by rowid") : QString()));
        while (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                const QVariant v = r.value(i);
                // A row (1, NULL, x'AB') reads "1|<null>|ab|": each value is followed by '|', and
                // blobs are written as hex.
                if (v.isNull())
                    out += QStringLiteral("<null>");
                else if (v.typeId() == QMetaType::QByteArray)
                    out += QString::fromLatin1(v.toByteArray().toHex());
                else
                    out += v.toString();
                out += QLatin1Char('|');
            }
            out += QLatin1Char('\n');
        }
    }
    return out;
}

QString dumpDifference(const QString& before, const QString& after)
{
    if (before == after)
        return {};
    const QStringList a = before.split(QLatin1Char('\n'));
    const QStringList b = after.split(QLatin1Char('\n'));
    QString table;
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        // Remembers the last table header of the first dump, to name the table where the
        // difference lies.
        if (a.value(i).startsWith(QLatin1String("== ")))
            table = a.value(i);
        // value() past the end gives an empty line, so a dump that is only longer still differs;
        // the reported line counts from 0.
        if (a.value(i) != b.value(i))
            return QStringLiteral("%1, line %2:\n  before: %3\n  after:  %4").arg(table).arg(i).arg(a.value(i).left(300), b.value(i).left(300));
    }
    return {};
}

int sweepWriteFaults(WriteFaults& faults, const QSqlDatabase& db, const std::function<void()>& attempt,
                     const std::function<void(int n, const QString& failedStatement)>& afterFailure)
{
    // Far more statements than any single operation runs: a sweep that gets here never ends.
    const int limit = 5000;
    for (int n = 1; n < limit; ++n) {
        // The snapshot is taken before each try, which must leave the database unchanged if its
        // write n fails.
        const QString before = dumpDatabase(db);
        faults.failWrite(n);
        attempt();
        // Both are read before failWrite(0) clears them.
        const bool fired = faults.fired();
        const QStringList writes = faults.writes();
        faults.failWrite(0);
        if (QTest::currentTestFailed())
            return n;
        // A try that never reached write n means the operation has fewer writes and went through:
        // with three writes, tries 1 to 3 fail, try 4 succeeds, and 3 is returned.
        if (!fired) {
            // Only the first try can show an operation that writes nothing at all.
            if (n == 1 && writes.isEmpty())
                QTest::qFail("the operation wrote nothing", __FILE__, __LINE__);
            return n - 1;
        }
        // The statement that failed is the n-th write recorded, at index n - 1.
        const QString failed = writes.value(n - 1);
        const QString changed = dumpDifference(before, dumpDatabase(db));
        if (!changed.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("write %1 failed (%2) and the database changed: %3")
                                        .arg(n).arg(failed, changed)),
                         __FILE__, __LINE__);
            return n;
        }
        if (faults.inTransaction()) {
            QTest::qFail(qPrintable(QStringLiteral("write %1 failed (%2) and a transaction was left open").arg(n).arg(failed)),
                         __FILE__, __LINE__);
            return n;
        }
        if (afterFailure)
            afterFailure(n, failed);
        // A failure that afterFailure reports stops the sweep and logs the statement that failed.
        if (QTest::currentTestFailed()) {
            qWarning("while write %d failed: %s", n, qPrintable(failed));
            return n;
        }
    }
    // Reaching the limit means that every try met its failure.
    QTest::qFail("the operation never went through", __FILE__, __LINE__);
    return limit;
}
