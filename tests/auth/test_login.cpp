/*
 * Drives the login dialog TFlogin and the user dialog TFuser through their named child widgets,
 * the way a user types and clicks, against a database that TestFolder builds fresh for each test.
 * init empties the user, project and related tables and seeds only ADMIN and one current project,
 * so each test adds the accounts and projects it needs through addUser and addProject.
 * ScriptedPrompter takes the place of message boxes: a test announces the code it expects with
 * expect or expectPlain before the action that raises it. Outcomes are read back from the dialog
 * result, the fields of data(), the sys_user table and the settings file.
 */
#include "auth/logindialog.h"
#include "auth/userdialog.h"
#include "auth/accounts.h"
#include "auth/passwords.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "data/statements.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// The login dialog and user management, driven through their real widgets.
class TestLogin : public QObject
{
    Q_OBJECT

private:
    // Created in init and reset in cleanup, so every test function, and every data row of it, gets
    // its own folder and database; data() and prompter() dereference it and are only usable
    // between those two calls.
    std::unique_ptr<TestFolder> m_folder;

    TFdata& data() { return m_folder->data(); }
    ScriptedPrompter& prompter() { return m_folder->prompter(); }

    // Inserts through placeholders. The password goes through Passwords::hash unless hashed is
    // false, which stores the plain text as given; the upgrade test uses that to build an unhashed
    // record.
    void addUser(const QString& no, const QString& name, const QString& password, bool stop, bool hashed = true)
    {
        data().exec(QStringLiteral("insert into sys_user(ur_no,ur_name,ur_pw,ur_flaglty,ur_flagnote,ur_stop) "
                                   "values(?,?,?,1,0,?)"),
                    {no, name, hashed ? Passwords::hash(password) : password, stop});
    }

    void addProject(const QString& id, const QString& name, bool current)
    {
        data().exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_currflag,lt_remark) values(?,?,?,'')"),
                    {id, name, current});
    }

    // Returns the ur_no of all users sorted by account; refused saves compare this list before and
    // after to show that nothing reached the table.
    QStringList storedAccounts()
    {
        QSqlQuery q = data().exec(QStringLiteral("select ur_no from sys_user order by ur_no"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Shows the login, types the account and password, presses OK; returns the dialog result.
    int login(TFlogin& dialog, const QString& account, const QString& password)
    {
        dialog.show();
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("ckbuser"));
        // Clears whatever the account box already holds, so the key clicks below give exactly the
        // typed text.
        box->setEditText(QString());
        // Typed key by key rather than set, so the combo box's editor handles the account as real
        // keystrokes.
        QTest::keyClicks(box->lineEdit(), account);
        dialog.findChild<QLineEdit*>(QStringLiteral("ctepw"))->setText(password);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        // Read right after the click; when the dialog refuses, it stays open and callers ignore
        // this value.
        return dialog.result();
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>(false);
        m_folder->createData();
        // The test's own accounts and project, whatever a fresh database brings with it.
        for (const char* table : {"win_rut", "cj_person", "cj_psnteam", "cj_jianpin", "cj_item", "sys_user"})
            data().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // ADMIN with an empty password, stored hashed like any other.
        addUser(Accounts::Admin, QStringLiteral("Administrator"), QString(), false);
        // The only project, marked current, which a login picks when nothing else selects one.
        addProject(QStringLiteral("2001001"), QStringLiteral("Staff party"), true);
    }
    void cleanup() { m_folder.reset(); }

    void accepted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("stopAdmin");
        // Rows: lower case is raised to the account; for "ACC--Someone" only the part before "--"
        // is the account; text without "--" is the account whole; and ur_stop set on ADMIN does
        // not block ADMIN.
        QTest::newRow("lower-case admin") << "admin" << "" << "ADMIN" << false;
        QTest::newRow("account--name uses the account") << "ACC--Someone" << "pw" << "ACC" << false;
        QTest::newRow("account without dash used whole") << "ACC" << "pw" << "ACC" << false;
        QTest::newRow("a disabled ADMIN still logs in") << "ADMIN" << "" << "ADMIN" << true;
    }
    void accepted()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, account);
        QFETCH(bool, stopAdmin);
        // The name is longer than 20 characters so that the check on userName shows the login cuts
        // it to at most 20.
        addUser(QStringLiteral("ACC"), QStringLiteral("A very long user name of more than twenty"), QStringLiteral("pw"),
                false);
        if (stopAdmin)
            data().exec(QStringLiteral("update sys_user set ur_stop=1 where ur_no='ADMIN'"));
        TFlogin dialog(data(), prompter(), 0);
        // ACC logs in with "pw"; ADMIN logs in with an empty password.
        QCOMPARE(login(dialog, typed, password), int(QDialog::Accepted));
        QCOMPARE(data().account, account);
        QVERIFY(data().userName.size() <= 20);
        QCOMPARE(data().currentProject, QStringLiteral("2001001"));
        // The project is marked current: no 0014 (the prompter fails on any box).
        const IniFile& ini = data().settings();
        // The whole typed text is remembered upper-cased, so the second row stores "ACC--SOMEONE",
        // not just "ACC".
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("User")), typed.toUpper());
        // [Login] Account holds the 1-based position of the chosen project in the list; 1 is the
        // first and, here, the only project.
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("Account")), QStringLiteral("1"));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("focus");
        // code is the box the prompter must see; focus is where the cursor must land: the account
        // box for account problems, the password field for a disabled account or a wrong password.
        QTest::newRow("no account") << "" << "" << "0010" << "ckbuser";
        QTest::newRow("unknown account") << "NOBODY" << "" << "0011" << "ckbuser";
        QTest::newRow("quotes are just an unknown account") << "' OR '1'='1" << "" << "0011" << "ckbuser";
        QTest::newRow("disabled") << "OFF" << "pw" << "0012" << "ctepw";
        // Stored "pw" against typed "PW": passwords are compared with their case, although
        // accounts are upper-cased.
        QTest::newRow("wrong password") << "ACC" << "PW" << "0013" << "ctepw";
        // Wildcards and escapes are plain characters of an account or a password.
        QTest::newRow("percent as an account") << "%" << "" << "0011" << "ckbuser";
        // As a LIKE pattern "A_C" would match ACC; refusing it with 0011 shows the account is
        // compared as literal text.
        QTest::newRow("underscore in an account") << "A_C" << "pw" << "0011" << "ckbuser";
        QTest::newRow("backslash in an account") << "ACC\\" << "pw" << "0011" << "ckbuser";
        QTest::newRow("quotes as a password") << "ACC" << "' OR '1'='1" << "0013" << "ctepw";
        QTest::newRow("percent as a password") << "ACC" << "%" << "0013" << "ctepw";
    }
    void refused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QString, focus);
        addUser(QStringLiteral("ACC"), QStringLiteral("n"), QStringLiteral("pw"), false);
        addUser(QStringLiteral("OFF"), QStringLiteral("n"), QStringLiteral("pw"), true);
        TFlogin dialog(data(), prompter(), 0);
        // Makes the dialog the active window so that QApplication::focusWidget reports the focus
        // inside it.
        QApplication::setActiveWindow(&dialog);
        // Announced before the login, because the box appears during the OK click.
        prompter().expect(code);
        login(dialog, typed, password);
        QVERIFY(dialog.isVisible());
        // Every refusal box carries the caption "010".
        QCOMPARE(prompter().last()->caption, QStringLiteral("010"));
        // No account is set, so nothing is logged in.
        QVERIFY(data().account.isEmpty());
        QWidget* expected = dialog.findChild<QWidget*>(focus);
        QWidget* actual = QApplication::focusWidget();
        // Focus may sit on a child of the expected widget, such as the line edit inside the
        // ckbuser combo box.
        QVERIFY(actual == expected || (actual && expected->isAncestorOf(actual)));
    }

    void projectPositionAndMarks_data()
    {
        QTest::addColumn<int>("position"); // [Login] Account
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("notCurrent"); // 0014 tells that it is not the current one
        // Two projects are listed with 2099001 first. Position 9 lies beyond the list and 0 is out
        // of the 1-based range, so both fall back to the first entry; 2 picks the second entry,
        // the one marked current, with no 0014.
        QTest::newRow("beyond the list: the first, the newest") << 9 << "2099001" << true;
        QTest::newRow("zero: the first") << 0 << "2099001" << true;
        QTest::newRow("the second, marked current") << 2 << "2001001" << false;
    }
    void projectPositionAndMarks()
    {
        QFETCH(int, position);
        QFETCH(QString, project);
        QFETCH(bool, notCurrent);
        // A second project, not marked current, newer than the test's own.
        addProject(QStringLiteral("2099001"), QStringLiteral("Later"), false);
        data().settings().writeInteger(QStringLiteral("Login"), QStringLiteral("Account"), position);
        TFlogin dialog(data(), prompter(), 0);
        if (notCurrent)
            prompter().expect(QStringLiteral("0014"));
        QCOMPARE(login(dialog, QStringLiteral("ADMIN"), QString()), int(QDialog::Accepted));
        QCOMPARE(data().currentProject, project);
        auto* projects = dialog.findChild<QComboBox*>(QStringLiteral("cbcbzt"));
        // Each entry is the id, a mark, then the name: "-" for a project not marked current and
        // "+" for the current one, as in "2001001+Staff party".
        QCOMPARE(projects->itemText(0), QStringLiteral("2099001-Later"));
        QCOMPARE(projects->itemText(1), QStringLiteral("2001001+Staff party"));
    }

    void noProjectLogsInWithoutOne()
    {
        // With no projects at all, the login still succeeds and leaves currentProject empty.
        data().exec(QStringLiteral("delete from cj_item"));
        TFlogin dialog(data(), prompter(), 0);
        QCOMPARE(login(dialog, QStringLiteral("ADMIN"), QString()), int(QDialog::Accepted));
        QVERIFY(data().currentProject.isEmpty()); // and no 0014
    }

    // The banner names the program and its makers as the main window's title and the about
    // window do.
    void theBannerNamesTheProgramAsTheRest()
    {
        // A second folder on the stack, separate from m_folder, built with the catalogue that the
        // real program reads.
        TestFolder shipped; // with the shipped catalogue, which names the program
        TFdata& withCatalogue = shipped.createData();
        TFlogin dialog(withCatalogue, shipped.prompter(), 0);
        // Catalogue entry "0001" holds the program's name; the banner's product label must be a
        // prefix of it.
        const QString program = withCatalogue.CatalogueText(QStringLiteral("0001"));
        const QString product = dialog.findChild<QLabel*>(QStringLiteral("lblproduct"))->text();
        QVERIFY2(!product.isEmpty() && program.startsWith(product), qPrintable(product + QStringLiteral(" / ") + program));
        // The company label starts with the same two characters as the product label.
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("lblcompany"))->text().startsWith(product.left(2)));
    }

    void languageSwitchOffer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("windowsId");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("switching"); // the answer to the question
        // The third constructor argument is the system language id. An offer appears only when the
        // language differs from the system's, as with gb on 1028 or big5 on 2052. The language is
        // matched case-sensitively, so "GB" offers nothing.
        QTest::newRow("gb on a Taiwan system") << "gb" << 1028 << true << true;
        QTest::newRow("big5 on a PRC system") << "big5" << 2052 << true << true;
        QTest::newRow("declined, logs in as it is") << "gb" << 1028 << true << false;
        QTest::newRow("upper-case GB offers nothing") << "GB" << 1028 << false << false;
        QTest::newRow("gb on a PRC system") << "gb" << 2052 << false << false;
    }
    void languageSwitchOffer()
    {
        QFETCH(QString, language);
        QFETCH(int, windowsId);
        QFETCH(bool, offered);
        QFETCH(bool, switching);
        data().language = language;
        TFlogin dialog(data(), prompter(), windowsId);
        QCOMPARE(dialog.languageSwitchOffered(), offered);
        if (!offered)
            return;
        // Choosing the other language asks; Yes writes it and ends the program, No logs in as usual.
        dialog.show();
        // Checks the radio button of the other language: rbl2 when running gb, rbl1 when running
        // big5.
        dialog.findChild<QRadioButton*>(language == QLatin1String("gb") ? QStringLiteral("rbl2") : QStringLiteral("rbl1"))
            ->setChecked(true);
        // Kept so that, after a No, the test can show the Language setting is unchanged.
        const QString before = data().settings().readString(QStringLiteral("Setup"), QStringLiteral("Language"));
        prompter().expectPlain(QStringLiteral("login again"), switching ? Prompter::Answer::Yes : Prompter::Answer::No);
        // Called directly instead of clicking, so the only box is the "login again" question.
        dialog.btnokClick();
        if (!switching) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(data().settings().readString(QStringLiteral("Setup"), QStringLiteral("Language")), before);
            return;
        }
        // Yes ends the dialog with TFlogin::Quit and writes the other language, for example gb
        // becomes big5.
        QCOMPARE(dialog.result(), TFlogin::Quit);
        QCOMPARE(data().settings().readString(QStringLiteral("Setup"), QStringLiteral("Language")),
                 language == QLatin1String("gb") ? QStringLiteral("big5") : QStringLiteral("gb"));
    }

    void cancelAndEscapeEndTheProgram()
    {
        TFlogin dialog(data(), prompter(), 0);
        dialog.show();
        // Escape ends the dialog with TFlogin::Quit rather than a plain rejection, so closing the
        // login ends the program.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), TFlogin::Quit);
    }

    void passwordsAreHashedAndOldOnesUpgraded()
    {
        // The hash differs from the text and verifies only the exact text. Two hashes of the same
        // password differ because each one is salted.
        const QString hash = Passwords::hash(QStringLiteral("secret"));
        QVERIFY(hash != QStringLiteral("secret"));
        QVERIFY(Passwords::verify(hash, QStringLiteral("secret")));
        QVERIFY(!Passwords::verify(hash, QStringLiteral("Secret")));
        QVERIFY(hash != Passwords::hash(QStringLiteral("secret"))); // salted

        // Stored unhashed, like a record from before passwords were hashed.
        addUser(QStringLiteral("OLD"), QStringLiteral("n"), QStringLiteral("plain"), false, false);
        // A wrong password fails and leaves the stored plain text untouched.
        QVERIFY(!Accounts::verifyPassword(data(), QStringLiteral("OLD"), QStringLiteral("wrong")));
        QCOMPARE(data().scalar(QStringLiteral("select ur_pw from sys_user where ur_no='OLD'")).toString(),
                 QStringLiteral("plain"));
        // A right password against plain text succeeds and rewrites the field as a hash; the
        // second verify then succeeds through the hash.
        QVERIFY(Accounts::verifyPassword(data(), QStringLiteral("OLD"), QStringLiteral("plain")));
        const QString stored = data().scalar(QStringLiteral("select ur_pw from sys_user where ur_no='OLD'")).toString();
        QVERIFY(Passwords::isHash(stored));
        QVERIFY(Accounts::verifyPassword(data(), QStringLiteral("OLD"), QStringLiteral("plain")));
    }

    void userManagementIsForAdminOnly()
    {
        // Logged in as an ordinary account, the user management entry refuses with 0040 and opens
        // no dialog.
        data().account = QStringLiteral("ACC");
        prompter().expect(QStringLiteral("0040"));
        TFuser::at_file_userExecute(data(), prompter(), nullptr);
    }

    void adminCannotBeRenamedDisabledOrDeleted()
    {
        data().account = QStringLiteral("ADMIN");
        // The dialog shows this query, so it must be opened first; with only ADMIN seeded, row 0
        // is ADMIN.
        data().qy_user->open(QStringLiteral("select * from sys_user order by ur_no"));
        TFuser dialog(data(), prompter());
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cgdtvuser"));
        QAbstractItemModel* model = grid->model();
        // The model refuses a new account for ADMIN.
        QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("BOSS")));
        grid->setCurrentIndex(model->index(0, 0));
        prompter().expect(QStringLiteral("0087"));
        // Deleting ADMIN is refused with 0087.
        dialog.btndelClick();
        // Double-clicking the disabled flag of ADMIN does nothing.
        QMetaObject::invokeMethod(grid, "doubleClicked", Q_ARG(QModelIndex, model->index(0, 6)));
        QCOMPARE(model->data(model->index(0, 6)).toString(), QString());
        // Column 2 shows asterisks instead of the stored hash.
        QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("******"));
    }

    void userEditorsKeepTextWithinTheColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The account is upper-cased and cut to 20 characters.
        QTest::newRow("an account stops at 20 characters")
            << 0 << QString(25, QLatin1Char('a')) << QString(20, QLatin1Char('A'));
        // Upper case makes two letters of one: the account is cut again after it.
        QTest::newRow("an account that upper case lengthens is cut")
            << 0 << QString(11, QChar(0x00DF)) << QString(20, QLatin1Char('S'));
        // Names in column 1 and remarks in column 5 are each cut at 50 characters.
        QTest::newRow("a name stops at 50 characters") << 1 << QString(60, QLatin1Char('n')) << QString(50, QLatin1Char('n'));
        QTest::newRow("a remark stops at 50 characters")
            << 5 << QString(60, QLatin1Char('r')) << QString(50, QLatin1Char('r'));
    }
    void userEditorsKeepTextWithinTheColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        addUser(QStringLiteral("ACC"), QStringLiteral("n"), QStringLiteral("pw"), false);
        data().account = Accounts::Admin;
        data().qy_user->open(Statements::users);
        TFuser dialog(data(), prompter());
        dialog.show();
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cgdtvuser"));
        const QModelIndex cell = grid->model()->index(0, column); // ACC sorts before ADMIN
        QCOMPARE(cell.siblingAtColumn(0).data().toString(), QStringLiteral("ACC"));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        // Opens the delegate's editor, a QLineEdit child of the viewport, which the next line
        // finds.
        grid->edit(cell);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Selects the current text so that typing replaces "ACC" or "n" instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the view closes its editor through a queued call
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QString field = column == 0 ? QStringLiteral("ur_no") : column == 1 ? QStringLiteral("ur_name")
                                                                                   : QStringLiteral("ur_remark");
        // An edited account moves the row to its new key; for the other columns the row is still
        // found under ACC.
        const QString key = column == 0 ? stored : QStringLiteral("ACC");
        QCOMPARE(data().scalar(QStringLiteral("select %1 from sys_user where ur_no=?").arg(field), {key}).toString(),
                 stored);
    }

    void userSaveRefusesARowWithoutAnAccount_data()
    {
        QTest::addColumn<QString>("account"); // typed over ACC; empty: a new row left without one
        QTest::newRow("a new row without an account") << QString();
        // Spaces alone count as no account.
        QTest::newRow("an account blanked out") << QStringLiteral("   ");
    }
    void userSaveRefusesARowWithoutAnAccount()
    {
        QFETCH(QString, account);
        addUser(QStringLiteral("ACC"), QStringLiteral("n"), QStringLiteral("pw"), false);
        data().account = Accounts::Admin;
        data().qy_user->open(Statements::users);
        const QStringList before = storedAccounts();
        TFuser dialog(data(), prompter());
        dialog.show();
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cgdtvuser"));
        QAbstractItemModel* model = grid->model();
        int row = 0;
        if (account.isEmpty()) {
            dialog.btnaddClick();
            // The added row's index comes from the query's position, not from the end of the
            // model.
            row = data().qy_user->position();
            // Only a name is set, so the new row has no account.
            QVERIFY(model->setData(model->index(row, 1), QStringLiteral("Nobody yet")));
        } else {
            QVERIFY(model->setData(model->index(row, 0), account));
        }
        // Moves the current cell to another row: row 1 (ADMIN) when row 0 was blanked, row 0
        // otherwise. The check after OK then shows that the dialog moves back to the offending
        // row's account cell.
        grid->setCurrentIndex(model->index(row == 0 ? 1 : 0, 1));

        prompter().expect(QStringLiteral("0010"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // The refused save wrote nothing.
        QCOMPARE(storedAccounts(), before);
        QCOMPARE(grid->currentIndex(), model->index(row, 0));

        // Named, the row is saved.
        QVERIFY(model->setData(model->index(row, 0), QStringLiteral("eve")));
        dialog.btnokClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(storedAccounts().contains(QStringLiteral("EVE")));
    }

    // Whatever an account or a password holds is a value, never SQL: a saved account logs in
    // with what was typed, or the user dialog refuses it by name. Any account is remembered as
    // typed, whatever its characters (the settings file is UTF-8).
    void hostileAccountsAndPasswords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");  // the account saved; empty: refused with 0294
        // Rows that store an account show upper-casing: letters rise and other characters stay;
        // "100%_" has no letters and is kept as it is.
        QTest::newRow("quotes") << "o'brien\"" << "' or ''='" << "O'BRIEN\"";
        QTest::newRow("wildcards") << "100%_" << "%_" << "100%_";
        QTest::newRow("backslashes") << "c:\\x\\" << "\\'\\" << "C:\\X\\";
        QTest::newRow("SQL") << "x');drop table t;" << "" << "X');DROP TABLE T;";
        // A password may hold tabs, line breaks and a NUL, and still logs in.
        QTest::newRow("control characters in a password") << "ctl" << QStringLiteral("a\tb\nc") + QChar(0) + QStringLiteral("d")
                                                           << "CTL";
        // Accounts with a dash, a tab, a line break or a NUL are refused with 0294.
        QTest::newRow("dash") << "a-b" << "pw" << QString();
        QTest::newRow("tab") << "a\tb" << "pw" << QString();
        QTest::newRow("line break") << "a\nb" << "pw" << QString();
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "pw" << QString();
        // Characters outside the Basic Multilingual Plane pass through unchanged; they have no
        // case.
        QTest::newRow("outside the code page") << "😀𠀋" << "😀" << "😀𠀋";
        QTest::newRow("accent") << "\u00e9" << "\u00e9" << "\u00c9";
        // 21 characters, the last 20 of them outside the BMP, are cut to 20 characters: the last
        // emoji is dropped whole, not split into half a surrogate pair.
        QTest::newRow("never half a character") << QStringLiteral("a") + QStringLiteral("😀").repeated(20) << "pw"
                                                << QStringLiteral("A") + QStringLiteral("😀").repeated(19);
        // 100000 x are cut to 20 X; the 100000 percent signs stay the password that must log in.
        QTest::newRow("very long") << QString(100000, QLatin1Char('x')) << QString(100000, QLatin1Char('%'))
                                   << QString(20, QLatin1Char('X'));
    }
    void hostileAccountsAndPasswords()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, stored);
        data().account = Accounts::Admin;
        data().qy_user->open(Statements::users);
        const QStringList before = storedAccounts();
        {
            TFuser dialog(data(), prompter());
            dialog.show();
            dialog.btnaddClick();
            QAbstractItemModel* model = dialog.findChild<QTableView*>(QStringLiteral("cgdtvuser"))->model();
            const int row = data().qy_user->position();
            QVERIFY(model->setData(model->index(row, 0), typed));
            QVERIFY(model->setData(model->index(row, 2), password));
            if (stored.isEmpty())
                prompter().expect(QStringLiteral("0294"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
            if (stored.isEmpty()) {
                QVERIFY(dialog.isVisible());
                QCOMPARE(storedAccounts(), before);
                // A refused row ends the test here.
                return;
            }
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QStringList expected = before;
        expected << stored;
        expected.sort();
        QCOMPARE(storedAccounts(), expected);

        IniFile& ini = data().settings();
        // A leftover value, so that the final check shows the login wrote the new account itself.
        ini.writeString(QStringLiteral("Login"), QStringLiteral("User"), QStringLiteral("PREVIOUS"));
        TFlogin dialog(data(), prompter(), 0);
        dialog.show();
        // Sets the stored account in one call, exactly as saved, with no key translation.
        dialog.findChild<QComboBox*>(QStringLiteral("ckbuser"))->setEditText(stored);
        dialog.findChild<QLineEdit*>(QStringLiteral("ctepw"))->setText(password);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(data().account, stored);
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("User")), stored);
    }

    void savingStoresHashesAndCancellingChangesNothing()
    {
        data().account = QStringLiteral("ADMIN");
        data().qy_user->open(QStringLiteral("select * from sys_user order by ur_no"));
        {
            TFuser dialog(data(), prompter());
            // An added row that is then rejected leaves only ADMIN in the table.
            dialog.btnaddClick();
            dialog.reject();
        }
        QCOMPARE(data().scalar(QStringLiteral("select count(*) from sys_user")).toInt(), 1);

        TFuser dialog(data(), prompter());
        dialog.btnaddClick();
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cgdtvuser"));
        QAbstractItemModel* model = grid->model();
        const int row = data().qy_user->position();
        QVERIFY(model->setData(model->index(row, 0), QStringLiteral("bob")));
        QVERIFY(model->setData(model->index(row, 2), QStringLiteral("pw1")));
        dialog.btnokClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QString stored = data().scalar(QStringLiteral("select ur_pw from sys_user where ur_no='BOB'")).toString();
        // The saved password is a hash that verifies "pw1" for BOB.
        QVERIFY(Passwords::isHash(stored));
        QVERIFY(Accounts::verifyPassword(data(), QStringLiteral("BOB"), QStringLiteral("pw1")));
    }
};

// Creates the QApplication and runs every private slot; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
