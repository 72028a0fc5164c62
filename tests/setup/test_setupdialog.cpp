/*
 * Drives TFsetup, the setup dialog, over a TestFolder that holds cjstp.ini and the program's data.
 * A scripted prompter answers the file, font, colour and message prompts, and a RecordingSound
 * logs what would be played. Before each test, init builds a new folder and TFdata with drawRight
 * switched on; open() builds a dialog and keeps a raw pointer to the sound it hands over. Tests
 * set controls through their object names, confirm with btnokClick, then read the file back
 * through DisplaySettings::load or by raw key order. That makes the object names and the write
 * order part of what is tested.
 */
#include "common/recordingsound.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "settings/displaysettings.h"
#include "settings/settingranges.h"
#include "settings/wincolor.h"
#include "setup/colourlist.h"
#include "setup/setupdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The setup dialog over cjstp.ini: what it shows for absent keys, what it writes and in which
// order, the sound rows, the notice fonts and effects.
class TestSetupDialog : public QObject
{
    Q_OBJECT

private:
    // The folder owns the data, so m_data is valid only while m_folder lives; cleanup drops both
    // after each test.
    std::unique_ptr<TestFolder> m_folder;
    TFdata* m_data = nullptr;
    // The dialog owns the sound after open(), so m_sound is valid only while the last opened
    // dialog lives.
    RecordingSound* m_sound = nullptr;

    std::unique_ptr<TFsetup> open()
    {
        auto sound = std::make_unique<RecordingSound>();
        m_sound = sound.get();
        return std::make_unique<TFsetup>(*m_data, m_folder->prompter(), std::move(sound));
    }
    QString iniPath() const { return m_folder->file(QStringLiteral("cjstp.ini")); }
    // Every call opens a new IniFile in the data's code page, so each read sees what the dialog
    // last wrote.
    std::unique_ptr<IniFile> ini() const { return std::make_unique<IniFile>(iniPath(), m_data->codePage()); }
    QString lang() const { return m_data->language; }
    // A missing control gives null plus a warning that names it, so a renamed object name shows up
    // in the log.
    template <typename T> static T* child(QWidget* w, const char* name)
    {
        T* found = w->findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }
    // The Sound folder with a few files of each kind, a folder that looks like a sound and a text.
    void makeSoundFolder()
    {
        // A directory named folder.wav, notes.txt and the upper-case chime.WAV check that only
        // files with sound extensions are listed, whatever the case of the extension.
        QDir(m_folder->path()).mkpath(QStringLiteral("Sound/folder.wav"));
        for (const char* name : {"roll.wav", "music.mp3", "chime.WAV", "notes.txt"})
            m_folder->writeFile(QStringLiteral("Sound/") + QLatin1String(name), "x");
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>(false);
        m_data = &m_folder->createData();
        // drawRight is set so the dialog may open; withoutTheDrawRightTheDialogStaysClosed
        // switches it off again.
        m_data->drawRight = true;
    }
    void cleanup()
    {
        m_folder.reset();
        m_data = nullptr;
    }

    // Confirming without a change leaves what the program uses as it was: with no file, with
    // the shipped file and with a file holding only some keys.
    void okWithoutChangesKeepsWhatTheProgramUses_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        // BELMOR_ASSETS_DIR is a build-time define giving the folder of the shipped cjstp.ini.
        QFile shipped(QStringLiteral(BELMOR_ASSETS_DIR "/cjstp.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("the shipped file") << shipped.readAll();
        QTest::newRow("some keys") << QByteArray("[speed]\r\nspeed_number=35\r\n[win]\r\nbg_trant=0\r\n"
                                                 "bg_level=255\r\nheight_num=40\r\nnum_qty=5\r\n");
    }
    void okWithoutChangesKeepsWhatTheProgramUses()
    {
        QFETCH(QByteArray, file);
        // In the "no file" row the folder keeps no cjstp.ini, so the dialog starts from absent
        // keys.
        if (!file.isEmpty())
            m_folder->writeFile(QStringLiteral("cjstp.ini"), file);
        const DisplaySettings before = DisplaySettings::load(*ini(), lang());
        auto setup = open();
        setup->btnokClick();
        QCOMPARE(setup->result(), int(QDialog::Accepted));
        DisplaySettings after = DisplaySettings::load(*ini(), lang());
        // The mask texts are made from the mask character and the counts whenever the dialog
        // saves; they change what is shown only while a mask is switched on.
        after.number.num_replace_str1 = before.number.num_replace_str1;
        after.number.num_replace_str2 = before.number.num_replace_str2;
        after.number.num_replace_str3 = before.number.num_replace_str3;
        // Comparing group by group before the whole record shows which group differs when the test
        // fails.
        QVERIFY(after.words == before.words);
        QVERIFY(after.speed == before.speed);
        QVERIFY(after.number == before.number);
        QVERIFY(after.area == before.area);
        QVERIFY(after.sound == before.sound);
        QVERIFY(after.noticeFonts == before.noticeFonts);
        QVERIFY(after.noticeEffects == before.noticeEffects);
        QVERIFY(after.win == before.win);
        QVERIFY(after == before);
    }

    // Keys the file lacks show what the program uses without them: a notice readable on a
    // projector (transparent rows of a readable height, large type) and a rolling tick that
    // does not spin.
    void absentKeysShowTheProgramsDefaults_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("value");
        // The expected values come from a default-constructed DisplaySettings, so the rows follow
        // the defaults rather than fixed numbers.
        const DisplaySettings d;
        QTest::newRow("speed_number") << "speed_number" << d.speed.speed_number;
        QTest::newRow("height_level") << "win_height_level" << d.win.height_level;
        QTest::newRow("height_num") << "win_height_num" << d.win.height_num;
        QTest::newRow("num_qty") << "win_num_qty" << d.win.num_qty;
        QTest::newRow("level size") << "win_lvl_size" << d.noticeFonts.level.size;
        QTest::newRow("number size") << "win_num_size" << d.noticeFonts.num.size;
        QTest::newRow("gauge") << "win_gauge" << d.win.win_gauge;
        QTest::newRow("distance") << "win_distance" << d.win.win_distance;
    }
    void absentKeysShowTheProgramsDefaults()
    {
        QFETCH(QString, control);
        QFETCH(int, value);
        // The file exists and holds one unrelated key, so the controls below read keys that are
        // absent from a real file.
        m_folder->writeFile(QStringLiteral("cjstp.ini"), "[speed]\r\nspeed_win=300\r\n");
        auto setup = open();
        QCOMPARE(setup->findChild<QSpinBox*>(control)->value(), value);
        QVERIFY(setup->findChild<QCheckBox*>(QStringLiteral("win_bg_trant"))->isChecked());
    }

    // The program's defaults make a notice readable on a projector and a tick that does not spin.
    void theDefaultsSuitAProjector()
    {
        const DisplaySettings d;
        QVERIFY(d.speed.speed_number >= 10);
        QVERIFY(d.win.height_level >= 40 && d.win.height_num >= 40);
        QVERIFY(d.noticeFonts.level.size >= 20 && d.noticeFonts.num.size >= 20);
        QVERIFY(d.win.bg_trant);
    }

    // Every key, section by section, in the order the dialog writes them.
    void okWritesEveryKeyInOrder()
    {
        // The dialog is a temporary here; OK writes the file before the dialog is destroyed.
        open()->btnokClick();
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList written;
        QString section;
        // A bracketed line starts a section and a line with '=' gives one key; Latin-1 is enough
        // because only the names are compared.
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromLatin1(raw.trimmed());
            if (line.startsWith(QLatin1Char('[')))
                section = line.mid(1, line.size() - 2);
            else if (line.contains(QLatin1Char('=')))
                written << section + QLatin1Char('/') + line.section(QLatin1Char('='), 0, 0);
        }
        const QString l = lang();
        QStringList expected;
        const auto keys = [&expected](const QString& s, std::initializer_list<const char*> names) {
            for (const char* n : names)
                expected << s + QLatin1Char('/') + QLatin1String(n);
        };
        keys(QStringLiteral("speed"), {"speed_number", "speed_win_open", "speed_win", "speed_auto_open", "speed_auto",
                                       "speed_notice", "speed_dlfade", "speed_dlline"});
        keys(QStringLiteral("sas"), {"sas_space", "sas_pagedown", "sas_enter", "sas_roll", "sas_show"});
        keys(QStringLiteral("number"),
             {"num_replace_value", "num_replace_str1", "num_replace_str2", "num_replace_str3", "num_privacy_open",
              "num_privacy_start", "num_privacy_sum", "num_lottery_open", "num_lottery_start", "num_lottery_sum",
              "num_result_open", "num_result_start", "num_result_sum"});
        keys(QStringLiteral("area"),
             {"area_max", "area_jpn", "area_jpi", "area_jb", "area_picnum", "area_picwin", "area_lvmode", "area_fit",
              "area_card", "area_reveal"});
        keys(QStringLiteral("sound"), {"sound_pdr", "sound_win", "sound_bg", "sound_nt"});
        // The value_ and win_ sections take the current language as suffix.
        keys(QStringLiteral("value_") + l,
             {"value_edt_prefix", "value_edt_unit", "value_edt_ok", "value_edt_remain", "value_edt_gongxi",
              "value_edt_jiangpin", "value_edt_notelty", "value_edt_notewin", "value_edt_jianbin"});
        keys(QStringLiteral("win_") + l,
             {"note_title", "note_name", "note_charset", "note_style", "note_color", "note_size", "level_name",
              "level_charset", "level_style", "level_color", "level_size", "num_name", "num_charset", "num_style",
              "num_color", "num_size"});
        // The three effect sections each hold every TextEffect key, in field order.
        for (const char* s : {"win_eft_note", "win_eft_level", "win_eft_num"})
            for (int i = 0; i < TextEffect::FieldCount; ++i)
                expected << QLatin1String(s) + QLatin1Char('/') + TextEffect::iniKey(TextEffect::field(i));
        keys(QStringLiteral("win"),
             {"lvl_lv", "lvl_jp", "lvl_qty", "num_qty", "num_prefix", "bg_level", "bg_nums", "bg_numd", "bg_trant",
              "height_note", "height_level", "height_num", "height_img", "time", "win_gauge", "win_distance",
              "notemode"});
        // The whole list is compared, so an extra, missing or moved key fails.
        QCOMPARE(written, expected);
    }

    void cancelWritesNothing()
    {
        auto setup = open();
        child<QSpinBox>(setup.get(), "speed_number")->setValue(500);
        // Clicking btnsave leaves the dialog Rejected and writes no file, even with a changed spin
        // box.
        child<QPushButton>(setup.get(), "btnsave")->click();
        QCOMPARE(setup->result(), int(QDialog::Rejected));
        QVERIFY(!QFileInfo::exists(iniPath()));
    }

    // The file's values reach the controls, and OK writes what the controls show.
    void changedValuesAreWritten()
    {
        // The values are written through IniFile before the dialog opens, so the dialog must read
        // them from the file.
        auto w = ini();
        w->writeInteger(QStringLiteral("speed"), QStringLiteral("speed_number"), 40);
        w->writeString(QStringLiteral("number"), QStringLiteral("num_replace_value"), QStringLiteral("#"));
        w->writeString(QStringLiteral("win"), QStringLiteral("notemode"), QStringLiteral("3"));
        w->writeString(QStringLiteral("win"), QStringLiteral("time"), QStringLiteral("2"));
        w->writeString(QStringLiteral("area"), QStringLiteral("area_lvmode"), QStringLiteral("[%D]"));
        auto setup = open();
        QCOMPARE(child<QSpinBox>(setup.get(), "speed_number")->value(), 40);
        // notemode 3 shows as combo index 2, and time 2 checks win_time2.
        QCOMPARE(child<QComboBox>(setup.get(), "win_mode")->currentIndex(), 2);
        QVERIFY(child<QRadioButton>(setup.get(), "win_time2")->isChecked());

        child<QSpinBox>(setup.get(), "num_privacy_sum")->setValue(4);
        child<QCheckBox>(setup.get(), "num_privacy_open")->setChecked(true);
        child<QLineEdit>(setup.get(), "value_edt_unit")->setText(QStringLiteral("位"));
        child<QComboBox>(setup.get(), "win_num_prefix")->setCurrentIndex(2);
        child<QRadioButton>(setup.get(), "win_time1")->setChecked(true);
        setup->btnokClick();

        const DisplaySettings s = DisplaySettings::load(*ini(), lang());
        QCOMPARE(s.speed.speed_number, 40);
        // num_replace_str1 is the mask character repeated num_privacy_sum times: "#" four times.
        QCOMPARE(s.number.num_replace_str1, QStringLiteral("####"));
        QVERIFY(s.number.num_privacy_open);
        QCOMPARE(s.words.value_edt_unit, QStringLiteral("位"));
        QCOMPARE(s.win.num_prefix, DisplaySettings::OrderPrefix::WithinPrize);
        QCOMPARE(s.win.notemode, DisplaySettings::NoticeTrigger::EveryStop);
        // win_time1 is stored as ScrollMode::Loop; notemode 3 was never touched and is still read
        // back as EveryStop.
        QCOMPARE(s.win.time, DisplaySettings::ScrollMode::Loop);
        // A suffix typed into the file by hand is not lost by confirming.
        QCOMPARE(s.area.area_lvmode, QStringLiteral("[%D]"));
    }

    // Each mask row shows what it does to a number of the project (a made-up one without any),
    // following the boxes as they change.
    void maskPreviewFollowsTheBoxes_data()
    {
        QTest::addColumn<QString>("number"); // the project's first number; empty: none
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("sum");
        QTest::addColumn<QString>("shown");
        // E0012345 with start 3 and count 2 masks the 3rd and 4th characters: E0, then ##, then
        // 2345. 0123 with start 3 and count 4 gives 01 and then ####, so a mask running past the
        // end lengthens the text; with no participants the made-up A0123456, start 2, count 3
        // gives A###3456.
        QTest::newRow("project number") << "E0012345" << 3 << 2 << "E0012345 → E0##2345";
        QTest::newRow("short number") << "0123" << 3 << 4 << "0123 → 01####";
        QTest::newRow("no participants") << "" << 2 << 3 << "A0123456 → A###3456";
    }
    void maskPreviewFollowsTheBoxes()
    {
        QFETCH(QString, number);
        QFETCH(int, start);
        QFETCH(int, sum);
        QFETCH(QString, shown);
        // The catalogue text 0464 is set to a known template, so the preview's exact text can be
        // compared.
        m_folder->setCatalogueText(QStringLiteral("0464"), QStringLiteral("%s → %s"));
        if (m_data->currentProject.isEmpty())
            m_data->currentProject = QStringLiteral("2026001");
        // Deleting every person of the project leaves the inserted number as the project's first,
        // or no number at all.
        m_data->exec(QStringLiteral("delete from cj_person where pn_file=?"), {m_data->currentProject});
        if (!number.isEmpty())
            m_data->exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_lock) values(?,'01',?,'')"),
                         {m_data->currentProject, number});
        auto setup = open();
        child<QLineEdit>(setup.get(), "num_replace_value")->setText(QStringLiteral("#"));
        for (const char* row : {"num_privacy", "num_lottery", "num_result"}) {
            const QByteArray name(row);
            child<QCheckBox>(setup.get(), (name + "_open").constData())->setChecked(true);
            child<QSpinBox>(setup.get(), (name + "_start").constData())->setValue(start);
            child<QSpinBox>(setup.get(), (name + "_sum").constData())->setValue(sum);
            auto* preview = child<QLabel>(setup.get(), ("lbl" + name + "_preview").constData());
            QVERIFY(preview);
            QCOMPARE(preview->text(), shown);
            // Switching the mask off shows the number unchanged on both sides of the arrow.
            child<QCheckBox>(setup.get(), (name + "_open").constData())->setChecked(false);
            QCOMPARE(preview->text(), (number.isEmpty() ? QStringLiteral("A0123456") : number) + QStringLiteral(" → ")
                                          + (number.isEmpty() ? QStringLiteral("A0123456") : number));
        }
    }

    // The spin boxes take their limits and first values from the one table the readers use.
    void spinBoxesFollowTheRangeTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        namespace R = SettingRanges;
        // Each spin box's object name is paired with its range table entry; the three notice font
        // size boxes share noticeFontSize.
        const std::pair<const char*, SettingRange> rows[] = {
            {"speed_number", R::speed_number},         {"speed_win", R::speed_win},
            {"speed_auto", R::speed_auto},             {"speed_notice", R::speed_notice},
            {"speed_dlfade", R::speed_dlfade},         {"speed_dlline", R::speed_dlline},
            {"sas_roll", R::sas_roll},                 {"sas_show", R::sas_show},
            {"num_privacy_start", R::num_privacy_start}, {"num_privacy_sum", R::num_privacy_sum},
            {"num_lottery_start", R::num_lottery_start}, {"num_lottery_sum", R::num_lottery_sum},
            {"num_result_start", R::num_result_start}, {"num_result_sum", R::num_result_sum},
            {"area_max", R::area_max},                 {"win_height_note", R::height_note},
            {"win_height_level", R::height_level},     {"win_height_num", R::height_num},
            {"win_height_img", R::height_img},         {"win_num_qty", R::num_qty},
            {"win_gauge", R::win_gauge},               {"win_distance", R::win_distance},
            {"win_note_size", R::noticeFontSize},      {"win_lvl_size", R::noticeFontSize},
            {"win_num_size", R::noticeFontSize},
        };
        for (const auto& [name, range] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << range.low << range.high;
    }

    void spinBoxesFollowTheRangeTable()
    {
        QFETCH(QString, name);
        QFETCH(int, low);
        QFETCH(int, high);
        auto setup = open();
        auto* box = setup->findChild<QSpinBox*>(name);
        QVERIFY(box);
        QCOMPARE(box->minimum(), low);
        QCOMPARE(box->maximum(), high);
    }

    void soundListsNameTheSoundFolder()
    {
        makeSoundFolder();
        // The stored path uses lower-case "sound\" and ROLL.wav, yet still selects "roll", so
        // matching ignores the case of both the folder and the file name.
        ini()->writeString(QStringLiteral("sound"), QStringLiteral("sound_pdr"), QStringLiteral("sound\\ROLL.wav"));
        ini()->writeString(QStringLiteral("sound"), QStringLiteral("sound_bg"), QStringLiteral("/elsewhere/tune.mp3"));
        auto setup = open();
        setup->FillSoundLists();
        const auto items = [&](TFsetup::SoundRow row) {
            QStringList out;
            for (int i = 0; i < setup->soundList(row)->count(); ++i)
                out << setup->soundList(row)->itemText(i);
            return out;
        };
        // Each list starts with an empty item and then holds base names in alphabetical order; the
        // loop rows list .wav and .mp3 files, while the winning row lists only .wav files.
        const QStringList loops = {QString(), QStringLiteral("chime"), QStringLiteral("music"), QStringLiteral("roll")};
        QCOMPARE(items(TFsetup::RollingSound), loops);
        QCOMPARE(items(TFsetup::BackgroundSound), loops);
        QCOMPARE(items(TFsetup::WinningSound), (QStringList{QString(), QStringLiteral("chime"), QStringLiteral("roll")}));
        QCOMPARE(setup->soundList(TFsetup::RollingSound)->currentText(), QStringLiteral("roll"));
        // A file elsewhere selects nothing; its path stays as it was.
        QCOMPARE(setup->soundList(TFsetup::BackgroundSound)->currentIndex(), -1);
        QCOMPARE(setup->soundPath(TFsetup::BackgroundSound)->text(), QStringLiteral("/elsewhere/tune.mp3"));
    }

    void aSoundWithoutItsFolderListsOnlyTheEmptyItem()
    {
        auto setup = open();
        setup->FillSoundLists();
        // With no Sound folder the list holds only the empty item, not nothing at all.
        QCOMPARE(setup->soundList(TFsetup::NoticeSound)->count(), 1);
        QCOMPARE(setup->soundList(TFsetup::NoticeSound)->itemText(0), QString());
    }

    // What a sound row stores: a listed name as Sound\<file>, a picked file inside the program
    // folder relative to it, one outside with its full path, the empty item an empty path.
    void soundPathsAreStored_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("item");   // list item to choose, or empty
        QTest::addColumn<QString>("picked"); // file picked with "other", relative to the folder or absolute
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("listed loop") << int(TFsetup::RollingSound) << QStringLiteral("music") << QString()
                                     << QStringLiteral("sound_pdr") << QStringLiteral("Sound\\music.mp3");
        QTest::newRow("listed wave") << int(TFsetup::WinningSound) << QStringLiteral("roll") << QString()
                                     << QStringLiteral("sound_win") << QStringLiteral("Sound\\roll.wav");
        QTest::newRow("empty item") << int(TFsetup::BackgroundSound) << QStringLiteral("<empty>") << QString()
                                    << QStringLiteral("sound_bg") << QString();
        QTest::newRow("picked inside") << int(TFsetup::NoticeSound) << QString() << QStringLiteral("Sound/music.mp3")
                                       << QStringLiteral("sound_nt") << QStringLiteral("Sound\\music.mp3");
        QTest::newRow("picked outside") << int(TFsetup::NoticeSound) << QString() << QStringLiteral("<outside>")
                                        << QStringLiteral("sound_nt") << QStringLiteral("<outside>");
    }

    void soundPathsAreStored()
    {
        QFETCH(int, row);
        QFETCH(QString, item);
        QFETCH(QString, picked);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        makeSoundFolder();
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("fanfare.mp3"));
        // <outside> stands for a real file in another temporary folder; its path is only known at
        // run time.
        stored.replace(QStringLiteral("<outside>"), outside);
        auto setup = open();
        setup->FillSoundLists();
        const auto r = static_cast<TFsetup::SoundRow>(row);
        if (!item.isEmpty()) {
            QComboBox* list = setup->soundList(r);
            // The "<empty>" row picks index 0, the empty item, which findText could not tell
            // apart.
            const int index = item == QLatin1String("<empty>") ? 0 : list->findText(item);
            QVERIFY(index >= 0);
            list->setCurrentIndex(index);
            setup->soundListChanged(r);
        } else {
            // The prompter answers the next path prompt; soundSelectClick is the button that asks
            // for another file.
            m_folder->prompter().answerPath(picked == QLatin1String("<outside>") ? outside : m_folder->file(picked));
            setup->soundSelectClick(r);
        }
        setup->btnokClick();
        // The "<absent>" default tells a missing key apart from an empty stored path.
        QCOMPARE(ini()->readString(QStringLiteral("sound"), key, QStringLiteral("<absent>")), stored);
    }

    void cancellingThePickKeepsThePath()
    {
        auto setup = open();
        const QString before = setup->soundPath(TFsetup::RollingSound)->text();
        QVERIFY(!before.isEmpty()); // the shipped sound
        // An empty answer is a cancelled pick.
        m_folder->prompter().answerPath(QString());
        setup->soundSelectClick(TFsetup::RollingSound);
        QCOMPARE(setup->soundPath(TFsetup::RollingSound)->text(), before);
    }

    // A looping sound plays until stopped; the winning sound plays once; closing stops the test.
    void testingSounds()
    {
        makeSoundFolder();
        auto setup = open();
        setup->FillSoundLists();
        QComboBox* bg = setup->soundList(TFsetup::BackgroundSound);
        bg->setCurrentIndex(bg->findText(QStringLiteral("music")));
        setup->soundListChanged(TFsetup::BackgroundSound);
        setup->soundTestClick(TFsetup::BackgroundSound);
        // RecordingSound logs "loop:", "once:" or "stop" entries, and the listed name is resolved
        // to the full path of the file in the folder.
        QCOMPARE(m_sound->calls.last(), QStringLiteral("loop:") + m_folder->file(QStringLiteral("Sound/music.mp3")));
        QVERIFY(m_sound->hasFile());
        setup->soundStopClick();
        QVERIFY(!m_sound->hasFile());

        QComboBox* win = setup->soundList(TFsetup::WinningSound);
        win->setCurrentIndex(win->findText(QStringLiteral("chime")));
        setup->soundListChanged(TFsetup::WinningSound);
        setup->soundTestClick(TFsetup::WinningSound);
        QCOMPARE(m_sound->calls.last(), QStringLiteral("once:") + m_folder->file(QStringLiteral("Sound/chime.WAV")));

        setup->soundTestClick(TFsetup::RollingSound);
        QVERIFY(m_sound->hasFile());
        // Rejecting the dialog stops a playing test sound; the last call logged is "stop".
        setup->reject();
        QVERIFY(!m_sound->hasFile());
        QCOMPARE(m_sound->calls.last(), QStringLiteral("stop"));
    }

    // Font, size, colour and effect of each notice font reach their keys.
    void noticeFontsAndEffects()
    {
        auto setup = open();
        QFont chosen(QStringLiteral("Noto Serif CJK TC"));
        chosen.setPointSize(24);
        chosen.setBold(true);
        chosen.setItalic(true);
        m_folder->prompter().answerFont(chosen);
        setup->fontClick(TFsetup::LevelFont);
        QCOMPARE(child<QSpinBox>(setup.get(), "win_lvl_size")->value(), 24);

        child<QSpinBox>(setup.get(), "win_num_size")->setValue(30);
        auto* colour = child<ColourList>(setup.get(), "win_num_color");
        m_folder->prompter().answerColour(QColor(0x12, 0x34, 0x56));
        // The last item of a ColourList asks for a colour through the prompter when activated;
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand.
        colour->setCurrentIndex(colour->count() - 1);
        emit colour->activated(colour->count() - 1);
        QCOMPARE(colour->colour(), WinColor::fromRgb(0x12, 0x34, 0x56));

        int asked = 0;
        // chooseEffect replaces the effect dialog: a returned effect is taken, and an empty
        // optional counts as cancelled.
        setup->chooseEffect = [&asked](const TextEffect& effect, const FontSetting&) -> std::optional<TextEffect> {
            ++asked;
            TextEffect e = effect;
            e.alpha = 40;
            e.shadow.enabled = true;
            return e;
        };
        // The title font's effect is stored as noticeEffects.note.
        setup->effectClick(TFsetup::TitleFont);
        setup->chooseEffect = [](const TextEffect&, const FontSetting&) { return std::optional<TextEffect>(); };
        // The cancelled choice leaves the number font's effect at its default, which the final
        // check relies on.
        setup->effectClick(TFsetup::NumberFont); // cancelled: unchanged
        QCOMPARE(asked, 1);
        setup->btnokClick();

        const DisplaySettings s = DisplaySettings::load(*ini(), lang());
        QCOMPARE(s.noticeFonts.level.name, QStringLiteral("Noto Serif CJK TC"));
        QCOMPARE(s.noticeFonts.level.size, 24);
        // Bold and italic from the chosen font are stored together as combined style flags.
        QCOMPARE(s.noticeFonts.level.style, FontSetting::Bold | FontSetting::Italic);
        QCOMPARE(s.noticeFonts.num.size, 30);
        QCOMPARE(s.noticeFonts.num.color, WinColor::fromRgb(0x12, 0x34, 0x56));
        QCOMPARE(s.noticeEffects.note.alpha, 40);
        QVERIFY(s.noticeEffects.note.shadow.enabled);
        QCOMPARE(s.noticeEffects.num, TextEffect());
    }

    void withoutTheDrawRightTheDialogStaysClosed()
    {
        m_data->drawRight = false;
        // With drawRight off, mayOpen refuses and shows the expected message instead of opening
        // the dialog.
        m_folder->prompter().expect(QStringLiteral("0148"));
        QVERIFY(!TFsetup::mayOpen(*m_data, m_folder->prompter()));
        QCOMPARE(m_folder->prompter().last()->caption, QStringLiteral("010"));
    }

    // Typed texts are stored as typed, whatever their characters, and read back the same after a
    // change of language. Quotes, percent signs, backslashes and line breaks are stored as one
    // line of their own.
    void typedTextsOutsideTheCodePage_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Big5 word") << "value_edt_unit" << "位" << "位";
        QTest::newRow("quotes, percent, backslash") << "value_edt_prefix" << "'%s\\\"_" << "'%s\\\"_";
        QTest::newRow("line break") << "value_edt_gongxi" << "a\nb" << "a b";
        QTest::newRow("emoji") << "value_edt_unit" << "位😀" << "位😀";
        QTest::newRow("rare character") << "value_edt_ok" << "好𠮷" << "好𠮷";
        QTest::newRow("beyond Big5 and GBK") << "value_edt_ok" << "凃堃喆煊峯黄温陈" << "凃堃喆煊峯黄温陈";
        QTest::newRow("combining accent") << "value_edt_prefix" << "Jose\u0301" << "Jose\u0301";
        QTest::newRow("notice title") << "win_note_title" << "中獎😀𠮷凃" << "中獎😀𠮷凃";
        QTest::newRow("chosen sound file") << "sound_edt_win" << "sound\\叮😀.wav" << "sound\\叮😀.wav";
    }
    void typedTextsOutsideTheCodePage()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A literal backslash followed by n in a row becomes a real line break before it is typed.
        typed.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        auto setup = open();
        QLineEdit* edit = child<QLineEdit>(setup.get(), field.toLatin1().constData());
        QVERIFY(edit);
        edit->setText(typed);
        setup->btnokClick();
        QCOMPARE(setup->result(), int(QDialog::Accepted));
        // valueOf maps a control's object name to the field it loads into; any other name falls to
        // value_edt_ok.
        const auto valueOf = [&field](const DisplaySettings& s) {
            return field == QLatin1String("value_edt_unit")     ? s.words.value_edt_unit
                   : field == QLatin1String("value_edt_prefix") ? s.words.value_edt_prefix
                   : field == QLatin1String("value_edt_gongxi") ? s.words.value_edt_gongxi
                   : field == QLatin1String("win_note_title")   ? s.noticeFonts.note_title
                   : field == QLatin1String("sound_edt_win")    ? s.sound.sound_win
                                                                : s.words.value_edt_ok;
        };
        QCOMPARE(valueOf(DisplaySettings::load(*ini(), lang())), stored);
        // The file is UTF-8: read in the other language's code page, the text is the same.
        const IniFile other(iniPath(), m_data->codePage() == CodePage::Big5 ? CodePage::Gbk : CodePage::Big5);
        QCOMPARE(valueOf(DisplaySettings::load(other, lang())), stored);
    }

    void aFileThatCannotBeWrittenKeepsTheDialogOpen()
    {
        // A folder where the settings file should be: the write fails.
        QDir(m_folder->path()).mkdir(QStringLiteral("cjstp.ini"));
        m_folder->setCatalogueText(QStringLiteral("0347"), QStringLiteral("顯示設定無法寫入：%s"));
        auto setup = open();
        // The prompter expects an error message containing the file name, filled into catalogue
        // text 0347.
        m_folder->prompter().expectError(QStringLiteral("cjstp.ini"));
        setup->btnokClick();
        // result() stays 0 because btnokClick did not accept the dialog after the failed write.
        QCOMPARE(setup->result(), 0);
    }
};

QTEST_MAIN(TestSetupDialog)
#include "test_setupdialog.moc"
