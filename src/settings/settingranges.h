#pragma once

#include <QString>

class IniFile;

// The range of every number kept in cjstp.ini, shared by the setup dialog (its spin boxes take
// their limits and first values from here) and by the readers (a stored value outside the range
// is held to its nearest end). A hand-edited file can therefore never give the draw a rolling
// interval that outlasts the audience, nor the notice a row height of two billion pixels.
struct SettingRange
{
    const char* key;
    int low;
    int high;
    int initial; // the readers' default: what the program uses, and the dialog shows, when the key is absent

    int clamp(int value) const { return value < low ? low : (value > high ? high : value); }
    // Reads the key; an absent key, or one that is not a whole number, gives `missing` as it is
    // (the readers' own defaults), any stored number is held to the range.
    int read(const IniFile& ini, const QString& section, int missing) const;
};

namespace SettingRanges {

// [speed]
// A rolling tick faster than 10 ms shows the audience nothing more and only costs CPU.
inline constexpr SettingRange speed_number{"speed_number", 10, 1000, 20};
inline constexpr SettingRange speed_win{"speed_win", 100, 1000, 200};
inline constexpr SettingRange speed_auto{"speed_auto", 3, 1000, 3};
inline constexpr SettingRange speed_notice{"speed_notice", 5, 10000, 200};
inline constexpr SettingRange speed_dlfade{"speed_dlfade", 3, 1000, 500};
inline constexpr SettingRange speed_dlline{"speed_dlline", 1, 10000, 5};

// [sas], the start/stop key's pacing in milliseconds.
inline constexpr SettingRange sas_roll{"sas_roll", 200, 10000, 1000};
inline constexpr SettingRange sas_show{"sas_show", 200, 10000, 1500};

// [number]
inline constexpr SettingRange num_privacy_start{"num_privacy_start", 1, 100, 2};
inline constexpr SettingRange num_privacy_sum{"num_privacy_sum", 1, 100, 2};
inline constexpr SettingRange num_lottery_start{"num_lottery_start", 1, 100, 1};
inline constexpr SettingRange num_lottery_sum{"num_lottery_sum", 1, 100, 2};
inline constexpr SettingRange num_result_start{"num_result_start", 1, 100, 1};
inline constexpr SettingRange num_result_sum{"num_result_sum", 1, 100, 3};

// [area]
inline constexpr SettingRange area_max{"area_max", 3, 180, 10};
inline constexpr SettingRange area_reveal{"area_reveal", 0, 1, 1};

// [win]
inline constexpr SettingRange height_note{"height_note", 30, 150, 65};
inline constexpr SettingRange height_level{"height_level", 3, 180, 60};
inline constexpr SettingRange height_num{"height_num", 3, 180, 50};
inline constexpr SettingRange height_img{"height_img", 3, 180, 50};
inline constexpr SettingRange num_qty{"num_qty", 1, 180, 2};
inline constexpr SettingRange win_gauge{"win_gauge", 0, 200, 5};
inline constexpr SettingRange win_distance{"win_distance", 1, 100, 1};

// [position], edited by the scene manager.
inline constexpr SettingRange winbutton{"winbutton", 1, 300, 5};

// Font keys, by their suffix after "<prefix>_". The notice fonts take the setup dialog's size box;
// the board fonts ([Font_<lang>]) come from a font chooser and may be larger.
inline constexpr SettingRange noticeFontSize{"size", 3, 180, 28};
inline constexpr SettingRange boardFontSize{"size", 3, 400, 36};
inline constexpr SettingRange fontCharset{"charset", 0, 255, 1};
inline constexpr SettingRange fontStyle{"style", 0, 15, 0}; // bold, italic, underline, strike-out

} // namespace SettingRanges
