/*
 * Drives the language-choice dialog TFlanguage through Qt Test against a temporary folder holding
 * a generated cntcj.ini. Each test writes settings, calls createData on a TestFolder to get the
 * TFdata the dialog reads, then builds the dialog and inspects its combo box, buttons and window
 * text. Every test calls createData before building the dialog. Message boxes go to the folder's
 * scripted prompter, which tests prime with expect or expectError before clicking OK, then read
 * back through last().
 */
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "i18n/languagedialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <unistd.h>

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void listsBothLanguagesFromTheCatalogue();
    void showingSelectsTheStoredLanguage_data();
    void showingSelectsTheStoredLanguage();
    void okWritesTheChoiceAndInforms_data();
    void okWritesTheChoiceAndInforms();
    void okWithAnUnwritableFileKeepsTheDialogOpen_data();
    void okWithAnUnwritableFileKeepsTheDialogOpen();
    void exitWritesNothing();
    void windowHarvestsOnceThenReadsBack();
    void shippedPackGivesTheLanguagesCaption_data();
    void shippedPackGivesTheLanguagesCaption();

private:
    // Builds an INI body with CRLF line endings: UDLCJ is always written, but Language only when
    // the argument is non-empty. So settings("big5") gives
    // "[Setup]\r\nUDLCJ=lumo.udl\r\nLanguage=big5\r\n", while an empty QString leaves the key out
    // entirely, which the "no key reads as gb" row relies on. toLatin1 keeps only Latin-1
    // characters.
    static QByteArray settings(const QString& language)
    {
        QByteArray out = "[Setup]\r\nUDLCJ=lumo.udl\r\n";
        if (!language.isEmpty())
            out += "Language=" + language.toLatin1() + "\r\n";
        return out;
    }
};

namespace {

// Looks the combo up by object name and returns null when no child has that name. Only
// listsBothLanguagesFromTheCatalogue checks for null; the other tests dereference the result
// directly.
QComboBox* combo(const TFlanguage& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("cicbtype"));
}

} // namespace

// Language codes sit in item data and the catalogue texts "0003" and "0004" are the display text.
// The last check proves the catalogue resolved the code rather than echoing it back. The index is
// still 0 even though big5 is stored, because the stored language is only selected when the dialog
// is shown.
void TestLanguage::listsBothLanguagesFromTheCatalogue()
{
    TestFolder folder;
    folder.writeFile(QStringLiteral("cntcj.ini"), settings(QStringLiteral("big5")));
    TFdata& data = folder.createData();
    const TFlanguage dialog;
    QComboBox* list = combo(dialog);
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->itemData(0).toString(), QStringLiteral("gb"));
    QCOMPARE(list->itemData(1).toString(), QStringLiteral("big5"));
    QCOMPARE(list->itemText(0), data.CatalogueText(QStringLiteral("0003")));
    QCOMPARE(list->itemText(1), data.CatalogueText(QStringLiteral("0004")));
    QVERIFY(list->itemText(0) != QLatin1String("0003"));
}

void TestLanguage::showingSelectsTheStoredLanguage_data()
{
    QTest::addColumn<QString>("stored");
    // A value of -1 means the combo is left as constructed before show(); otherwise that index is
    // set first, so the tests can tell "selected on show" apart from "left alone".
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("expected");

    QTest::newRow("gb") << QStringLiteral("gb") << 1 << 0;
    QTest::newRow("big5") << QStringLiteral("big5") << 0 << 1;
    // Exact comparison: anything else leaves the selection alone.
    QTest::newRow("GB upper case, fresh dialog") << QStringLiteral("GB") << -1 << 0;
    // "GB" matches no item data exactly, so the preset index 1 survives. In the previous row, the
    // same value with no preset leaves the construction default 0.
    QTest::newRow("GB upper case leaves the second entry") << QStringLiteral("GB") << 1 << 1;
    QTest::newRow("Big5 mixed case") << QStringLiteral("Big5") << 0 << 0;
    QTest::newRow("unknown language") << QStringLiteral("jp") << 1 << 1;
    // An empty stored value writes no Language key, and showing still moves the selection from 1
    // to the gb entry at 0.
    QTest::newRow("no key reads as gb") << QString() << 1 << 0;
}

void TestLanguage::showingSelectsTheStoredLanguage()
{
    QFETCH(QString, stored);
    QFETCH(int, before);
    QFETCH(int, expected);
    TestFolder folder(false);
    folder.writeFile(QStringLiteral("cntcj.ini"), settings(stored));
    folder.createData();
    TFlanguage dialog;
    if (before >= 0)
        combo(dialog)->setCurrentIndex(before);
    dialog.show();
    QCOMPARE(combo(dialog)->currentIndex(), expected);
}

void TestLanguage::okWritesTheChoiceAndInforms_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("written");

    QTest::newRow("first entry") << 0 << QStringLiteral("gb");
    QTest::newRow("second entry") << 1 << QStringLiteral("big5");
}

void TestLanguage::okWritesTheChoiceAndInforms()
{
    QFETCH(int, index);
    QFETCH(QString, written);
    TestFolder folder(false);
    // The stored value is "GB" in upper case, so the final check on data.language can tell the
    // value loaded at start from the lower-case code the dialog writes.
    folder.writeFile(QStringLiteral("cntcj.ini"), settings(QStringLiteral("GB")));
    TFdata& data = folder.createData();
    TFlanguage dialog;
    dialog.show();
    combo(dialog)->setCurrentIndex(index);
    // Primes the prompter for message code "0002". The recorded box must then be of Information
    // kind with caption code "010".
    folder.prompter().expect(QStringLiteral("0002"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(data.settings().readString(QStringLiteral("Setup"), QStringLiteral("Language")), written);
    const ScriptedPrompter::Record* shown = folder.prompter().last();
    QCOMPARE(shown->kind, Prompter::BoxKind::Information);
    QCOMPARE(shown->caption, QStringLiteral("010"));
    // Nothing is reloaded: the running program keeps its language.
    QCOMPARE(data.language, QStringLiteral("GB"));
}

void TestLanguage::okWithAnUnwritableFileKeepsTheDialogOpen_data()
{
    QTest::addColumn<bool>("readOnly"); // else a folder takes the file's place
    QTest::newRow("a read-only file") << true;
    QTest::newRow("a folder in the file's place") << false;
}

// The write is made to fail in two ways: by dropping write permission, or by moving the file away
// and putting a directory in its place. After a failed OK, the dialog must stay visible and
// unaccepted. Once the file is restored, the same dialog instance must succeed.
void TestLanguage::okWithAnUnwritableFileKeepsTheDialogOpen()
{
    QFETCH(bool, readOnly);
    TestFolder folder(false);
    folder.writeFile(QStringLiteral("cntcj.ini"), settings(QStringLiteral("big5")));
    TFdata& data = folder.createData();
    TFlanguage dialog;
    dialog.show();
    combo(dialog)->setCurrentIndex(0);
    const QString ini = folder.file(QStringLiteral("cntcj.ini"));
    const QString away = folder.file(QStringLiteral("cntcj.away"));
    const QByteArray before = folder.readFile(QStringLiteral("cntcj.ini"));
    // The original permissions are kept so the read-only case can restore them exactly before the
    // retry.
    const QFileDevice::Permissions permissions = QFile::permissions(ini);
    if (readOnly) {
        QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        // Root writes to a read-only file all the same.
        if (::access(QFile::encodeName(ini).constData(), W_OK) == 0)
            QSKIP("a read-only file is writable for this user (root)");
    } else {
        // The real file moves to cntcj.away and is renamed back later, so its original bytes are
        // intact for the comparison at the end.
        QVERIFY(QFile::rename(ini, away));
        QVERIFY(QDir().mkdir(ini));
    }

    folder.prompter().expectError(QStringLiteral("cntcj.ini"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // Rejected is the value a QDialog reports when it has not been accepted, so this shows the
    // failed OK did not accept it.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    if (readOnly) {
        QVERIFY(QFile::setPermissions(ini, permissions));
    } else {
        QVERIFY(QDir().rmdir(ini));
        QVERIFY(QFile::rename(away, ini));
    }
    // Matching the bytes read before the failure proves the failed OK left the file untouched,
    // with no partial write.
    QCOMPARE(folder.readFile(QStringLiteral("cntcj.ini")), before);
    // Once the file can be written, the same dialog writes it.
    folder.prompter().expect(QStringLiteral("0002"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(data.settings().readString(QStringLiteral("Setup"), QStringLiteral("Language")), QStringLiteral("gb"));
}

void TestLanguage::exitWritesNothing()
{
    TestFolder folder(false);
    folder.writeFile(QStringLiteral("cntcj.ini"), settings(QStringLiteral("big5")));
    TFdata& data = folder.createData();
    TFlanguage dialog;
    dialog.show();
    combo(dialog)->setCurrentIndex(0);
    // The selection was changed to gb before Cancel, so finding big5 still stored shows Cancel
    // discards the change.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(data.settings().readString(QStringLiteral("Setup"), QStringLiteral("Language")), QStringLiteral("big5"));
}

// The first construction registers Flanguage and writes its caption and control texts into
// cjpk_big5.ini. The scoped block destroys that dialog before the second one is built. The second
// dialog must show the same texts and leave the pack file byte-identical.
void TestLanguage::windowHarvestsOnceThenReadsBack()
{
    TestFolder folder(false);
    folder.writeFile(QStringLiteral("cntcj.ini"), settings(QStringLiteral("big5")));
    TFdata& data = folder.createData();
    QVERIFY(!data.IsFormListed(QStringLiteral("Flanguage")));
    QString title;
    QString ok;
    {
        const TFlanguage first;
        title = first.windowTitle();
        ok = first.findChild<QPushButton*>(QStringLiteral("btnOk"))->text();
    }
    QVERIFY(data.IsFormListed(QStringLiteral("Flanguage")));
    // Window captions go under section Caption keyed by window name. Control texts go under the
    // window's own section, keyed by control name plus "_cap".
    QCOMPARE(data.localisationPack()->readString(QStringLiteral("Caption"), QStringLiteral("Flanguage")), title);
    QCOMPARE(data.localisationPack()->readString(QStringLiteral("Flanguage"), QStringLiteral("btnOk_cap")), ok);
    const QByteArray harvested = folder.readFile(QStringLiteral("cjpk_big5.ini"));
    const TFlanguage second;
    QCOMPARE(second.windowTitle(), title);
    QCOMPARE(second.findChild<QPushButton*>(QStringLiteral("btnOk"))->text(), ok);
    QCOMPARE(folder.readFile(QStringLiteral("cjpk_big5.ini")), harvested);
}

void TestLanguage::shippedPackGivesTheLanguagesCaption_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("ok");

    QTest::newRow("big5") << QStringLiteral("big5") << QStringLiteral("語言切換") << QStringLiteral("確定(&X)");
    QTest::newRow("gb") << QStringLiteral("gb") << QStringLiteral("语言切换") << QStringLiteral("确定(&X)");
}

// Here the texts must equal the fixed strings given per language in the data rows, one row each
// for big5 and gb.
void TestLanguage::shippedPackGivesTheLanguagesCaption()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, ok);
    TestFolder folder;
    folder.writeFile(QStringLiteral("cntcj.ini"), settings(language));
    folder.createData();
    const TFlanguage dialog;
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->text(), ok);
}

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
