#include "writefaults.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVariant>

#include <sqlite3.h>

namespace {

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        qFatal("WriteFaults needs a QSQLITE connection");
    return *static_cast<sqlite3* const*>(v.data());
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
    detach();
    m_connection = db.connectionName();
    m_handle = handleOf(db);
    sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT,
                     reinterpret_cast<int (*)(unsigned, void*, void*, void*)>(&WriteFaults::onTrace), this);
    // Called between the virtual machine's steps and when a statement's run ends, so that even
    // a statement that changes no row can be stopped.
    sqlite3_progress_handler(m_handle, 1, &WriteFaults::onProgress, this);
    sqlite3_commit_hook(m_handle, &WriteFaults::onCommit, this);
}

void WriteFaults::detach()
{
    if (!m_handle)
        return;
    // The connection may have been closed and opened again: its old handle is gone.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen() || handleOf(db) != m_handle) {
        m_handle = nullptr;
        return;
    }
    sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    sqlite3_commit_hook(m_handle, nullptr, nullptr);
    m_handle = nullptr;
}

void WriteFaults::failWrite(int n)
{
    m_target = n;
    m_part.clear();
    m_failCommit = false;
    m_pending = false;
    m_fired = false;
    m_writes.clear();
}

bool WriteFaults::inTransaction() const
{
    return m_handle && !sqlite3_get_autocommit(m_handle);
}

void WriteFaults::failWriteHolding(const QString& part)
{
    failWrite(0);
    m_part = part;
}

void WriteFaults::failCommit()
{
    failWrite(0);
    m_failCommit = true;
}

int WriteFaults::onCommit(void* self)
{
    auto* me = static_cast<WriteFaults*>(self);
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
    if (sql && sql[0] == '-' && sql[1] == '-')
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    if (sqlite3_stmt_readonly(stmt))
        return 0;
    const QString statementText = QString::fromUtf8(sqlite3_sql(stmt));
    me->m_writes << statementText;
    if (me->m_target > 0 && me->m_writes.size() == me->m_target)
        me->m_pending = true;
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
    me->m_pending = false;
    me->m_fired = true;
    return 1;
}

QString dumpDatabase(const QSqlDatabase& db)
{
    QStringList tables;
    {
        QSqlQuery q(db);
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
        if (a.value(i).startsWith(QLatin1String("== ")))
            table = a.value(i);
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
        const QString before = dumpDatabase(db);
        faults.failWrite(n);
        attempt();
        const bool fired = faults.fired();
        const QStringList writes = faults.writes();
        faults.failWrite(0);
        if (QTest::currentTestFailed())
            return n;
        if (!fired) {
            if (n == 1 && writes.isEmpty())
                QTest::qFail("the operation wrote nothing", __FILE__, __LINE__);
            return n - 1;
        }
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
        if (QTest::currentTestFailed()) {
            qWarning("while write %d failed: %s", n, qPrintable(failed));
            return n;
        }
    }
    QTest::qFail("the operation never went through", __FILE__, __LINE__);
    return limit;
}
