// The main window's side of the draw screen: applying scenes, full screen on another window
// and display, and opening the scene manager.
#include "app/mainwindow.h"

#include "data/datamodule.h"
#include "data/inifile.h"
#include "scenemanager/scenemanager.h"
#include "engine/drawcycle.h"
#include "prompt/prompter.h"
#include "scene/scenefile.h"
#include "settings/displaysettings.h"
#include "board/drawpanel.h"
#include "board/fullscreenhost.h"
#include "board/numbercells.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace {

// Painting of a window stays frozen for a scope, whatever way it ends.
class FreezeWindow
{
public:
    // The previous updates flag is stored, so nested freezes restore the outer state instead of
    // turning painting back on early.
    explicit FreezeWindow(QWidget* window)
        : m_window(window)
        , m_was(window->updatesEnabled())
    {
        m_window->setUpdatesEnabled(false);
    }
    ~FreezeWindow() { m_window->setUpdatesEnabled(m_was); }
    Q_DISABLE_COPY_MOVE(FreezeWindow)

private:
    QWidget* m_window;
    bool m_was;
};

} // namespace

void TFmain::connectBoardActions()
{
    // Each handler is reached through a pointer to member inside guarded(), so every board action
    // goes through the same wrapper.
    auto on = [this](const char* name, void (TFmain::*handler)()) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, [this, handler] { guarded([this, handler] {
                    (this->*handler)();
                }); });
    };
    on("at_fullscreen", &TFmain::at_fullscreenExecute);
    on("at_boardpicture", &TFmain::at_boardpictureExecute);
    on("at_fullexit", &TFmain::at_fullexitExecute);
    on("at_fullclose", &TFmain::at_fullcloseExecute);
    on("at_file_design", &TFmain::at_file_designExecute);
    // The scene manager gets two callbacks: one re-applies the scene with a refresh, the other
    // re-applies the hidden parts. It returns the line gap it ends with.
    runSceneManager = [this](int gap) {
        return TFdesignmana::run(m_data, m_prompter, *m_drawPanel,
                                 {[this] { ApplyScene(true); }, [this] { ApplyHiddenParts(); }}, gap, this);
    };
}

// ---------------------------------------------------------------- scenes

void TFmain::ApplyScene(bool refresh)
{
    const QString file = SceneFilePath(m_data.programFolder, m_data.language, m_data.sceneName);
    // A missing scene file leaves the board unchanged.
    if (!QFileInfo(file).isFile())
        return;
    QWidget* window = m_panmain->window();
    // Falls back to the primary screen, and then to the panel's own size when no screen is known
    // at all.
    const QScreen* display = window->screen() ? window->screen() : QApplication::primaryScreen();
    const QSize screenSize = display ? display->geometry().size() : m_panmain->size();
    {
        // Painting stays frozen while the scene and hidden parts are applied, and the window
        // paints once after the scope. If the panel rejects the scene, the method returns with the
        // freeze released and no refresh.
        const FreezeWindow freeze(window);
        if (!m_drawPanel->ApplyScene(file, screenSize, m_data.codePage()))
            return;
        ApplyHiddenParts();
    }
    window->update();
    if (refresh)
        guarded([this] { m_cycle->RefreshAfterScene(); });
}

void TFmain::ApplyHiddenParts()
{
    const auto ini = DisplaySettings::open(m_data);
    DisplaySettings settings;
    settings.read(*ini, m_data.language);
    m_drawPanel->ApplyHiddenParts(settings.bu_hide, settings.speed.speed_win_open);
    // In full screen the close mark stays hidden, whatever the hidden-parts list says.
    if (m_full)
        hideCloseMark();
    // The line scrolls only while it is shown.
    if (m_drawPanel->isPartShownFlag(QStringLiteral("lblwinhint")))
        m_cycle->timerunwth.start();
    else
        m_cycle->timerunwth.stop();
}

void TFmain::fitSceneToDisplay()
{
    const QScreen* display = m_panmain->window()->screen();
    if (!display)
        return;
    // Numbers rolling or shown stay where they are until the cells are cleared.
    const bool now = !m_cycle->state().rolling && !m_drawPanel->cells().cellsVisible();
    const FreezeWindow freeze(m_panmain->window());
    m_drawPanel->fitSceneTo(display->geometry().size(), now);
}

// ---------------------------------------------------------------- full screen

bool TFmain::isFullScreenOn() const
{
    return !m_full.isNull();
}

FullScreenHost* TFmain::fullScreenHost() const
{
    return m_full.data();
}

namespace {

// A display is stored as its place in the list and its name ("2:HDMI-1"): names alone need not
// be unique (two X screens are both "screen").
QString displayKey(int index, const QScreen* s)
{
    return QStringLiteral("%1:%2").arg(index + 1).arg(s->name());
}

QScreen* displayOf(const QString& key)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return nullptr;
    // The stored number is 1-based. That position is accepted only if its name still matches;
    // otherwise the first screen with the name is used, so "2:HDMI-1" still finds HDMI-1 after it
    // moves to first place. A key without a colon, including an empty one, gives nullptr.
    const int index = key.left(colon).toInt() - 1;
    const QString name = key.mid(colon + 1);
    if (index >= 0 && index < screens.size() && screens.at(index)->name() == name)
        return screens.at(index);
    for (QScreen* s : screens)
        if (s->name() == name)
            return s;
    return nullptr;
}

} // namespace

QScreen* TFmain::fullScreenDisplay() const
{
    const auto ini = DisplaySettings::open(m_data);
    // A stored key that matches no connected display falls back to this window's screen, and then
    // to the primary screen.
    if (QScreen* chosen = displayOf(ini->readString(QStringLiteral("position"), fullScreenDisplayKey())))
        return chosen;
    return screen() ? screen() : QGuiApplication::primaryScreen();
}

void TFmain::at_fullscreenExecute()
{
    // Does nothing while full screen is already on or while the scene manager is open.
    if (m_full || m_designerOpen)
        return;
    if (m_cycle->noticeIsOpen && m_cycle->noticeIsOpen() && m_cycle->noticeClose)
        m_cycle->noticeClose();
    {
        const FreezeWindow freeze(this);
        m_full = new FullScreenHost(m_panmain, fullScreenDisplay(), QWidget::actions());
        connect(m_full, &FullScreenHost::panelResized, this, [this] {
            m_drawPanel->fitToPanel();
            m_drawPanel->restartWinnersLineFromRight();
        });
        // Closing from the host goes straight to leaveFullScreen. Unlike the menu's exit, that
        // path does not check for an open notice.
        connect(m_full, &FullScreenHost::closeRequested, this, &TFmain::leaveFullScreen);
        m_full->showFullScreen();
        m_full->raise();
        m_full->activateWindow();
    }
    update();
    // After the host is shown, the panel is fitted and the scene scaled to the target display, and
    // the pointer is hidden over it.
    m_drawPanel->fitToPanel();
    fitSceneToDisplay();
    m_drawPanel->restartWinnersLineFromRight();
    m_drawPanel->PlaceWinnersLine();
    m_drawPanel->setPointerHidden(true);
    hideCloseMark();
}

void TFmain::hideCloseMark()
{
    m_drawPanel->setPartShown(QStringLiteral("lblltyclose"), false);
    if (auto* mark = m_panmain->findChild<QWidget*>(QStringLiteral("lblltyclose")))
        mark->hide();
}

void TFmain::at_fullexitExecute()
{
    if (!m_full || m_designerOpen)
        return;
    if (m_cycle->noticeIsOpen && m_cycle->noticeIsOpen())
        return;
    leaveFullScreen();
}

void TFmain::leaveFullScreen()
{
    if (!m_full)
        return;
    // m_full is cleared before release, so anything called during the release already sees full
    // screen as ended.
    FullScreenHost* host = m_full;
    m_full = nullptr;
    host->release(centralWidget());
    update();
    m_drawPanel->fitToPanel();
    fitSceneToDisplay();
    m_drawPanel->restartWinnersLineFromRight();
    m_drawPanel->PlaceWinnersLine();
    m_drawPanel->setPointerHidden(false);
    // The close mark comes back as the scene and the hidden-parts list have it.
    ApplyHiddenParts();
    activateWindow();
}

void TFmain::at_fullcloseExecute()
{
    // Esc never takes a rolling draw off the audience's screen (the pause key ends a draw).
    if (m_full && m_cycle->state().rolling)
        return;
    // In full screen, Esc with a notice open only closes the notice: at_fullexitExecute returns
    // early when a notice is open, so full screen stays. Outside full screen, Esc only closes the
    // notice.
    if (m_full)
        at_fullexitExecute();
    if (m_cycle->noticeIsOpen && m_cycle->noticeIsOpen() && m_cycle->noticeClose)
        m_cycle->noticeClose();
}

void TFmain::createDisplayMenu()
{
    // Tools menu: which display full screen goes to, next to the full-screen actions.
    QMenu* tools = menuBar()->findChild<QMenu*>(QStringLiteral("menu_at_list4"));
    QAction* exit = action(QStringLiteral("at_fullexit"));
    if (!tools || !exit)
        return;
    auto* menu = new QMenu(QStringLiteral("全屏顯示器"), this);
    menu->setObjectName(QStringLiteral("menu_fulldisplay"));
    const QList<QAction*> items = tools->actions();
    const qsizetype at = items.indexOf(exit);
    // The new menu goes right after the exit action. If exit is the last item, nullptr appends the
    // menu at the end. If exit is not in the menu, an index of -1 puts the menu first.
    tools->insertMenu(at + 1 < items.size() ? items.at(at + 1) : nullptr, menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // The list is rebuilt each time the menu opens, so it shows the displays connected now and
        // the choice stored now.
        menu->clear();
        auto* group = new QActionGroup(menu);
        const auto ini = DisplaySettings::open(m_data);
        const QString current = ini->readString(QStringLiteral("position"), fullScreenDisplayKey());
        const QScreen* chosen = displayOf(current);
        auto add = [&](const QString& caption, const QString& key, bool checked) {
            QAction* a = menu->addAction(caption);
            a->setCheckable(true);
            a->setActionGroup(group);
            a->setChecked(checked);
            connect(a, &QAction::triggered, this, [this, key] {
                const auto file = DisplaySettings::open(m_data);
                file->writeString(QStringLiteral("position"), fullScreenDisplayKey(), key);
            });
        };
        // The first item stores an empty key, meaning no chosen display. It is checked whenever
        // the stored key matches no connected display.
        add(QStringLiteral("主視窗所在的顯示器"), QString(), !chosen);
        const QList<QScreen*> screens = QGuiApplication::screens();
        for (int i = 0; i < screens.size(); ++i) {
            const QRect g = screens.at(i)->geometry();
            add(QStringLiteral("顯示器 %1：%2（%3×%4）").arg(i + 1).arg(screens.at(i)->name()).arg(g.width()).arg(g.height()),
                displayKey(i, screens.at(i)), screens.at(i) == chosen);
        }
    });
}

// ---------------------------------------------------------------- the scene manager

void TFmain::at_file_designExecute()
{
    // The scene manager needs drawRight, and it is refused while a temporary or supplementary draw
    // is active.
    if (!m_data.drawRight) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0148"));
        return;
    }
    const RunState& run = m_cycle->state();
    if (run.temporaryActive || run.supplementaryActive) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"),
                           run.temporaryActive ? QStringLiteral("0050") : QStringLiteral("0051"));
        return;
    }
    // A rolling draw is cancelled, and a stopped draw or one with a pending notice moves on
    // through at_nextExecute, before the manager opens.
    if (run.rolling)
        m_cycle->CancelRolling();
    if (run.button == RunState::Stopped || run.button == RunState::NoticePending)
        m_cycle->at_nextExecute();

    // The flag is cleared however the manager ends.
    struct DesignerOpen
    {
        bool& flag;
        explicit DesignerOpen(bool& f) : flag(f) { flag = true; }
        ~DesignerOpen() { flag = false; }
    } open(m_designerOpen);
    const int lineHeight = m_drawPanel->winnersLineHeight();
    const int gap = m_drawPanel->lineGap();
    // With no scene manager set, the gap stays as it was and nothing below changes.
    const int newGap = runSceneManager ? runSceneManager(gap) : gap;
    // A new font of the line changes its height; a new gap moves it.
    if (m_drawPanel->winnersLineHeight() != lineHeight)
        m_drawPanel->PlaceWinnersLine();
    if (newGap != gap)
        m_drawPanel->setLineGap(newGap);
}

// ---------------------------------------------------------------- a picture of the board

void TFmain::at_boardpictureExecute()
{
    // The board as the audience sees it now, at its own size: to print or to post.
    const QString file = m_prompter.saveFile(action(QStringLiteral("at_boardpicture"))->text(),
                                             QStringLiteral("PNG (*.png);;JPEG (*.jpg)"), QStringLiteral("png"),
                                             m_data.currentProject + QStringLiteral("-board.png"));
    if (file.isEmpty())
        return;
    // grab() captures the panel at its current size, including while it is shown full screen. A
    // failed save, for example to an unwritable folder, shows a warning with the path.
    if (!m_panmain->grab().save(file))
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("012"), QStringLiteral("0480"),
                           {QDir::toNativeSeparators(file)});
}
