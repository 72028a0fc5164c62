#include "app/mainfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

// The start/stop keys as the keyboard and presenter remotes send them to the main window: a key
// counts once per press and release, whatever the X server's repeat looks like, and only the
// keys the operator chose start and stop the draw.
class TestStartStopKeys : public QObject
{
    Q_OBJECT

    static void send(QWidget* target, QEvent::Type type, int key, qint64 timestamp, bool repeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString(), repeat);
        event.setTimestamp(static_cast<quint64>(timestamp));
        QApplication::sendEvent(target, &event);
    }
    static void click(QWidget* target, int key, qint64 timestamp)
    {
        send(target, QEvent::KeyPress, key, timestamp);
        send(target, QEvent::KeyRelease, key, timestamp + 80);
    }
    static void showMain(MainFixture& f)
    {
        f.load();
        f.main->show();
        QApplication::setActiveWindow(f.main.get());
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    }

private slots:
    // Holding the key: the X server repeats it as a release and a press with the same time stamp
    // every 40 ms after 660 ms, unmarked. One start, nothing else, however long it is held.
    void aHeldKeyStartsOnce()
    {
        MainFixture f;
        showMain(f);
        QSignalSpy spy(f.main->action(QStringLiteral("at_sas")), &QAction::triggered);
        send(f.main.get(), QEvent::KeyPress, Qt::Key_Space, 1000);
        QVERIFY(f.cycle().state().rolling);
        f.cycle().timelotteryTimer();
        for (qint64 t = 1660; t < 4000; t += 40) {
            send(f.main.get(), QEvent::KeyRelease, Qt::Key_Space, t);
            send(f.main.get(), QEvent::KeyPress, Qt::Key_Space, t);
        }
        QCOMPARE(spy.count(), 1);
        QVERIFY(f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        // Released and pressed again: the stop.
        send(f.main.get(), QEvent::KeyRelease, Qt::Key_Space, 4010);
        click(f.main.get(), Qt::Key_Space, 4500);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        f.main->hide();
    }

    void theChosenKeysStartAndStop_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("starts");
        QTest::newRow("space by default") << QByteArray() << int(Qt::Key_Space) << true;
        QTest::newRow("Page Down by default") << QByteArray() << int(Qt::Key_PageDown) << false;
        QTest::newRow("Page Down chosen") << QByteArray("sas_pagedown=1\r\n") << int(Qt::Key_PageDown) << true;
        QTest::newRow("space beside Page Down") << QByteArray("sas_pagedown=1\r\n") << int(Qt::Key_Space) << true;
        QTest::newRow("space left out") << QByteArray("sas_space=0\r\nsas_pagedown=1\r\n") << int(Qt::Key_Space)
                                        << false;
        QTest::newRow("Enter chosen") << QByteArray("sas_enter=1\r\n") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter chosen") << QByteArray("sas_enter=1\r\n") << int(Qt::Key_Enter) << true;
        QTest::newRow("Enter by default") << QByteArray() << int(Qt::Key_Return) << false;
        QTest::newRow("none chosen: space") << QByteArray("sas_space=0\r\n") << int(Qt::Key_Space) << true;
    }
    void theChosenKeysStartAndStop()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, key);
        QFETCH(bool, starts);
        MainFixture f;
        f.folder.writeFile(QStringLiteral("cjstp.ini"), "[sas]\r\n" + settings);
        f.main->LoadDisplaySettings();
        showMain(f);
        click(f.main.get(), key, 1000);
        QCOMPARE(f.cycle().state().rolling, starts);
        if (!starts)
            return;
        f.cycle().timelotteryTimer();
        click(f.main.get(), key, 3000);
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        f.main->hide();
    }

    // Enter held on a dialog's button: the dialog closes on the press, and the key's repeat
    // reaches the board, which must not take it for a press.
    void aKeyHeldFromADialogDoesNotStart()
    {
        MainFixture f;
        f.folder.writeFile(QStringLiteral("cjstp.ini"), "[sas]\r\nsas_enter=1\r\n");
        f.main->LoadDisplaySettings();
        showMain(f);
        QDialog dialog(f.main.get());
        dialog.show();
        send(&dialog, QEvent::KeyPress, Qt::Key_Return, 1000);
        dialog.close();
        for (qint64 t = 1660; t < 3000; t += 40) {
            send(f.main.get(), QEvent::KeyRelease, Qt::Key_Return, t);
            send(f.main.get(), QEvent::KeyPress, Qt::Key_Return, t);
        }
        QVERIFY(!f.cycle().state().rolling);
        send(f.main.get(), QEvent::KeyRelease, Qt::Key_Return, 3010);
        click(f.main.get(), Qt::Key_Return, 3500);
        QVERIFY(f.cycle().state().rolling);
        f.main->hide();
    }
};

QTEST_MAIN(TestStartStopKeys)
#include "test_startstopkeys.moc"
