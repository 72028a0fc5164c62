/*
 * Tests the main window's temporary-prize, supplementary, pause, lock and restart actions through
 * their shortcuts on a shown, active window. Keys are sent with QTest::keyClick, so a shortcut
 * only fires while the main window is active. whenOpen queues a zero-delay timer that runs inside
 * the modal loop the key opens; there it works the dialog and records whether a dialog of the
 * expected type came up. Prompts are scripted on the fixture's prompter before the step that
 * raises them.
 */
#include "mainfixture.h"

#include "auth/accounts.h"

#include "auth/lockdialog.h"
#include "manage/supplementarydialog.h"
#include "manage/tempprizedialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using Answer = Prompter::Answer;

namespace {

// Runs `act` on the modal window that the next key opens, once it is up.
template <typename Window>
void whenOpen(QObject* context, std::function<void(Window&)> act, bool* seen)
{
    // Bound to context, so the callback is dropped if that object is destroyed first.
    QTimer::singleShot(0, context, [act = std::move(act), seen] {
        // qobject_cast yields null when no modal widget is up or it has another type.
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        *seen = window != nullptr;
        if (window)
            act(*window);
    });
}

} // namespace

// The extra-prize, restart, pause and lock actions of the main window, from the keyboard.
class TestExtraActions : public QObject
{
    Q_OBJECT

    static void press(MainFixture& f, QKeySequence key)
    {
        // Only the first key combination of the sequence is sent.
        const QKeyCombination combination = key[0];
        QTest::keyClick(f.main.get(), combination.key(), combination.keyboardModifiers());
    }

    static void showMain(MainFixture& f)
    {
        // Shortcuts fire only on an active window, hence the wait.
        f.load();
        f.main->show();
        QApplication::setActiveWindow(f.main.get());
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    }

private slots:
    void shortcuts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("supplementary") << "at_lty_addone" << QKeySequence(Qt::CTRL | Qt::Key_R);
        QTest::newRow("temporary") << "at_jx_addtmp" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("pause") << "at_run_stop" << QKeySequence(Qt::Key_F9);
        QTest::newRow("lock") << "at_run_lock" << QKeySequence(Qt::Key_F12);
        // Restart has no shortcut: the expected sequence is empty.
        QTest::newRow("restart") << "at_lty_restart" << QKeySequence();
    }
    void shortcuts()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        MainFixture f;
        QCOMPARE(f.main->action(action)->shortcut(), key);
    }

    void aTemporaryPrizeBetweenTwoFormalDraws()
    {
        MainFixture f;
        showMain(f);
        f.drawOnce();
        bool seen = false;
        whenOpen<TFjxaddtmp>(this, [&](TFjxaddtmp& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edttmpname"))->setText(QStringLiteral("紅包"));
            f.prompter().expect(QStringLiteral("0036"), Answer::Yes);
            // Naming the prize and answering 0036 with Yes adds temporary prize B01 and leaves the
            // state Ready.
            d.btnjxtmpokClick();
        }, &seen);
        press(f, QKeySequence(Qt::CTRL | Qt::Key_E));
        QVERIFY(seen);
        // The offscreen platform does not hand the activation back when a dialog closes.
        QApplication::setActiveWindow(f.main.get());
        QCOMPARE(f.cycle().state().extraIndex, QStringLiteral("B01"));
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
        // Space starts the draw, the tick fixes the winner and space again records one B01 winner.
        press(f, QKeySequence(Qt::Key_Space));
        f.cycle().timelotteryTimer();
        press(f, QKeySequence(Qt::Key_Space));
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_lvidx='B01'")), 1);
        // A third space returns to formal prize A03, clears the extra prize and continues at draw
        // number 2.
        press(f, QKeySequence(Qt::Key_Space));
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A03"));
        QVERIFY(f.cycle().state().extraIndex.isEmpty());
        QCOMPARE(f.cycle().state().drawNumber, 2);
        f.main->hide();
    }

    void aRefusedExtraPrizeLeavesTheDrawRolling()
    {
        MainFixture f;
        showMain(f);
        f.data->drawRight = false;
        f.cycle().at_startExecute();
        QVERIFY(f.cycle().state().rolling);
        for (const char* action : {"at_jx_addtmp", "at_lty_addone"}) {
            f.prompter().expect(QStringLiteral("0148"));
            // Each refused action still reports a trigger, and the draw keeps rolling.
            QVERIFY(f.main->trigger(QLatin1String(action)));
            QVERIFY(f.cycle().state().rolling);
        }
        f.main->hide();
    }

    void aSupplementaryDrawForAFinishedPrize()
    {
        MainFixture f;
        // lt_sort 1 makes A01 the first prize, so the single draw below finishes it.
        f.data->exec(QStringLiteral("update cj_item set lt_sort='1'"));
        showMain(f);
        f.drawOnce(); // A01 finished
        bool seen = false;
        whenOpen<TFjxaddone>(this, [&](TFjxaddone& d) {
            // The combo lists one prize: A01, the only finished one.
            QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("cbcbjx"))->count(), 1);
            // Answering 0127 with Yes starts supplementary draw C01 and sets supplementaryActive.
            f.prompter().expect(QStringLiteral("0127"), Answer::Yes);
            d.btnaddClick();
        }, &seen);
        press(f, QKeySequence(Qt::CTRL | Qt::Key_R));
        QVERIFY(seen);
        QCOMPARE(f.cycle().state().extraIndex, QStringLiteral("C01"));
        QVERIFY(f.cycle().state().supplementaryActive);
        f.main->hide();
    }

    void theLockHoldsUntilThePassword()
    {
        MainFixture f;
        // A lock needs a password: ADMIN has one.
        Accounts::setPassword(*f.data, Accounts::Admin, QStringLiteral("s3cret"));
        showMain(f);
        f.cycle().at_startExecute();
        f.cycle().timelotteryTimer();
        bool seen = false;
        bool stayed = false;
        whenOpen<TFstop>(this, [&](TFstop& lock) {
            // Neither Escape nor close() may dismiss the lock; stayed checks that it is still the
            // active modal widget.
            QTest::keyClick(&lock, Qt::Key_Escape);
            lock.close();
            stayed = lock.isVisible() && QApplication::activeModalWidget() == &lock;
            auto* edit = lock.findChild<QLineEdit*>(QStringLiteral("edtpw"));
            QVERIFY(edit);
            edit->setText(QStringLiteral("s3cret"));
            // The correct password closes the lock, so no modal widget is left afterwards.
            QTest::mouseClick(lock.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
        }, &seen);
        press(f, QKeySequence(Qt::Key_F12));
        QVERIFY(seen);
        QVERIFY(stayed);
        QVERIFY(!QApplication::activeModalWidget());
        // The rolling draw was abandoned, unrecorded.
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        f.main->hide();
    }

    void pauseAndRestartFromTheMenu()
    {
        MainFixture f;
        showMain(f);
        f.drawOnce();
        f.cycle().at_nextExecute();
        f.cycle().at_startExecute();
        // Pausing asks 0110; Yes ends the rolling draw without recording it.
        f.prompter().expect(QStringLiteral("0110"), Answer::Yes);
        press(f, QKeySequence(Qt::Key_F9));
        QVERIFY(!f.cycle().state().rolling);
        // Every input request is answered with its own first argument.
        f.prompter().inputHandler = [](const QVariantList& args) { return std::optional<QString>(args.value(0).toString()); };
        // Restarting asks 0049; Yes removes all records from win_rut.
        f.prompter().expect(QStringLiteral("0049"), Answer::Yes);
        QVERIFY(f.main->trigger(QStringLiteral("at_lty_restart")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        // After the restart A03 is checked again and all three prizes are enabled.
        QAction* first = f.main->prizeMenu()->findChild<QAction*>(QStringLiteral("menu_ltyA03"));
        QVERIFY(first && first->isChecked() && first->isEnabled());
        for (const char* other : {"menu_ltyA01", "menu_ltyA02"}) {
            QAction* button = f.main->prizeMenu()->findChild<QAction*>(QLatin1String(other));
            QVERIFY(button && !button->isChecked() && button->isEnabled());
        }
        f.main->hide();
    }
};

QTEST_MAIN(TestExtraActions)
#include "test_extraactions.moc"
