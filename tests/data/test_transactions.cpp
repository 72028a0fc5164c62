/*
 * Checks the data module's transaction levels, batch updates and bound values through Qt Test.
 * init gives each test, and each data row, a fresh program folder and opens the group and person
 * datasets on the folder's project. cleanup then requires that no level is left open. The helpers
 * query cj_person and cj_psnteam through scalar and exec, so what they see depends on the
 * transaction the test has open. Data-driven tests pair a _data function with rows that the test
 * reads back with QFETCH.
 */
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statement.h"

#include <QtTest>

#include <memory>

// The data module's transactions: levels nest as savepoints, batch updates join the open level,
// and what is rolled back leaves nothing behind. Statements bind values in their stored form.
class TestTransactions : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and reset in cleanup; m_data is taken from it in init and is not used after
    // the reset.
    std::unique_ptr<TestFolder> m_folder;
    TFdata* m_data = nullptr;
    // The lt_file of cj_item, read in init; groups are inserted under it and both datasets are
    // filtered by it.
    QString m_project;

    int count(const QString& where)
    {
        // The condition is pasted into the query unbound, so callers pass literal SQL; for
        // example, "pn_num like 'T-%'" counts the rows the tests appended.
        return m_data->scalar(QStringLiteral("select count(*) from cj_person where ") + where).toInt();
    }
    // Appends participants to the local set of the first group, without sending them.
    void appendPersons(const QStringList& numbers)
    {
        // Each number becomes one appended and posted row, in list order. A number that is already
        // stored is not refused here; it only fails later, in applyUpdates.
        Dataset& person = *m_data->qy_person;
        for (const QString& number : numbers) {
            person.append();
            person.setValue(QStringLiteral("pn_num"), number);
            person.post();
        }
    }
    void insertGroup(const QString& index)
    {
        // Runs through exec with no level of its own, so the row lives or dies with whatever
        // transaction is open.
        m_data->exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_index,ct_team) values(?,?,'t')"),
                     {m_project, index});
    }
    int groups(const QString& index)
    {
        // Counts across every project, since there is no ct_file condition.
        return m_data->scalar(QStringLiteral("select count(*) from cj_psnteam where ct_index=?"), {index}).toInt();
    }

private slots:
    void init()
    {
        // Qt Test calls init before each test function and before each data row, so rows inserted
        // by one case never reach the next.
        m_folder = std::make_unique<TestFolder>(false);
        m_data = &m_folder->createData();
        QVERIFY(m_data->isConnected());
        m_project = m_data->scalar(QStringLiteral("select lt_file from cj_item")).toString();
        m_data->currentProject = m_project;
        m_data->qy_psnteam->open(QStringLiteral("select * from cj_psnteam where ct_file=? order by ct_index"),
                                 {m_project});
        m_data->qy_person->open(QStringLiteral("select * from cj_person where pn_file=? order by pn_num"), {m_project});
    }
    void cleanup()
    {
        // A case that leaves a level open, on any path, fails here before its folder is dropped.
        QCOMPARE(m_data->transactionDepth(), 0);
        m_folder.reset();
    }

    // A batch sent inside a caller's transaction is part of it: it stays or goes with it.
    void batchJoinsTheCallersTransaction_data()
    {
        QTest::addColumn<QString>("ending"); // how the outer transaction ends
        QTest::addColumn<bool>("kept");
        QTest::newRow("committed") << QStringLiteral("commit") << true;
        QTest::newRow("rolled back") << QStringLiteral("rollback") << false;
        // The thrown DbError leaves the scope of outer without a commit; the row checks that this
        // undoes everything, like a rollback.
        QTest::newRow("left by an exception") << QStringLiteral("throw") << false;
    }
    void batchJoinsTheCallersTransaction()
    {
        QFETCH(QString, ending);
        QFETCH(bool, kept);
        try {
            // Opens level 1 for the whole try block; the other rows end it by commit, by falling
            // off the scope, or by the throw.
            Transaction outer(*m_data);
            insertGroup(QStringLiteral("09"));
            appendPersons({QStringLiteral("T-1"), QStringLiteral("T-2")});
            m_data->qy_person->applyUpdates();
            // The batch neither leaves a level of its own open nor closes the caller's level.
            QCOMPARE(m_data->transactionDepth(), 1);
            QCOMPARE(count(QStringLiteral("pn_num like 'T-%'")), 2); // visible inside
            if (ending == QLatin1String("commit"))
                outer.commit();
            else if (ending == QLatin1String("throw"))
                throw DbError(QStringLiteral("a later step failed"));
        } catch (const DbError&) {
        }
        // outer has been destroyed by now on all three paths.
        QCOMPARE(m_data->transactionDepth(), 0);
        QCOMPARE(count(QStringLiteral("pn_num like 'T-%'")), kept ? 2 : 0);
        QCOMPARE(groups(QStringLiteral("09")), kept ? 1 : 0);
    }

    void failingBatchUndoesOnlyItself()
    {
        Transaction outer(*m_data);
        insertGroup(QStringLiteral("09"));
        // The second row takes a number already stored: the whole batch fails.
        appendPersons({QStringLiteral("T-1"), QStringLiteral("0001")});
        QVERIFY_THROWS_EXCEPTION(DbError, m_data->qy_person->applyUpdates());
        // The failure undid only the batch. The caller's level stays open and the rows stay
        // pending, so they can be corrected and sent again.
        QCOMPARE(m_data->transactionDepth(), 1);
        QVERIFY(m_data->qy_person->hasPendingChanges());
        QCOMPARE(count(QStringLiteral("pn_num='T-1'")), 0);
        QCOMPARE(groups(QStringLiteral("09")), 1); // the caller's work is still there

        // Corrected, the batch goes through inside the same transaction.
        m_data->qy_person->last();
        // Makes sure the cursor is on the duplicate row before renaming it.
        QCOMPARE(m_data->qy_person->asString(QStringLiteral("pn_num")), QStringLiteral("0001"));
        m_data->qy_person->setValue(QStringLiteral("pn_num"), QStringLiteral("T-2"));
        // Sends both pending rows, T-1 and the renamed T-2, inside the same outer level.
        m_data->qy_person->applyUpdates();
        outer.commit();
        QCOMPARE(m_data->transactionDepth(), 0);
        QCOMPARE(count(QStringLiteral("pn_num in ('T-1','T-2')")), 2);
        // The stored 0001 is still a single row; the rejected duplicate never landed.
        QCOMPARE(count(QStringLiteral("pn_num='0001'")), 1);
        QCOMPARE(groups(QStringLiteral("09")), 1);
    }

    void batchOnItsOwnIsItsOwnTransaction()
    {
        // No Transaction is open here, so applyUpdates has to open and close its own.
        appendPersons({QStringLiteral("T-1"), QStringLiteral("0001")});
        QVERIFY_THROWS_EXCEPTION(DbError, m_data->qy_person->applyUpdates());
        QCOMPARE(m_data->transactionDepth(), 0);
        QCOMPARE(count(QStringLiteral("pn_num='T-1'")), 0);
        // The connection is not left inside a transaction: a new one begins normally.
        Transaction next(*m_data);
        insertGroup(QStringLiteral("09"));
        next.commit();
        QCOMPARE(groups(QStringLiteral("09")), 1);
    }

    // Levels 1-3 each insert a group; the inner levels end as the row says, level 1 commits.
    void innerLevelsKeepOrUndoTheirOwnWork_data()
    {
        QTest::addColumn<bool>("commitThird");
        QTest::addColumn<bool>("commitSecond");
        QTest::addColumn<QString>("stored"); // groups left, of 11 12 13
        QTest::newRow("all committed") << true << true << QStringLiteral("11 12 13");
        QTest::newRow("third undone") << false << true << QStringLiteral("11 12");
        // Committing level 3 only merges its work into level 2, so rolling back level 2 also
        // removes 13.
        QTest::newRow("second undone takes the released third") << true << false << QStringLiteral("11");
        QTest::newRow("both undone") << false << false << QStringLiteral("11");
    }
    void innerLevelsKeepOrUndoTheirOwnWork()
    {
        QFETCH(bool, commitThird);
        QFETCH(bool, commitSecond);
        QFETCH(QString, stored);
        m_data->beginTransaction();
        insertGroup(QStringLiteral("11"));
        m_data->beginTransaction();
        insertGroup(QStringLiteral("12"));
        m_data->beginTransaction();
        insertGroup(QStringLiteral("13"));
        QCOMPARE(m_data->transactionDepth(), 3);
        // The ternary is used only for its side effect: it closes level 3 one way or the other.
        commitThird ? m_data->commit() : m_data->rollback();
        QCOMPARE(m_data->transactionDepth(), 2);
        commitSecond ? m_data->commit() : m_data->rollback();
        QCOMPARE(m_data->transactionDepth(), 1);
        m_data->commit();
        QCOMPARE(m_data->transactionDepth(), 0);
        QStringList left;
        // Collects the surviving indexes in the order 11, 12, 13, so the joined text can be
        // compared with the row's stored value.
        for (const QString& index : {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")})
            if (groups(index) == 1)
                left << index;
        QCOMPARE(left.join(QLatin1Char(' ')), stored);
    }

    void closingWithoutBeginIsRefused_data()
    {
        QTest::addColumn<QString>("before"); // what ran first
        QTest::addColumn<QString>("closing");
        QTest::newRow("commit, nothing open") << QString() << QStringLiteral("commit");
        QTest::newRow("rollback, nothing open") << QString() << QStringLiteral("rollback");
        QTest::newRow("commit after a commit") << QStringLiteral("commit") << QStringLiteral("commit");
        QTest::newRow("rollback after a rollback") << QStringLiteral("rollback") << QStringLiteral("rollback");
        // A batch sent on its own ends at depth 0, so it leaves nothing for a commit to close.
        QTest::newRow("commit after a batch") << QStringLiteral("batch") << QStringLiteral("commit");
    }
    void closingWithoutBeginIsRefused()
    {
        QFETCH(QString, before);
        QFETCH(QString, closing);
        if (before == QLatin1String("batch")) {
            appendPersons({QStringLiteral("T-1")});
            m_data->qy_person->applyUpdates();
        } else if (!before.isEmpty()) {
            m_data->beginTransaction();
            // Opens and closes one level, leaving the connection balanced before the refused
            // close.
            before == QLatin1String("commit") ? m_data->commit() : m_data->rollback();
        }
        if (closing == QLatin1String("commit"))
            QVERIFY_THROWS_EXCEPTION(DbError, m_data->commit());
        else
            QVERIFY_THROWS_EXCEPTION(DbError, m_data->rollback());
        // A refused close leaves the depth at zero; it never goes negative.
        QCOMPARE(m_data->transactionDepth(), 0);
    }

    void statementsBindStoredForms_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        // Dates come back as ISO text, and date-times as "yyyy-MM-dd hh:mm:ss".
        QTest::newRow("date") << QVariant(QDate(2026, 1, 2)) << QVariant(QStringLiteral("2026-01-02"));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))
                                       << QVariant(QStringLiteral("2026-01-02 03:04:05"));
        // Booleans are stored as 1 and 0.
        QTest::newRow("true") << QVariant(true) << QVariant(1);
        QTest::newRow("false") << QVariant(false) << QVariant(0);
        // The text comes back unchanged, which shows it was bound as a value and not spliced into
        // the SQL.
        QTest::newRow("quotes stay text") << QVariant(QStringLiteral("' or '1'='1")) << QVariant(QStringLiteral("' or '1'='1"));
    }
    void statementsBindStoredForms()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        // The same executor behind the data module, a dataset's open and a prepared statement.
        QCOMPARE(m_data->scalar(QStringLiteral("select ?"), {value}).toString(), stored.toString());
        m_data->qy_tmp->open(QStringLiteral("select ? as v"), {value});
        QCOMPARE(m_data->qy_tmp->asString(QStringLiteral("v")), stored.toString());
        Statement statement(m_data->database(), QStringLiteral("select ?, ?"));
        // The value sits second, after a plain string, so binding by position is checked as well.
        QSqlQuery& q = statement.run({QStringLiteral("first"), value});
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), stored.toString());
    }

    void failedStatementNamesItsError()
    {
        const QString sql = QStringLiteral("select pn_nothing from cj_person");
        try {
            // pn_nothing is not a column, so exec throws. The message must name the column and end
            // with a newline followed by the failing SQL.
            m_data->exec(sql);
            QFAIL("the statement ran");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("pn_nothing")), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QLatin1Char('\n') + sql), qPrintable(e.message()));
        }
        // A batch names the statement that failed, too.
        appendPersons({QStringLiteral("0001")});
        try {
            m_data->qy_person->applyUpdates();
            QFAIL("the batch went through");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("insert into cj_person")), qPrintable(e.message()));
        }
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTransactions)
#include "test_transactions.moc"
