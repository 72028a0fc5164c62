/*
 * Each data row runs a space-separated list of steps against a fresh MainFixture. The fixture gets
 * a [sound] section in cjstp.ini and a Sound/bg.mp3 file, then its settings are read and the
 * project is loaded. step() turns each word into one main-window action, first checking the state
 * the draw must be in. Some actions open dialogs, and a DialogCloser scoped to that branch rejects
 * them. After the steps, the test compares the base name of the file the recording player reports
 * as playing ("-" for none), and checks whether any recorded call ended in /Sound/win.wav.
 */
#include "app/mainwindow.h"
#include "mainfixture.h"
#include "notice/noticeactions.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

// What the sound player is left doing after each moment of the evening: the draw, the windows
// and boxes that interrupt it, the notice, the setup dialog and the sound switch, driven through
// the main window's actions against the recording player.

namespace {

// Closes every dialog that shows while it lives, as an operator pressing Esc.
class DialogCloser final : public QObject
{
public:
    // The timer keeps firing inside the nested event loop of a modal dialog, so an action that
    // blocks on a dialog returns once that dialog is rejected.
    DialogCloser()
    {
        // Each tick rejects only visible QDialog top-levels; hidden dialogs and other windows are
        // left alone.
        connect(&m_timer, &QTimer::timeout, this, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    d->reject();
        });
        m_timer.start(20);
    }

private:
    // Held by value, so the 20 ms polling stops when the closer goes out of scope at the end of
    // its step branch.
    QTimer m_timer;
};

} // namespace

class TestSoundTable : public QObject
{
    Q_OBJECT

private:
    // One step of the evening, by name.
    static void step(MainFixture& f, const QString& name)
    {
        // A failing QVERIFY here returns only from the lambda, not from step(), so the caller
        // checks QTest::currentTestFailed() after each step.
        const auto trigger = [&](const char* action) { QVERIFY(f.main->trigger(QLatin1String(action))); };
        if (name == QLatin1String("start")) {
            // A start is only valid from Ready; the same action then serves as stop and next, told
            // apart by the state checks in those branches.
            QCOMPARE(f.cycle().state().button, RunState::Ready);
            trigger("at_sas");
            f.cycle().timelotteryTimer(); // the winners are fixed: the draw may stop
        } else if (name == QLatin1String("stop")) {
            QVERIFY(f.cycle().state().rolling);
            trigger("at_sas");
        } else if (name == QLatin1String("next")) { // the button's "繼續"
            QCOMPARE(f.cycle().state().button, RunState::Stopped);
            trigger("at_sas");
        } else if (name == QLatin1String("on")) {
            trigger("at_soundopen");
        } else if (name == QLatin1String("off")) {
            trigger("at_soundclose");
        } else if (name == QLatin1String("pause")) {
            // The prompter is primed to answer question "0110" with Yes; the "pause-no" branch
            // answers No, which the table expects to leave the roll playing.
            f.prompter().expect(QStringLiteral("0110"), Prompter::Answer::Yes);
            trigger("at_run_stop");
        } else if (name == QLatin1String("pause-no")) {
            f.prompter().expect(QStringLiteral("0110"), Prompter::Answer::No);
            trigger("at_run_stop");
        } else if (name == QLatin1String("winners")) { // Ctrl+L, closed again
            DialogCloser closer;
            trigger("at_md_win");
        } else if (name == QLatin1String("help")) { // F1, closed again
            DialogCloser closer;
            trigger("at_help_use");
        } else if (name == QLatin1String("setup")) { // the setup dialog, cancelled
            DialogCloser closer;
            trigger("at_file_setup");
        } else if (name == QLatin1String("notice")) {
            // The notice's filter choice is answered with a default-constructed Choice, so opening
            // proceeds without input.
            f.main->notice().chooseFilter = [] { return std::optional(TFnoticefilter::Choice{}); };
            trigger("at_noticeopen");
            QVERIFY(f.main->notice().isOpen());
        } else if (name == QLatin1String("notice-close")) {
            trigger("at_noticeclose");
            QVERIFY(!f.main->notice().isOpen());
        } else if (name == QLatin1String("load")) {
            f.load();
        } else {
            // An unknown word fails the row, so a typo in the table cannot pass silently.
            QFAIL(qPrintable(QStringLiteral("no step ") + name));
        }
    }

private slots:
    void thePlayerFollowsTheTable_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("playing"); // the looping sound left playing; "-" for silence
        QTest::addColumn<bool>("fanfare");    // the winners' wave played on the way

        // An empty step list splits to nothing, so only the load in the test body acts and the
        // background music is expected.
        QTest::newRow("a project opens") << "" << "bg" << false;
        QTest::newRow("a draw rolls") << "start" << "roll" << false;
        QTest::newRow("a stop") << "start stop" << "-" << true;
        QTest::newRow("the next draw brings the music back") << "start stop next" << "bg" << true;
        QTest::newRow("two draws") << "start stop next start stop next start" << "roll" << true;
        // The winner list and the help leave a roll rolling, with its sound.
        QTest::newRow("Ctrl+L during a roll") << "start winners" << "roll" << false;
        QTest::newRow("a stop after Ctrl+L") << "start winners stop" << "-" << true;
        QTest::newRow("a roll after Ctrl+L and its stop") << "start winners stop next start" << "roll" << true;
        QTest::newRow("F1 during a roll, then its stop") << "start help stop" << "-" << true;
        QTest::newRow("a pause") << "start pause" << "-" << false;
        QTest::newRow("a refused pause") << "start pause-no" << "roll" << false;
        QTest::newRow("a stop after a pause") << "start pause start stop" << "-" << true;
        QTest::newRow("sound off") << "off" << "-" << false;
        QTest::newRow("sound off, a roll") << "off start" << "-" << false;
        QTest::newRow("sound on during a roll") << "off start on" << "roll" << false;
        // With the sound off, even a full stop plays no winners' wave.
        QTest::newRow("sound off, a whole draw") << "off start stop next" << "-" << false;
        QTest::newRow("sound on after a stop") << "off start stop on" << "bg" << false;
        QTest::newRow("a project opens with the sound off") << "off load" << "bg" << false;
        QTest::newRow("the notice") << "notice" << "nt" << false;
        QTest::newRow("the notice closes") << "notice notice-close" << "bg" << false;
        QTest::newRow("the notice during a roll") << "start notice" << "nt" << false;
        QTest::newRow("the notice with the sound off") << "off notice" << "-" << false;
        QTest::newRow("the notice closes with the sound off") << "off notice notice-close" << "-" << false;
        QTest::newRow("the setup dialog cancelled") << "setup" << "bg" << false;
        QTest::newRow("the setup dialog with the sound off") << "off setup" << "-" << false;
        // Unlike Ctrl+L and F1, the cancelled setup dialog during a roll leaves the background
        // music rather than the roll sound.
        QTest::newRow("the setup dialog during a roll") << "start setup" << "bg" << false;
    }
    void thePlayerFollowsTheTable()
    {
        QFETCH(QString, steps);
        QFETCH(QString, playing);
        QFETCH(bool, fanfare);
        MainFixture f;
        // Backslash paths, as the ini stores them; the fanfare check further down still matches a
        // forward-slash path.
        f.folder.writeFile(QStringLiteral("cjstp.ini"), "[sound]\r\nsound_bg=Sound\\bg.mp3\r\nsound_pdr=Sound\\roll.mp3\r\n"
                                                        "sound_nt=Sound\\nt.mp3\r\nsound_win=Sound\\win.wav\r\n");
        f.folder.writeFile(QStringLiteral("Sound/bg.mp3"), "ID3");
        // Settings are read before the load, so the sound section is in effect when the project
        // opens.
        f.main->LoadDisplaySettings();
        f.load();
        for (const QString& name : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            step(f, name);
            if (QTest::currentTestFailed())
                return;
        }
        const QString file = f.sound->playing();
        // For example, ".../Sound/bg.mp3" gives "bg", and an empty path gives "-".
        QCOMPARE(file.isEmpty() ? QStringLiteral("-") : QFileInfo(file).completeBaseName(), playing);
        bool played = false;
        // Any one call ending in /Sound/win.wav counts, however many others follow it.
        for (const QString& call : std::as_const(f.sound->calls))
            played = played || call.endsWith(QLatin1String("/Sound/win.wav"));
        QCOMPARE(played, fanfare);
    }
};

QTEST_MAIN(TestSoundTable)
#include "test_soundtable.moc"
