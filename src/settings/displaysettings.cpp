/*
 * Reads and writes the display settings file by mapping each group of struct members onto named
 * ini sections and keys. read starts from a defaults value but keeps the current fonts and
 * effects, then replaces each member with the file's value or the default, clamping or cutting
 * some of them. Enum keys are parsed from their first character. Each save function writes one
 * group through writeBatch and reports whether every write succeeded, and saveSetupValues chains
 * the setup dialog's groups. createIfMissing seeds a missing file from a bundled resource, then
 * completes it by reading it and saving it again.
 */
#include "displaysettings.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "inibatch.h"
#include "settingranges.h"
#include "wincolor.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace {

// Section names shared by read and the save functions, so each key is written to the same section
// it is read from; the spelling of sDesign has to match what existing files contain.
const QString sDesign = QStringLiteral("desgin");
const QString sSpeed = QStringLiteral("speed");
const QString sSas = QStringLiteral("sas");
const QString sNumber = QStringLiteral("number");
const QString sArea = QStringLiteral("area");
const QString sSound = QStringLiteral("sound");
const QString sPosition = QStringLiteral("position");
const QString sHint = QStringLiteral("hint");
const QString sWin = QStringLiteral("win");
const QString sEffectNote = QStringLiteral("win_eft_note");
const QString sEffectLevel = QStringLiteral("win_eft_level");
const QString sEffectNum = QStringLiteral("win_eft_num");

// Keys are given as plain literals and turned into QString through QLatin1String, so key names
// must be Latin-1 text.
QString key(const char* name)
{
    return QLatin1String(name);
}

// Cut to `length` characters without splitting a surrogate pair.
// A section of the operator's design: the language's own, or the other language's while the
// language has none.
QString designSection(const IniFile& ini, const QString& own, const QString& other)
{
    // Picks own whenever it exists, and also when neither exists. Other is used only when own is
    // missing and other is present; for example, with no Font_<lang> but a Font_<other lang>
    // section, the fonts come from the other one.
    return ini.sectionExists(own) || !ini.sectionExists(other) ? own : other;
}

// Cuts to `length` UTF-16 units. If the last kept unit is a high surrogate it is dropped too, so
// no half pair remains and the result is one shorter. Example: length 3 on "ab" + an emoji + "c"
// (5 units) keeps "ab". The n > 0 test keeps length 0 from reading at(-1).
QString cut(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    qsizetype n = length;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The fallback stands in for an empty string, so the enum switches in read treat an absent or
// empty key as if that character had been stored.
QChar firstChar(const QString& text, QChar fallback)
{
    return text.isEmpty() ? fallback : text.at(0);
}

// A timer interval in milliseconds from a stored value and its unit, for values that the dialog
// would never write: zero or less becomes `lowest`, and the product stays within int.
int interval(int value, int lowest, qint64 unitMs = 1)
{
    // A zero or negative stored value becomes `lowest` before the unit is applied; for example,
    // speed_auto 0 with lowest 3 becomes 3.
    const qint64 v = value > 0 ? value : lowest;
    // The product is formed in qint64 so it cannot overflow before the cap. Example: speed_dlline
    // 5 gives 300000 ms, while 50000 minutes would be 3000000000 and is capped at 2147483647.
    return static_cast<int>(std::min<qint64>(v * unitMs, std::numeric_limits<int>::max()));
}

// Builds a FontSetting field by field from the face, charset, style, colour and size the design
// fonts pass.
FontSetting font(const QString& face, int charset, int style, int color, int size)
{
    FontSetting f;
    f.name = face;
    f.charset = charset;
    f.style = style;
    f.color = color;
    f.size = size;
    return f;
}

// The face that every design font below is built with.
const QString designFace = QStringLiteral("Noto Sans CJK TC");

// A font read from the file, held to the ranges its chooser allows.
void holdFont(FontSetting& f, const SettingRange& size)
{
    // Only size, charset and style are clamped; name and colour stay as read. Board and notice
    // fonts pass different size ranges, while charset and style share fixed ranges.
    f.size = size.clamp(f.size);
    f.charset = SettingRanges::fontCharset.clamp(f.charset);
    f.style = SettingRanges::fontStyle.clamp(f.style);
}

} // namespace

// --- Words ---

QString DisplaySettings::Words::statisticsLine(const QString& level, int quantity, int drawn) const
{
    // Example: level "A", prefix "x", unit "u", quantity 10, drawn 3 and empty ok and remain words
    // give "Ax10u,3u,7u".
    const QString comma = QStringLiteral(",");
    // The remainder is computed in qint64, so quantity minus drawn cannot overflow int; a drawn
    // count above the quantity shows as a negative number.
    return level + value_edt_prefix + QString::number(quantity) + value_edt_unit + comma + value_edt_ok +
           QString::number(drawn) + value_edt_unit + comma + value_edt_remain +
           QString::number(static_cast<qint64>(quantity) - drawn) + value_edt_unit;
}

// --- Speed: the dialog's lowest values stand in for zero or less ---

int DisplaySettings::Speed::rollingInterval() const
{
    // The rolling timer falls back to the range's own lower bound instead of a literal, so it
    // stays in step with SettingRanges.
    return interval(speed_number, SettingRanges::speed_number.low);
}

int DisplaySettings::Speed::winLineInterval() const
{
    // Milliseconds with unit 1: speed_win 200 gives 200, and 0 or less gives 100.
    return interval(speed_win, 100);
}

int DisplaySettings::Speed::autoStopInterval() const
{
    // Stored in seconds and multiplied by 1000: speed_auto 3 gives 3000 ms, and 0 or less also
    // gives 3000.
    return interval(speed_auto, 3, 1000);
}

int DisplaySettings::Speed::noticeInterval() const
{
    // Milliseconds: speed_notice 0 or less gives 5.
    return interval(speed_notice, 5);
}

int DisplaySettings::Speed::fadeDelay() const
{
    // Milliseconds: speed_dlfade 500 gives 500, and 0 or less gives 3.
    return interval(speed_dlfade, 3);
}

int DisplaySettings::Speed::lineDelay() const
{
    // Stored in minutes and multiplied by 60000: speed_dlline 5 gives 300000 ms, and 0 or less
    // gives 60000.
    return interval(speed_dlline, 1, 60000);
}

// --- Sas ---

bool DisplaySettings::Sas::isStartStopKey(int key) const
{
    switch (key) {
    case Qt::Key_Space:
        // With sas_space false and sas_pagedown true, Space returns false. With all three flags
        // false it returns true, so some key always starts and stops the draw.
        return sas_space || (!sas_pagedown && !sas_enter);
    case Qt::Key_PageDown:
        return sas_pagedown;
    case Qt::Key_Return:
    // Return and the keypad Enter both follow sas_enter.
    case Qt::Key_Enter:
        return sas_enter;
    default:
        return false;
    }
}

// --- Number ---

void DisplaySettings::Number::deriveMaskTexts()
{
    // Builds one mask text by repeating the mask character. The repeat count is capped at
    // MaskTextLength before the cut, so a huge count never builds a huge string. Example: value
    // "**" with sum 30 repeats 30 times to 60 units, which is then cut to 50.
    const auto masked = [this](int sum) {
        // An empty mask character, or a count of zero or less, gives an empty text.
        if (num_replace_value.isEmpty() || sum <= 0)
            return QString();
        return cut(num_replace_value.repeated(std::min(sum, MaskTextLength)), MaskTextLength);
    };
    // Overwrites the three stored texts, so mask texts read from the file are replaced by ones
    // derived from num_replace_value and each set's count.
    num_replace_str1 = masked(num_privacy_sum);
    num_replace_str2 = masked(num_lottery_sum);
    num_replace_str3 = masked(num_result_sum);
}

// --- DisplaySettings ---

DisplaySettings::DisplaySettings()
{
    // Every font starts at its design value, so load and the one-argument read begin from these
    // fonts.
    fonts.num = designNumberFont();
    fonts.win = designWinLineFont();
    noticeFonts.note = designNoticeTitleFont();
    noticeFonts.level = designNoticeLevelFont();
    noticeFonts.num = designNoticeFont();
    // The sounds shipped in the program folder's Sound folder; an empty value in the file means silence.
    sound.sound_bg = QStringLiteral("Sound\\music.wav");
    sound.sound_pdr = QStringLiteral("Sound\\roll.wav");
    sound.sound_nt = QStringLiteral("Sound\\music.wav");
    sound.sound_win = QStringLiteral("Sound\\win.wav");
}

FontSetting DisplaySettings::designNumberFont()
{
    // Bold yellow at 36 for the number cells.
    return font(designFace, FontSetting::DefaultCharset, FontSetting::Bold, WinColor::fromRgb(255, 255, 0), 36);
}

FontSetting DisplaySettings::designWinLineFont()
{
    // Bold white at 16 for the winners line.
    return font(designFace, FontSetting::DefaultCharset, FontSetting::Bold, WinColor::White, 16);
}

FontSetting DisplaySettings::designNoticeTitleFont()
{
    // Bold red at 36 for the notice title.
    return font(designFace, FontSetting::DefaultCharset, FontSetting::Bold, WinColor::fromRgb(255, 0, 0), 36);
}

// The notice's headings and numbers in the notice window's own face, black on its light sheet,
// large enough to be read on a projector.
FontSetting DisplaySettings::designNoticeLevelFont()
{
    return font(designFace, 0, FontSetting::Bold, 0, 28);
}

FontSetting DisplaySettings::designNoticeFont()
{
    // Regular style (0) at 24, otherwise the same as the level font.
    return font(designFace, 0, 0, 0, 24);
}

QString DisplaySettings::filePath(const QString& programFolder)
{
    // open and createIfMissing both resolve the path through this one lookup, so they address the
    // same file.
    return Paths::findNoCase(programFolder, fileName());
}

std::unique_ptr<IniFile> DisplaySettings::open(const TFdata& data)
{
    // The caller owns the returned IniFile, which is bound to this path and the data module's code
    // page.
    return std::make_unique<IniFile>(filePath(data.programFolder), data.codePage());
}

bool DisplaySettings::createIfMissing(const TFdata& data)
{
    const QString path = filePath(data.programFolder);
    // An existing file is left as it is and counts as success, whatever it contains.
    if (QFileInfo::exists(path))
        return true;
    // If the bundled resource cannot be opened, bytes stays empty and an empty file is written.
    QFile shipped(QStringLiteral(":/shipped/cjstp.ini"));
    const QByteArray bytes = shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves no partial file and returns false.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return false;
    // Opens the file just committed and reads it with defaults, so every key the program reads has
    // a value to write back.
    const auto ini = open(data);
    DisplaySettings s;
    s.read(*ini, data.language);
    // Replaces the stored mask texts with ones built from the mask character and counts before
    // they are saved.
    s.number.deriveMaskTexts();
    // The && chain stops at the first failed group, so later groups are skipped once one fails.
    // Board fonts and hidden parts are written by none of these calls.
    return s.saveDesign(*ini) && s.saveSetupValues(*ini, data.language) && s.savePosition(*ini) && s.saveHint(*ini);
}

DisplaySettings DisplaySettings::load(const IniFile& ini, const QString& language)
{
    // Starts from a default-constructed value, so fonts and effects absent from the file keep the
    // design fonts and default effects.
    DisplaySettings s;
    s.read(ini, language);
    return s;
}

void DisplaySettings::read(const IniFile& ini, const QString& language)
{
    // Passes a fresh default value as d, so every key except the fonts and effects falls back to
    // the struct defaults.
    read(ini, language, DisplaySettings());
}

void DisplaySettings::read(const IniFile& ini, const QString& language, const DisplaySettings& d)
{
    // Fonts and effects are read over their current values.
    BoardFonts currentFonts = fonts;
    NoticeFonts currentNoticeFonts = noticeFonts;
    NoticeEffects currentEffects = noticeEffects;
    *this = d;
    // Assigning d replaced every member, including the fonts. Restoring the saved copies makes the
    // load calls below start from the caller's current fonts and effects instead of d's.
    fonts = currentFonts;
    noticeFonts = currentNoticeFonts;
    noticeEffects = currentEffects;

    // readString is called here without a default, so an absent key and an empty value both end up
    // as d's value below; with the struct defaults, bg= gives "default".
    desgin.bg = ini.readString(sDesign, key("bg"));
    desgin.skip = ini.readString(sDesign, key("skip"));
    if (desgin.bg.isEmpty())
        desgin.bg = d.desgin.bg;
    if (desgin.skip.isEmpty())
        desgin.skip = d.desgin.skip;

    // Words come only from the language's own section; unlike the fonts, there is no fallback to
    // the other language.
    const QString sWords = wordsSection(language);
    words.value_edt_prefix = ini.readString(sWords, key("value_edt_prefix"), d.words.value_edt_prefix);
    words.value_edt_unit = ini.readString(sWords, key("value_edt_unit"), d.words.value_edt_unit);
    words.value_edt_ok = ini.readString(sWords, key("value_edt_ok"), d.words.value_edt_ok);
    words.value_edt_remain = ini.readString(sWords, key("value_edt_remain"), d.words.value_edt_remain);
    words.value_edt_gongxi = ini.readString(sWords, key("value_edt_gongxi"), d.words.value_edt_gongxi);
    words.value_edt_jiangpin = ini.readString(sWords, key("value_edt_jiangpin"), d.words.value_edt_jiangpin);
    words.value_edt_notelty = ini.readString(sWords, key("value_edt_notelty"), d.words.value_edt_notelty);
    words.value_edt_notewin = ini.readString(sWords, key("value_edt_notewin"), d.words.value_edt_notewin);
    // The guest prefix is cut when read, so a longer stored value is shortened to
    // GuestPrefixLength units and saveWords writes it back shortened.
    words.value_edt_jianbin =
        cut(ini.readString(sWords, key("value_edt_jianbin"), d.words.value_edt_jianbin), Words::GuestPrefixLength);

    // Each range read gets only the section and the default; the key name comes from the range
    // object itself.
    speed.speed_number = SettingRanges::speed_number.read(ini, sSpeed, d.speed.speed_number);
    speed.speed_win_open = ini.readBool(sSpeed, key("speed_win_open"), d.speed.speed_win_open);
    speed.speed_win = SettingRanges::speed_win.read(ini, sSpeed, d.speed.speed_win);
    speed.speed_auto_open = ini.readBool(sSpeed, key("speed_auto_open"), d.speed.speed_auto_open);
    speed.speed_auto = SettingRanges::speed_auto.read(ini, sSpeed, d.speed.speed_auto);
    speed.speed_notice = SettingRanges::speed_notice.read(ini, sSpeed, d.speed.speed_notice);
    speed.speed_dlfade = SettingRanges::speed_dlfade.read(ini, sSpeed, d.speed.speed_dlfade);
    speed.speed_dlline = SettingRanges::speed_dlline.read(ini, sSpeed, d.speed.speed_dlline);

    sas.sas_space = ini.readBool(sSas, key("sas_space"), d.sas.sas_space);
    sas.sas_pagedown = ini.readBool(sSas, key("sas_pagedown"), d.sas.sas_pagedown);
    sas.sas_enter = ini.readBool(sSas, key("sas_enter"), d.sas.sas_enter);
    sas.sas_roll = SettingRanges::sas_roll.read(ini, sSas, d.sas.sas_roll);
    sas.sas_show = SettingRanges::sas_show.read(ini, sSas, d.sas.sas_show);

    // Every stored mask text is cut to MaskTextLength when read, even when the file holds more.
    const auto mask = [&](const char* name, const QString& fallback) {
        return cut(ini.readString(sNumber, key(name), fallback), Number::MaskTextLength);
    };
    // The mask character itself is read without a cut.
    number.num_replace_value = ini.readString(sNumber, key("num_replace_value"), d.number.num_replace_value);
    number.num_replace_str1 = mask("num_replace_str1", d.number.num_replace_str1);
    number.num_replace_str2 = mask("num_replace_str2", d.number.num_replace_str2);
    number.num_replace_str3 = mask("num_replace_str3", d.number.num_replace_str3);
    number.num_privacy_open = ini.readBool(sNumber, key("num_privacy_open"), d.number.num_privacy_open);
    number.num_privacy_start = SettingRanges::num_privacy_start.read(ini, sNumber, d.number.num_privacy_start);
    number.num_privacy_sum = SettingRanges::num_privacy_sum.read(ini, sNumber, d.number.num_privacy_sum);
    number.num_lottery_open = ini.readBool(sNumber, key("num_lottery_open"), d.number.num_lottery_open);
    number.num_lottery_start = SettingRanges::num_lottery_start.read(ini, sNumber, d.number.num_lottery_start);
    number.num_lottery_sum = SettingRanges::num_lottery_sum.read(ini, sNumber, d.number.num_lottery_sum);
    number.num_result_open = ini.readBool(sNumber, key("num_result_open"), d.number.num_result_open);
    number.num_result_start = SettingRanges::num_result_start.read(ini, sNumber, d.number.num_result_start);
    number.num_result_sum = SettingRanges::num_result_sum.read(ini, sNumber, d.number.num_result_sum);

    area.area_max = SettingRanges::area_max.read(ini, sArea, d.area.area_max);
    area.area_jpn = ini.readBool(sArea, key("area_jpn"), d.area.area_jpn);
    area.area_jpi = ini.readBool(sArea, key("area_jpi"), d.area.area_jpi);
    area.area_jb = ini.readBool(sArea, key("area_jb"), d.area.area_jb);
    area.area_picnum = ini.readBool(sArea, key("area_picnum"), d.area.area_picnum);
    area.area_picwin = ini.readBool(sArea, key("area_picwin"), d.area.area_picwin);
    area.area_poolsha = ini.readBool(sArea, key("area_poolsha"), d.area.area_poolsha);
    area.area_fit = ini.readBool(sArea, key("area_fit"), d.area.area_fit);
    area.area_card = ini.readBool(sArea, key("area_card"), d.area.area_card);
    area.area_reveal = SettingRanges::area_reveal.read(ini, sArea, d.area.area_reveal);
    // The level title suffix is cut to TitleSuffixLength when read.
    area.area_lvmode = cut(ini.readString(sArea, key("area_lvmode"), d.area.area_lvmode), Area::TitleSuffixLength);

    // Sound paths are kept as stored; nothing here checks that the files exist.
    sound.sound_pdr = ini.readString(sSound, key("sound_pdr"), d.sound.sound_pdr);
    sound.sound_win = ini.readString(sSound, key("sound_win"), d.sound.sound_win);
    sound.sound_bg = ini.readString(sSound, key("sound_bg"), d.sound.sound_bg);
    sound.sound_nt = ini.readString(sSound, key("sound_nt"), d.sound.sound_nt);

    // winbutton is the only key read from [position].
    winbutton = SettingRanges::winbutton.read(ini, sPosition, d.winbutton);
    hint_help_add = ini.readBool(sHint, key("hint_help_add"), d.hint_help_add);

    // The fonts are the operator's design: a language without its own takes the other's.
    const QString sBoardFonts = designSection(ini, boardFontSection(language), boardFontSection(CodePage::otherLanguage(language)));
    // The board fonts load over the values restored above, then are clamped to the board size
    // range.
    fonts.num.load(ini, sBoardFonts, key("num"));
    fonts.win.load(ini, sBoardFonts, key("win"));
    holdFont(fonts.num, SettingRanges::boardFontSize);
    holdFont(fonts.win, SettingRanges::boardFontSize);

    const QString sNoticeFonts =
        designSection(ini, noticeFontSection(language), noticeFontSection(CodePage::otherLanguage(language)));
    // The title text falls back to d's value, while the three notice fonts load over their current
    // values and are clamped to the notice size range.
    noticeFonts.note_title = ini.readString(sNoticeFonts, key("note_title"), d.noticeFonts.note_title);
    noticeFonts.note.load(ini, sNoticeFonts, key("note"));
    noticeFonts.level.load(ini, sNoticeFonts, key("level"));
    noticeFonts.num.load(ini, sNoticeFonts, key("num"));
    holdFont(noticeFonts.note, SettingRanges::noticeFontSize);
    holdFont(noticeFonts.level, SettingRanges::noticeFontSize);
    holdFont(noticeFonts.num, SettingRanges::noticeFontSize);

    // The effects take no default: each loads over its current value from its own section.
    noticeEffects.note.load(ini, sEffectNote);
    noticeEffects.level.load(ini, sEffectLevel);
    noticeEffects.num.load(ini, sEffectNum);

    // Heights are held to their ranges, while bg_level, bg_nums and bg_numd below are read with
    // readInteger and no range.
    win.height_note = SettingRanges::height_note.read(ini, sWin, d.win.height_note);
    win.height_level = SettingRanges::height_level.read(ini, sWin, d.win.height_level);
    win.height_num = SettingRanges::height_num.read(ini, sWin, d.win.height_num);
    win.height_img = SettingRanges::height_img.read(ini, sWin, d.win.height_img);
    win.lvl_lv = ini.readBool(sWin, key("lvl_lv"), d.win.lvl_lv);
    win.lvl_qty = ini.readBool(sWin, key("lvl_qty"), d.win.lvl_qty);
    win.lvl_jp = ini.readBool(sWin, key("lvl_jp"), d.win.lvl_jp);
    win.num_qty = SettingRanges::num_qty.read(ini, sWin, d.win.num_qty);
    // Only the first character counts: "2" or "21" gives WithinPrize and "1" gives WholeNotice. An
    // absent or empty key falls back to '0' and gives None, as does any other character.
    switch (firstChar(ini.readString(sWin, key("num_prefix")), QLatin1Char('0')).unicode()) {
    case '1':
        win.num_prefix = OrderPrefix::WholeNotice;
        break;
    case '2':
        win.num_prefix = OrderPrefix::WithinPrize;
        break;
    default:
        win.num_prefix = OrderPrefix::None;
        break;
    }
    // Only a first character '2' gives Once; absent, empty or any other value gives Loop.
    win.time = firstChar(ini.readString(sWin, key("time")), QLatin1Char('1')) == QLatin1Char('2') ? ScrollMode::Once
                                                                                                  : ScrollMode::Loop;
    win.bg_level = ini.readInteger(sWin, key("bg_level"), d.win.bg_level);
    win.bg_nums = ini.readInteger(sWin, key("bg_nums"), d.win.bg_nums);
    win.bg_numd = ini.readInteger(sWin, key("bg_numd"), d.win.bg_numd);
    win.bg_trant = ini.readBool(sWin, key("bg_trant"), d.win.bg_trant);
    win.win_gauge = SettingRanges::win_gauge.read(ini, sWin, d.win.win_gauge);
    win.win_distance = SettingRanges::win_distance.read(ini, sWin, d.win.win_distance);
    // "0" (the dialog with nothing chosen) and anything unknown mean the first mode.
    switch (firstChar(ini.readString(sWin, key("notemode")), QLatin1Char('1')).unicode()) {
    // saveNotice writes the enum's integer from 1 to 3, whose single digit parses back here to the
    // same mode.
    case '2':
        win.notemode = NoticeTrigger::PrizeFinished;
        break;
    case '3':
        win.notemode = NoticeTrigger::EveryStop;
        break;
    default:
        win.notemode = NoticeTrigger::AllDrawn;
        break;
    }

    // The hidden parts are read last, onto the value copied from d.
    bu_hide.load(ini);
}

// --- writing ---

bool DisplaySettings::saveDesign(IniFile& ini) const
{
    // Each write comes before && ok, so it runs even after an earlier one failed; ok ends false if
    // any write failed. Every save below follows this pattern.
    return writeBatch(ini, [&] {
        bool ok = ini.writeString(sDesign, key("bg"), desgin.bg);
        ok = ini.writeString(sDesign, key("skip"), desgin.skip) && ok;
        return ok;
    });
}

bool DisplaySettings::saveWords(IniFile& ini, const QString& language) const
{
    return writeBatch(ini, [&] {
        const QString s = wordsSection(language);
        bool ok = ini.writeString(s, key("value_edt_prefix"), words.value_edt_prefix);
        ok = ini.writeString(s, key("value_edt_unit"), words.value_edt_unit) && ok;
        ok = ini.writeString(s, key("value_edt_ok"), words.value_edt_ok) && ok;
        ok = ini.writeString(s, key("value_edt_remain"), words.value_edt_remain) && ok;
        ok = ini.writeString(s, key("value_edt_gongxi"), words.value_edt_gongxi) && ok;
        ok = ini.writeString(s, key("value_edt_jiangpin"), words.value_edt_jiangpin) && ok;
        ok = ini.writeString(s, key("value_edt_notelty"), words.value_edt_notelty) && ok;
        ok = ini.writeString(s, key("value_edt_notewin"), words.value_edt_notewin) && ok;
        ok = ini.writeString(s, key("value_edt_jianbin"), words.value_edt_jianbin) && ok;
        return ok;
    });
}

bool DisplaySettings::saveSpeed(IniFile& ini) const
{
    return writeBatch(ini, [&] {
        bool ok = ini.writeInteger(sSpeed, key("speed_number"), speed.speed_number);
        ok = ini.writeBool(sSpeed, key("speed_win_open"), speed.speed_win_open) && ok;
        ok = ini.writeInteger(sSpeed, key("speed_win"), speed.speed_win) && ok;
        ok = ini.writeBool(sSpeed, key("speed_auto_open"), speed.speed_auto_open) && ok;
        ok = ini.writeInteger(sSpeed, key("speed_auto"), speed.speed_auto) && ok;
        ok = ini.writeInteger(sSpeed, key("speed_notice"), speed.speed_notice) && ok;
        ok = ini.writeInteger(sSpeed, key("speed_dlfade"), speed.speed_dlfade) && ok;
        ok = ini.writeInteger(sSpeed, key("speed_dlline"), speed.speed_dlline) && ok;
        return ok;
    });
}

bool DisplaySettings::saveSas(IniFile& ini) const
{
    return writeBatch(ini, [&] {
        bool ok = ini.writeBool(sSas, key("sas_space"), sas.sas_space);
        ok = ini.writeBool(sSas, key("sas_pagedown"), sas.sas_pagedown) && ok;
        ok = ini.writeBool(sSas, key("sas_enter"), sas.sas_enter) && ok;
        ok = ini.writeInteger(sSas, key("sas_roll"), sas.sas_roll) && ok;
        ok = ini.writeInteger(sSas, key("sas_show"), sas.sas_show) && ok;
        return ok;
    });
}

bool DisplaySettings::saveNumber(IniFile& ini) const
{
    return writeBatch(ini, [&] {
        // Writes the mask texts as they stand; createIfMissing derives them before reaching this.
        bool ok = ini.writeString(sNumber, key("num_replace_value"), number.num_replace_value);
        ok = ini.writeString(sNumber, key("num_replace_str1"), number.num_replace_str1) && ok;
        ok = ini.writeString(sNumber, key("num_replace_str2"), number.num_replace_str2) && ok;
        ok = ini.writeString(sNumber, key("num_replace_str3"), number.num_replace_str3) && ok;
        ok = ini.writeBool(sNumber, key("num_privacy_open"), number.num_privacy_open) && ok;
        ok = ini.writeInteger(sNumber, key("num_privacy_start"), number.num_privacy_start) && ok;
        ok = ini.writeInteger(sNumber, key("num_privacy_sum"), number.num_privacy_sum) && ok;
        ok = ini.writeBool(sNumber, key("num_lottery_open"), number.num_lottery_open) && ok;
        ok = ini.writeInteger(sNumber, key("num_lottery_start"), number.num_lottery_start) && ok;
        ok = ini.writeInteger(sNumber, key("num_lottery_sum"), number.num_lottery_sum) && ok;
        ok = ini.writeBool(sNumber, key("num_result_open"), number.num_result_open) && ok;
        ok = ini.writeInteger(sNumber, key("num_result_start"), number.num_result_start) && ok;
        ok = ini.writeInteger(sNumber, key("num_result_sum"), number.num_result_sum) && ok;
        return ok;
    });
}

bool DisplaySettings::saveArea(IniFile& ini) const
{
    return writeBatch(ini, [&] {
        // area_poolsha is read but never written here, so a value set by hand in the file is not
        // overwritten by this group.
        bool ok = ini.writeInteger(sArea, key("area_max"), area.area_max);
        ok = ini.writeBool(sArea, key("area_jpn"), area.area_jpn) && ok;
        ok = ini.writeBool(sArea, key("area_jpi"), area.area_jpi) && ok;
        ok = ini.writeBool(sArea, key("area_jb"), area.area_jb) && ok;
        ok = ini.writeBool(sArea, key("area_picnum"), area.area_picnum) && ok;
        ok = ini.writeBool(sArea, key("area_picwin"), area.area_picwin) && ok;
        ok = ini.writeString(sArea, key("area_lvmode"), area.area_lvmode) && ok;
        ok = ini.writeBool(sArea, key("area_fit"), area.area_fit) && ok;
        ok = ini.writeBool(sArea, key("area_card"), area.area_card) && ok;
        ok = ini.writeInteger(sArea, key("area_reveal"), area.area_reveal) && ok;
        return ok;
    });
}

bool DisplaySettings::saveSound(IniFile& ini) const
{
    return writeBatch(ini, [&] {
        bool ok = ini.writeString(sSound, key("sound_pdr"), sound.sound_pdr);
        ok = ini.writeString(sSound, key("sound_win"), sound.sound_win) && ok;
        ok = ini.writeString(sSound, key("sound_bg"), sound.sound_bg) && ok;
        ok = ini.writeString(sSound, key("sound_nt"), sound.sound_nt) && ok;
        return ok;
    });
}

bool DisplaySettings::savePosition(IniFile& ini) const
{
    // A single write with no writeBatch wrapper, returning that write's result directly; saveHint
    // does the same.
    return ini.writeInteger(sPosition, key("winbutton"), winbutton);
}

bool DisplaySettings::saveHint(IniFile& ini) const
{
    return ini.writeBool(sHint, key("hint_help_add"), hint_help_add);
}

bool DisplaySettings::saveBoardFonts(IniFile& ini, const QString& language) const
{
    return writeBatch(ini, [&] {
        // Always writes the given language's own section, even when read took the fonts from the
        // other language. Once that section exists, designSection picks it.
        const QString s = boardFontSection(language);
        bool ok = fonts.num.save(ini, s, key("num"));
        ok = fonts.win.save(ini, s, key("win")) && ok;
        return ok;
    });
}

bool DisplaySettings::saveNoticeFonts(IniFile& ini, const QString& language) const
{
    return writeBatch(ini, [&] {
        const QString s = noticeFontSection(language);
        bool ok = ini.writeString(s, key("note_title"), noticeFonts.note_title);
        ok = noticeFonts.note.save(ini, s, key("note")) && ok;
        ok = noticeFonts.level.save(ini, s, key("level")) && ok;
        ok = noticeFonts.num.save(ini, s, key("num")) && ok;
        return ok;
    });
}

bool DisplaySettings::saveNoticeEffects(IniFile& ini) const
{
    return writeBatch(ini, [&] {
        // Each effect is written to its own section by TextEffect::save.
        bool ok = noticeEffects.note.save(ini, sEffectNote);
        ok = noticeEffects.level.save(ini, sEffectLevel) && ok;
        ok = noticeEffects.num.save(ini, sEffectNum) && ok;
        return ok;
    });
}

bool DisplaySettings::saveNotice(IniFile& ini) const
{
    return writeBatch(ini, [&] {
        bool ok = ini.writeBool(sWin, key("lvl_lv"), win.lvl_lv);
        ok = ini.writeBool(sWin, key("lvl_jp"), win.lvl_jp) && ok;
        ok = ini.writeBool(sWin, key("lvl_qty"), win.lvl_qty) && ok;
        ok = ini.writeInteger(sWin, key("num_qty"), win.num_qty) && ok;
        // Enums are written as single-digit integers (OrderPrefix 0 to 2, ScrollMode 1 or 2,
        // NoticeTrigger 1 to 3), so read's first-character parsing recovers them; for example,
        // WithinPrize writes 2 and reads back as WithinPrize.
        ok = ini.writeInteger(sWin, key("num_prefix"), static_cast<int>(win.num_prefix)) && ok;
        ok = ini.writeInteger(sWin, key("bg_level"), win.bg_level) && ok;
        ok = ini.writeInteger(sWin, key("bg_nums"), win.bg_nums) && ok;
        ok = ini.writeInteger(sWin, key("bg_numd"), win.bg_numd) && ok;
        ok = ini.writeBool(sWin, key("bg_trant"), win.bg_trant) && ok;
        ok = ini.writeInteger(sWin, key("height_note"), win.height_note) && ok;
        ok = ini.writeInteger(sWin, key("height_level"), win.height_level) && ok;
        ok = ini.writeInteger(sWin, key("height_num"), win.height_num) && ok;
        ok = ini.writeInteger(sWin, key("height_img"), win.height_img) && ok;
        ok = ini.writeInteger(sWin, key("time"), static_cast<int>(win.time)) && ok;
        ok = ini.writeInteger(sWin, key("win_gauge"), win.win_gauge) && ok;
        ok = ini.writeInteger(sWin, key("win_distance"), win.win_distance) && ok;
        ok = ini.writeInteger(sWin, key("notemode"), static_cast<int>(win.notemode)) && ok;
        return ok;
    });
}

bool DisplaySettings::saveSetupValues(IniFile& ini, const QString& language) const
{
    // Runs every group even after one fails and returns false if any did. Each group also goes
    // through writeBatch itself, nested inside this call.
    return writeBatch(ini, [&] {
        bool ok = saveSpeed(ini);
        ok = saveSas(ini) && ok;
        ok = saveNumber(ini) && ok;
        ok = saveArea(ini) && ok;
        ok = saveSound(ini) && ok;
        ok = saveWords(ini, language) && ok;
        ok = saveNoticeFonts(ini, language) && ok;
        ok = saveNoticeEffects(ini) && ok;
        ok = saveNotice(ini) && ok;
        return ok;
    });
}

QString DisplaySettings::backgroundFile(const QString& programFolder) const
{
    // Builds imgbg/<bg>.jpg under the program folder; for example, bg "default" gives
    // imgbg/default.jpg.
    return Paths::findNoCase(programFolder, QStringLiteral("imgbg/") + desgin.bg + QStringLiteral(".jpg"));
}
