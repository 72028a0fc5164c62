#pragma once

#include "fontsetting.h"
#include "hiddenparts.h"
#include "privacymask.h"
#include "texteffect.h"

#include <QString>

#include <memory>

class IniFile;
class TFdata;

// Everything cjstp.ini holds, as plain values. Members are named after their keys and start with
// the value the run-time readers use when the key is absent, so this header is also the table of
// defaults. The file is read whole by load() and written group by group by the save functions
// (each write reaches the disk at once); nothing caches it between readers.
//
// Value kinds: integers in decimal; booleans "1"/"0", any non-zero integer reading as true; a value
// that is not a whole number reads as the default; a stored number is held to its range
// (settingranges.h). Colours are Windows colour values (wincolor.h).
// Three sections end in the language code of cntcj.ini ("value_big5", "win_big5", "Font_big5"); a
// language without its own fonts sections reads the other language's.
struct DisplaySettings
{
    // [desgin] (the file's spelling), written by the scene manager. Empty reads as "default".
    struct Design
    {
        QString bg = QStringLiteral("default");   // background picture imgbg\<bg>.jpg
        QString skip = QStringLiteral("default"); // scene skip_<lang>\<skip>.qxt
        bool operator==(const Design&) const = default;
    };

    // [value_<lang>], the words of the board, written by the setup dialog.
    struct Words
    {
        static constexpr int GuestPrefixLength = 100;
        QString value_edt_prefix;
        QString value_edt_unit;
        QString value_edt_ok;
        QString value_edt_remain;
        QString value_edt_gongxi;
        QString value_edt_jiangpin;
        QString value_edt_notelty;
        QString value_edt_notewin;
        QString value_edt_jianbin; // cut to GuestPrefixLength characters

        // Prize level, prefix, quantity, unit, ",", ok word, drawn, unit, ",", remain word,
        // quantity - drawn, unit. Built by joining, so a "%" in a word is shown as typed.
        QString statisticsLine(const QString& level, int quantity, int drawn) const;
        bool operator==(const Words&) const = default;
    };

    // [speed], written by the setup dialog. The interval functions give what the timers get:
    // a value of zero or less (never written by the dialog) becomes the dialog's lowest value, and
    // products are capped at the largest timer interval instead of overflowing.
    struct Speed
    {
        int speed_number = 20; // ms, rolling timer
        bool speed_win_open = false;
        int speed_win = 200; // ms, scrolling winners line
        bool speed_auto_open = false;
        int speed_auto = 3;     // s, automatic stop
        int speed_notice = 200; // ms, notice scroll
        int speed_dlfade = 500; // ms, couplet fade
        int speed_dlline = 5;   // min, couplet line change

        int rollingInterval() const;
        int winLineInterval() const;
        int autoStopInterval() const;
        int noticeInterval() const;
        int fadeDelay() const;
        int lineDelay() const;
        bool operator==(const Speed&) const = default;
    };

    // [sas], the start/stop keys and their pacing, written by the setup dialog. Space is the key
    // when none is chosen. A stop counts only after the draw rolled sas_roll ms, the next press
    // after a stop only after the winners were shown sas_show ms.
    struct Sas
    {
        bool sas_space = true;
        bool sas_pagedown = false; // what presenter remotes send
        bool sas_enter = false;
        int sas_roll = 1000;
        int sas_show = 1500;

        // Whether a key without modifiers (Qt::Key) starts and stops the draw.
        bool isStartStopKey(int key) const;
        bool operator==(const Sas&) const = default;
    };

    // [number], the privacy masks, written by the setup dialog.
    struct Number
    {
        static constexpr int MaskTextLength = 50;
        QString num_replace_value = QStringLiteral("*"); // the mask character; only the dialog uses it
        QString num_replace_str1 = QStringLiteral("*");  // rolling values
        QString num_replace_str2 = QStringLiteral("*");  // winning values on the board and the winners line
        QString num_replace_str3 = QStringLiteral("*");  // values in the winner notice
        bool num_privacy_open = false;
        int num_privacy_start = 2;
        int num_privacy_sum = 2;
        bool num_lottery_open = false;
        int num_lottery_start = 1;
        int num_lottery_sum = 2;
        bool num_result_open = false;
        int num_result_start = 1;
        int num_result_sum = 3;

        PrivacyMask rolling() const { return {num_privacy_open, num_privacy_start, num_privacy_sum, num_replace_str1}; }
        PrivacyMask winning() const { return {num_lottery_open, num_lottery_start, num_lottery_sum, num_replace_str2}; }
        PrivacyMask notice() const { return {num_result_open, num_result_start, num_result_sum, num_replace_str3}; }
        // The three mask texts as the dialog stores them: the mask character repeated by each
        // set's count (never longer than the part a reader uses).
        void deriveMaskTexts();
        bool operator==(const Number&) const = default;
    };

    // [area], the wide number area and photo options, written by the setup dialog.
    struct Area
    {
        static constexpr int TitleSuffixLength = 20;
        int area_max = 10;
        bool area_jpn = true;
        bool area_jpi = true;
        bool area_jb = true;
        bool area_picnum = true;
        bool area_picwin = true;
        QString area_lvmode; // cut to TitleSuffixLength characters
        // The pool's fingerprint in small type on the board; set by hand in the file, which the
        // setup dialog leaves as it is.
        bool area_poolsha = false;
        // The cells take the grid and font that show the values largest (false: the fixed grid
        // and the number template's font size).
        bool area_fit = true;
        // How the winners settle into their cells at the stop: 0 at once, 1 one after another.
        int area_reveal = 1;
        // While no numbers are shown, the prize (title, goods, picture, count) fills the number area.
        bool area_card = true;
        bool operator==(const Area&) const = default;
    };

    // [sound], stored paths (relative to the program folder unless they hold a drive colon).
    struct Sound
    {
        QString sound_bg;
        QString sound_pdr;
        QString sound_nt;
        QString sound_win;
        bool operator==(const Sound&) const = default;
    };

    // [Font_<lang>], written by the scene manager; absent keys keep the current font.
    struct BoardFonts
    {
        FontSetting num; // Numshow, copied by every number cell
        FontSetting win; // lblwinhint
        bool operator==(const BoardFonts&) const = default;
    };

    // [win_<lang>], the notice title text and fonts; absent keys keep the current values.
    struct NoticeFonts
    {
        QString note_title = QStringLiteral("中 獎 通 告");
        FontSetting note;
        FontSetting level;
        FontSetting num;
        bool operator==(const NoticeFonts&) const = default;
    };

    // [win_eft_note], [win_eft_level], [win_eft_num]; absent keys keep the current effect values.
    struct NoticeEffects
    {
        TextEffect note;
        TextEffect level;
        TextEffect num;
        bool operator==(const NoticeEffects&) const = default;
    };

    // [win]: first character of num_prefix, time and notemode.
    enum class OrderPrefix
    {
        None = 0,
        WholeNotice = 1,
        WithinPrize = 2
    };
    enum class ScrollMode
    {
        Loop = 1,
        Once = 2
    };
    // When the start button offers the winner notice.
    enum class NoticeTrigger
    {
        AllDrawn = 1,
        PrizeFinished = 2,
        EveryStop = 3
    };

    // [win], the notice layout and trigger, written by the setup dialog.
    struct Notice
    {
        // Sized for a projector: headings and numbers readable from the back of the hall.
        int height_note = 65;
        int height_level = 60;
        int height_num = 50;
        int height_img = 50;
        bool lvl_lv = true;
        bool lvl_qty = true;
        bool lvl_jp = true;
        int num_qty = 2;
        OrderPrefix num_prefix = OrderPrefix::None;
        ScrollMode time = ScrollMode::Loop;
        int bg_level = 0;
        int bg_nums = 0;
        int bg_numd = 0;
        bool bg_trant = true;
        int win_gauge = 5;
        int win_distance = 1;
        NoticeTrigger notemode = NoticeTrigger::AllDrawn;

        // What the notice divides by: at least one cell per row.
        int cellsPerRow() const { return num_qty > 0 ? num_qty : 1; }
        bool operator==(const Notice&) const = default;
    };

    Design desgin;
    Words words;
    Speed speed;
    Sas sas;
    Number number;
    Area area;
    Sound sound;
    int winbutton = 5;         // [position], gap under the scrolling winners line
    bool hint_help_add = true; // [hint], help window after a new project
    BoardFonts fonts;
    NoticeFonts noticeFonts;
    NoticeEffects noticeEffects;
    Notice win;
    HiddenParts bu_hide;

    DisplaySettings();

    // --- file and section names ---
    static QString fileName() { return QStringLiteral("cjstp.ini"); }
    static QString filePath(const QString& programFolder);
    // The settings file of the data module's program folder, in its code page.
    static std::unique_ptr<IniFile> open(const TFdata& data);
    // A program folder without cjstp.ini gets the shipped one, completed with every key the
    // program reads for the current language (its defaults where the shipped file has none), so
    // the board has its words, winners line and sounds. False when it could not be written.
    static bool createIfMissing(const TFdata& data);
    static QString wordsSection(const QString& language) { return QStringLiteral("value_") + language; }
    static QString noticeFontSection(const QString& language) { return QStringLiteral("win_") + language; }
    static QString boardFontSection(const QString& language) { return QStringLiteral("Font_") + language; }

    // The fonts the windows are designed with; the fonts' defaults when the file holds none.
    static FontSetting designNumberFont();
    static FontSetting designWinLineFont();
    static FontSetting designNoticeTitleFont();
    static FontSetting designNoticeLevelFont();
    static FontSetting designNoticeFont();

    // --- reading ---
    // Every key from the file; absent keys take the defaults above.
    static DisplaySettings load(const IniFile& ini, const QString& language);
    // The same over this value: fonts and effects whose keys are absent keep their current values
    // (pass the controls' own fonts this way); every other key takes its default.
    void read(const IniFile& ini, const QString& language);
    // The same with other defaults for absent keys (the setup dialog shows its own first values).
    void read(const IniFile& ini, const QString& language, const DisplaySettings& defaults);

    // --- writing, one group of keys each; false when the file could not be written ---
    bool saveDesign(IniFile& ini) const;
    bool saveWords(IniFile& ini, const QString& language) const;
    bool saveSpeed(IniFile& ini) const;
    bool saveSas(IniFile& ini) const;
    bool saveNumber(IniFile& ini) const;
    bool saveArea(IniFile& ini) const;
    bool saveSound(IniFile& ini) const;
    bool savePosition(IniFile& ini) const;
    bool saveHint(IniFile& ini) const;
    bool saveBoardFonts(IniFile& ini, const QString& language) const;
    bool saveNoticeFonts(IniFile& ini, const QString& language) const;
    bool saveNoticeEffects(IniFile& ini) const;
    bool saveNotice(IniFile& ini) const;
    bool saveHiddenParts(IniFile& ini) const { return bu_hide.save(ini); }
    // Every key the setup dialog edits, in its order. Derive the mask texts first.
    bool saveSetupValues(IniFile& ini, const QString& language) const;

    // --- what the main window derives ---
    // File of the background picture (found without regard to case; may not exist).
    QString backgroundFile(const QString& programFolder) const;
    // The scrolling winners line is wanted unless hidden, and runs only when also switched on.
    bool winLineWanted() const { return !bu_hide.isHidden(QStringLiteral("lblwinhint")); }
    bool winLineVisible() const { return winLineWanted() && speed.speed_win_open; }
    int winLineTop(int panelHeight, int lineHeight) const { return panelHeight - lineHeight - winbutton; }

    bool operator==(const DisplaySettings&) const = default;
};
