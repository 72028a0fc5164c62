// The scrolling line between winners and subtitles, and the sound switch with the notice's
// sounds, on the engine and a fake board.
#include "engine/enginefixture.h"
#include "engine/subtitletext.h"

#include <QtTest>

namespace {

// Sound settings with a [sound] section naming the background, roll, notice and win files; tests
// that check sounds write this as cjstp.ini and read the settings before loading.
const QByteArray kSounds = "[sound]\r\nsound_bg=Sound\\bg.mp3\r\nsound_pdr=Sound\\roll.mp3\r\n"
                           "sound_nt=Sound\\note.mp3\r\nsound_win=Sound\\win.wav\r\n";

// The file name of the sound playing now; empty when stopped.
QString playing(const RecordingSound& sound)
{
    // Returns empty when the fake player holds no file; otherwise the last recorded call is taken
    // as the file now playing.
    if (!sound.hasFile())
        return {};
    const QString last = sound.calls.last();
    // Keeps only the part after the last '/', so a recorded "dir/Sound/bg.mp3" compares as
    // "bg.mp3"; with no '/' lastIndexOf gives -1 and the whole string is kept.
    return last.mid(last.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// Each slot builds its own EngineFixture, so no state carries from one test or data row to the
// next.
class TestSubtitles : public QObject
{
    Q_OBJECT

    static void setSubtitles(EngineFixture& f, const QStringList& texts, const QList<bool>& ticked)
    {
        // All three subtitle slots are always written; QList::value gives an empty text and false
        // for indexes not passed, so slots a test leaves out are cleared and unticked on the
        // fixture's project row.
        for (int i = 0; i < 3; ++i)
            f.data->exec(QStringLiteral("update cj_item set lt_subtitle%1=?, lt_subckb%1=? where lt_file=?").arg(i + 1),
                         {texts.value(i), ticked.value(i), f.project});
    }

private slots:
    void subtitleText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QString>("line");
        // Each ticked slot adds a leading space and then its lines joined by single spaces;
        // unticked slots add nothing.
        const QStringList abc{QStringLiteral("A\r\nB"), QStringLiteral("skipped"), QStringLiteral("C")};
        QTest::newRow("first and third, the first of two lines")
            << abc << QList<bool>{true, false, true} << QStringLiteral(" A B C");
        // With nothing ticked the line is a null QString, not a lone space.
        QTest::newRow("none ticked") << abc << QList<bool>{false, false, false} << QString();
        QTest::newRow("all, an empty one keeps its space")
            << QStringList{QStringLiteral("A"), QString(), QStringLiteral("C")} << QList<bool>{true, true, true}
            << QStringLiteral(" A  C");
        QTest::newRow("a closing line break and a blank line")
            << QStringList{QStringLiteral("A\r\n\r\nB\r\n")} << QList<bool>{true, false, false}
            << QStringLiteral(" A  B ");
        QTest::newRow("lone LF and lone CR break lines too")
            << QStringList{QStringLiteral("A\nB\rC")} << QList<bool>{true, false, false} << QStringLiteral(" A B C");
    }
    void subtitleText()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, ticked);
        QFETCH(QString, line);
        EngineFixture f;
        setSubtitles(f, texts, ticked);
        f.load();
        // The text is read after load, so it reflects the rows written by setSubtitles before
        // loading.
        QCOMPARE(f.cycle().subtitleText(), line);
    }

    void memoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("one") << QStringLiteral("A") << 1;
        QTest::newRow("two stored") << QStringLiteral("A\r\nB") << 2;
        // A closing break ends the last line without starting a new one, unlike the joined
        // subtitle line, which keeps a trailing space for it.
        QTest::newRow("a closing break adds none") << QStringLiteral("A\nB\n") << 2;
        QTest::newRow("a blank line counts") << QStringLiteral("A\n\nB") << 3;
        // A lone break counts as one (empty) line, while a fully empty text counts as none.
        QTest::newRow("only a break") << QStringLiteral("\n") << 1;
    }
    void memoLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QCOMPARE(SubtitleText::lineCount(text), lines);
        // Converting to the stored form and reading it back must give the same lines as reading
        // the text as it is.
        QCOMPARE(SubtitleText::fromStored(SubtitleText::toStored(text)), SubtitleText::fromStored(text));
    }

    // Subtitles show and move whatever the settings say; switching them off gives the line back
    // to the winners, shown only as the settings want.
    void theSwitchBetweenWinnersAndSubtitles_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("winnersShown");
        QTest::newRow("winners line off") << QByteArray("[speed]\r\nspeed_win_open=0\r\n") << false;
        QTest::newRow("winners line on") << QByteArray("[speed]\r\nspeed_win_open=1\r\n") << true;
        // The scene's bu_hide entry overrides speed_win_open, so the winners line stays hidden
        // even though it is switched on.
        QTest::newRow("on but hidden by the scene")
            << QByteArray("[speed]\r\nspeed_win_open=1\r\n[bu_hide]\r\nlblwinhint=1\r\n") << false;
    }
    void theSwitchBetweenWinnersAndSubtitles()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, winnersShown);
        EngineFixture f;
        f.folder.writeFile(QStringLiteral("cjstp.ini"), ini);
        f.readSettings();
        setSubtitles(f, {QStringLiteral("Welcome")}, {true, false, false});
        f.load();
        // The winners of one draw, joined by spaces, must appear somewhere on the board line
        // before subtitles are switched on.
        const QString winners = f.drawOnce().join(QLatin1Char(' '));
        QVERIFY(!winners.isEmpty());
        const QString winnersLine = f.board.line;
        QVERIFY(winnersLine.contains(winners));

        // Restarts are counted relative to here because loading and drawing may already have
        // restarted the line.
        const int restarts = f.board.lineRestarts;
        QSignalSpy switched(f.engine.get(), &DrawCycle::switchesChanged);
        f.cycle().at_subtitleopenExecute();
        QVERIFY(f.cycle().subtitlesShown());
        QCOMPARE(f.board.line, QStringLiteral(" Welcome"));
        QVERIFY(f.board.lineShown);
        // The scrolling timer runs with subtitles whatever the ini says about the winners line.
        QVERIFY(f.cycle().timerunwth.isActive());
        QCOMPARE(f.board.lineRestarts, restarts + 1);
        // Exactly one switchesChanged per press, so buttons can mirror the new state.
        QCOMPARE(switched.count(), 1);

        // A stop leaves the subtitles on the line.
        f.cycle().at_sasExecute();
        // The draw still happens; it updates lt_run_result but not the line shown.
        f.drawOnce();
        QCOMPARE(f.board.line, QStringLiteral(" Welcome"));

        f.cycle().at_subtitleopenExecute();
        QVERIFY(!f.cycle().subtitlesShown());
        // Switching back shows the item's stored run result rather than the line saved before, so
        // results of draws made behind the subtitles appear.
        QCOMPARE(f.board.line, f.data->qy_cj_item->asString(QStringLiteral("lt_run_result")));
        QVERIFY(f.board.line != winnersLine); // the stop made behind the subtitles
        QCOMPARE(f.board.lineShown, winnersShown);
        // With subtitles off, both visibility and the timer follow the settings of the current
        // data row.
        QCOMPARE(f.cycle().timerunwth.isActive(), winnersShown);
        // Each switch restarts the line once, so two presses give two restarts.
        QCOMPARE(f.board.lineRestarts, restarts + 2);
    }

    void emptySubtitlesStillShowAndRun()
    {
        EngineFixture f;
        setSubtitles(f, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {false, false, false});
        f.load();
        // With nothing ticked the winners line is hidden after load in this default fixture.
        QVERIFY(!f.board.lineShown);
        f.cycle().at_subtitleopenExecute();
        // An empty subtitle text is still shown and still scrolls: one timer tick gives one line
        // step.
        QCOMPARE(f.board.line, QString());
        QVERIFY(f.board.lineShown);
        QVERIFY(f.cycle().timerunwth.isActive());
        f.cycle().timerunwthTimer();
        QCOMPARE(f.board.lineSteps, 1);
    }

    void loadingAProjectSwitchesSubtitlesOff()
    {
        EngineFixture f;
        setSubtitles(f, {QStringLiteral("A")}, {true, false, false});
        f.load();
        f.cycle().at_subtitleopenExecute();
        QVERIFY(f.cycle().subtitlesShown());
        setSubtitles(f, {QStringLiteral("Other")}, {true, false, false});
        QSignalSpy switched(f.engine.get(), &DrawCycle::switchesChanged);
        // Reloading with subtitles on must turn them off; switchesChanged may fire more than once
        // during load, hence at least one.
        f.load();
        QVERIFY(!f.cycle().subtitlesShown());
        QVERIFY(switched.count() >= 1);
        // The subtitle text is rebuilt from the newly loaded row even though subtitles are off.
        QCOMPARE(f.cycle().subtitleText(), QStringLiteral(" Other"));
        QCOMPARE(f.board.line, f.data->qy_cj_item->asString(QStringLiteral("lt_run_result")));
    }

    // Saved subtitles reach the line at once while it shows subtitles, and only then.
    void savedSubtitlesReachTheLine()
    {
        EngineFixture f;
        setSubtitles(f, {QStringLiteral("Old")}, {true, false, false});
        f.load();
        f.cycle().at_subtitleopenExecute();
        f.data->qy_cj_item->setValue(QStringLiteral("lt_subtitle1"), QStringLiteral("New"));
        f.data->qy_cj_item->post();
        // subtitlesSaved is called after post, so the cycle reads the already saved value.
        f.cycle().subtitlesSaved();
        QCOMPARE(f.board.line, QStringLiteral(" New"));
        f.cycle().at_subtitleopenExecute();
        const QString winners = f.board.line;
        f.data->qy_cj_item->setValue(QStringLiteral("lt_subtitle1"), QStringLiteral("Newer"));
        f.data->qy_cj_item->post();
        f.cycle().subtitlesSaved();
        // With subtitles off a save leaves the board line alone, but the text used the next time
        // they are switched on is refreshed.
        QCOMPARE(f.board.line, winners);
        QCOMPARE(f.cycle().subtitleText(), QStringLiteral(" Newer"));
    }

    // While the scene designer is open the sound and subtitle switches do nothing.
    void switchesRestWhileTheDesignerIsOpen()
    {
        EngineFixture f;
        f.folder.writeFile(QStringLiteral("cjstp.ini"), kSounds);
        f.readSettings();
        f.load();
        // designerOpen is a replaceable callback; returning true makes both switch handlers ignore
        // their press.
        f.cycle().designerOpen = [] { return true; };
        const QStringList calls = f.sound.calls;
        const QString line = f.board.line;
        QSignalSpy switched(f.engine.get(), &DrawCycle::switchesChanged);
        f.cycle().at_soundcloseExecute();
        f.cycle().at_subtitleopenExecute();
        QVERIFY(f.cycle().soundOn());
        QVERIFY(!f.cycle().subtitlesShown());
        QCOMPARE(f.sound.calls, calls);
        QCOMPARE(f.board.line, line);
        // The buttons are told to show the unchanged state again.
        QCOMPARE(switched.count(), 2);
        f.cycle().designerOpen = [] { return false; };
        f.cycle().at_soundcloseExecute();
        QVERIFY(!f.cycle().soundOn());
        f.cycle().designerOpen = [] { return true; };
        // The designer blocks switching on as well as off, so the sound stays off and nothing
        // plays.
        f.cycle().at_soundopenExecute();
        QVERIFY(!f.cycle().soundOn());
        QCOMPARE(playing(f.sound), QString());
    }

    // Which sound plays after each moment: the draw, the notice and the switch.
    void soundMoments()
    {
        EngineFixture f;
        f.folder.writeFile(QStringLiteral("cjstp.ini"), kSounds);
        f.readSettings();
        bool noticeOpen = false;
        // noticeIsOpen is read by the cycle when choosing a sound, so the test flips this flag
        // before each call.
        f.cycle().noticeIsOpen = [&noticeOpen] { return noticeOpen; };
        f.load();
        // Loading with sound on starts the background.
        QCOMPARE(playing(f.sound), QStringLiteral("bg.mp3"));

        // The notice replaces whatever plays and gives back the background, not the roll.
        f.cycle().at_startExecute();
        QCOMPARE(playing(f.sound), QStringLiteral("roll.mp3"));
        noticeOpen = true;
        f.cycle().noticeSound(true);
        QCOMPARE(playing(f.sound), QStringLiteral("note.mp3"));
        noticeOpen = false;
        f.cycle().noticeSound(false);
        // Closing the notice returns to the background even though the draw started the roll.
        QCOMPARE(playing(f.sound), QStringLiteral("bg.mp3"));

        // Switching on while rolling plays the roll; with the notice open the notice sound.
        f.cycle().at_soundcloseExecute();
        QCOMPARE(playing(f.sound), QString());
        f.cycle().at_soundopenExecute();
        // Switching the sound on chooses by current state: rolling gives the roll sound.
        QCOMPARE(playing(f.sound), QStringLiteral("roll.mp3"));
        noticeOpen = true;
        f.cycle().at_soundopenExecute();
        // An open notice takes precedence over rolling when the switch is pressed.
        QCOMPARE(playing(f.sound), QStringLiteral("note.mp3"));
        noticeOpen = false;
        f.cycle().CancelRolling();
        // After CancelRolling no file is playing.
        QCOMPARE(playing(f.sound), QString());
        f.cycle().at_soundopenExecute();
        // Not rolling and no notice, so switching on plays the background.
        QCOMPARE(playing(f.sound), QStringLiteral("bg.mp3"));

        // With the sound off the notice stays silent.
        f.cycle().at_soundcloseExecute();
        f.cycle().noticeSound(true);
        f.cycle().noticeSound(false);
        // noticeSound plays nothing, open or close, while the sound switch is off.
        QCOMPARE(playing(f.sound), QString());
    }

    // What a dialog that silenced everything uses to put the switch back as it was.
    void restoringTheSwitch_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("was on") << true;
        QTest::newRow("was off") << false;
    }
    void restoringTheSwitch()
    {
        QFETCH(bool, on);
        EngineFixture f;
        f.folder.writeFile(QStringLiteral("cjstp.ini"), kSounds);
        f.readSettings();
        f.load();
        if (!on)
            f.cycle().at_soundcloseExecute();
        const bool before = f.cycle().soundOn();
        // Silences the sound the way such a dialog does; the arguments are passed as the engine
        // expects.
        f.cycle().SwitchSound('0', false);
        f.cycle().setSoundOn(true); // what reading the settings again does
        // restoreSoundSwitch must return to the state saved before the silencing, not keep the
        // value just set, and play the background only when that state was on.
        f.cycle().restoreSoundSwitch(before);
        QCOMPARE(f.cycle().soundOn(), on);
        QCOMPARE(playing(f.sound), on ? QStringLiteral("bg.mp3") : QString());
    }
};

// QTEST_MAIN supplies main, which runs every private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSubtitles)
#include "test_subtitles.moc"
