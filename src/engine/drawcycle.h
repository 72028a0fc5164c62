#pragma once

#include "engine/board.h"
#include "engine/runstate.h"
#include "engine/sasgate.h"
#include "engine/winnersfiles.h"
#include "settings/displaysettings.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class Prompter;
class RandomSource;
class SoundPlayer;
class TFdata;

// A formal prize's entry in the prize menu.
struct PrizeButton
{
    QString index; // jx_index
    QString caption;
    bool enabled = true;
    bool checked = false;
};

// The draw engine: the current project on the board, the prize run state and the prize order,
// the start-button state machine, and the draw cycle (start, rolling ticks, stop with its
// recording, cancel). It shows everything through the Board and keeps the prize menu as a list
// the main window renders.
class DrawCycle final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawCycle)

public:
    DrawCycle(TFdata& data, Prompter& prompter, Board& board, SoundPlayer& sound, RandomSource& random,
              QObject* parent = nullptr);
    ~DrawCycle() override;

    const RunState& state() const { return m_run; }
    // Winners drawn again because another station had recorded them first (shared server).
    int redraws() const { return m_redraws; }
    const DisplaySettings& settings() const { return m_settings; }
    void setSettings(const DisplaySettings& settings);

    // Paces the start/stop key: the main window feeds it the keys, at_sas asks it.
    SasGate& sasGate() { return m_sasGate; }

    // Writes a stop's winners file (path, level, winners); false when it could not. Unset, the
    // project's winners files do it.
    std::function<bool(const QString&, const QString&, const QStringList&)> winnersFileWriter;

    // The timers of the draw screen.
    QTimer timelottery; // rolling
    QTimer timeauto;    // automatic stop
    QTimer timerunwth;  // scrolling winners line

    // --- the project ---
    // Makes the data module's current project current on the board.
    void LoadProject();

    // --- prizes ---
    // The formal prizes in draw order, as the prize menu shows them.
    const QList<PrizeButton>& prizeButtons() const { return m_prizeButtons; }
    void BuildPrizeMenu();
    bool SelectNextPrize();
    void ShowPrize(const QString& index);
    void RefreshPrizeStatus();
    void ShowPrizeFinished();
    void BuildEligiblePool();
    void SelectPrizeFromMenu(const QString& index);
    // After a scene was applied anew: the current prize again, ready to start (scenerefresh.cpp).
    void RefreshAfterScene();

    // --- actions ---
    void at_sasExecute();
    void at_lty_boardExecute();
    void at_nextExecute();
    void at_lty_succcurrExecute();
    void at_noteExecute();
    void lblltycloseClick();

    // The main window's side of the prize and list dialogs: the checks before and the rebuild
    // after. `before…` returns false when the dialog must not open.
    bool beforePrizeSetup();
    void afterPrizeSetup(bool saved);
    // Prize management: shows the formal prizes from the first; afterwards the prize in front
    // is read again, and a current prize locked meanwhile hands over to the next one.
    bool beforePrizeManage();
    void afterPrizeManage();
    // A formal prize locked or unlocked by hand: its menu button follows.
    void setPrizeEnabled(const QString& index, bool enabled);
    bool beforeListEdit();
    void afterListEdit();
    // After wins were declared invalid: the winner records are read again, so that what the
    // engine holds and appends to matches the database.
    void afterWinnersInvalidated();

    // Temporary and supplementary prizes, restart and pause (extradraws.cpp, restart.cpp).
    // beforeExtraPrize() returns false when the dialog must not open; after…Prize() brings the
    // prize the dialog added (its number) in front of the audience.
    bool beforeExtraPrize(bool temporary);
    void afterTemporaryPrize(int number);
    void afterSupplementaryPrize(int number);
    void at_lty_restartExecute();
    void at_run_stopExecute();

    // --- the draw ---
    void at_startExecute();
    void at_stopExecute();
    void timelotteryTimer();
    void timeautoTimer();
    void timerunwthTimer();
    void CancelRolling();
    // Makes sure there are at least `count` cells and lays out the cells of this draw.
    void CreateNumberCells(int count);
    void LayoutNumberCells();
    // The cells of the current prize's draw.
    Board::CellLayout cellLayout() const;
    // Gets the pool's photos ready for the current prize's cells.
    void preparePhotos();
    QString MaskRolling(const QString& value) const;
    // A value as long as the values of a pool usually are (the 95th percentile of lengths).
    static QString typicalWidest(const QStringList& values);
    QString MaskResult(const QString& value) const;

    // --- sound ---
    // Kind '0' stops; '1' background, '2' rolling, '3' notice; play false only stops.
    void SwitchSound(char kind, bool play);
    bool soundOn() const { return m_soundOn; }
    void setSoundOn(bool on);
    // The sound switch (at_soundopen, at_soundclose); both do nothing while the designer is open.
    void at_soundopenExecute();
    void at_soundcloseExecute();
    // Puts the switch back as it was before something silenced everything (the setup dialog):
    // through at_soundopen or at_soundclose.
    void restoreSoundSwitch(bool on);
    // The winner notice opened (the notice sound) or closed (the background sound), if on.
    void noticeSound(bool open);

    // --- subtitles on the scrolling line ---
    bool subtitlesShown() const { return m_subtitlesShown; }
    const QString& subtitleText() const { return m_subtitleText; }
    // Builds the subtitle text from the current project row.
    void BuildSubtitleText();
    // Switches the line between the winners and the subtitles (at_subtitleopen).
    void at_subtitleopenExecute();
    // The subtitles were saved: the text is built again and shown at once when subtitles are on.
    void subtitlesSaved();

    // Hooks for the windows that come with other rooms.
    // Opens the winner notice of a notice state, once at_note has checked the right and set the key.
    std::function<void(int notice)> openNotice;
    std::function<void()> noticeClose;          // the space bar while the notice is open
    std::function<bool()> noticeIsOpen;
    std::function<bool()> designerOpen;
    std::function<QString()> noteCaption; // the caption of the notice action

    int cellCapacity() const { return m_cellCapacity; }

signals:
    void prizeShown();
    void stopped();
    // The prize menu was built anew, or one of its buttons changed.
    void prizeMenuChanged();
    void prizeButtonChanged(const QString& index);
    // A start found no prize defined: the prize setup should open.
    void prizeSetupRequested();
    // The sound switch or the subtitle switch changed: the menu buttons follow.
    void switchesChanged();

private:
    bool requireDrawRight();
    void warn(const char* code, const QVariantList& args = {});
    QString text(const char* code) const;
    QString levelTitle(int drawNumber) const;
    void setButtonCaption(const QString& caption);
    QString noteButtonCaption() const;
    void showProgress();
    void setPrizeButton(const QString& index, bool checked, bool enabled);
    void setPrizeButtonChecked(const QString& index, bool checked);
    PrizeButton* prizeButton(const QString& index);
    void copyPrizeRow();
    void setStartEnabled(bool enabled);
    // The stop once recorded: its state first, then what is shown, played and written.
    void finishStop(const QString& prizeIndex);
    void writeWinnersFile(const QStringList& winners, const QString& prizeIndex);
    // The stop shows the winners (and their photos) on the cells.
    void revealWinners(const QStringList& winners, const QStringList& photos);
    void removeWinnersFromPool();
    // On a shared server: reads the participants again before the pool is built. A server that
    // cannot be reached is reported (0250) and false returned; the pool then stays as it was.
    bool refreshPool();
    // The eligible pool of the prize shown, among the guests present for a present-only prize.
    void fillPool();
    // Winners another station recorded meanwhile: the list is read again and others are drawn
    // from the still-eligible in their place. False when too few are left. Throws DbError.
    // In the verifiable mode the whole draw is computed again from the list read now.
    bool redrawTaken(const QStringList& taken);
    // The winners at these pool positions, with their line and photos.
    void setWinnerPicks(const QVector<int>& picks);
    // On a shared server, when the prize has only `count` items left: the stop keeps that many
    // winners (a verifiable draw is computed again for the prize's draw `drawNumber`).
    void takeFewerWinners(int count, int drawNumber);
    // On a shared server: reads the prize in front again, as the other stations left it.
    // Returns false when it is finished or locked there. Throws DbError.
    bool readPrizeAgain();
    // The prize in front was drawn to its end at another station: the board says so and the
    // key moves on to the next prize.
    void prizeFinishedElsewhere();
    // The pool's fingerprint on the board, when the display settings ask for it.
    void showPoolFingerprint();
    bool isPhotoDraw() const;
    QString lastFormalIndex() const;
    QString projectValue(const char* field) const;
    void showExtraPrize(QChar prizeClass, int number);
    void restartRunState();

    TFdata& m_data;
    Prompter& m_prompter;
    Board& m_board;
    SoundPlayer& m_sound;
    RandomSource& m_random;
    DisplaySettings m_settings;
    RunState m_run;
    // The prize setup opened on the first prize of the order (not one chosen from the menu).
    bool m_setupAtStart = false;
    QList<PrizeButton> m_prizeButtons;
    int m_cellCapacity = 0;
    bool m_soundOn = true;
    bool m_subtitlesShown = false;
    QString m_subtitleText;
    std::vector<char> m_taken; // scratch marks for distinct picks
    int m_redraws = 0;
    WinnersFiles m_winnersFiles;
    QString m_chainHead; // the audit log's head after the last recorded stop
    SasGate m_sasGate;
};
