// The subtitle dialog (loading, the line counter, saving, the question before cancelling), the
// scrolling line on the real board and the menu buttons of the sound and subtitle switches.
#include "app/mainfixture.h"
#include "common/whenshown.h"
#include "subtitle/subtitledialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Drives TFsubtitle directly on a MainFixture's data and prompter, and the subtitle and sound
// actions through the main window.
class TestSubtitleScreen : public QObject
{
    Q_OBJECT

    static void setSubtitles(MainFixture& f, const QStringList& texts, const QList<bool>& ticked)
    {
        // The dialog has three subtitle slots. QList::value returns an empty string or false past
        // the end, so shorter lists blank and untick the remaining slots.
        for (int i = 0; i < 3; ++i)
            f.data->exec(QStringLiteral("update cj_item set lt_subtitle%1=?, lt_subckb%1=? where lt_file=?").arg(i + 1),
                         {texts.value(i), ticked.value(i), f.project});
        // Reloads the project after the direct SQL update, so the dialogs built next start from
        // the new row.
        f.load();
    }
    static QVariant stored(MainFixture& f, const QString& field)
    {
        // The column name is spliced into the SQL and only the project is bound, so callers pass
        // only fixed column names.
        return f.data->scalar(QStringLiteral("select %1 from cj_item where lt_file=?").arg(field), {f.project});
    }
    template <typename T>
    static T* child(QWidget& dialog, const char* name)
    {
        // A missing child aborts the whole test run with qFatal rather than failing one test,
        // since every later call would dereference it.
        T* found = dialog.findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

private slots:
    void showsTheProjectAndCountsTheShownPage()
    {
        MainFixture f;
        // The counter label takes its format from catalogue entry "0350", with %d replaced by the
        // line count.
        f.folder.setCatalogueText(QStringLiteral("0350"), QStringLiteral("行數：%d"));
        // Stored CR LF breaks are expected back as plain LF in the memos.
        setSubtitles(f, {QStringLiteral("one\r\ntwo"), QString(), QStringLiteral("a\r\nb\r\nc\r\n")},
                     {true, false, true});
        TFsubtitle dialog(*f.data, f.prompter());
        auto* pages = child<QTabWidget>(dialog, "cpctitle");
        auto* count = child<QLabel>(dialog, "lblcount");
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(child<QPlainTextEdit>(dialog, "mm1")->toPlainText(), QStringLiteral("one\ntwo"));
        QCOMPARE(child<QPlainTextEdit>(dialog, "mm3")->toPlainText(), QStringLiteral("a\nb\nc\n"));
        QVERIFY(child<QCheckBox>(dialog, "ckbs1")->isChecked());
        QVERIFY(!child<QCheckBox>(dialog, "ckbs2")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "ckbs3")->isChecked());
        // "one\ntwo" counts 2 lines.
        QCOMPARE(count->text(), QStringLiteral("行數：2"));

        pages->setCurrentIndex(2);
        // "a\nb\nc\n" counts 3: the empty line after the final break is not counted until
        // something is typed on it.
        QCOMPARE(count->text(), QStringLiteral("行數：3"));
        auto* mm3 = child<QPlainTextEdit>(dialog, "mm3");
        mm3->moveCursor(QTextCursor::End);
        // The counter follows edits as they are made, so typing "d" there raises it to 4.
        mm3->insertPlainText(QStringLiteral("d")); // on the empty line after the last break
        QCOMPARE(count->text(), QStringLiteral("行數：4"));
        // A memo on another page does not move the counter.
        child<QPlainTextEdit>(dialog, "mm1")->setPlainText(QStringLiteral("x\ny\nz\nw\nv"));
        QCOMPARE(count->text(), QStringLiteral("行數：4"));
        pages->setCurrentIndex(1);
        // The counter shows only the current page, and an empty memo counts 0.
        QCOMPARE(count->text(), QStringLiteral("行數：0"));
    }

    void saveWritesTheProjectRow()
    {
        MainFixture f;
        setSubtitles(f, {QStringLiteral("old")}, {true, true, true});
        TFsubtitle dialog(*f.data, f.prompter());
        child<QPlainTextEdit>(dialog, "mm1")->setPlainText(QStringLiteral("Welcome\nto the party"));
        child<QPlainTextEdit>(dialog, "mm2")->setPlainText(QStringLiteral("Second"));
        child<QCheckBox>(dialog, "ckbs2")->setChecked(false);
        child<QPushButton>(dialog, "btnok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // LF in the memo is written back as CR LF.
        QCOMPARE(stored(f, QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("Welcome\r\nto the party"));
        QCOMPARE(stored(f, QStringLiteral("lt_subtitle2")).toString(), QStringLiteral("Second"));
        QVERIFY(stored(f, QStringLiteral("lt_subckb1")).toBool());
        QVERIFY(!stored(f, QStringLiteral("lt_subckb2")).toBool());
        QVERIFY(stored(f, QStringLiteral("lt_subckb3")).toBool());
        // The save leaves nothing pending in the cached cj_item query.
        QVERIFY(!f.data->qy_cj_item->hasPendingChanges());
    }

    // Whatever a subtitle holds is stored as typed (line breaks as CR LF) and shown again
    // unchanged; the texts live in the database, which holds any character.
    void hostileSubtitlesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quotes") << "O'Brien \"x\"" << "O'Brien \"x\"";
        QTest::newRow("SQL") << "');drop table cj_item;--" << "');drop table cj_item;--";
        QTest::newRow("wildcards and backslashes") << "100% a_b C:\\x\\" << "100% a_b C:\\x\\";
        // The tab is kept; each LF becomes CR LF.
        QTest::newRow("tab and line breaks") << "a\tb\nc\n" << "a\tb\r\nc\r\n";
        QTest::newRow("outside the code page") << "😀 𠀋 \u00e9" << "😀 𠀋 \u00e9";
        // 1024 × 1024 characters, checked for a round trip without truncation.
        QTest::newRow("1 MB") << QString(1024 * 1024, QLatin1Char('w')) << QString(1024 * 1024, QLatin1Char('w'));
    }
    void hostileSubtitlesAreStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        MainFixture f;
        setSubtitles(f, {QStringLiteral("old")}, {true, true, true});
        {
            TFsubtitle dialog(*f.data, f.prompter());
            child<QPlainTextEdit>(dialog, "mm2")->setPlainText(typed);
            child<QPushButton>(dialog, "btnok")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(stored(f, QStringLiteral("lt_subtitle2")).toString(), expected);
        // Slot 1 was not edited and keeps its old text.
        QCOMPARE(stored(f, QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("old"));
        TFsubtitle again(*f.data, f.prompter());
        // The reopened dialog shows the typed form, so CR LF turns back into LF on loading.
        QCOMPARE(child<QPlainTextEdit>(again, "mm2")->toPlainText(), typed);
    }

    void aFailedSaveKeepsTheDialogAndTheStoredRow()
    {
        MainFixture f;
        setSubtitles(f, {QStringLiteral("old")}, {true, true, true});
        TFsubtitle dialog(*f.data, f.prompter());
        dialog.show();
        child<QPlainTextEdit>(dialog, "mm1")->setPlainText(QStringLiteral("new"));
        // A temporary trigger aborts every update of cj_item, so the save fails inside the
        // database.
        f.data->exec(QStringLiteral("create temp trigger injected_failure before update on cj_item "
                                    "begin select raise(abort, 'injected failure'); end"));
        // The prompter is told to expect an error message containing the trigger's text.
        f.prompter().expectError(QStringLiteral("injected failure"));
        child<QPushButton>(dialog, "btnok")->click();
        // After the failure the dialog stays open, the database and the cached query both keep
        // "old", and no change is left pending.
        QVERIFY(dialog.isVisible());
        QCOMPARE(stored(f, QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("old"));
        QCOMPARE(f.data->qy_cj_item->asString(QStringLiteral("lt_subtitle1")), QStringLiteral("old"));
        QVERIFY(!f.data->qy_cj_item->hasPendingChanges());

        // Once the trigger is gone, the same OK click with the unchanged edit saves and closes the
        // dialog.
        f.data->exec(QStringLiteral("drop trigger injected_failure"));
        child<QPushButton>(dialog, "btnok")->click();
        QCOMPARE(stored(f, QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("new"));
        QVERIFY(!dialog.isVisible());
    }

    void cancelAsksFirst()
    {
        MainFixture f;
        setSubtitles(f, {QStringLiteral("old")}, {true, true, true});
        TFsubtitle dialog(*f.data, f.prompter());
        dialog.show();
        child<QPlainTextEdit>(dialog, "mm1")->setPlainText(QStringLiteral("new"));
        // Cancelling with an edit asks "0150"; answering No keeps the dialog open with the edit.
        f.prompter().expect(QStringLiteral("0150"), Prompter::Answer::No);
        child<QPushButton>(dialog, "btnno")->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(f.prompter().last()->caption, QStringLiteral("011"));
        // Yes closes the dialog as Rejected and stores nothing.
        f.prompter().expect(QStringLiteral("0150"), Prompter::Answer::Yes);
        child<QPushButton>(dialog, "btnno")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(stored(f, QStringLiteral("lt_subtitle1")).toString(), QStringLiteral("old"));
        QCOMPARE(f.data->qy_cj_item->asString(QStringLiteral("lt_subtitle1")), QStringLiteral("old"));
    }

    void needsTheDrawRight()
    {
        MainFixture f;
        f.data->drawRight = false;
        // Without the draw right, the action shows message "0148" with caption "010" instead of
        // the dialog.
        f.prompter().expect(QStringLiteral("0148"));
        f.main->action(QStringLiteral("at_file_subtitle"))->trigger();
        QCOMPARE(f.prompter().last()->caption, QStringLiteral("010"));
    }

    // Through the main window: saved subtitles reach the line at once while it shows them.
    void savedSubtitlesScrollAtOnce()
    {
        MainFixture f;
        setSubtitles(f, {QStringLiteral("old")}, {true, false, false});
        QAction* subtitles = f.main->action(QStringLiteral("at_subtitleopen"));
        subtitles->trigger();
        QVERIFY(subtitles->isChecked());
        // Only ticked slots go on the line, each one prefixed with a space.
        QCOMPARE(f.panel().winnersLine(), QStringLiteral(" old"));

        // Memo 3 is filled and its box ticked while slot 2 stays unticked, so the line should hold
        // slots 1 and 3 only.
        whenShown<TFsubtitle>([](TFsubtitle* dialog) {
            dialog->memo(1)->setPlainText(QStringLiteral("Happy\nNew Year"));
            dialog->findChild<QCheckBox*>(QStringLiteral("ckbs3"))->setChecked(true);
            dialog->memo(3)->setPlainText(QStringLiteral("Cheers"));
            dialog->findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        });
        f.main->action(QStringLiteral("at_file_subtitle"))->trigger();
        // Line breaks inside a subtitle become spaces: "Happy\nNew Year" and "Cheers" give " Happy
        // New Year Cheers".
        QCOMPARE(f.panel().winnersLine(), QStringLiteral(" Happy New Year Cheers"));

        // Loading the project puts the winners back and lets the button up.
        f.load();
        // The load releases the subtitle button but keeps the saved text in the cycle.
        QVERIFY(!subtitles->isChecked());
        QCOMPARE(f.cycle().subtitleText(), QStringLiteral(" Happy New Year Cheers"));
    }

    // The menu buttons of the two switches: exactly one sound button down, whichever is
    // clicked, also a click on the one already down; the subtitle button follows the line.
    void switchButtonsFollowTheEngine()
    {
        MainFixture f;
        f.load();
        QAction* open = f.main->action(QStringLiteral("at_soundopen"));
        QAction* close = f.main->action(QStringLiteral("at_soundclose"));
        QAction* subtitles = f.main->action(QStringLiteral("at_subtitleopen"));
        const auto soundButtons = [&] { return QPair<bool, bool>(open->isChecked(), close->isChecked()); };
        QCOMPARE(soundButtons(), qMakePair(true, false));
        open->trigger();
        // Clicking the button already down leaves the pair unchanged; the same is checked for the
        // close button below.
        QCOMPARE(soundButtons(), qMakePair(true, false));
        close->trigger();
        QCOMPARE(soundButtons(), qMakePair(false, true));
        QVERIFY(!f.cycle().soundOn());
        close->trigger();
        QCOMPARE(soundButtons(), qMakePair(false, true));
        // Reading the settings again switches the sound on.
        f.main->LoadDisplaySettings();
        QCOMPARE(soundButtons(), qMakePair(true, false));
        QVERIFY(f.cycle().soundOn());

        subtitles->trigger();
        QVERIFY(subtitles->isChecked());
        QVERIFY(f.cycle().subtitlesShown());
        // Subtitles that are on stay on when the settings are read again.
        f.main->LoadDisplaySettings();
        // Reading the settings again keeps the line's label visible.
        QVERIFY(f.panel().isPartVisible(QStringLiteral("lblwinhint")));
        subtitles->trigger();
        QVERIFY(!subtitles->isChecked());
        QVERIFY(!f.cycle().subtitlesShown());
    }

    // The line sits above the bottom gap, starts at 20, moves ten pixels a tick and comes back
    // in at the window's right edge once wholly gone at the left.
    void theLineScrollsAcrossTheBottom()
    {
        MainFixture f;
        // The ini sets the bottom gap to 8, which the y check below relies on.
        f.folder.writeFile(QStringLiteral("cjstp.ini"), "[speed]\r\nspeed_win_open=1\r\n[position]\r\nwinbutton=8\r\n");
        // A fixed width gives the re-entry point its value: with this size, the line comes back in
        // at f.main->width().
        f.main->resize(800, 600);
        f.main->LoadDisplaySettings();
        setSubtitles(f, {QStringLiteral("Scrolling")}, {true, false, false});
        f.main->action(QStringLiteral("at_subtitleopen"))->trigger();
        auto* line = f.main->findChild<QLabel*>(QStringLiteral("lblwinhint"));
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral(" Scrolling"));
        QCOMPARE(line->x(), 20);
        QCOMPARE(line->y(), f.main->panmain()->height() - line->height() - 8);
        f.cycle().timerunwthTimer();
        QCOMPARE(line->x(), 10);
        int ticks = 1;
        // Ticks until x reaches -width + 10, the last position still partly in view, and stops
        // after 10000 ticks if the line never moves.
        while (line->x() > -line->width() + 10 && ticks < 10000) {
            f.cycle().timerunwthTimer();
            ++ticks;
        }
        // For a label 100 wide, x runs 20, 10, …, -90 and stops there. The next tick moves it to
        // -100, which counts as wholly gone, so the line re-enters at the window's right edge and
        // then moves on by 10.
        QVERIFY(line->x() > -line->width());
        f.cycle().timerunwthTimer();
        QCOMPARE(line->x(), f.main->width());
        f.cycle().timerunwthTimer();
        QCOMPARE(line->x(), f.main->width() - 10);
    }
};

QTEST_MAIN(TestSubtitleScreen)
#include "test_subtitlescreen.moc"
