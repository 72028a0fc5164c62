/*
 * Checks that DisplaySettings::load holds each hand-edited integer in cjstp.ini to its
 * SettingRanges range, that absent keys keep the readers' defaults, that an unknown code page in
 * cntcj.ini falls back to the language's, and that SettingRange::clamp keeps both ends. Each data
 * row writes one raw key into a new file in its own temporary folder. It then loads the settings
 * for big5 and reads a single field through a getter carried in the row.
 */
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "settings/displaysettings.h"
#include "settings/settingranges.h"

#include <QtTest>

#include <functional>

using Getter = std::function<int(const DisplaySettings&)>;
// Registering the std::function alias lets QTest carry a getter as a data column;
// addColumn<Getter> and QFETCH need the type to be a declared metatype.
Q_DECLARE_METATYPE(Getter)

using S = DisplaySettings;

// Hand-edited numbers in cjstp.ini are held to the ranges the dialogs allow when they are read.
class TestSettingRanges : public QObject
{
    Q_OBJECT

private slots:
    void absurdValuesAreHeld_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<int>("expected");

        // row only wraps newRow, so each call lists the section, the key, the raw text, the getter
        // and the held value in the same order as the columns above.
        const auto row = [](const char* name, const char* section, const char* key, const char* stored, Getter get,
                            int expected) {
            QTest::newRow(name) << QString::fromLatin1(section) << QString::fromLatin1(key)
                                << QString::fromLatin1(stored) << get << expected;
        };
        // rolling reads rollingInterval() rather than the raw speed_number, so these rows check
        // the value the program uses: 100000 and the largest int come out at 1000, -7 and 1 at 10,
        // and 35 stays 35.
        const Getter rolling = [](const S& s) { return s.speed.rollingInterval(); };
        row("rolling at the largest int", "speed", "speed_number", "2147483647", rolling, 1000);
        row("rolling at 100000 ms", "speed", "speed_number", "100000", rolling, 1000);
        row("rolling negative", "speed", "speed_number", "-7", rolling, 10);
        row("rolling that would spin", "speed", "speed_number", "1", rolling, 10);
        row("rolling in range is kept", "speed", "speed_number", "35", rolling, 35);
        // A hex text still parses as a number: 0x7FFFFFFF is held at the high end instead of being
        // ignored as junk.
        row("rolling in hex", "speed", "speed_number", "0x7FFFFFFF", rolling, 1000);
        row("scrolling line too fast", "speed", "speed_win", "1", [](const S& s) { return s.speed.speed_win; }, 100);
        // The expected value is the upper end as autoStopInterval() reports it, written as 1000 *
        // 1000.
        row("auto stop a year away", "speed", "speed_auto", "31536000",
            [](const S& s) { return s.speed.autoStopInterval(); }, 1000 * 1000);
        row("notice crawling", "speed", "speed_notice", "99999999", [](const S& s) { return s.speed.speed_notice; },
            10000);
        row("couplet fade", "speed", "speed_dlfade", "-1", [](const S& s) { return s.speed.speed_dlfade; }, 3);
        row("couplet line", "speed", "speed_dlline", "2000000000", [](const S& s) { return s.speed.speed_dlline; },
            10000);
        row("a stop at once", "sas", "sas_roll", "0", [](const S& s) { return s.sas.sas_roll; }, 200);
        row("winners shown an hour", "sas", "sas_show", "3600000", [](const S& s) { return s.sas.sas_show; }, 10000);
        row("mask start 0", "number", "num_privacy_start", "0", [](const S& s) { return s.number.num_privacy_start; },
            1);
        row("mask count huge", "number", "num_lottery_sum", "1000000",
            [](const S& s) { return s.number.num_lottery_sum; }, 100);
        row("notice mask start huge", "number", "num_result_start", "5000",
            [](const S& s) { return s.number.num_result_start; }, 100);
        row("wide area below", "area", "area_max", "0", [](const S& s) { return s.area.area_max; }, 3);
        row("wide area above", "area", "area_max", "100000", [](const S& s) { return s.area.area_max; }, 180);
        row("title band", "win", "height_note", "5", [](const S& s) { return s.win.height_note; }, 30);
        row("heading row", "win", "height_level", "-50", [](const S& s) { return s.win.height_level; }, 3);
        row("number row", "win", "height_num", "2147483647", [](const S& s) { return s.win.height_num; }, 180);
        row("photo row", "win", "height_img", "999", [](const S& s) { return s.win.height_img; }, 180);
        row("cells per row", "win", "num_qty", "100000", [](const S& s) { return s.win.cellsPerRow(); }, 180);
        row("margin", "win", "win_gauge", "-1", [](const S& s) { return s.win.win_gauge; }, 0);
        row("gap", "win", "win_distance", "0", [](const S& s) { return s.win.win_distance; }, 1);
        // winbutton sits directly on DisplaySettings and is read from the [position] section.
        row("bottom gap", "position", "winbutton", "10000", [](const S& s) { return s.winbutton; }, 300);
        // Font and notice-font sections carry the language suffix, so Font_big5 and win_big5 are
        // the ones read for the "big5" passed to load.
        row("board number font size", "Font_big5", "num_size", "100000", [](const S& s) { return s.fonts.num.size; },
            400);
        row("winners line font style", "Font_big5", "win_style", "255", [](const S& s) { return s.fonts.win.style; },
            15);
        row("notice title font size", "win_big5", "note_size", "0",
            [](const S& s) { return s.noticeFonts.note.size; }, 3);
        row("notice font charset", "win_big5", "num_charset", "70000",
            [](const S& s) { return s.noticeFonts.num.charset; }, 255);
        row("effect blur", "win_eft_num", "Blur", "500", [](const S& s) { return s.noticeEffects.num.blur; }, 100);
    }

    // A new QTemporaryDir per row means no row sees another row's key; the write must succeed
    // before the load is worth checking.
    void absurdValuesAreHeld()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(Getter, get);
        QFETCH(int, expected);
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("cjstp.ini")));
        QVERIFY(ini.writeString(section, key, stored));
        QCOMPARE(get(S::load(ini, QStringLiteral("big5"))), expected);
    }

    // Absent keys keep the readers' own defaults, even where a default lies outside the dialog's range.
    void absentKeysKeepTheirDefaults()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("cjstp.ini")));
        // The temporary folder is empty, so there is no cjstp.ini at all and every key is absent.
        const S s = S::load(ini, QStringLiteral("big5"));
        QCOMPARE(s.speed.speed_number, 20);
        QCOMPARE(s.win.num_qty, 2);
        // read() applies the range only to a stored value: with the key absent, the default 2
        // comes back unchanged.
        QCOMPARE(SettingRanges::num_qty.read(ini, QStringLiteral("win"), 2), 2);
    }

    // cntcj.ini's one number that the program reads at start: a code page it does not know gives
    // the language's own (the login dialog holds [Login] Account to its list).
    void anUnknownCodePageIsTheLanguages()
    {
        // 2147483647 is no code page the program knows, so createData falls back to 950, the value
        // this test expects for Language=big5.
        TestFolder folder(false);
        folder.writeFile(QStringLiteral("cntcj.ini"), "[Setup]\r\nLanguage=big5\r\nCodePage=2147483647\r\n");
        QCOMPARE(folder.createData().codePage(), 950);
    }

    void clamp_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("held");
        // The int extremes check that clamping does not overflow on either side; 10 and 1000 are
        // speed_number's own ends and are kept.
        QTest::newRow("below") << std::numeric_limits<int>::min() << 10;
        QTest::newRow("low end") << 10 << 10;
        QTest::newRow("inside") << 500 << 500;
        QTest::newRow("high end") << 1000 << 1000;
        QTest::newRow("above") << std::numeric_limits<int>::max() << 1000;
    }

    void clamp()
    {
        QFETCH(int, value);
        QFETCH(int, held);
        QCOMPARE(SettingRanges::speed_number.clamp(value), held);
    }
};

QTEST_MAIN(TestSettingRanges)
#include "test_settingranges.moc"
