#include "auth/lockdialog.h"
#include "auth/passwords.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"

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
        data().exec(QStringLiteral("delete from sys_user where ur_no=?"), {account});
        data().exec(QStringLiteral("insert into sys_user(ur_no,ur_name,ur_pw,ur_flaglty,ur_flagnote,ur_stop) "
                                   "values(?,'Operator',?,1,1,0)"),
                    {account, hashed ? Passwords::hash(password) : password});
        data().account = account;
    }

    // Types the password and presses Enter twice: the first moves to the button, the second
    // presses it.
    static void typeAndConfirm(TFstop& lock, const QString& typed)
    {
        auto* edit = lock.findChild<QLineEdit*>(QStringLiteral("edtpw"));
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(lock.findChild<QPushButton*>(QStringLiteral("btnok"))->hasFocus());
        QTest::keyClick(lock.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::Key_Return);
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
        data().account = QStringLiteral("CLERK "); // as the login may leave it
        TFstop lock(data(), prompter());
        lock.show();
        QVERIFY(QTest::qWaitForWindowActive(&lock));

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
        data().database().close();
        prompter().expectError();
        QTest::mouseClick(lock.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        QVERIFY(lock.isVisible());
    }
};

QTEST_MAIN(TestLockDialog)
#include "test_lockdialog.moc"
