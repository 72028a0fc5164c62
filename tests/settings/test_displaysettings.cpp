/*
 * Tests how DisplaySettings reads and writes cjstp.ini through IniFile. It covers the default of
 * each key when the file is absent, how numbers, flags, first-character choices and length-limited
 * texts are parsed, and how out-of-range timer and size values are held to usable bounds. It also
 * checks per-language sections with their fallback, and that the writers' output loads back equal.
 * init() deletes the file and opens a fresh IniFile on the same path before each test, so writes
 * build up within one test but never carry into the next. Table-driven tests carry a Getter lambda
 * in a column so one test body can check any field. defaultRows builds the shared table of
 * section, key, getter and default value.
 */
#include "common/testfolder.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "settings/displaysettings.h"
#include "settings/wincolor.h"

#include <QtTest>

#include <functional>
#include <limits>

using Getter = std::function<QVariant(const DisplaySettings&)>;
// Registers the std::function type with Qt's meta-type system, which a QTest data column and
// QFETCH require.
Q_DECLARE_METATYPE(Getter)

using S = DisplaySettings;

// cjstp.ini: defaults, value kinds, language sections and the writers.
class TestDisplaySettings : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole test object. Every test uses the same cjstp.ini path inside it.
    QTemporaryDir m_dir;
    // Recreated by init(), so an IniFile never carries state from an earlier test.
    std::unique_ptr<IniFile> m_ini;

    QString path() const { return m_dir.filePath(QStringLiteral("cjstp.ini")); }
    // Writes bytes straight to disk, bypassing IniFile, so malformed content can be produced. A
    // failing QVERIFY inside this helper returns only from the helper, though the failure is still
    // recorded.
    void writeRaw(const QByteArray& content)
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // Goes through IniFile's writer, the same path the program uses, so values read back as the
    // program would store them.
    void write(const QString& section, const QString& key, const QString& value)
    {
        QVERIFY(m_ini->writeString(section, key, value));
    }

    // The defaults of the run-time readers, for every key, as the file format defines them.
    // Numeric keys are also read from values that are not whole numbers.
    static void defaultRows(bool numericOnly)
    {
        // When numericOnly is set, only rows flagged numeric are added: integer and flag keys,
        // whose junk values must read as the default. Each row is named by its key alone.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<QVariant>("expected");

        // The last parameter marks whether junk values in this key must fall back to the default.
        // Text keys and keys read by their first character are passed false.
        const auto row = [numericOnly](const char* section, const char* key, Getter get, QVariant expected,
                                       bool numeric) {
            if (numeric || !numericOnly)
                QTest::newRow(key) << QString::fromLatin1(section) << QString::fromLatin1(key) << get << expected;
        };
        const QString def = QStringLiteral("default");
        const QString star = QStringLiteral("*");
        row(
            "desgin", "bg", [](const S& s) { return s.desgin.bg; }, def, false);
        row(
            "desgin", "skip", [](const S& s) { return s.desgin.skip; }, def, false);
        row(
            "value_big5", "value_edt_prefix", [](const S& s) { return s.words.value_edt_prefix; }, QString(), false);
        row(
            "value_big5", "value_edt_unit", [](const S& s) { return s.words.value_edt_unit; }, QString(), false);
        row(
            "value_big5", "value_edt_ok", [](const S& s) { return s.words.value_edt_ok; }, QString(), false);
        row(
            "value_big5", "value_edt_remain", [](const S& s) { return s.words.value_edt_remain; }, QString(), false);
        row(
            "value_big5", "value_edt_gongxi", [](const S& s) { return s.words.value_edt_gongxi; }, QString(), false);
        row(
            "value_big5", "value_edt_jiangpin", [](const S& s) { return s.words.value_edt_jiangpin; }, QString(),
            false);
        row(
            "value_big5", "value_edt_notelty", [](const S& s) { return s.words.value_edt_notelty; }, QString(), false);
        row(
            "value_big5", "value_edt_notewin", [](const S& s) { return s.words.value_edt_notewin; }, QString(), false);
        row(
            "value_big5", "value_edt_jianbin", [](const S& s) { return s.words.value_edt_jianbin; }, QString(), false);
        row(
            "speed", "speed_number", [](const S& s) { return s.speed.speed_number; }, 20, true);
        row(
            "speed", "speed_win_open", [](const S& s) { return s.speed.speed_win_open; }, false, true);
        row(
            "speed", "speed_win", [](const S& s) { return s.speed.speed_win; }, 200, true);
        row(
            "speed", "speed_auto_open", [](const S& s) { return s.speed.speed_auto_open; }, false, true);
        // Checked through autoStopInterval(), not the raw field, so the default is the interval in
        // use: 3000.
        row(
            "speed", "speed_auto", [](const S& s) { return s.speed.autoStopInterval(); }, 3000, true);
        row(
            "speed", "speed_notice", [](const S& s) { return s.speed.speed_notice; }, 200, true);
        row(
            "speed", "speed_dlfade", [](const S& s) { return s.speed.fadeDelay(); }, 500, true);
        // lineDelay() is in the same unit as the couplet rows below, where 0 gives 60000 and 50000
        // gives 10000 * 60000. The default 300000 is 5 * 60000.
        row(
            "speed", "speed_dlline", [](const S& s) { return s.speed.lineDelay(); }, 300000, true);
        row(
            "number", "num_replace_str1", [](const S& s) { return s.number.num_replace_str1; }, star, false);
        row(
            "number", "num_replace_str2", [](const S& s) { return s.number.num_replace_str2; }, star, false);
        row(
            "number", "num_replace_str3", [](const S& s) { return s.number.num_replace_str3; }, star, false);
        row(
            "number", "num_privacy_open", [](const S& s) { return s.number.num_privacy_open; }, false, true);
        row(
            "number", "num_privacy_start", [](const S& s) { return s.number.num_privacy_start; }, 2, true);
        row(
            "number", "num_privacy_sum", [](const S& s) { return s.number.num_privacy_sum; }, 2, true);
        row(
            "number", "num_lottery_open", [](const S& s) { return s.number.num_lottery_open; }, false, true);
        row(
            "number", "num_lottery_start", [](const S& s) { return s.number.num_lottery_start; }, 1, true);
        row(
            "number", "num_lottery_sum", [](const S& s) { return s.number.num_lottery_sum; }, 2, true);
        row(
            "number", "num_result_open", [](const S& s) { return s.number.num_result_open; }, false, true);
        row(
            "number", "num_result_start", [](const S& s) { return s.number.num_result_start; }, 1, true);
        row(
            "number", "num_result_sum", [](const S& s) { return s.number.num_result_sum; }, 3, true);
        row(
            "area", "area_max", [](const S& s) { return s.area.area_max; }, 10, true);
        row(
            "area", "area_jpn", [](const S& s) { return s.area.area_jpn; }, true, true);
        row(
            "area", "area_jpi", [](const S& s) { return s.area.area_jpi; }, true, true);
        row(
            "area", "area_jb", [](const S& s) { return s.area.area_jb; }, true, true);
        row(
            "area", "area_picnum", [](const S& s) { return s.area.area_picnum; }, true, true);
        row(
            "area", "area_picwin", [](const S& s) { return s.area.area_picwin; }, true, true);
        row(
            "area", "area_poolsha", [](const S& s) { return s.area.area_poolsha; }, false, true);
        row(
            "area", "area_lvmode", [](const S& s) { return s.area.area_lvmode; }, QString(), false);
        // Shipped sound paths used when the key is absent. They keep the backslash separator
        // exactly as stored.
        row(
            "sound", "sound_bg", [](const S& s) { return s.sound.sound_bg; }, QStringLiteral("Sound\\music.wav"), false);
        row(
            "sound", "sound_pdr", [](const S& s) { return s.sound.sound_pdr; }, QStringLiteral("Sound\\roll.wav"), false);
        row(
            "sound", "sound_nt", [](const S& s) { return s.sound.sound_nt; }, QStringLiteral("Sound\\music.wav"), false);
        row(
            "sound", "sound_win", [](const S& s) { return s.sound.sound_win; }, QStringLiteral("Sound\\win.wav"), false);
        row(
            "position", "winbutton", [](const S& s) { return s.winbutton; }, 5, true);
        row(
            "hint", "hint_help_add", [](const S& s) { return s.hint_help_add; }, true, true);
        row(
            "win_big5", "note_title", [](const S& s) { return s.noticeFonts.note_title; },
            QStringLiteral("中 獎 通 告"), false);
        row(
            "win_big5", "level_charset", [](const S& s) { return s.noticeFonts.level.charset; }, 0, true);
        row(
            "win_big5", "level_style", [](const S& s) { return s.noticeFonts.level.style; }, 1, true); // bold
        row(
            "win_big5", "level_color", [](const S& s) { return s.noticeFonts.level.color; }, 0, true);
        row(
            "win_big5", "level_size", [](const S& s) { return s.noticeFonts.level.size; }, 28, true);
        row(
            "win_big5", "num_charset", [](const S& s) { return s.noticeFonts.num.charset; }, 0, true);
        row(
            "win_big5", "num_style", [](const S& s) { return s.noticeFonts.num.style; }, 0, true);
        row(
            "win_big5", "num_color", [](const S& s) { return s.noticeFonts.num.color; }, 0, true);
        row(
            "win_big5", "num_size", [](const S& s) { return s.noticeFonts.num.size; }, 24, true);
        row(
            "win", "height_note", [](const S& s) { return s.win.height_note; }, 65, true);
        row(
            "win", "height_level", [](const S& s) { return s.win.height_level; }, 60, true);
        row(
            "win", "height_num", [](const S& s) { return s.win.height_num; }, 50, true);
        row(
            "win", "height_img", [](const S& s) { return s.win.height_img; }, 50, true);
        row(
            "win", "lvl_lv", [](const S& s) { return s.win.lvl_lv; }, true, true);
        row(
            "win", "lvl_qty", [](const S& s) { return s.win.lvl_qty; }, true, true);
        row(
            "win", "lvl_jp", [](const S& s) { return s.win.lvl_jp; }, true, true);
        row(
            "win", "num_qty", [](const S& s) { return s.win.num_qty; }, 2, true);
        // Enum keys are compared as ints and kept out of the junk test. They are read by their
        // first character, so a value such as "12abc" selects a choice instead of falling back.
        row(
            "win", "num_prefix", [](const S& s) { return int(s.win.num_prefix); }, int(S::OrderPrefix::None), false);
        row(
            "win", "time", [](const S& s) { return int(s.win.time); }, int(S::ScrollMode::Loop), false);
        row(
            "win", "bg_level", [](const S& s) { return s.win.bg_level; }, 0, true);
        row(
            "win", "bg_nums", [](const S& s) { return s.win.bg_nums; }, 0, true);
        row(
            "win", "bg_numd", [](const S& s) { return s.win.bg_numd; }, 0, true);
        row(
            "win", "bg_trant", [](const S& s) { return s.win.bg_trant; }, true, true);
        row(
            "win", "win_gauge", [](const S& s) { return s.win.win_gauge; }, 5, true);
        row(
            "win", "win_distance", [](const S& s) { return s.win.win_distance; }, 1, true);
        row(
            "win", "notemode", [](const S& s) { return int(s.win.notemode); }, int(S::NoticeTrigger::AllDrawn), false);
        // Hidden-part flags are looked up by name and default to not hidden.
        row(
            "bu_hide", "lblwinhint", [](const S& s) { return s.bu_hide.isHidden(QStringLiteral("lblwinhint")); }, false,
            true);
        row(
            "bu_hide", "imgmb", [](const S& s) { return s.bu_hide.isHidden(QStringLiteral("imgmb")); }, false, true);
    }

private slots:
    // Removing the file before building the IniFile means a test starts with no file at all, which
    // defaults() checks with exists().
    void init()
    {
        QFile::remove(path());
        m_ini = std::make_unique<IniFile>(path());
    }

    void defaults_data() { defaultRows(false); }

    // Loads with no file present for language big5 and compares one field per row with the value
    // the format defines.
    void defaults()
    {
        QFETCH(Getter, get);
        QFETCH(QVariant, expected);
        QVERIFY(!m_ini->exists());
        QCOMPARE(get(S::load(*m_ini, QStringLiteral("big5"))), expected);
    }

    // Each key on its own changes its own value: no key is read into another's place.
    void eachKeyReachesItsValue_data() { defaultRows(false); }

    // Writes a value that differs from the default and checks the loaded field changed, so each
    // key maps to its own field. Worked choices: the flag true is written as "0"; ints 0 to 3
    // become one more, e.g. num_privacy_start 2 is written as "3"; 4 becomes "5"; anything else
    // becomes "4", e.g. speed_number 20 and winbutton 5. Text keys get "x".
    void eachKeyReachesItsValue()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(Getter, get);
        QFETCH(QVariant, expected);
        QString other;
        switch (expected.typeId()) {
        case QMetaType::Bool:
            other = expected.toBool() ? QStringLiteral("0") : QStringLiteral("1");
            break;
        case QMetaType::Int:
            // A number inside the key's range (or list of choices) that is not its default.
            other = QString::number(expected.toInt() >= 0 && expected.toInt() < 4 ? expected.toInt() + 1
                                    : expected.toInt() == 4                        ? 5
                                                                                    : 4);
            break;
        default:
            other = QStringLiteral("x");
            break;
        }
        write(section, key, other);
        // Only inequality is checked, since a clamped or derived value need not equal the written
        // one.
        QVERIFY(get(S::load(*m_ini, QStringLiteral("big5"))) != expected);
    }

    // A hand-edited file: whatever an integer key holds that is not a whole number reads as the
    // default, and nothing fails on the way.
    void junkReadsAsDefault_data() { defaultRows(true); }

    // Each junk value in turn overwrites the same key. The failure message names the value that
    // broke.
    void junkReadsAsDefault()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(Getter, get);
        QFETCH(QVariant, expected);
        // Covers text, a fraction, empty, a bare hex prefix, trailing letters, a double sign, a
        // value beyond int range, non-Latin text and a lone space.
        const QStringList junk = {QStringLiteral("abc"),        QStringLiteral("1.5"),   QString(),
                                  QStringLiteral("0x"),         QStringLiteral("12abc"), QStringLiteral("--3"),
                                  QStringLiteral("9999999999"), QStringLiteral("中文"),  QStringLiteral(" ")};
        for (const QString& value : junk) {
            write(section, key, value);
            QVERIFY2(get(S::load(*m_ini, QStringLiteral("big5"))) == expected, qPrintable(value));
        }
    }

    // A missing sound key plays the shipped sound; a key left empty in the file means silence.
    void anEmptySoundKeyIsSilence()
    {
        const QStringList keys = {QStringLiteral("sound_bg"), QStringLiteral("sound_pdr"), QStringLiteral("sound_nt"),
                                  QStringLiteral("sound_win")};
        for (const QString& k : keys)
            write(QStringLiteral("sound"), k, QString());
        // Compares the whole Sound value, so all four keys are checked at once.
        QCOMPARE(S::load(*m_ini, QStringLiteral("big5")).sound, S::Sound());
    }

    // Without a file, each font comes from its design function. Only the name is compared for the
    // level font, and the number effect equals a default TextEffect.
    void theFontsOfTheWindowsAreTheDefaults()
    {
        const S s = S::load(*m_ini, QStringLiteral("big5"));
        QCOMPARE(s.fonts.num, S::designNumberFont());
        QCOMPARE(s.fonts.win, S::designWinLineFont());
        QCOMPARE(s.noticeFonts.note, S::designNoticeTitleFont());
        QCOMPARE(s.noticeFonts.level.name, S::designNoticeFont().name);
        QCOMPARE(s.noticeEffects.num, TextEffect());
    }

    void withoutAFileTheBoardShowsOnlyNumbers()
    {
        const S s = S::load(*m_ini, QStringLiteral("big5"));
        // With no words set, the line is the prize name followed by total, drawn and remaining,
        // separated by commas: 10 total and 3 drawn leave 10 - 3 = 7.
        QCOMPARE(s.words.statisticsLine(QStringLiteral("一等獎"), 10, 3), QStringLiteral("一等獎10,3,7"));
        // The rolling interval equals the default speed_number of 20.
        QCOMPARE(s.speed.rollingInterval(), 20);
        // The winners line stays off because speed_win_open defaults to false.
        QVERIFY(!s.winLineVisible());
        // Masking is off by default, so the number passes through unchanged.
        QCOMPARE(s.number.rolling().apply(QStringLiteral("12345")), QStringLiteral("12345"));
    }

    // The words are placed around the numbers exactly as typed, and "%d" is not replaced. Layout:
    // name, prefix, total, unit, comma, drawn word, drawn count, unit, comma, remaining word,
    // remaining count, unit. With 5 total and 2 drawn, 3 remain.
    void statisticsLineShowsWordsAsTyped()
    {
        S s;
        s.words.value_edt_prefix = QStringLiteral("名額共:");
        s.words.value_edt_unit = QStringLiteral("%d名");
        s.words.value_edt_ok = QStringLiteral("已抽取");
        s.words.value_edt_remain = QStringLiteral("還有");
        QCOMPARE(s.words.statisticsLine(QStringLiteral("二等獎"), 5, 2),
                 QStringLiteral("二等獎名額共:5%d名,已抽取2%d名,還有3%d名"));
    }

    // read() on an existing value replaces only the font and effect keys found in the file. The
    // name, colour and alpha set beforehand survive, while size 48 and blur 9 come from the file.
    void fontsAndEffectsReadOverTheirCurrentValues()
    {
        write(QStringLiteral("Font_big5"), QStringLiteral("num_size"), QStringLiteral("48"));
        write(QStringLiteral("win_eft_level"), QStringLiteral("Blur"), QStringLiteral("9"));
        S s;
        s.fonts.num.name = QStringLiteral("Courier");
        s.fonts.num.color = 0x00FF00;
        s.noticeEffects.level.alpha = 30;
        s.speed.speed_number = 999; // not a font: absent keys go back to their defaults
        s.read(*m_ini, QStringLiteral("big5"));
        QCOMPARE(s.fonts.num.name, QStringLiteral("Courier"));
        QCOMPARE(s.fonts.num.color, 0x00FF00);
        QCOMPARE(s.fonts.num.size, 48);
        QCOMPARE(s.noticeEffects.level.alpha, 30);
        QCOMPARE(s.noticeEffects.level.blur, 9);
        QCOMPARE(s.speed.speed_number, 20);
    }

    // Words, fonts and the notice title live in sections suffixed by the language name. The
    // language name is matched without regard to case.
    void sectionsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("numberSize");
        QTest::addColumn<QString>("title");

        QTest::newRow("big5") << QStringLiteral("big5") << QStringLiteral("名") << 40 << QStringLiteral("中獎通告");
        QTest::newRow("gb") << QStringLiteral("gb") << QStringLiteral("人") << 30 << QStringLiteral("得獎通告");
        QTest::newRow("names compare without case")
            << QStringLiteral("GB") << QStringLiteral("人") << 30 << QStringLiteral("得獎通告");
        // The fonts and the notice title are the operator's design: they follow across languages.
        // The words stay the language's own.
        QTest::newRow("a language without sections takes the other's design")
            << QStringLiteral("en") << QString() << 30 << QStringLiteral("得獎通告");
    }

    void sectionsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, unit);
        QFETCH(int, numberSize);
        QFETCH(QString, title);
        // Both languages get distinct values, so a row can only pass if the right section, or the
        // shown fallback, was read.
        write(QStringLiteral("value_big5"), QStringLiteral("value_edt_unit"), QStringLiteral("名"));
        write(QStringLiteral("Font_big5"), QStringLiteral("num_size"), QStringLiteral("40"));
        write(QStringLiteral("win_big5"), QStringLiteral("note_title"), QStringLiteral("中獎通告"));
        write(QStringLiteral("value_gb"), QStringLiteral("value_edt_unit"), QStringLiteral("人"));
        write(QStringLiteral("Font_gb"), QStringLiteral("num_size"), QStringLiteral("30"));
        write(QStringLiteral("win_gb"), QStringLiteral("note_title"), QStringLiteral("得獎通告"));

        const S s = S::load(*m_ini, language);
        QCOMPARE(s.words.value_edt_unit, unit);
        QCOMPARE(s.fonts.num.size, numberSize);
        QCOMPARE(s.noticeFonts.note_title, title);
    }

    // Keys read from their first character only. "31" reads as 3, and empty, "0" or junk fall back
    // to AllDrawn. For scrolling, 2 runs once and 0 loops. For the order prefix, 1 and 2 pick a
    // mode and 3 means none.
    void firstCharacterKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<int>("expected");

        const Getter trigger = [](const S& s) { return int(s.win.notemode); };
        const Getter scroll = [](const S& s) { return int(s.win.time); };
        const Getter prefix = [](const S& s) { return int(s.win.num_prefix); };
        const QString notemode = QStringLiteral("notemode");
        QTest::newRow("notice mode 0 behaves like 1")
            << notemode << QStringLiteral("0") << trigger << int(S::NoticeTrigger::AllDrawn);
        QTest::newRow("notice mode 1") << notemode << QStringLiteral("1") << trigger << int(S::NoticeTrigger::AllDrawn);
        QTest::newRow("notice mode 2") << notemode << QStringLiteral("2") << trigger
                                       << int(S::NoticeTrigger::PrizeFinished);
        QTest::newRow("notice mode 3") << notemode << QStringLiteral("3") << trigger
                                       << int(S::NoticeTrigger::EveryStop);
        QTest::newRow("notice mode: only the first character counts")
            << notemode << QStringLiteral("31") << trigger << int(S::NoticeTrigger::EveryStop);
        QTest::newRow("notice mode empty") << notemode << QString() << trigger << int(S::NoticeTrigger::AllDrawn);
        QTest::newRow("notice mode junk")
            << notemode << QStringLiteral("x") << trigger << int(S::NoticeTrigger::AllDrawn);
        QTest::newRow("scroll 2 runs once")
            << QStringLiteral("time") << QStringLiteral("2") << scroll << int(S::ScrollMode::Once);
        QTest::newRow("scroll 0 loops") << QStringLiteral("time") << QStringLiteral("0") << scroll
                                        << int(S::ScrollMode::Loop);
        QTest::newRow("order prefix 1") << QStringLiteral("num_prefix") << QStringLiteral("1") << prefix
                                        << int(S::OrderPrefix::WholeNotice);
        QTest::newRow("order prefix 2") << QStringLiteral("num_prefix") << QStringLiteral("2") << prefix
                                        << int(S::OrderPrefix::WithinPrize);
        QTest::newRow("order prefix 3 is none")
            << QStringLiteral("num_prefix") << QStringLiteral("3") << prefix << int(S::OrderPrefix::None);
    }

    void firstCharacterKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(Getter, get);
        QFETCH(int, expected);
        // All three keys live in the [win] section.
        write(QStringLiteral("win"), key, stored);
        QCOMPARE(get(S::load(*m_ini, QStringLiteral("big5"))).toInt(), expected);
    }

    // Stored text mapped to the value in use. Any non-zero number, negative included, is true. An
    // empty background or scene name means "default". Texts are cut to a fixed length: a
    // 150-character guest prefix keeps 100, and "(%D/%D)" repeated 4 times is 28 characters, cut
    // to the first 20.
    void valueKinds_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<QVariant>("expected");

        const Getter winOpen = [](const S& s) { return s.speed.speed_win_open; };
        const Getter designBg = [](const S& s) { return s.desgin.bg; };
        const Getter guest = [](const S& s) { return s.words.value_edt_jianbin; };
        const Getter mask1 = [](const S& s) { return s.number.num_replace_str1; };
        const Getter mask3 = [](const S& s) { return s.number.num_replace_str3; };
        const Getter suffix = [](const S& s) { return s.area.area_lvmode; };
        const QString speed = QStringLiteral("speed");
        QTest::newRow("bool 2 is true") << speed << QStringLiteral("speed_win_open") << QStringLiteral("2") << winOpen
                                        << QVariant(true);
        QTest::newRow("bool -1 is true") << speed << QStringLiteral("speed_win_open") << QStringLiteral("-1") << winOpen
                                         << QVariant(true);
        QTest::newRow("bool 0 is false") << speed << QStringLiteral("speed_win_open") << QStringLiteral("0") << winOpen
                                         << QVariant(false);
        // speed_number 5000 gives a rolling interval of 1000, the top of the range.
        QTest::newRow("an interval above the dialog's range is held to its top")
            << speed << QStringLiteral("speed_number") << QStringLiteral("5000")
            << Getter([](const S& s) { return s.speed.rollingInterval(); }) << QVariant(1000);
        QTest::newRow("an empty background is the default one")
            << QStringLiteral("desgin") << QStringLiteral("bg") << QString() << designBg
            << QVariant(QStringLiteral("default"));
        QTest::newRow("an empty scene is the default one")
            << QStringLiteral("desgin") << QStringLiteral("skip") << QString()
            << Getter([](const S& s) { return s.desgin.skip; }) << QVariant(QStringLiteral("default"));
        QTest::newRow("a background name") << QStringLiteral("desgin") << QStringLiteral("bg") << QStringLiteral("春節")
                                           << designBg << QVariant(QStringLiteral("春節"));
        QTest::newRow("the guest prefix is cut to 100 characters")
            << QStringLiteral("value_big5") << QStringLiteral("value_edt_jianbin") << QString(150, QLatin1Char('g'))
            << guest << QVariant(QString(100, QLatin1Char('g')));
        QTest::newRow("rolling mask text is cut to 50 characters")
            << QStringLiteral("number") << QStringLiteral("num_replace_str1") << QString(60, QLatin1Char('#')) << mask1
            << QVariant(QString(50, QLatin1Char('#')));
        QTest::newRow("notice mask text is cut to 50 characters")
            << QStringLiteral("number") << QStringLiteral("num_replace_str3") << QString(51, QLatin1Char('#')) << mask3
            << QVariant(QString(50, QLatin1Char('#')));
        QTest::newRow("an empty mask text stays empty")
            << QStringLiteral("number") << QStringLiteral("num_replace_str1") << QString() << mask1
            << QVariant(QString());
        QTest::newRow("the title suffix is cut to 20 characters")
            << QStringLiteral("area") << QStringLiteral("area_lvmode") << QStringLiteral("(%D/%D)").repeated(4)
            << suffix << QVariant(QStringLiteral("(%D/%D)").repeated(4).left(20));
    }

    void valueKinds()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(Getter, get);
        QFETCH(QVariant, expected);
        write(section, key, stored);
        QCOMPARE(get(S::load(*m_ini, QStringLiteral("big5"))), expected);
    }

    // Values no dialog writes: the timers and the notice still get something they can use.
    void nothingDividesByZero_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<int>("expected");

        const int most = std::numeric_limits<int>::max();
        const Getter rolling = [](const S& s) { return s.speed.rollingInterval(); };
        const Getter autoStop = [](const S& s) { return s.speed.autoStopInterval(); };
        const Getter line = [](const S& s) { return s.speed.lineDelay(); };
        QTest::newRow("rolling 0") << QStringLiteral("speed_number") << QStringLiteral("0") << rolling << 10;
        QTest::newRow("rolling negative") << QStringLiteral("speed_number") << QStringLiteral("-50") << rolling << 10;
        QTest::newRow("scrolling line 0") << QStringLiteral("speed_win") << QStringLiteral("0")
                                          << Getter([](const S& s) { return s.speed.winLineInterval(); }) << 100;
        QTest::newRow("notice 0") << QStringLiteral("speed_notice") << QStringLiteral("0")
                                  << Getter([](const S& s) { return s.speed.noticeInterval(); }) << 5;
        QTest::newRow("fade 0") << QStringLiteral("speed_dlfade") << QStringLiteral("0")
                                << Getter([](const S& s) { return s.speed.fadeDelay(); }) << 3;
        QTest::newRow("auto stop 0") << QStringLiteral("speed_auto") << QStringLiteral("0") << autoStop << 3000;
        // Storing INT_MAX still yields 1000 * 1000, so the interval stays within int.
        QTest::newRow("auto stop does not overflow")
            << QStringLiteral("speed_auto") << QString::number(most) << autoStop << 1000 * 1000;
        // The couplet delay counts in units of 60000. 0 is read as one unit, and 50000 is held to
        // 10000 units, 600000000, which still fits in an int.
        QTest::newRow("couplet line 0") << QStringLiteral("speed_dlline") << QStringLiteral("0") << line << 60000;
        QTest::newRow("couplet line does not overflow")
            << QStringLiteral("speed_dlline") << QStringLiteral("50000") << line << 10000 * 60000;
    }

    void nothingDividesByZero()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(Getter, get);
        QFETCH(int, expected);
        // All of these keys live in the [speed] section.
        write(QStringLiteral("speed"), key, stored);
        QCOMPARE(get(S::load(*m_ini, QStringLiteral("big5"))).toInt(), expected);
    }

    // cellsPerRow() keeps num_qty between 1 and 180. Zero and negative numbers give 1, and 500
    // gives 180.
    void cellsPerRowIsAtLeastOne_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("cells");
        QTest::newRow("zero") << QStringLiteral("0") << 1;
        QTest::newRow("negative") << QStringLiteral("-4") << 1;
        QTest::newRow("above the dialog's range") << QStringLiteral("500") << 180;
    }

    void cellsPerRowIsAtLeastOne()
    {
        QFETCH(QString, stored);
        QFETCH(int, cells);
        write(QStringLiteral("win"), QStringLiteral("num_qty"), stored);
        QCOMPARE(S::load(*m_ini, QStringLiteral("big5")).win.cellsPerRow(), cells);
    }

    // The file mixes a line without '=', a section header without its closing bracket, a doubled
    // '=', negative and out-of-range numbers, an empty font name, an exponent written as text, and
    // a key and value of raw bytes. Loading must still yield usable values.
    void aWholeHandEditedFileLoads()
    {
        writeRaw("garbage line without equals\r\n[speed\r\nspeed_number==7\r\n[number]\r\nnum_privacy_open=1\r\n"
                 "num_privacy_start=-9\r\nnum_privacy_sum=-9\r\n[win]\r\nnum_qty=0\r\nheight_num=-100\r\n"
                 "[Font_big5]\r\nnum_size=-12\r\nnum_name=\r\n[win_eft_num]\r\nGradualStyle=9\r\nTextureMode=7\r\n"
                 "Alpha=1e9\r\n\xff\xfe\x00\x01=\x80\x80\r\n");
        const S s = S::load(*m_ini, QStringLiteral("big5"));
        // Out-of-range gradual style 9 and texture mode 7 come back as LeftToRight and Tiled.
        // Alpha 1e9 is not a whole number, so the default alpha is kept.
        QCOMPARE(s.noticeEffects.num.gradual.style, TextEffect::GradualStyle::LeftToRight);
        QCOMPARE(s.noticeEffects.num.texture.mode, TextEffect::TextureMode::Tiled);
        QCOMPARE(s.noticeEffects.num.alpha, TextEffect().alpha);
        QCOMPARE(s.win.cellsPerRow(), 1);
        // height_num -100 is raised to 3.
        QCOMPARE(s.win.height_num, 3); // held to the dialog's range
        // A negative font size still gives a positive point size.
        QVERIFY(s.fonts.num.toQFont().pointSize() > 0);
        QVERIFY(s.speed.rollingInterval() > 0);
        // Start and count are held to their lowest values: the first character is masked.
        QCOMPARE(s.number.rolling().apply(QStringLiteral("12345")), QStringLiteral("*2345"));
    }

    // The line is wanted when the scene's hidden list does not name it. It is visible only when it
    // is also switched on.
    void theScrollingLine_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("switchedOn");
        QTest::addColumn<bool>("visible");
        QTest::newRow("shown and switched on") << false << true << true;
        QTest::newRow("hidden in the scene") << true << true << false;
        QTest::newRow("switched off") << false << false << false;
    }

    void theScrollingLine()
    {
        QFETCH(bool, hidden);
        QFETCH(bool, switchedOn);
        QFETCH(bool, visible);
        // The key is written in capitals, while lookups elsewhere use lowercase, so hidden-part
        // names must match without regard to case.
        m_ini->writeBool(QStringLiteral("bu_hide"), QStringLiteral("LBLWINHINT"), hidden);
        m_ini->writeBool(QStringLiteral("speed"), QStringLiteral("speed_win_open"), switchedOn);
        m_ini->writeInteger(QStringLiteral("position"), QStringLiteral("winbutton"), 12);
        const S s = S::load(*m_ini, QStringLiteral("big5"));
        QCOMPARE(s.winLineWanted(), !hidden);
        QCOMPARE(s.winLineVisible(), visible);
        // With winbutton set to 12, the top is 600 - 30 - 12 = 558.
        QCOMPARE(s.winLineTop(600, 30), 558);
    }

    // num_replace_str1 and num_replace_str3 are the mask character repeated by their counts and
    // capped at 50 characters. num_replace_str2 uses a count of 1 here, so it is just the first
    // character. An empty character or a count of 0 gives an empty text.
    void deriveMaskTexts_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("sum");
        QTest::addColumn<QString>("text");
        QTest::newRow("repeated by the count") << QStringLiteral("#") << 3 << QStringLiteral("###");
        QTest::newRow("an empty character removes") << QString() << 3 << QString();
        QTest::newRow("a count of 0") << QStringLiteral("*") << 0 << QString();
        QTest::newRow("a huge count stops at what is used")
            << QStringLiteral("*") << 1000000000 << QString(50, QLatin1Char('*'));
    }

    void deriveMaskTexts()
    {
        QFETCH(QString, character);
        QFETCH(int, sum);
        QFETCH(QString, text);
        S::Number n;
        n.num_replace_value = character;
        n.num_privacy_sum = sum;
        n.num_lottery_sum = 1;
        n.num_result_sum = sum;
        n.deriveMaskTexts();
        QCOMPARE(n.num_replace_str1, text);
        QCOMPARE(n.num_replace_str2, character.left(1));
        QCOMPARE(n.num_replace_str3, text);
    }

    // Everything the program writes reads back the same.
    void saveThenLoadRoundTrips()
    {
        S saved;
        saved.desgin = {QStringLiteral("春節"), QStringLiteral("晚會")};
        saved.words = {QStringLiteral("名額共:"), QStringLiteral("名"),    QStringLiteral("已抽取"),
                       QStringLiteral("還有"),    QStringLiteral(",恭喜"), QStringLiteral("獎品:"),
                       QStringLiteral("抽獎"),    QStringLiteral("中獎"),  QStringLiteral("嘉賓:")};
        saved.speed = {17, true, 300, true, 25, 400, 600, 9};
        saved.number.num_replace_value = QStringLiteral("#");
        saved.number.num_privacy_open = true;
        saved.number.num_privacy_start = 3;
        saved.number.num_privacy_sum = 4;
        saved.number.num_lottery_open = true;
        saved.number.num_lottery_start = 2;
        saved.number.num_lottery_sum = 5;
        saved.number.num_result_open = true;
        saved.number.num_result_start = 4;
        saved.number.num_result_sum = 6;
        // The three mask texts are derived before saving, as the program does.
        saved.number.deriveMaskTexts();
        saved.area = {40, false, false, false, false, false, QStringLiteral("(%D/%D)")};
        saved.sound = {QStringLiteral("sound\\bg.mp3"), QStringLiteral("sound\\roll.mp3"),
                       QStringLiteral("C:\\music\\nt.mp3"), QStringLiteral("sound\\win.wav")};
        saved.winbutton = 17;
        saved.hint_help_add = false;
        saved.fonts.num = {QStringLiteral("標楷體"), 136, FontSetting::Bold | FontSetting::Italic, 0x00FFFF, 48};
        // A negative colour value is a system colour. The colours table maps this same value to
        // black.
        saved.fonts.win = {QStringLiteral("Arial"), 0, FontSetting::Underline, -16777208, 20};
        saved.noticeFonts.note_title = QStringLiteral("中獎通告");
        saved.noticeFonts.note = {QStringLiteral("新細明體"), 136, FontSetting::StrikeOut, 0x0000FF, 30};
        saved.noticeFonts.level = {QStringLiteral("Tahoma"), 1, FontSetting::Bold, 0x808080, 14};
        saved.noticeFonts.num = {QStringLiteral("Verdana"), 134, 0, 0x112233, 13};
        saved.noticeEffects.note.alpha = 80;
        saved.noticeEffects.note.shadow.enabled = true;
        saved.noticeEffects.level.gradual = {true, 0x0000FF, 0xFF0000, TextEffect::GradualStyle::TopToBottom};
        saved.noticeEffects.num.texture.enabled = true;
        saved.noticeEffects.num.texture.mode = TextEffect::TextureMode::Center;
        saved.win = {70,
                     40,
                     45,
                     60,
                     false,
                     false,
                     false,
                     5,
                     S::OrderPrefix::WithinPrize,
                     S::ScrollMode::Once,
                     0x00FFFF,
                     0xFFFFFF,
                     0xEEEEEE,
                     false,
                     20,
                     15,
                     S::NoticeTrigger::EveryStop};
        saved.bu_hide.setHidden(QStringLiteral("imgmb"), true);
        saved.bu_hide.setHidden(QStringLiteral("lblwinhint"), true);
        saved.bu_hide.setHidden(QStringLiteral("fttltyright"), true);
        // Fails if the setup above left every field at its default.
        QVERIFY(saved != S());

        const QString language = QStringLiteral("big5");
        // Each writer saves its own group and reports success. All six must succeed before the
        // file is read.
        QVERIFY(saved.saveSetupValues(*m_ini, language));
        QVERIFY(saved.saveDesign(*m_ini));
        QVERIFY(saved.savePosition(*m_ini));
        QVERIFY(saved.saveHint(*m_ini));
        QVERIFY(saved.saveBoardFonts(*m_ini, language));
        QVERIFY(saved.saveHiddenParts(*m_ini));

        // The file is UTF-8: it reads the same in the code page of either language.
        for (int codePage : {int(CodePage::Big5), int(CodePage::Gbk)}) {
            const IniFile again(path(), codePage);
            QCOMPARE(S::load(again, language), saved);
        }
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw file holds the literal's UTF-8 bytes, not a code-page encoding.
        QVERIFY(f.readAll().contains(QByteArray("value_edt_notewin=中獎")));
    }

    // A path inside a folder that does not exist, so every writer must return false rather than
    // report success.
    void aFileThatCannotBeWrittenIsReported()
    {
        IniFile unwritable(m_dir.filePath(QStringLiteral("no such folder/cjstp.ini")));
        const S s;
        QVERIFY(!s.saveSetupValues(unwritable, QStringLiteral("big5")));
        QVERIFY(!s.saveHint(unwritable));
        QVERIFY(!s.noticeEffects.note.save(unwritable, QStringLiteral("win_eft_note")));
        QVERIFY(!s.saveHiddenParts(unwritable));
    }

    // saveNotice writes each choice as its index. None is written as "0", Loop as "1" and
    // PrizeFinished as "2". bg_trant keeps its default true and is written as "1". These written
    // forms differ from the read codes in firstCharacterKeys, where "3" reads as None and "0" as
    // Loop.
    void theDialogsChoicesAreWrittenAsIndexes()
    {
        S s;
        s.win.num_prefix = S::OrderPrefix::None;
        s.win.time = S::ScrollMode::Loop;
        s.win.notemode = S::NoticeTrigger::PrizeFinished;
        QVERIFY(s.saveNotice(*m_ini));
        QCOMPARE(m_ini->readString(QStringLiteral("win"), QStringLiteral("num_prefix")), QStringLiteral("0"));
        QCOMPARE(m_ini->readString(QStringLiteral("win"), QStringLiteral("time")), QStringLiteral("1"));
        QCOMPARE(m_ini->readString(QStringLiteral("win"), QStringLiteral("notemode")), QStringLiteral("2"));
        QCOMPARE(m_ini->readString(QStringLiteral("win"), QStringLiteral("bg_trant")), QStringLiteral("1"));
    }

    // File, section and picture names differ in case from what the code asks for: CJSTP.INI,
    // [DESGIN], Red and red.JPG. The settings file is still found and read, and the background
    // name resolves to a file that exists.
    void theProgramFolderHoldsTheFile()
    {
        TestFolder folder;
        folder.writeFile(QStringLiteral("CJSTP.INI"), "[speed]\r\nspeed_number=33\r\n[DESGIN]\r\nbg=Red\r\n");
        folder.writeFile(QStringLiteral("imgbg/red.JPG"), "not really a picture");
        TFdata& data = folder.createData();
        const auto ini = S::open(data);
        const S s = S::load(*ini, data.language);
        QCOMPARE(s.speed.speed_number, 33);
        QVERIFY(QFileInfo::exists(s.backgroundFile(data.programFolder)));
    }

    // Bold and underline bits set the matching QFont flags and leave italic off. Stored colour
    // 0x0000FF is red because red is the low byte. fromQFont, given the same colour and the same
    // third argument, rebuilds an equal setting.
    void fontsConvert()
    {
        const FontSetting stored{QStringLiteral("Noto Sans CJK TC"), 136, FontSetting::Bold | FontSetting::Underline,
                                 0x0000FF, 24};
        const QFont font = stored.toQFont();
        QVERIFY(font.bold());
        QVERIFY(!font.italic());
        QVERIFY(font.underline());
        QCOMPARE(font.pointSize(), 24);
        QCOMPARE(stored.qcolor(), QColor(255, 0, 0));
        QCOMPARE(FontSetting::fromQFont(font, stored.qcolor(), 136), stored);

        FontSetting broken = stored;
        broken.size = -8;
        // A negative size is replaced with FontSetting::DefaultSize.
        QCOMPARE(broken.toQFont().pointSize(), FontSetting::DefaultSize);
    }

    // Positive values are 0x00BBGGRR. Negative values are system colours: button face maps to
    // 240,240,240 and window text to black. A system value the converter does not know also comes
    // back black.
    void colours_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red is the low byte") << 0x0000FF << QColor(255, 0, 0);
        QTest::newRow("blue is the third byte") << 0xFF0000 << QColor(0, 0, 255);
        QTest::newRow("button face") << -16777201 << QColor(240, 240, 240);
        QTest::newRow("window text") << -16777208 << QColor(0, 0, 0);
        QTest::newRow("an unknown system colour") << -16777000 << QColor(0, 0, 0);
    }

    void colours()
    {
        QFETCH(int, stored);
        QFETCH(QColor, colour);
        QCOMPARE(WinColor::toQColor(stored), colour);
        // The reverse conversion is checked only for plain colours, since an RGB value cannot give
        // back the system code it came from.
        if (!WinColor::isSystemColour(stored))
            QCOMPARE(WinColor::fromQColor(colour), stored);
    }
};

// Creates the application object and runs each private slot in declaration order. init() runs
// before each of them.
QTEST_MAIN(TestDisplaySettings)
#include "test_displaysettings.moc"
