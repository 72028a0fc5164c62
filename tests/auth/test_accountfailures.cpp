/*
 * Drives the user-account dialog and the login dialog while the database refuses work, by one of
 * three means: a temporary SQLite trigger that aborts statements on sys_user, a beforePost hook
 * that throws, or a renamed sys_user table. Each test checks that the expected error box came,
 * that the stored rows are unchanged and that the dialog stays open. It then removes the cause and
 * repeats the same action, which must now succeed. init builds a fresh TestFolder for each test
 * and cleanup drops it, so no change made by one test reaches the next.
 */
#include "auth/accounts.h"
#include "auth/logindialog.h"
#include "auth/passwords.h"
#include "auth/userdialog.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statements.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include <memory>

using Answer = Prompter::Answer;

// The login and the user accounts after a database failure: the error box, nothing
// half-written, nobody logged in by half, and a dialog that goes on working.
class TestAccountFailures final : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init for each test function; data() and prompter() dereference it, so they work
    // only between init and cleanup.
    std::unique_ptr<TestFolder> m_folder;

    TFdata& data() { return m_folder->data(); }
    ScriptedPrompter& prompter() { return m_folder->prompter(); }

    void addUser(const QString& no, const QString& name, const QString& password)
    {
        // Only the hash of the password is stored, which is what Accounts::verifyPassword and the
        // login check against.
        data().exec(QStringLiteral("insert into sys_user(ur_no,ur_name,ur_pw,ur_flaglty,ur_flagnote,ur_stop) "
                                   "values(?,?,?,1,0,0)"),
                    {no, name, Passwords::hash(password)});
    }

    // Account and name of every stored user, in account order.
    QStringList storedUsers()
    {
        // Rows come as "ACC=Accountant", so comparing two lists shows any insert, update or delete
        // that reached the table; edits still waiting in the grid do not show.
        QSqlQuery q = data().exec(QStringLiteral("select ur_no,ur_name from sys_user order by ur_no"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return out;
    }

    // Makes the next statement of `event` on sys_user fail, as a broken database refuses it.
    void failOn(const QString& event)
    {
        // The temporary trigger fires before every matching statement, not only the next one, and
        // aborts it with 'injected failure', the text the tests expect in the error box; it stays
        // until lift() drops it.
        data().exec(QStringLiteral("create temp trigger injected_failure before %1 on sys_user "
                                   "begin select raise(abort, 'injected failure'); end")
                        .arg(event));
    }
    void lift() { data().exec(QStringLiteral("drop trigger if exists injected_failure")); }

    static int rowOf(QAbstractItemModel* model, const QString& account)
    {
        // Matches column 0, the account, by exact text and gives -1 when no row has it; the tests
        // use -1 to show that a removed account has left the grid.
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == account)
                return row;
        return -1;
    }

private slots:
    void init()
    {
        // The accounts of the test's own; no project is needed for any of this.
        m_folder = std::make_unique<TestFolder>(false);
        m_folder->createData();
        // Only the project tables are emptied, so sys_user keeps what createData put there; that
        // is why an ADMIN row shows up in the list saved later.
        for (const char* table : {"win_rut", "cj_person", "cj_psnteam", "cj_jianpin", "cj_item"})
            data().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        addUser(QStringLiteral("ACC"), QStringLiteral("Accountant"), QStringLiteral("pw"));
        addUser(QStringLiteral("OLD"), QStringLiteral("Leaving"), QStringLiteral("pw"));
    }
    void cleanup() { m_folder.reset(); }

    // ---------------------------------------------------------------- user accounts

    void refusedSaveStoresNothingAndKeepsTheChanges_data()
    {
        QTest::addColumn<QString>("event");
        // The row names give the order in which the save applies its work: removal, then the
        // changed name, then the new account. Refusing a later step checks that the earlier steps,
        // which already ran, are undone as well.
        QTest::newRow("the new account refused, after the removal and the change went through") << "insert";
        QTest::newRow("the changed name refused, after the removal went through") << "update";
        QTest::newRow("the removal refused") << "delete";
    }
    void refusedSaveStoresNothingAndKeepsTheChanges()
    {
        QFETCH(QString, event);
        const QStringList before = storedUsers();
        data().account = Accounts::Admin;
        data().qy_user->open(Statements::users);
        TFuser dialog(data(), prompter());
        dialog.show();
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cgdtvuser"));
        QAbstractItemModel* model = grid->model();

        // A new account, a changed name and a removed account: one batch.
        dialog.findChild<QPushButton*>(QStringLiteral("btnadd"))->click();
        // After the add button, the dataset sits on the new row, and its position is the grid row
        // to fill.
        const int added = data().qy_user->position();
        QVERIFY(model->setData(model->index(added, 0), QStringLiteral("bob")));
        QVERIFY(model->setData(model->index(added, 2), QStringLiteral("pw1")));
        QVERIFY(model->setData(model->index(rowOf(model, QStringLiteral("ACC")), 1), QStringLiteral("Auditor")));
        grid->setCurrentIndex(model->index(rowOf(model, QStringLiteral("OLD")), 0));
        // The removal asks for confirmation with 0088; the Yes answer takes OLD off the grid at
        // once but not yet out of the table.
        prompter().expect(QStringLiteral("0088"), Answer::Yes);
        dialog.findChild<QPushButton*>(QStringLiteral("btndel"))->click();
        QCOMPARE(rowOf(model, QStringLiteral("OLD")), -1);

        failOn(event);
        prompter().expectError(QStringLiteral("injected failure"));
        // With the trigger in place the save fails: the dialog stays visible with a Rejected
        // result, and the table equals the snapshot.
        dialog.findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(storedUsers(), before);
        // The changes wait in the grid to be saved again.
        QVERIFY(data().qy_user->hasPendingChanges());
        QVERIFY(rowOf(model, QStringLiteral("BOB")) >= 0);
        QCOMPARE(rowOf(model, QStringLiteral("OLD")), -1);

        // With the trigger gone the same batch is stored: OLD removed, ACC renamed, and the typed
        // bob added as BOB with an empty name and the password pw1.
        lift();
        dialog.findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(storedUsers(), (QStringList{QStringLiteral("ACC=Auditor"), QStringLiteral("ADMIN=") +
                                             data().scalar(QStringLiteral("select ur_name from sys_user "
                                                                          "where ur_no='ADMIN'"))
                                                 .toString(),
                                             QStringLiteral("BOB=")}));
        QVERIFY(Accounts::verifyPassword(data(), QStringLiteral("BOB"), QStringLiteral("pw1")));
    }

    void refusedCellEditKeepsTheAccount_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("doubleClick"); // a Yes/No cell is flipped by a double click
        QTest::newRow("account") << 0 << QVariant(QStringLiteral("new")) << false;
        QTest::newRow("name") << 1 << QVariant(QStringLiteral("Someone")) << false;
        QTest::newRow("password") << 2 << QVariant(QStringLiteral("secret")) << false;
        // Columns 3 and 6 take no typed value; the double click flips them.
        QTest::newRow("draw right") << 3 << QVariant() << true;
        QTest::newRow("disabled") << 6 << QVariant() << true;
    }
    void refusedCellEditKeepsTheAccount()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, doubleClick);
        data().account = Accounts::Admin;
        data().qy_user->open(Statements::users);
        TFuser dialog(data(), prompter());
        dialog.show();
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cgdtvuser"));
        QAbstractItemModel* model = grid->model();
        const QModelIndex cell = model->index(rowOf(model, QStringLiteral("ACC")), column);
        Dataset& users = *data().qy_user;
        // The shown text and the edit value are both taken before the edit, so the test can check
        // that neither has changed.
        const QVariant raw = model->data(cell, Qt::EditRole);
        const QString shown = model->data(cell).toString();
        const auto edit = [&] {
            if (doubleClick)
                emit grid->doubleClicked(cell);
            else
                model->setData(cell, value);
        };

        // The user dataset refuses the row, as a failing dataset does.
        const auto rule = users.beforePost;
        // The dataset's own beforePost is kept in rule and replaced by one that throws DbError.
        // The refused edit must leave the dataset in Browse state with nothing pending.
        users.beforePost = [](Dataset&) { throw DbError(QStringLiteral("injected failure")); };
        prompter().expectError(QStringLiteral("injected failure"));
        edit();
        QCOMPARE(model->data(cell).toString(), shown);
        QCOMPARE(model->data(cell, Qt::EditRole), raw);
        QCOMPARE(users.state(), Dataset::State::Browse);
        QVERIFY(!users.hasPendingChanges());
        QVERIFY(dialog.isVisible());

        // With the kept beforePost back, the same edit is accepted and waits in the dataset to be
        // saved.
        users.beforePost = rule;
        edit();
        QVERIFY(users.hasPendingChanges());
    }

    void refusedUserListOpensNoDialog()
    {
        data().account = Accounts::Admin;
        // Every query on sys_user now fails with 'no such table'; the table is never renamed back,
        // since cleanup throws the folder away.
        data().exec(QStringLiteral("alter table sys_user rename to sys_user_away"));
        prompter().expectError(QStringLiteral("no such table"));
        // Returns at once: no dialog over a user list that could not be read.
        TFuser::at_file_userExecute(data(), prompter(), nullptr);
        // No expectation is left in the prompter, so the error box was the one prompt shown and no
        // dialog opened.
        QVERIFY(!prompter().pending());
    }

    // ---------------------------------------------------------------- login

    void refusedLoginLogsNobodyIn_data()
    {
        QTest::addColumn<bool>("enterKey");
        QTest::newRow("OK button") << false;
        QTest::newRow("Enter in the password box") << true;
    }
    void refusedLoginLogsNobodyIn()
    {
        QFETCH(bool, enterKey);
        TFlogin dialog(data(), prompter(), 0);
        dialog.show();
        auto* account = dialog.findChild<QComboBox*>(QStringLiteral("ckbuser"));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("ctepw"));
        account->setEditText(QStringLiteral("ACC"));
        password->setText(QStringLiteral("pw"));
        const auto press = [&] {
            if (enterKey)
                QTest::keyClick(password, Qt::Key_Return);
            else
                dialog.findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        };

        // Without sys_user the account cannot be read, so the error box comes instead of a login:
        // the dialog stays open and none of the session fields are set.
        data().exec(QStringLiteral("alter table sys_user rename to sys_user_away"));
        prompter().expectError(QStringLiteral("no such table"));
        press();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(data().account.isEmpty());
        QVERIFY(data().userName.isEmpty());
        QVERIFY(!data().drawRight);

        // Once the name is restored, the same account and password log in and fill the account and
        // its name.
        data().exec(QStringLiteral("alter table sys_user_away rename to sys_user"));
        press();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(data().account, QStringLiteral("ACC"));
        QCOMPARE(data().userName, QStringLiteral("Accountant"));
    }
};

QTEST_MAIN(TestAccountFailures)
#include "test_accountfailures.moc"
