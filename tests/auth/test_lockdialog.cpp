/*
 * Tests the screen lock TFstop through its own widgets: keys typed into its password edits, clicks
 * on its buttons, and the prompter that records each message. Each test gets a fresh database from
 * init, where logIn stores an account and makes it the current one. The tests check that only the
 * current account's password unlocks, that nothing else closes the lock and that a database
 * failure keeps it up. They also check that an account without a password must set one, typed
 * twice, before the lock needs it.
 */
#include "auth/accounts.h"
#include "auth/lockdialog.h"
#include "auth/passwords.h"
#include "common/scriptedprompter.h"
#include "common/whenshown.h"
#include "common/testfolder.h"
#include "data/datamodule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The screen lock, driven through its real widgets.
class TestLockDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> m_folder;

    TFdata& data() { return m_folder->data(); }
    ScriptedPrompter& prompter() { return m_folder->prompter(); }

    void logIn(const QString& account, const QString& password, bool hashed = true)
    {
        // Deleting first lets a test store the same account again. With hashed false the password
        // is stored as typed, the form the third data row needs.
        data().exec(QStringLiteral("delete from sys_user where ur_no=?"), {account});
        data().exec(QStringLiteral("insert into sys_user(ur_no,ur_name,ur_pw,ur_flaglty,ur_flagnote,ur_stop) "
                                   "values(?,'Operator',?,1,1,0)"),
                    {account, hashed ? Passwords::hash(password) : password});
        // The account stored last becomes the current one, and its password is the one the lock
        // checks.
        data().account = account;
    }

    // Types the password and presses Enter in the edit, which answers at once.
    static void typeAndConfirm(TFstop& lock, const QString& typed)
    {
        auto* edit = lock.findChild<QLineEdit*>(QStringLiteral("edtpw"));
        edit->setFocus();
        // Clearing first lets a test type again after a refused try without adding to the old
        // text.
        edit->clear();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Types a new password twice, with Enter after each.
    static void typeNewPassword(TFstop& ask, const QString& first, const QString& second)
    {
        auto* edit = ask.findChild<QLineEdit*>(QStringLiteral("edtpw"));
        auto* again = ask.findChild<QLineEdit*>(QStringLiteral("edtpw2"));
        edit->clear();
        again->clear();
        QTest::keyClicks(edit, first);
        QTest::keyClick(edit, Qt::Key_Return);
        // Enter in the first edit must move the focus to the second. A failing QVERIFY here
        // returns from this helper only, but it still fails the test.
        QVERIFY(again->hasFocus());
        QTest::keyClicks(again, second);
        QTest::keyClick(again, Qt::Key_Return);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->createData();
    }
    void cleanup() { m_folder.reset(); }

    void onlyThePasswordUnlocks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("hashed");
        QTest::addColumn<QString>("wrong");
        // Each wrong password is close to the right one: different case, a lone space for the
        // empty password, and a prefix of the password stored as typed.
        QTest::newRow("a password") << QStringLiteral("s3cret") << true << QStringLiteral("S3CRET");
        QTest::newRow("the empty password") << QString() << true << QStringLiteral(" ");
        QTest::newRow("a password stored as typed") << QStringLiteral("old") << false << QStringLiteral("ol");
    }
    void onlyThePasswordUnlocks()
    {
        QFETCH(QString, password);
        QFETCH(bool, hashed);
        QFETCH(QString, wrong);
        logIn(QStringLiteral("CLERK"), password, hashed);
        // The trailing space must not stop the lock from finding CLERK's stored password.
        data().account = QStringLiteral("CLERK "); // as the login may leave it
        TFstop lock(data(), prompter());
        lock.show();
        QVERIFY(QTest::qWaitForWindowActive(&lock));

        // A wrong password brings refusal 0013 and leaves the dialog open with a Rejected result,
        // the focus back in the edit and the text still hidden.
        prompter().expect(QStringLiteral("0013"));
        typeAndConfirm(lock, wrong);
        QVERIFY(lock.isVisible());
        QCOMPARE(lock.result(), int(QDialog::Rejected));
        auto* edit = lock.findChild<QLineEdit*>(QStringLiteral("edtpw"));
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->echoMode(), QLineEdit::Password);

        typeAndConfirm(lock, password);
        QVERIFY(!lock.isVisible());
        QCOMPARE(lock.result(), int(QDialog::Accepted));
    }

    void thereIsNoOtherWayOut()
    {
        logIn(QStringLiteral("ADMIN"), QString());
        TFstop lock(data(), prompter());
        lock.show();
        QVERIFY(QTest::qWaitForWindowActive(&lock));
        // The window has no close button or system menu, stays on top and is application-modal;
        // Escape, close() and reject() all leave it shown.
        QVERIFY(!(lock.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(lock.windowFlags() & Qt::WindowSystemMenuHint));
        QVERIFY(lock.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(lock.windowModality(), Qt::ApplicationModal);
        QTest::keyClick(&lock, Qt::Key_Escape);
        QVERIFY(lock.isVisible());
        QVERIFY(!lock.close());
        QVERIFY(lock.isVisible());
        lock.reject();
        QVERIFY(lock.isVisible());
        // The button with an empty edit unlocks an empty password.
        QTest::mouseClick(lock.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        QVERIFY(!lock.isVisible());
    }

    void anotherAccountsPasswordDoesNotUnlock()
    {
        logIn(QStringLiteral("OTHER"), QStringLiteral("theirs"));
        // CLERK is logged in last, so only CLERK's password may unlock; OTHER's password is
        // refused with 0013.
        logIn(QStringLiteral("CLERK"), QStringLiteral("mine"));
        TFstop lock(data(), prompter());
        lock.show();
        QVERIFY(QTest::qWaitForWindowActive(&lock));
        prompter().expect(QStringLiteral("0013"));
        typeAndConfirm(lock, QStringLiteral("theirs"));
        QVERIFY(lock.isVisible());
    }

    void aDatabaseFailureKeepsTheScreenLocked()
    {
        logIn(QStringLiteral("CLERK"), QStringLiteral("mine"));
        TFstop lock(data(), prompter());
        lock.show();
        // With the connection closed the password check fails: the error box comes and the lock
        // stays up.
        data().database().close();
        prompter().expectError();
        QTest::mouseClick(lock.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        QVERIFY(lock.isVisible());
    }

    // An account without a password is asked for one, typed twice, before anything is locked.
    void aNewPasswordIsTypedTwice_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("refusal"); // empty: taken
        // 0343 refuses an empty password and 0344 refuses two that differ; after a refusal the
        // dialog stays open and the stored password stays empty.
        QTest::newRow("empty") << "" << "" << "0343";
        QTest::newRow("two different") << "s3cret" << "s3cre" << "0344";
        QTest::newRow("the same twice") << "s3cret" << "s3cret" << "";
    }
    void aNewPasswordIsTypedTwice()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, refusal);
        logIn(QStringLiteral("ADMIN"), QString());
        TFstop ask(data(), prompter(), nullptr, TFstop::Mode::SetPassword);
        ask.show();
        QVERIFY(QTest::qWaitForWindowActive(&ask));
        // The second edit is visible in SetPassword mode.
        QVERIFY(ask.findChild<QLineEdit*>(QStringLiteral("edtpw2"))->isVisible());
        if (!refusal.isEmpty())
            prompter().expect(refusal);
        typeNewPassword(ask, first, second);
        QCOMPARE(ask.isVisible(), !refusal.isEmpty());
        QCOMPARE(Accounts::hasEmptyPassword(data(), QStringLiteral("ADMIN")), !refusal.isEmpty());
        if (refusal.isEmpty())
            QVERIFY(Accounts::verifyPassword(data(), QStringLiteral("ADMIN"), first));
    }

    // The lock with an empty password asks for one first and then needs it; put off, nothing is
    // locked.
    void aLockWithoutAPasswordAsksForOne_data()
    {
        QTest::addColumn<bool>("given");
        QTest::newRow("given") << true;
        QTest::newRow("put off") << false;
    }
    void aLockWithoutAPasswordAsksForOne()
    {
        QFETCH(bool, given);
        logIn(QStringLiteral("ADMIN"), QString());
        QStringList seen;
        bool typedEmpty = false;
        // Every window shown is ended at last, so that a failing step cannot leave the test
        // waiting in a modal window.
        const auto activate = [](TFstop* window) {
            QApplication::setActiveWindow(window);
            QVERIFY(QTest::qWaitForWindowActive(window));
        };
        // The first TFstop shown asks for a password. Clicking btnno puts it off, so the test
        // expects no lock to follow.
        whenShown<TFstop>([&](TFstop* ask) {
            seen << QStringLiteral("ask");
            activate(ask);
            if (!given) {
                ask->findChild<QPushButton*>(QStringLiteral("btnno"))->click();
            } else {
                // The lock itself comes next: the empty password no longer opens it.
                whenShown<TFstop>([&](TFstop* lock) {
                    seen << (lock->mode() == TFstop::Mode::Lock ? QStringLiteral("lock") : QStringLiteral("ask"));
                    activate(lock);
                    prompter().expect(QStringLiteral("0013"));
                    typeAndConfirm(*lock, QString());
                    // Stays true only if the lock was still up after the empty password was typed.
                    typedEmpty = lock->isVisible();
                    typeAndConfirm(*lock, QStringLiteral("pw"));
                    if (lock->isVisible())
                        lock->done(QDialog::Rejected);
                });
                typeNewPassword(*ask, QStringLiteral("pw"), QStringLiteral("pw"));
            }
            if (ask->isVisible())
                ask->done(QDialog::Rejected);
        });
        TFstop::lockScreen(data(), prompter(), nullptr);
        // seen lists the windows in the order they appeared: ask then lock when a password was
        // given, ask alone when put off.
        QCOMPARE(seen, given ? (QStringList{QStringLiteral("ask"), QStringLiteral("lock")}) : QStringList{QStringLiteral("ask")});
        QCOMPARE(typedEmpty, given);
    }
};

QTEST_MAIN(TestLockDialog)
#include "test_lockdialog.moc"
