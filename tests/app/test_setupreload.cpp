/*
 * Drives the setup dialog the main window opens from at_file_setup and checks the board, the
 * timers and the settings file afterwards. openSetup installs the setupShown hook, triggers the
 * action and clears the hook, so each test's steps run while the dialog is up. The tests cover
 * these cases: OK applies speed, masking and words; Cancel changes nothing and writes no file; the
 * background sound is silent while the dialog is up and comes back as it was; nothing opens
 * without the draw right; a first start writes the shipped settings file; a huge hand-edited
 * interval is held.
 */
#include "app/mainfixture.h"
#include "data/inifile.h"
#include "settings/displaysettings.h"
#include "board/effectlabel.h"
#include "setup/setupdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The setup dialog from the main window: what OK changes on the draw screen, and the sound
// switch given back as it was.
class TestSetupReload : public QObject
{
    Q_OBJECT

private:
    // Opens the setup dialog through its action; `drive` runs while it is shown.
    static bool openSetup(MainFixture& f, const std::function<void(TFsetup&)>& drive)
    {
        bool shown = false;
        f.main->setupShown = [&shown, drive](TFsetup& setup) {
            shown = true;
            // The hook does not call drive at once. It queues drive on a zero-delay timer tied to
            // the dialog, so drive runs from the event loop while the dialog is shown. If the
            // dialog is destroyed first, the queued call is dropped.
            QTimer::singleShot(0, &setup, [&setup, drive] { drive(setup); });
        };
        f.main->trigger(QStringLiteral("at_file_setup"));
        // The hook is cleared because it holds a reference to the local shown, which ends with
        // this call.
        f.main->setupShown = nullptr;
        // This is false when the action opened no dialog, as happens without the draw right.
        return shown;
    }

    static QString progressText(MainFixture& f)
    {
        auto* label = f.main->findChild<EffectLabel*>(QStringLiteral("lblltyqinkuan"));
        // The placeholder text lets later contains() checks fail with a readable message instead
        // of reading through a null label.
        return label ? label->text() : QStringLiteral("<no label>");
    }

private slots:
    void changesShowOnTheBoardAfterOk()
    {
        MainFixture f;
        f.load();
        // The starting interval must differ from 35, or the check after OK would prove nothing.
        QVERIFY(f.cycle().timelottery.interval() != 35);
        const bool shown = openSetup(f, [](TFsetup& setup) {
            setup.findChild<QSpinBox*>(QStringLiteral("speed_number"))->setValue(35);
            setup.findChild<QCheckBox*>(QStringLiteral("num_lottery_open"))->setChecked(true);
            setup.findChild<QSpinBox*>(QStringLiteral("num_lottery_start"))->setValue(2);
            setup.findChild<QSpinBox*>(QStringLiteral("num_lottery_sum"))->setValue(2);
            setup.findChild<QLineEdit*>(QStringLiteral("num_replace_value"))->setText(QStringLiteral("#"));
            setup.findChild<QLineEdit*>(QStringLiteral("value_edt_prefix"))->setText(QStringLiteral("總共"));
            setup.btnokClick();
        });
        QVERIFY(shown);
        QCOMPARE(f.cycle().timelottery.interval(), 35);
        // Masking starts at position 2 and covers 2 characters, with # as the replacement, so in
        // 12345 the second and third characters are replaced: 1##45.
        QCOMPARE(f.cycle().MaskResult(QStringLiteral("12345")), QStringLiteral("1##45"));
        QVERIFY2(progressText(f).contains(QStringLiteral("總共")), qPrintable(progressText(f)));
    }

    // A start that finds no cjstp.ini writes the shipped one, completed with every key, and uses
    // it: the board has its words, the winners line runs, the background sound plays, and the
    // first stop stores its winners line with its words.
    void aStartWithoutTheSettingsFileWritesTheShippedOne()
    {
        MainFixture f;
        f.folder.writeFile(QStringLiteral("Sound/music.wav"), "RIFF");
        QVERIFY(!QFileInfo::exists(f.folder.file(QStringLiteral("cjstp.ini"))));
        // No cjstp.ini exists before the first showing; that showing writes it.
        f.main->show(); // the first showing reads the settings and loads the project
        QVERIFY(QFileInfo::exists(f.folder.file(QStringLiteral("cjstp.ini"))));

        const QString lang = f.data->language;
        const IniFile shippedFile(QStringLiteral(BELMOR_ASSETS_DIR "/cjstp.ini"), f.data->codePage());
        // The shipped file in the assets folder is loaded the same way, then compared part by part
        // with what was written.
        const DisplaySettings shipped = DisplaySettings::load(shippedFile, lang);
        const auto written = DisplaySettings::open(*f.data);
        const DisplaySettings used = DisplaySettings::load(*written, lang);
        QVERIFY(used.words == shipped.words);
        QVERIFY(used.speed == shipped.speed);
        QVERIFY(used.sound == shipped.sound);
        QVERIFY(used.area == shipped.area);
        QCOMPARE(used.winbutton, shipped.winbutton);
        // Complete: every key the setup dialog writes is there.
        QTemporaryDir scratch;
        IniFile all(scratch.filePath(QStringLiteral("all.ini")), f.data->codePage());
        // A default DisplaySettings saved into a scratch file yields every section and key the
        // dialog writes, and each one must exist in the written file.
        QVERIFY(DisplaySettings().saveSetupValues(all, lang));
        for (const QString& section : all.sections())
            for (const QString& key : all.keys(section))
                QVERIFY2(written->valueExists(section, key), qPrintable(section + QLatin1Char('/') + key));

        QVERIFY(!shipped.words.value_edt_unit.isEmpty());
        QVERIFY2(progressText(f).contains(shipped.words.value_edt_unit), qPrintable(progressText(f)));
        // The winners-line timer runs exactly when the shipped speed settings turn it on.
        QCOMPARE(f.cycle().timerunwth.isActive(), shipped.speed.speed_win_open);
        // This relies on Sound/music.wav having been written above; hasFile() shows the background
        // sound was started.
        QVERIFY(f.sound->hasFile());
        f.drawOnce();
        const QString line = f.data->scalar(QStringLiteral("select lt_run_result from cj_item where lt_file=?"),
                                            {f.project})
                                 .toString();
        // The trimmed value_edt_gongxi must not be empty, or the contains() check below would pass
        // on nothing.
        QVERIFY(!shipped.words.value_edt_gongxi.trimmed().isEmpty());
        QVERIFY2(line.contains(shipped.words.value_edt_gongxi.trimmed()), qPrintable(line));
        f.main->hide();
    }

    void cancelChangesNothing()
    {
        MainFixture f;
        f.load();
        const int interval = f.cycle().timelottery.interval();
        const QString progress = progressText(f);
        openSetup(f, [interval](TFsetup& setup) {
            // The chosen value always differs from the current interval, so Cancel has a change to
            // discard.
            setup.findChild<QSpinBox*>(QStringLiteral("speed_number"))->setValue(interval == 35 ? 36 : 35);
            setup.findChild<QLineEdit*>(QStringLiteral("value_edt_prefix"))->setText(QStringLiteral("總共"));
            setup.reject();
        });
        QCOMPARE(f.cycle().timelottery.interval(), interval);
        QCOMPARE(progressText(f), progress);
        // Cancel writes no settings file at all.
        QVERIFY(!QFileInfo::exists(f.folder.file(QStringLiteral("cjstp.ini"))));
    }

    // The reload starts the background sound; the switch as it was before decides whether it stays.
    void theSoundSwitchComesBack_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("on, OK") << true << true;
        QTest::newRow("off, OK") << false << true;
        QTest::newRow("on, cancel") << true << false;
        QTest::newRow("off, cancel") << false << false;
    }

    void theSoundSwitchComesBack()
    {
        QFETCH(bool, soundOn);
        QFETCH(bool, confirm);
        MainFixture f;
        f.folder.writeFile(QStringLiteral("Sound/music.wav"), "RIFF");
        f.main->LoadDisplaySettings();
        f.load();
        if (!soundOn)
            f.main->trigger(QStringLiteral("at_soundclose"));
        QCOMPARE(f.sound->hasFile(), soundOn);
        bool silentWhileShown = false;
        openSetup(f, [&f, &silentWhileShown, confirm](TFsetup& setup) {
            // Whatever the row, the sound must be stopped while the dialog is shown.
            silentWhileShown = !f.sound->hasFile();
            confirm ? setup.btnokClick() : setup.reject();
        });
        QVERIFY(silentWhileShown);
        // After OK or Cancel, the cycle's switch, the player and both check actions all match the
        // state from before the dialog opened.
        QCOMPARE(f.cycle().soundOn(), soundOn);
        QCOMPARE(f.sound->hasFile(), soundOn);
        QCOMPARE(f.main->action(QStringLiteral("at_soundopen"))->isChecked(), soundOn);
        QCOMPARE(f.main->action(QStringLiteral("at_soundclose"))->isChecked(), !soundOn);
    }

    void withoutTheDrawRightNothingOpens()
    {
        MainFixture f;
        f.data->drawRight = false;
        f.prompter().expect(QStringLiteral("0148"));
        // Prompt 0148 is expected and no dialog opens, so openSetup returns false and drive never
        // runs.
        QVERIFY(!openSetup(f, [](TFsetup& setup) { setup.reject(); }));
    }

    // A hand-edited interval that would keep the first tick from ever coming is held at a second.
    void aRollingIntervalThatWouldLockTheDrawIsHeld()
    {
        MainFixture f;
        {
            IniFile ini(f.folder.file(QStringLiteral("cjstp.ini")), f.data->codePage());
            // INT_MAX milliseconds is written straight into the file, bypassing the dialog.
            QVERIFY(ini.writeString(QStringLiteral("speed"), QStringLiteral("speed_number"), QStringLiteral("2147483647")));
        }
        f.main->LoadDisplaySettings();
        // After the reload, the rolling timer's interval is held at 1000 ms.
        QCOMPARE(f.cycle().timelottery.interval(), 1000);
    }
};

QTEST_MAIN(TestSetupReload)
#include "test_setupreload.moc"
