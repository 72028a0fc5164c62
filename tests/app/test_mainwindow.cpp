/*
 * Checks the main window as a container. It covers the program folders made at start, the
 * background and scene lists filled from them, the action table's captions and shortcuts, the menu
 * bar, where shortcuts reach, and the close question. It also checks TFtemp, which frames a panel
 * in its own window and hands it back. Each test builds its own TestFolder (constructed with
 * false) and its own TFmain, so no state passes between tests. Prompts go to the folder's scripted
 * prompter, which is told the expected code and answer with expect() before the step that asks.
 */
#include "app/mainwindow.h"
#include "ui/panelhost.h"
#include "app/actiontable.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// The main window as a container: folders, actions, menus, closing.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesTheFourFolders()
    {
        TestFolder folder(false);
        TFmain main(folder.createData(), folder.prompter());
        // Every name programFolders() returns must exist as a directory after construction.
        for (const QString& name : TFmain::programFolders())
            QVERIFY2(QFileInfo(folder.file(name)).isDir(), qPrintable(name));
    }

    void aPlainFileStopsTheFoldersAfterIt()
    {
        TestFolder folder(false);
        // A plain file takes the place of the imgbg folder. Sound is still made, but imglogo and
        // backup are not, so folder creation stops at the first name that cannot be made. The
        // order of programFolders() therefore decides which folders are skipped.
        folder.writeFile(QStringLiteral("imgbg"), "not a folder");
        TFmain main(folder.createData(), folder.prompter());
        QVERIFY(QFileInfo(folder.file(QStringLiteral("Sound"))).isDir());
        QVERIFY(QFileInfo(folder.file(QStringLiteral("imgbg"))).isFile());
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("imglogo"))));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("backup"))));
        // With imgbg not a folder, the background list stays empty.
        QVERIFY(main.data().backgroundNames.isEmpty());
    }

    void backgroundAndSceneListsTakeNamesWithoutExtension()
    {
        TestFolder folder(false);
        folder.writeFile(QStringLiteral("imgbg/stage.jpg"), "x");
        folder.writeFile(QStringLiteral("imgbg/Gold.JPG"), "x");
        // Only .jpg files are listed, matched without regard to case: Gold.JPG is listed and
        // notes.txt is not. Each name loses its extension. Scene names come from the .qxt files in
        // skip_big5.
        folder.writeFile(QStringLiteral("imgbg/notes.txt"), "x");
        folder.writeFile(QStringLiteral("skip_big5/default.qxt"), "x");
        TFmain main(folder.createData(), folder.prompter());
        QStringList backgrounds = main.data().backgroundNames;
        // The listing order is not relied on, so the names are sorted before comparing.
        backgrounds.sort();
        QCOMPARE(backgrounds, (QStringList{QStringLiteral("Gold"), QStringLiteral("stage")}));
        QCOMPARE(main.data().sceneNames, QStringList{QStringLiteral("default")});
    }

    void everyActionHasItsCaptionAndShortcut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("new project") << "at_file_itemnew" << "項目新建" << QKeySequence(QStringLiteral("Ctrl+N"));
        QTest::newRow("start/stop") << "at_sas" << "開始/停止" << QKeySequence(Qt::Key_Space);
        // at_fullclose has no caption of its own; its text is its object name.
        QTest::newRow("escape") << "at_fullclose" << "at_fullclose" << QKeySequence(Qt::Key_Escape);
        QTest::newRow("notice") << "at_noticeopen" << "中獎通告" << QKeySequence(QStringLiteral("Ctrl+PgUp"));
        QTest::newRow("lock") << "at_run_lock" << "屏幕鎖定" << QKeySequence(Qt::Key_F12);
        // An empty QKeySequence means the action has no shortcut.
        QTest::newRow("restart has none") << "at_lty_restart" << "重新抽獎" << QKeySequence();
    }
    void everyActionHasItsCaptionAndShortcut()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        TestFolder folder(false);
        TFmain main(folder.createData(), folder.prompter());
        QAction* a = main.action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), shortcut);
    }

    void menuBarHasFiveMenusInOrder()
    {
        TestFolder folder(false);
        TFmain main(folder.createData(), folder.prompter());
        const QList<QAction*> menus = main.menuBar()->actions();
        QCOMPARE(menus.size(), 5);
        QCOMPARE(menus.first()->text(), QStringLiteral("&F 文  件"));
        QCOMPARE(menus.last()->text(), QStringLiteral("&H 幫  助"));
        // The prize submenu hangs under the draw menu.
        QVERIFY(main.prizeMenu());
        // The at_lty_list action carries the prize submenu as its menu.
        QCOMPARE(main.action(QStringLiteral("at_lty_list"))->menu(), main.prizeMenu());
        // Every action of the table exists once.
        QCOMPARE(main.actions().size(), ActionTable::entries().size());
        QVERIFY(!main.actions().contains(nullptr));
    }

    void shortcutsActOnlyWhileTheMainWindowIsActive()
    {
        TestFolder folder(false);
        TFmain main(folder.createData(), folder.prompter());
        QSignalSpy spy(main.action(QStringLiteral("at_sas")), &QAction::triggered);
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Space triggers at_sas. With nobody logged in, that raises prompt 0148, which must be
        // expected before the key is sent.
        folder.prompter().expect(QStringLiteral("0148")); // nobody is logged in: no draw right
        QTest::keyClick(&main, Qt::Key_Space);
        QCOMPARE(spy.count(), 1);

        QDialog dialog(&main);
        dialog.setModal(true);
        auto* edit = new QLineEdit(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Space typed into the modal dialog's line edit and F5 on the dialog must not reach the
        // main window's actions, so the trigger count stays at 1.
        QTest::keyClick(edit, Qt::Key_Space);
        QTest::keyClick(&dialog, Qt::Key_F5);
        QCOMPARE(spy.count(), 1);
        dialog.close();
        main.hide();
    }

    void closingAsksAndNoKeepsTheWindow()
    {
        TestFolder folder(false);
        TFmain main(folder.createData(), folder.prompter());
        main.show();
        folder.prompter().expect(QStringLiteral("0007"), Prompter::Answer::No);
        // When the question is answered No, close() returns false and the window stays shown. The
        // question's text code, caption code and box kind are then read from last().
        QVERIFY(!main.close());
        QVERIFY(main.isVisible());
        const auto* asked = folder.prompter().last();
        QVERIFY(asked);
        QCOMPARE(asked->text, QStringLiteral("0007"));
        QCOMPARE(asked->caption, QStringLiteral("011"));
        QCOMPARE(asked->kind, Prompter::BoxKind::QuestionNoFirst);
        folder.prompter().expect(QStringLiteral("0007"), Prompter::Answer::Yes);
        // A second close asks again; answered Yes, it is accepted.
        QVERIFY(main.close());
    }

    void hostWindowFramesThePanelAndGivesItBack()
    {
        QWidget owner;
        auto* panel = new QWidget(&owner);
        panel->resize(300, 200);
        auto* layout = new QVBoxLayout(panel);
        auto* first = new QLineEdit(panel);
        auto* second = new QLineEdit(panel);
        auto* memo = new QPlainTextEdit(panel);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(memo);
        // The panel starts as a hidden 300×200 child of owner, holding two line edits and a
        // multi-line memo.
        panel->hide();

        TFtemp host;
        host.hostPanel(panel, QStringLiteral("caption"));
        // hostPanel sizes the host to the panel and uses the given caption as the window title.
        QCOMPARE(host.size(), QSize(300, 200));
        QCOMPARE(host.windowTitle(), QStringLiteral("caption"));
        host.show();
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        first->setFocus();
        // In the host, Return moves focus to the next field and Up moves it back, but a
        // QPlainTextEdit keeps its Return.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), first);
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo); // a memo keeps its Enter
        host.hide();
        host.releasePanel();
        // releasePanel gives the panel back to its first parent, hidden again.
        QCOMPARE(panel->parentWidget(), &owner);
        QVERIFY(panel->isHidden());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
