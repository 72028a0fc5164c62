#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class DrawCycle;
class DrawPanel;
class NoticeActions;
class FullScreenHost;
class ProjectActions;
class QAction;
class QLabel;
class QMenu;
class QScreen;
class RandomSource;
class SoundPlayer;
class TFdata;
class TFsetup;
class Prompter;
class CheckinActions;

// The main window: a container for the draw screen (panmain), the action table and the menu
// bar. The draw engine and the board are separate objects wired to the actions here.
class TFmain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFmain)

public:
    TFmain(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFmain() override;

    static TFmain* instance();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    QList<QAction*> actions() const;
    QMenu* prizeMenu() const { return m_prizeMenu; }
    QWidget* panmain() const { return m_panmain; }

    DrawPanel& drawPanel() const { return *m_drawPanel; }
    DrawCycle& drawCycle() const { return *m_cycle; }
    ProjectActions& projectActions() const { return *m_projects; }
    NoticeActions& notice() const { return *m_notice; }
    // Tests give the draw their own chance and sound before the first showing.
    void setRandomSource(RandomSource* random);
    void setSoundPlayer(SoundPlayer* sound);

    // Reads cjstp.ini into the draw engine and the board.
    void LoadDisplaySettings();

    TFdata& data() const { return m_data; }
    Prompter& prompter() const { return m_prompter; }

    // Folders the main window creates beside the program, in this order.
    static const QStringList& programFolders();
    // Creates the folders in order; stops silently at the first one that cannot be created.
    static void createProgramFolders(const QString& programFolder);
    // File names without extension of `folder`/*.<extension> (case-insensitive), directories skipped.
    static QStringList namesInFolder(const QString& folder, const QString& extension);

    // Runs one action's handler by name; returns false for an unknown action.
    bool trigger(const QString& name);

    // Called with the setup dialog before it is shown (tests answer it from here).
    std::function<void(TFsetup&)> setupShown;
    // --- the draw screen (drawscreenactions.cpp) ---
    // Applies the scene in use (cjstp.ini [desgin] skip) to the draw panel; with `refresh` the
    // board then shows the current prize again, ready to start. A missing file changes nothing.
    void ApplyScene(bool refresh);
    // Re-reads the hidden-parts list and applies it with what the scene left present.
    void ApplyHiddenParts();
    void at_fullscreenExecute();
    void at_boardpictureExecute();
    void at_fullexitExecute();
    void at_fullcloseExecute();
    void at_file_designExecute();
    bool isFullScreenOn() const;
    FullScreenHost* fullScreenHost() const;
    // While the scene manager runs, full screen, the notice, sound and subtitles stay as they are.
    bool isDesignerOpen() const { return m_designerOpen; }
    // The display full screen goes to: cjstp.ini [position] fullscreen_display names it; empty
    // or unknown means the display the main window is on.
    QScreen* fullScreenDisplay() const;
    static QString fullScreenDisplayKey() { return QStringLiteral("fullscreen_display"); }
    // Opens the scene manager modally with the winners line's bottom gap and returns the gap
    // it leaves. Set by the scene manager's window; unset, the design action only checks.
    std::function<int(int bottomGap)> runSceneManager;

    // Where dialogs and boxes open: over the main window, on the operator's display, while the
    // board is full screen on a display of its own; over the full-screen board when it shares
    // the main window's display; else over the main window.
    QWidget* dialogParent() const;

    // Run on the first showing, after the project is loaded.
    std::function<void()> onFirstShow;

signals:
    void firstShown();

public slots:
    void at_file_exitExecute();
    void at_file_userExecute();
    // The setup dialog; on OK the display settings are read again. Sound comes back as it was.
    void at_file_setupExecute();
    // The help window; also what a new project opens when the setting says so.
    void at_help_useExecute();

protected:
    // The start/stop keys of the board's windows go through the draw's key pacing.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void PrepareMainWindow();
    void createActions();
    void createMenus();
    void createEngine();
    void buildCycle();
    void connectActions();
    // The prize menu mirrors the engine's prize buttons.
    void rebuildPrizeMenu();
    void syncPrizeButton(const QString& index);
    // The sound and subtitle buttons follow the engine's switches.
    void syncSwitches();
    void FormShow();
    void connectBoardActions();
    // Docks the panel back into the main window and shows the pointer again.
    void leaveFullScreen();
    // The scene placed again for the display the panel is now on, when its size differs.
    void fitSceneToDisplay();
    void createDisplayMenu();
    // Runs an action handler, turning a database failure into the error box.
    void guarded(const std::function<void()>& handler);
    // Ends a rolling draw, unrecorded, before a window that changes what the draw uses opens.
    void endRolling();
    // Gives the keyboard back to the board (the full-screen window when it is on).
    void activateBoard();
    // The main window, the full-screen window and the notice: where the audience looks.
    bool isBoardWindow(const QObject* object) const;
    // The board's close mark "X" is not offered on the full-screen board.
    void hideCloseMark();

    TFdata& m_data;
    Prompter& m_prompter;
    QHash<QString, QAction*> m_actions;
    QMenu* m_prizeMenu = nullptr;
    QWidget* m_panmain = nullptr;
    QLabel* m_imgmain = nullptr;
    bool m_shown = false;
    DrawPanel* m_drawPanel = nullptr;
    std::unique_ptr<SoundPlayer> m_ownSound;
    std::unique_ptr<RandomSource> m_ownRandom;
    DrawCycle* m_cycle = nullptr;
    QHash<QString, QAction*> m_prizeButtons; // by jx_index
    ProjectActions* m_projects = nullptr;
    NoticeActions* m_notice = nullptr;
    CheckinActions* m_checkin = nullptr;
    QString m_lastTemporaryPicture; // offered again by the next temporary prize
    QPointer<FullScreenHost> m_full;
    bool m_designerOpen = false;
    // The notice left full screen: it comes back when the notice closes.
    bool m_fullBeforeNotice = false;
    QRect m_noticeAreaBefore;
};
