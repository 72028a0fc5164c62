#pragma once

#include "settings/displaysettings.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ColourList;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class SoundPlayer;
class TFdata;
struct SettingRange;

// The setup dialog: speeds, privacy masks, the number area, the board's words, the winner
// notice's layout, fonts and effects, and the four sounds, on four pages over cjstp.ini. It reads
// every key it shows when created and writes every key when confirmed; cancelling writes nothing.
// The sound tests play through a player of the dialog's own, stopped when the dialog closes.
class TFsetup final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFsetup)

public:
    // The rows of the sound page, in page order.
    enum SoundRow
    {
        BackgroundSound,
        RollingSound,
        NoticeSound,
        WinningSound
    };
    // The three notice fonts of the notice page.
    enum NoticeFont
    {
        TitleFont,
        LevelFont,
        NumberFont
    };

    TFsetup(TFdata& data, Prompter& prompter, std::unique_ptr<SoundPlayer> testPlayer, QWidget* parent = nullptr);
    ~TFsetup() override;

    // The operator may open the dialog only with the draw right (else warning 0148).
    static bool mayOpen(TFdata& data, Prompter& prompter);
    // What the controls show for keys the file does not hold.
    static DisplaySettings initialValues();

    // Fills every control from cjstp.ini.
    void LoadSetupValues();
    // Writes every key; false when the file could not be written (the operator was told).
    bool SaveSetupValues();
    // The names in the Sound folder, each list selecting the file its path box holds.
    void FillSoundLists();
    // The values as the controls show them.
    DisplaySettings shownValues() const;

    // Handlers, public so that tests press the buttons as the operator does.
    void btnokClick();
    void soundListChanged(SoundRow row);
    void soundSelectClick(SoundRow row);
    void soundTestClick(SoundRow row);
    void soundStopClick();
    void fontClick(NoticeFont which);
    void effectClick(NoticeFont which);

    // The effects font dialog; tests put their own answer here.
    std::function<std::optional<TextEffect>(const TextEffect&, const FontSetting&)> chooseEffect;

    QComboBox* soundList(SoundRow row) const { return m_sounds.at(row).list; }
    QLineEdit* soundPath(SoundRow row) const { return m_sounds.at(row).path; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    struct SoundControls
    {
        QComboBox* list = nullptr;
        QLineEdit* path = nullptr;
        bool wave = false; // the winning sound is a one-shot wave
    };
    struct FontControls
    {
        QSpinBox* size = nullptr;
        ColourList* colour = nullptr;
    };

    // Building the pages (setuppages.cpp).
    void FormCreate();
    QWidget* createSpeedPage();
    QWidget* createDisplayPage();
    QWidget* createNoticePage();
    QWidget* createSoundPage();
    QSpinBox* spin(const char* name, const SettingRange& range);
    QSpinBox* spin(const char* name, int low, int high, int initial);
    QCheckBox* check(const char* name, const char* caption, bool checked);
    QLineEdit* edit(const char* name, const char* text, int maxLength = 32767);
    ColourList* colourList(const char* name);
    QPushButton* button(const char* name, const char* caption);
    void createFontControls(NoticeFont which, const char* prefix, QWidget* page, class QGridLayout* grid, int row,
                            int column);

    void showFont(NoticeFont which);
    FontSetting& font(NoticeFont which);
    TextEffect& effect(NoticeFont which);
    QString soundFolder() const;

    TFdata& m_data;
    Prompter& m_prompter;
    std::unique_ptr<SoundPlayer> m_player;
    // The file's values, with the notice fonts and effects the dialog edits.
    DisplaySettings m_values;

    QTabWidget* m_pages = nullptr;
    QWidget* m_bottom = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;

    // Page 1
    QSpinBox* m_speed_number = nullptr;
    QCheckBox* m_speed_win_open = nullptr;
    QSpinBox* m_speed_win = nullptr;
    QSpinBox* m_speed_notice = nullptr;
    QCheckBox* m_speed_auto_open = nullptr;
    QSpinBox* m_speed_auto = nullptr;
    QSpinBox* m_speed_dlfade = nullptr;
    QSpinBox* m_speed_dlline = nullptr;
    QCheckBox* m_sas_space = nullptr;
    QCheckBox* m_sas_pagedown = nullptr;
    QCheckBox* m_sas_enter = nullptr;
    QSpinBox* m_sas_roll = nullptr;
    QSpinBox* m_sas_show = nullptr;
    QLineEdit* m_num_replace_value = nullptr;
    QCheckBox* m_num_privacy_open = nullptr;
    QSpinBox* m_num_privacy_start = nullptr;
    QSpinBox* m_num_privacy_sum = nullptr;
    QCheckBox* m_num_lottery_open = nullptr;
    QSpinBox* m_num_lottery_start = nullptr;
    QSpinBox* m_num_lottery_sum = nullptr;
    QCheckBox* m_num_result_open = nullptr;
    QSpinBox* m_num_result_start = nullptr;
    QSpinBox* m_num_result_sum = nullptr;
    // Page 2
    QSpinBox* m_area_max = nullptr;
    QCheckBox* m_area_jpn = nullptr;
    QCheckBox* m_area_jpi = nullptr;
    QCheckBox* m_area_jb = nullptr;
    QCheckBox* m_area_picnum = nullptr;
    QCheckBox* m_area_picwin = nullptr;
    QCheckBox* m_area_fit = nullptr;
    QCheckBox* m_area_card = nullptr;
    QComboBox* m_area_reveal = nullptr;
    QComboBox* m_area_lvmode = nullptr;
    std::array<QLineEdit*, 9> m_words{}; // value_edt_prefix … value_edt_jianbin
    // Page 3
    QLineEdit* m_win_note_title = nullptr;
    std::array<FontControls, 3> m_fonts;
    QCheckBox* m_win_lvl_lv = nullptr;
    QCheckBox* m_win_lvl_qty = nullptr;
    QCheckBox* m_win_lvl_jp = nullptr;
    QSpinBox* m_win_num_qty = nullptr;
    QComboBox* m_win_num_prefix = nullptr;
    ColourList* m_win_bg_level = nullptr;
    ColourList* m_win_bg_nums = nullptr;
    ColourList* m_win_bg_numd = nullptr;
    QCheckBox* m_win_bg_trant = nullptr;
    QSpinBox* m_win_height_note = nullptr;
    QSpinBox* m_win_height_level = nullptr;
    QSpinBox* m_win_height_num = nullptr;
    QSpinBox* m_win_height_img = nullptr;
    QRadioButton* m_win_time1 = nullptr;
    QRadioButton* m_win_time2 = nullptr;
    QSpinBox* m_win_gauge = nullptr;
    QSpinBox* m_win_distance = nullptr;
    QComboBox* m_win_mode = nullptr;
    // Page 4
    std::array<SoundControls, 4> m_sounds;
};
