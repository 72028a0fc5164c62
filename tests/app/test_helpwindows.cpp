// The help window (its switch for new projects, written only when changed; dragging) and the
// about window (its texts).
#include "app/mainfixture.h"
#include "common/whenshown.h"
#include "data/inifile.h"
#include "help/aboutwindow.h"
#include "help/helpwindow.h"
#include "manage/projectpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

class TestHelpWindows : public QObject
{
    Q_OBJECT

    static QString storedHint(MainFixture& f)
    {
        const IniFile ini(f.folder.file(QStringLiteral("cjstp.ini")), f.data->codePage());
        return ini.readString(QStringLiteral("hint"), QStringLiteral("hint_help_add"), QStringLiteral("(none)"));
    }
    // Opens the help window from the main window; `tick` sets its box before it is closed.
    static void useHelp(MainFixture& f, std::optional<bool> tick)
    {
        const bool before = f.main->projectActions().helpAfterNewProject();
        bool seen = false;
        bool shownChecked = false;
        whenShown<TFcjhelp>([&](TFcjhelp* help) {
            seen = true;
            shownChecked = help->ckbhint()->isChecked();
            if (tick)
                help->ckbhint()->setChecked(*tick);
            help->findChild<QPushButton*>(QStringLiteral("btnno"))->click();
        });
        f.main->action(QStringLiteral("at_help_use"))->trigger();
        QVERIFY(seen);
        QCOMPARE(shownChecked, before); // the box shows the setting in use
    }
    static bool newProject(MainFixture& f, const QString& id)
    {
        ProjectActions& actions = f.main->projectActions();
        actions.panel()->prepareNew(id, QStringLiteral("N"), QStringLiteral("T"));
        return actions.btnokClick();
    }

private slots:
    void untickingStopsTheHelpAfterANewProject()
    {
        MainFixture f;
        f.load();
        QVERIFY(f.main->projectActions().helpAfterNewProject()); // no cjstp.ini: on
        QVERIFY(newProject(f, QStringLiteral("2099001")));
        QCOMPARE(f.helpOpenings, 1);

        useHelp(f, false);
        QCOMPARE(storedHint(f), QStringLiteral("0"));
        QVERIFY(!f.main->projectActions().helpAfterNewProject());
        QVERIFY(newProject(f, QStringLiteral("2099002")));
        QCOMPARE(f.helpOpenings, 1);

        // Read again from the file, the setting stays off; ticking it again turns it on.
        f.main->LoadDisplaySettings();
        QVERIFY(!f.main->projectActions().helpAfterNewProject());
        useHelp(f, true);
        QCOMPARE(storedHint(f), QStringLiteral("1"));
        QVERIFY(newProject(f, QStringLiteral("2099003")));
        QCOMPARE(f.helpOpenings, 2);
    }

    void closingUnchangedWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no file
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("on") << QByteArray("[hint]\r\nhint_help_add=1\r\n[speed]\r\nspeed_win=60\r\n");
        QTest::newRow("off, spelled its own way") << QByteArray("[HINT]\r\nhint_help_add = 0\r\n");
    }
    void closingUnchangedWritesNothing()
    {
        QFETCH(QByteArray, ini);
        MainFixture f;
        if (!ini.isEmpty())
            f.folder.writeFile(QStringLiteral("cjstp.ini"), ini);
        f.main->LoadDisplaySettings();
        useHelp(f, std::nullopt);
        QCOMPARE(QFileInfo::exists(f.folder.file(QStringLiteral("cjstp.ini"))), !ini.isEmpty());
        QCOMPARE(f.folder.readFile(QStringLiteral("cjstp.ini")), ini);
        // Ticked and unticked again is no change either.
        whenShown<TFcjhelp>([](TFcjhelp* help) {
            help->ckbhint()->toggle();
            help->ckbhint()->toggle();
            help->reject();
        });
        f.main->action(QStringLiteral("at_help_use"))->trigger();
        QCOMPARE(f.folder.readFile(QStringLiteral("cjstp.ini")), ini);
    }

    void theHelpWindowMovesWhenDragged()
    {
        TFcjhelp help;
        help.move(100, 100);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        const QPoint start = help.pos();
        // Pressed on a line of text, which leaves the mouse to the window.
        QWidget* line = help.findChild<QLabel*>(QStringLiteral("lblflow1"));
        QVERIFY(line);
        const QPoint at = line->rect().center();
        const QPoint global = line->mapToGlobal(at);
        const auto send = [line](QEvent::Type type, QPoint local, QPoint globalPos, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(local), QPointF(globalPos),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(line, &event);
        };
        send(QEvent::MouseButtonPress, at, global, Qt::LeftButton);
        send(QEvent::MouseMove, at + QPoint(40, 25), global + QPoint(40, 25), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at + QPoint(40, 25), global + QPoint(40, 25), Qt::NoButton);
        QCOMPARE(help.pos(), start + QPoint(40, 25));
        // Once released, moving the mouse leaves it where it is.
        send(QEvent::MouseMove, at + QPoint(90, 90), global + QPoint(90, 90), Qt::NoButton);
        QCOMPARE(help.pos(), start + QPoint(40, 25));
    }

    void theHelpTellsHowToRestoreABackup()
    {
        TFcjhelp help;
        QString all;
        for (const QLabel* label : help.findChildren<QLabel*>())
            all += label->text();
        QVERIFY(all.contains(QStringLiteral("lumo.mdb")));
        QVERIFY(all.contains(QStringLiteral("backup")));
        QVERIFY(all.contains(QStringLiteral(".bak")));
        // Every menu of the main window is named.
        for (const char* menu : {"文件", "獎項+名單", "抽獎", "工具", "幫助"})
            QVERIFY2(all.contains(QLatin1Char('[') + QString::fromUtf8(menu) + QLatin1Char(']')), menu);
    }

    // The about window names the program as the main window's title does and gives no made-up
    // contact (no address on a reserved domain, no mail address nobody reads).
    void theAboutWindowGivesNoMadeUpContacts()
    {
        TestFolder shipped; // with the shipped catalogue, which names the program
        const QString program = shipped.createData().CatalogueText(QStringLiteral("0001"));
        TFsysabout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lbltitle"))->text(), program);
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            QVERIFY2(!label->text().contains(QStringLiteral("example.")), qPrintable(label->text()));
            QVERIFY2(!label->text().contains(QLatin1Char('@')), qPrintable(label->text()));
        }
        about.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
        QVERIFY(!about.isVisible());
    }

    void theMenuOpensTheAboutWindow()
    {
        MainFixture f;
        bool seen = false;
        whenShown<TFsysabout>([&seen](TFsysabout* about) {
            seen = true;
            about->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
        });
        f.main->action(QStringLiteral("at_help_about"))->trigger();
        QVERIFY(seen);
    }
};

QTEST_MAIN(TestHelpWindows)
#include "test_helpwindows.moc"
