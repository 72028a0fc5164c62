/*
 * Implements the setup dialog. LoadSetupValues reads the display settings into m_values and copies
 * them into the controls. shownValues copies the controls back onto a copy of m_values, so that
 * the notice fonts, effects and values with no control survive. SaveSetupValues writes that copy,
 * and OK closes only when the write succeeds. Fonts and effects are edited in place in m_values
 * through font() and effect(). Each sound row pairs a path box with a list of the files in the
 * program's Sound folder, and the list is refilled every time the dialog is shown. Closing the
 * dialog in any way stops the test player.
 */
#include "setupdialog.h"

#include <algorithm>

#include "colourlist.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "effectdialog.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "prompt/prompter.h"
#include "settings/settingranges.h"
#include "settings/soundplayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

// The registered window gets no test player, so its sound test buttons do nothing.
BELMOR_REGISTER_WINDOW(Fsetup, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFsetup(*data, *data->prompter(), nullptr);
})

namespace R = SettingRanges;

namespace {

// Looping sounds may be MP3 or wave files; the winning sound is a wave.
const QStringList kLoopExtensions = {QStringLiteral("mp3"), QStringLiteral("wav")};
const QStringList kWaveExtensions = {QStringLiteral("wav")};

// completeBaseName drops only the last suffix: "fan.fare.wav" gives "fan.fare".
QString baseName(const QString& storedPath)
{
    return QFileInfo(Paths::toFileSystem(storedPath)).completeBaseName();
}

// The nine words in the order of the word boxes.
std::array<QString*, 9> wordFields(DisplaySettings::Words& w)
{
    // The order must match m_words. The pointers point into the Words object passed in.
    return {&w.value_edt_prefix,   &w.value_edt_unit,   &w.value_edt_ok,      &w.value_edt_remain,
            &w.value_edt_gongxi,   &w.value_edt_jiangpin, &w.value_edt_notelty, &w.value_edt_notewin,
            &w.value_edt_jianbin};
}

QString fileName(const QString& storedPath)
{
    return QFileInfo(Paths::toFileSystem(storedPath)).fileName();
}

} // namespace

// The controls are built and localised before LoadSetupValues fills them. chooseEffect is set
// first so that effectClick has a dialog to open. That dialog is modal and built on the stack, and
// it returns an effect only when accepted. It never calls offerFont, so the font is not edited
// there.
TFsetup::TFsetup(TFdata& data, Prompter& prompter, std::unique_ptr<SoundPlayer> testPlayer, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_player(std::move(testPlayer))
{
    FormCreate();
    FormTexts::localise(this, QStringLiteral("Fsetup"));
    m_pages->setCurrentIndex(0);
    chooseEffect = [this](const TextEffect& effect, const FontSetting& font) -> std::optional<TextEffect> {
        TFeffectfont dialog(effect, font, m_prompter, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.effect();
    };
    LoadSetupValues();
}

TFsetup::~TFsetup() = default;

// Without drawRight the operator gets a warning from the message catalogue and the dialog is not
// opened.
bool TFsetup::mayOpen(TFdata& data, Prompter& prompter)
{
    if (data.drawRight)
        return true;
    prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0148"));
    return false;
}

DisplaySettings TFsetup::initialValues()
{
    // A key the file lacks is shown as what the program uses without it, so that OK without a
    // change leaves the board and the notice as they were.
    return DisplaySettings();
}

// ---------------------------------------------------------------- reading

void TFsetup::LoadSetupValues()
{
    // The file is opened afresh on each load. initial supplies the value for any key the file
    // lacks.
    const auto ini = DisplaySettings::open(m_data);
    const DisplaySettings initial = initialValues();
    m_values = initial;
    m_values.read(*ini, m_data.language, initial);
    const DisplaySettings& v = m_values;

    const auto words = wordFields(m_values.words);
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i]->setText(*words[i]);

    m_speed_number->setValue(v.speed.speed_number);
    m_speed_win_open->setChecked(v.speed.speed_win_open);
    m_speed_win->setValue(v.speed.speed_win);
    m_speed_auto_open->setChecked(v.speed.speed_auto_open);
    m_speed_auto->setValue(v.speed.speed_auto);
    m_speed_notice->setValue(v.speed.speed_notice);
    m_speed_dlfade->setValue(v.speed.speed_dlfade);
    m_speed_dlline->setValue(v.speed.speed_dlline);
    m_sas_space->setChecked(v.sas.sas_space);
    m_sas_pagedown->setChecked(v.sas.sas_pagedown);
    m_sas_enter->setChecked(v.sas.sas_enter);
    m_sas_roll->setValue(v.sas.sas_roll);
    m_sas_show->setValue(v.sas.sas_show);

    m_area_max->setValue(v.area.area_max);
    m_area_jpn->setChecked(v.area.area_jpn);
    m_area_jpi->setChecked(v.area.area_jpi);
    m_area_jb->setChecked(v.area.area_jb);
    m_area_picnum->setChecked(v.area.area_picnum);
    m_area_picwin->setChecked(v.area.area_picwin);
    m_area_fit->setChecked(v.area.area_fit);
    m_area_card->setChecked(v.area.area_card);
    // An index outside the list is clamped: with three items, a stored 7 shows item 2 and a stored
    // -1 shows item 0.
    m_area_reveal->setCurrentIndex(std::clamp(v.area.area_reveal, 0, m_area_reveal->count() - 1));
    // A suffix typed into the file by hand stays offered, so that OK keeps it.
    int suffix = m_area_lvmode->findText(v.area.area_lvmode, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (suffix < 0) {
        m_area_lvmode->addItem(v.area.area_lvmode);
        suffix = m_area_lvmode->count() - 1;
    }
    m_area_lvmode->setCurrentIndex(suffix);

    // The replacement is a single character, so only the first one is shown.
    m_num_replace_value->setText(v.number.num_replace_value.left(1));
    m_num_privacy_open->setChecked(v.number.num_privacy_open);
    m_num_privacy_start->setValue(v.number.num_privacy_start);
    m_num_privacy_sum->setValue(v.number.num_privacy_sum);
    m_num_lottery_open->setChecked(v.number.num_lottery_open);
    m_num_lottery_start->setValue(v.number.num_lottery_start);
    m_num_lottery_sum->setValue(v.number.num_lottery_sum);
    m_num_result_open->setChecked(v.number.num_result_open);
    m_num_result_start->setValue(v.number.num_result_start);
    m_num_result_sum->setValue(v.number.num_result_sum);

    m_sounds[BackgroundSound].path->setText(v.sound.sound_bg);
    m_sounds[RollingSound].path->setText(v.sound.sound_pdr);
    m_sounds[NoticeSound].path->setText(v.sound.sound_nt);
    m_sounds[WinningSound].path->setText(v.sound.sound_win);

    m_win_note_title->setText(v.noticeFonts.note_title);
    m_win_lvl_lv->setChecked(v.win.lvl_lv);
    m_win_lvl_jp->setChecked(v.win.lvl_jp);
    m_win_lvl_qty->setChecked(v.win.lvl_qty);
    m_win_num_qty->setValue(v.win.num_qty);
    // The prefix's enum value is used directly as the list position.
    m_win_num_prefix->setCurrentIndex(static_cast<int>(v.win.num_prefix));
    m_win_bg_level->setColour(v.win.bg_level);
    m_win_bg_nums->setColour(v.win.bg_nums);
    m_win_bg_numd->setColour(v.win.bg_numd);
    m_win_bg_trant->setChecked(v.win.bg_trant);
    m_win_height_note->setValue(v.win.height_note);
    m_win_height_level->setValue(v.win.height_level);
    m_win_height_num->setValue(v.win.height_num);
    m_win_height_img->setValue(v.win.height_img);
    // Loop checks the first radio button. Any other mode checks the second.
    m_win_time1->setChecked(v.win.time == DisplaySettings::ScrollMode::Loop);
    m_win_time2->setChecked(v.win.time != DisplaySettings::ScrollMode::Loop);
    m_win_gauge->setValue(v.win.win_gauge);
    m_win_distance->setValue(v.win.win_distance);
    // Notice triggers count from 1 and the list from 0, so trigger 1 shows item 0.
    m_win_mode->setCurrentIndex(static_cast<int>(v.win.notemode) - 1);

    // Fonts are shown last, once m_values holds what was read.
    for (NoticeFont which : {TitleFont, LevelFont, NumberFont})
        showFont(which);
}

// ---------------------------------------------------------------- writing

DisplaySettings TFsetup::shownValues() const
{
    DisplaySettings v = m_values; // keeps the fonts and effects and what the dialog does not show

    const auto words = wordFields(v.words);
    for (std::size_t i = 0; i < m_words.size(); ++i)
        *words[i] = m_words[i]->text();

    v.speed.speed_number = m_speed_number->value();
    v.speed.speed_win_open = m_speed_win_open->isChecked();
    v.speed.speed_win = m_speed_win->value();
    v.speed.speed_auto_open = m_speed_auto_open->isChecked();
    v.speed.speed_auto = m_speed_auto->value();
    v.speed.speed_notice = m_speed_notice->value();
    v.speed.speed_dlfade = m_speed_dlfade->value();
    v.speed.speed_dlline = m_speed_dlline->value();
    v.sas.sas_space = m_sas_space->isChecked();
    v.sas.sas_pagedown = m_sas_pagedown->isChecked();
    v.sas.sas_enter = m_sas_enter->isChecked();
    v.sas.sas_roll = m_sas_roll->value();
    v.sas.sas_show = m_sas_show->value();

    v.number.num_replace_value = m_num_replace_value->text();
    v.number.num_privacy_open = m_num_privacy_open->isChecked();
    v.number.num_privacy_start = m_num_privacy_start->value();
    v.number.num_privacy_sum = m_num_privacy_sum->value();
    v.number.num_lottery_open = m_num_lottery_open->isChecked();
    v.number.num_lottery_start = m_num_lottery_start->value();
    v.number.num_lottery_sum = m_num_lottery_sum->value();
    v.number.num_result_open = m_num_result_open->isChecked();
    v.number.num_result_start = m_num_result_start->value();
    v.number.num_result_sum = m_num_result_sum->value();
    // Must run after all the number fields above are in place, since the mask texts come from
    // them.
    v.number.deriveMaskTexts();

    v.area.area_max = m_area_max->value();
    v.area.area_jpn = m_area_jpn->isChecked();
    v.area.area_jpi = m_area_jpi->isChecked();
    v.area.area_jb = m_area_jb->isChecked();
    v.area.area_picnum = m_area_picnum->isChecked();
    v.area.area_picwin = m_area_picwin->isChecked();
    v.area.area_fit = m_area_fit->isChecked();
    v.area.area_card = m_area_card->isChecked();
    v.area.area_reveal = m_area_reveal->currentIndex();
    v.area.area_lvmode = m_area_lvmode->currentText();

    v.sound.sound_pdr = m_sounds[RollingSound].path->text();
    v.sound.sound_win = m_sounds[WinningSound].path->text();
    v.sound.sound_bg = m_sounds[BackgroundSound].path->text();
    v.sound.sound_nt = m_sounds[NoticeSound].path->text();

    v.noticeFonts.note_title = m_win_note_title->text();
    v.win.lvl_lv = m_win_lvl_lv->isChecked();
    v.win.lvl_jp = m_win_lvl_jp->isChecked();
    v.win.lvl_qty = m_win_lvl_qty->isChecked();
    v.win.num_qty = m_win_num_qty->value();
    // With nothing selected the index is -1. qMax turns that into the first prefix.
    v.win.num_prefix = static_cast<DisplaySettings::OrderPrefix>(qMax(0, m_win_num_prefix->currentIndex()));
    v.win.bg_level = m_win_bg_level->colour();
    v.win.bg_nums = m_win_bg_nums->colour();
    v.win.bg_numd = m_win_bg_numd->colour();
    v.win.bg_trant = m_win_bg_trant->isChecked();
    v.win.height_note = m_win_height_note->value();
    v.win.height_level = m_win_height_level->value();
    v.win.height_num = m_win_height_num->value();
    v.win.height_img = m_win_height_img->value();
    // The mirror of the loading rule: a checked second button means Once, anything else means
    // Loop.
    v.win.time = m_win_time2->isChecked() ? DisplaySettings::ScrollMode::Once : DisplaySettings::ScrollMode::Loop;
    v.win.win_gauge = m_win_gauge->value();
    v.win.win_distance = m_win_distance->value();
    // Turns a list position back into a 1-based trigger. Nothing selected gives trigger 1.
    v.win.notemode = static_cast<DisplaySettings::NoticeTrigger>(qMax(0, m_win_mode->currentIndex()) + 1);
    return v;
}

bool TFsetup::SaveSetupValues()
{
    // m_values takes the shown values even when the write fails.
    m_values = shownValues();
    const auto ini = DisplaySettings::open(m_data);
    if (m_values.saveSetupValues(*ini, m_data.language))
        return true;
    // The error names the file with the platform's native separators.
    m_prompter.error(m_data.CatalogueFormat(QStringLiteral("0347"), {QDir::toNativeSeparators(ini->path())}));
    return false;
}

void TFsetup::btnokClick()
{
    // A failed write leaves the dialog open, so that nothing the operator set is lost unseen.
    if (SaveSetupValues())
        accept();
}

// ---------------------------------------------------------------- fonts and effects

FontSetting& TFsetup::font(NoticeFont which)
{
    // Returns a reference into m_values, so a chosen font lands there directly. NumberFont, and
    // any value outside the three names, gives the number font.
    switch (which) {
    case TitleFont:
        return m_values.noticeFonts.note;
    case LevelFont:
        return m_values.noticeFonts.level;
    case NumberFont:
        break;
    }
    return m_values.noticeFonts.num;
}

TextEffect& TFsetup::effect(NoticeFont which)
{
    // Follows the same mapping and also returns a reference into m_values.
    switch (which) {
    case TitleFont:
        return m_values.noticeEffects.note;
    case LevelFont:
        return m_values.noticeEffects.level;
    case NumberFont:
        break;
    }
    return m_values.noticeEffects.num;
}

void TFsetup::showFont(NoticeFont which)
{
    const FontSetting& f = font(which);
    FontControls& c = m_fonts.at(which);
    // Blocks the size box's signals so that filling it does not run what is connected to its
    // valueChanged. ColourList::setColour emits nothing anyway.
    const QSignalBlocker block(c.size);
    c.size->setValue(f.size);
    c.colour->setColour(f.color);
}

void TFsetup::fontClick(NoticeFont which)
{
    FontSetting& f = font(which);
    const std::optional<QFont> chosen = m_prompter.font(f.toQFont());
    if (!chosen)
        return;
    // Colour and character set stay the same; face, size and style come from the chooser. The size
    // is then clamped to the notice font range, so a size above the range's maximum is stored as
    // that maximum.
    f = FontSetting::fromQFont(*chosen, f.qcolor(), f.charset);
    f.size = R::noticeFontSize.clamp(f.size);
    showFont(which);
}

void TFsetup::effectClick(NoticeFont which)
{
    if (!chooseEffect)
        return;
    // A cancelled effect dialog leaves the effect as it was. The effect reaches the file only when
    // OK saves.
    if (const std::optional<TextEffect> chosen = chooseEffect(effect(which), font(which)))
        effect(which) = *chosen;
}

// ---------------------------------------------------------------- sounds

QString TFsetup::soundFolder() const
{
    return m_data.programFile(QStringLiteral("Sound"));
}

void TFsetup::FillSoundLists()
{
    // Only files are listed, sorted by name.
    const QFileInfoList files = QDir(soundFolder()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (SoundControls& c : m_sounds) {
        const QStringList& extensions = c.wave ? kWaveExtensions : kLoopExtensions;
        // Blocks signals so that clearing and refilling the list does not run soundListChanged and
        // overwrite the path box.
        const QSignalBlocker block(c.list);
        c.list->clear();
        // The empty first item stands for no sound.
        c.list->addItem(QString());
        for (const QFileInfo& file : files)
            if (extensions.contains(file.suffix().toLower()))
                c.list->addItem(file.completeBaseName(), file.fileName());
        // The item of the file in the path box: its own file first, then any of the same name.
        const QString path = c.path->text();
        // The file name is matched without regard to case: a path ending in "Bell.WAV" selects the
        // item whose data is "bell.wav". An empty path selects the empty item. When neither the
        // file name nor the base name matches, the index stays -1 and nothing is selected.
        int index = path.isEmpty() ? 0 : c.list->findData(fileName(path), Qt::UserRole, Qt::MatchFixedString);
        if (index < 0 && !path.isEmpty())
            index = c.list->findText(baseName(path), Qt::MatchFixedString);
        c.list->setCurrentIndex(index);
    }
}

void TFsetup::soundListChanged(SoundRow row)
{
    SoundControls& c = m_sounds.at(row);
    const int index = c.list->currentIndex();
    // The empty item, or no selection, clears the path.
    if (index <= 0) {
        c.path->clear();
        return;
    }
    const QString folder = QFileInfo(soundFolder()).fileName();
    // The path is built with a backslash from the folder's own name: choosing bell.wav gives
    // "Sound\bell.wav".
    c.path->setText(folder + QLatin1Char('\\') + c.list->itemData(index).toString());
}

void TFsetup::soundSelectClick(SoundRow row)
{
    SoundControls& c = m_sounds.at(row);
    const QString filter = c.wave ? QStringLiteral("WAV File (*.wav *.WAV)")
                                  : QStringLiteral("MP3 File (*.mp3 *.MP3);;WAV File (*.wav *.WAV)");
    // The file dialog opens in the Sound folder.
    const QString chosen = m_prompter.openFile(windowTitle(), filter, soundFolder() + QLatin1Char('/'));
    if (chosen.isEmpty())
        return;
    // The path is stored in relative form. The lists are then refilled so that a file inside the
    // Sound folder becomes selected in its list.
    c.path->setText(m_data.RelativePath(QLatin1Char('1'), chosen));
    FillSoundLists();
}

void TFsetup::soundTestClick(SoundRow row)
{
    if (!m_player)
        return;
    const SoundControls& c = m_sounds.at(row);
    const QString path = c.path->text();
    // Wave rows play once and do not stop a looping sound. Looping rows first stop whatever is
    // playing.
    if (c.wave) {
        if (!path.isEmpty())
            m_player->playOnce(m_data.AbsolutePath(QLatin1Char('1'), path));
        return;
    }
    m_player->stop();
    if (!path.isEmpty())
        m_player->playLooping(m_data.AbsolutePath(QLatin1Char('1'), path));
}

void TFsetup::soundStopClick()
{
    if (m_player)
        m_player->stop();
}

// ---------------------------------------------------------------- the window

void TFsetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Refilling on every show picks up files added to the Sound folder since the last time.
    FillSoundLists();
}

bool TFsetup::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog follows the mouse while the left button holds the bottom panel.
    if (watched == m_bottom) {
        // Only a mouse event may be taken as one: the panel gets child and layout events too.
        const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse()->button() == Qt::LeftButton) {
                m_dragging = true;
                // The offset is the cursor's distance from the frame's top-left corner. With the
                // cursor at (500,400) and the frame at (300,200) it is (200,200), so a move to
                // (520,410) places the frame at (320,210).
                m_dragOffset = mouse()->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            break;
        case QEvent::MouseMove:
            // The move is taken only while a drag started here is in progress and the left button
            // is still down.
            if (m_dragging && (mouse()->buttons() & Qt::LeftButton)) {
                move(mouse()->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Any button release ends the drag, and the event is not consumed.
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFsetup::done(int result)
{
    // Stops the test sound whichever way the dialog closes: accept, reject or closing the window.
    soundStopClick();
    QDialog::done(result);
}
