#include "app/mainwindow.h"

#include "app/actiontable.h"
#include "app/auditexport.h"
#include "prompt/prompter.h"
#include "auth/lockdialog.h"
#include "auth/userdialog.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "engine/drawcycle.h"
#include "manage/projectactions.h"
#include "notice/noticeactions.h"
#include "engine/randomsource.h"
#include "help/aboutwindow.h"
#include "help/helpwindow.h"
#include "i18n/languagedialog.h"
#include "i18n/formtexts.h"
#include "manage/prizewizard.h"
#include "manage/prizemanager.h"
#include "manage/participantlists.h"
#include "manage/winnerlist.h"
#include "manage/listcheck.h"
#include "maint/backupdialog.h"
#include "manage/supplementarydialog.h"
#include "manage/tempprizedialog.h"
#include "i18n/windowregistry.h"
#include "settings/displaysettings.h"
#include "board/drawpanel.h"
#include "board/fullscreenhost.h"
#include "notice/noticewindow.h"
#include "board/qtsoundplayer.h"
#include "scene/scenefile.h"
#include "setup/setupdialog.h"
#include "subtitle/subtitledialog.h"
#include "ui/guardedslot.h"
#include "verify/verifywindow.h"
#include "app/checkinactions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace {
TFmain* g_main = nullptr;
}

BELMOR_REGISTER_WINDOW(Fmain, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    return new TFmain(*data, *data->prompter());
})

TFmain::TFmain(TFdata& data, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("Fmain"));
    g_main = this;
    FormCreate();
    // Every key event of the application passes here first (the full-screen window and the
    // notice are windows of their own).
    qApp->installEventFilter(this);
}

TFmain::~TFmain()
{
    qApp->removeEventFilter(this);
    if (g_main == this)
        g_main = nullptr;
}

TFmain* TFmain::instance()
{
    return g_main;
}

QList<QAction*> TFmain::actions() const
{
    QList<QAction*> out;
    for (const ActionTable::Entry& e : ActionTable::entries())
        out << m_actions.value(QLatin1String(e.name));
    return out;
}

void TFmain::FormCreate()
{
    createActions();
    createMenus();
    createDisplayMenu();

    // The draw screen: a panel the size of the screen (plus room below for the winners line)
    // with the background picture behind everything.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    setCentralWidget(central);
    m_panmain = new QWidget(central);
    m_panmain->setObjectName(QStringLiteral("panmain"));
    m_panmain->setGeometry(0, 0, screen.width(), screen.height() + 50);
    m_panmain->setAutoFillBackground(true);
    QPalette pal = m_panmain->palette();
    pal.setColor(QPalette::Window, QColor(221, 72, 6));
    m_panmain->setPalette(pal);
    m_imgmain = new QLabel(m_panmain);
    m_imgmain->setObjectName(QStringLiteral("imgmain"));
    m_imgmain->setGeometry(0, 0, screen.width(), screen.height());
    m_imgmain->setScaledContents(true);
    m_imgmain->lower();

    setPalette(pal);
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(screen.size());
    setWindowState(Qt::WindowMaximized);

    PrepareMainWindow();
    createEngine();
    connectActions();
    FormTexts::localise(this, QStringLiteral("Fmain"));

    // The background and scene lists the scene manager offers.
    m_data.backgroundNames = namesInFolder(m_data.programFile(QStringLiteral("imgbg")), QStringLiteral("jpg"));
    m_data.sceneNames =
        namesInFolder(m_data.programFile(QStringLiteral("skip_") + m_data.language), QStringLiteral("qxt"));
}

const QStringList& TFmain::programFolders()
{
    static const QStringList folders = {QStringLiteral("Sound"), QStringLiteral("imgbg"), QStringLiteral("imglogo"),
                                        QStringLiteral("backup")};
    return folders;
}

void TFmain::createProgramFolders(const QString& programFolder)
{
    QDir root(programFolder);
    for (const QString& name : programFolders()) {
        const QString existing = Paths::findNoCase(programFolder, name);
        if (QFileInfo(existing).isDir())
            continue;
        if (!root.mkdir(name))
            return; // the folders after it are not created either
    }
}

QStringList TFmain::namesInFolder(const QString& folder, const QString& extension)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : entries)
        if (info.suffix().compare(extension, Qt::CaseInsensitive) == 0)
            out << info.completeBaseName();
    return out;
}

void TFmain::PrepareMainWindow()
{
    createProgramFolders(m_data.programFolder);
    m_data.prizePictureNames.clear();
    m_data.backgroundNames.clear();
    m_data.sceneNames.clear();
}

void TFmain::createActions()
{
    for (const ActionTable::Entry& e : ActionTable::entries()) {
        auto* a = new QAction(QString::fromUtf8(e.caption), this);
        a->setObjectName(QLatin1String(e.name));
        a->setProperty("category", QLatin1String(e.category));
        a->setShortcut(e.shortcut);
        // Shortcuts act only while the main window itself is the active window.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setCheckable(e.checkable);
        // A held key counts once: auto-repeat never starts, stops or continues a draw.
        a->setAutoRepeat(false);
        addAction(a);
        m_actions.insert(QLatin1String(e.name), a);
    }
    connect(action(QStringLiteral("at_file_exit")), &QAction::triggered, this, &TFmain::at_file_exitExecute);
}

void TFmain::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mainmenu"));
    bar->setNativeMenuBar(false);
    // A dark bar above the festive screen; the drop-down menus keep the system's look.
    bar->setStyleSheet(QStringLiteral("QMenuBar { background: #4a0006; color: #fff3c4; padding: 2px; }"
                                      "QMenuBar::item { padding: 4px 12px; background: transparent; }"
                                      "QMenuBar::item:selected { background: #8b1a10; border-radius: 4px; }"));
    for (const ActionTable::Menu& m : ActionTable::menus()) {
        QAction* header = action(QLatin1String(m.header));
        QMenu* menu = bar->addMenu(header->text());
        menu->setObjectName(QStringLiteral("menu_") + QLatin1String(m.header));
        // The header's caption may be localised later: keep the menu title in step.
        connect(header, &QAction::changed, menu, [menu, header] { menu->setTitle(header->text()); });
        for (const char* item : m.items) {
            if (QLatin1String(item) == QLatin1String("|")) {
                menu->addSeparator();
                continue;
            }
            QAction* a = action(QLatin1String(item));
            if (QLatin1String(item) == QLatin1String("at_lty_list")) {
                m_prizeMenu = new QMenu(a->text(), this);
                m_prizeMenu->setObjectName(QStringLiteral("menu_lty"));
                a->setMenu(m_prizeMenu);
            }
            menu->addAction(a);
        }
    }
}

bool TFmain::trigger(const QString& name)
{
    QAction* a = action(name);
    if (!a)
        return false;
    a->trigger();
    return true;
}

void TFmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFmain::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // The space bar must reach the draw at once, without a click on the window first.
    raise();
    activateWindow();
    // The title names the program once: no display name for the platform to append to it.
    setWindowTitle(m_data.CatalogueText(QStringLiteral("0001")));
    // Without cjstp.ini the board would have no words, no winners line and no sound, and the
    // first stop would store its winners line so for good. A folder that cannot take the file
    // runs on the defaults.
    DisplaySettings::createIfMissing(m_data);
    LoadDisplaySettings();
    ApplyScene(false);
    guarded([this] { m_cycle->LoadProject(); });
    guarded([this] { m_checkin->startIfSet(); });
    if (onFirstShow)
        onFirstShow();
    emit firstShown();
}

void TFmain::createEngine()
{
    m_drawPanel = new DrawPanel(m_panmain);
    QAction* sas = action(QStringLiteral("at_sas"));
    connect(m_drawPanel, &DrawPanel::startClicked, this, [sas] {
        if (sas->isEnabled())
            sas->trigger();
    });
    connect(m_drawPanel, &DrawPanel::startEnabledChanged, sas, &QAction::setEnabled);
    connect(m_drawPanel, &DrawPanel::closeClicked, this, [this] {
        // The full-screen board offers no close mark.
        if (!m_full)
            guarded([this] { m_cycle->lblltycloseClick(); });
    });
    m_ownSound = std::make_unique<QtSoundPlayer>();
    m_ownRandom = std::make_unique<SystemRandomSource>();
    m_checkin = new CheckinActions(m_data, m_prompter, *m_drawPanel, this);
    m_notice = new NoticeActions(m_data, m_prompter, this);
    m_notice->cycle = [this] { return m_cycle; };
    // The notice and full screen never show together: opening it leaves full screen.
    m_notice->isFullScreen = [this] { return isFullScreenOn(); };
    // The notice shows where the full-screen board was, and the board comes back there after it.
    m_notice->fullScreenOff = [this] {
        if (!m_full)
            return;
        m_fullBeforeNotice = true;
        m_noticeAreaBefore = m_notice->screen;
        if (const QScreen* display = m_full->screen())
            m_notice->screen = display->geometry();
        leaveFullScreen();
    };
    m_notice->closed = [this] {
        if (!m_fullBeforeNotice)
            return;
        m_fullBeforeNotice = false;
        m_notice->screen = m_noticeAreaBefore;
        // Once the notice has handed the keyboard back.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                guarded([this] { at_fullscreenExecute(); });
        });
    };
    m_notice->windowActions = {action(QStringLiteral("at_sas")), action(QStringLiteral("at_noticeclose")),
                               action(QStringLiteral("at_fullclose")), action(QStringLiteral("at_soundopen")),
                               action(QStringLiteral("at_soundclose"))};
    buildCycle();
    m_projects = new ProjectActions(m_data, m_prompter, this, this);
    m_projects->cancelRolling = [this] { endRolling(); };
    m_projects->loadProject = [this] { guarded([this] { m_cycle->LoadProject(); }); };
    m_projects->setTitles = [this](const QString& name, const QString& title) {
        m_drawPanel->setProjectTitles(name, title);
    };
    m_projects->helpAfterNewProject = [this] { return m_cycle->settings().hint_help_add; };
    m_projects->openHelp = [this] { at_help_useExecute(); };
}

void TFmain::buildCycle()
{
    // The engine keeps references to its chance and its sound: it is rebuilt when they change.
    DisplaySettings settings;
    SasGate::Clock clock;
    if (m_cycle) {
        settings = m_cycle->settings();
        clock = m_cycle->sasGate().clock();
        delete m_cycle;
    }
    m_cycle = new DrawCycle(m_data, m_prompter, *m_drawPanel, *m_ownSound, *m_ownRandom, this);
    m_cycle->setSettings(settings);
    m_cycle->sasGate().setClock(clock);
    m_cycle->noteCaption = [this] { return action(QStringLiteral("at_note"))->text(); };
    m_cycle->openNotice = [this](int notice) { m_notice->openForNoticeState(notice); };
    m_cycle->noticeClose = [this] { m_notice->at_noticecloseExecute(); };
    m_cycle->noticeIsOpen = [this] { return m_notice->isOpen(); };
    m_cycle->designerOpen = [this] { return m_designerOpen; };
    // "No prize defined" opens the prize setup.
    connect(m_cycle, &DrawCycle::prizeSetupRequested, this,
            [this] { action(QStringLiteral("at_jx_addok"))->trigger(); });
    connect(m_cycle, &DrawCycle::prizeMenuChanged, this, &TFmain::rebuildPrizeMenu);
    connect(m_cycle, &DrawCycle::prizeButtonChanged, this, &TFmain::syncPrizeButton);
    connect(m_cycle, &DrawCycle::switchesChanged, this, &TFmain::syncSwitches);
    rebuildPrizeMenu();
}

void TFmain::rebuildPrizeMenu()
{
    qDeleteAll(m_prizeButtons);
    m_prizeButtons.clear();
    for (const PrizeButton& b : m_cycle->prizeButtons()) {
        auto* a = new QAction(b.caption, m_prizeMenu);
        a->setObjectName(QStringLiteral("menu_lty") + b.index);
        a->setCheckable(true);
        a->setEnabled(b.enabled);
        a->setChecked(b.checked);
        const QString index = b.index;
        connect(a, &QAction::triggered, this, [this, index] {
            guarded([this, index] { m_cycle->SelectPrizeFromMenu(index); });
            // The engine decides what stays checked, whatever the click toggled.
            syncPrizeButton(index);
        });
        m_prizeMenu->addAction(a);
        m_prizeButtons.insert(b.index, a);
    }
}

void TFmain::syncPrizeButton(const QString& index)
{
    QAction* a = m_prizeButtons.value(index);
    if (!a)
        return;
    for (const PrizeButton& b : m_cycle->prizeButtons()) {
        if (b.index == index) {
            a->setEnabled(b.enabled);
            a->setChecked(b.checked);
        }
    }
}

void TFmain::setRandomSource(RandomSource* random)
{
    m_ownRandom.reset(random);
    buildCycle();
}

void TFmain::setSoundPlayer(SoundPlayer* sound)
{
    m_ownSound.reset(sound);
    buildCycle();
}

void TFmain::guarded(const std::function<void()>& handler)
{
    Guarded::run(m_prompter, handler);
}

void TFmain::connectActions()
{
    auto on = [this](const char* name, std::function<void()> handler) {
        connect(action(QLatin1String(name)), &QAction::triggered, this,
                [this, handler = std::move(handler)] { guarded(handler); });
    };
    on("at_sas", [this] { m_cycle->at_sasExecute(); });
    on("at_start", [this] { m_cycle->at_startExecute(); });
    on("at_stop", [this] { m_cycle->at_stopExecute(); });
    on("at_next", [this] { m_cycle->at_nextExecute(); });
    on("at_note", [this] { m_cycle->at_noteExecute(); });
    on("at_lty_board", [this] { m_cycle->at_lty_boardExecute(); });
    on("at_lty_succcurr", [this] { m_cycle->at_lty_succcurrExecute(); });
    on("at_noticeopen", [this] { m_notice->at_noticeopenExecute(); });
    on("at_noticeclose", [this] { m_notice->at_noticecloseExecute(); });

    // Actions that open a window. A rolling draw rolls on through the action's own checks and
    // questions: a refused or cancelled action leaves it as it was. A window that changes what
    // the draw uses (prizes, lists, settings, the project, the database) ends it, unrecorded,
    // just before it opens; a window that only shows something (help, about, the winner list)
    // leaves it rolling. Windows open on the operator's display (dialogParent).
    auto dialog = [&on, this](const char* name, std::function<void()> handler) {
        on(name, [this, handler = std::move(handler)] {
            handler();
            // The start/stop key must reach the draw again as soon as the window is gone.
            activateBoard();
        });
    };
    // In the verifiable mode a change of the prizes or the list is shown with its new commitment.
    dialog("at_jx_addok", [this] {
        if (m_cycle->beforePrizeSetup()) {
            endRolling();
            const int logged = TFverify::logPosition(m_data);
            m_cycle->afterPrizeSetup(TFjxaddok::showWizard(m_data, m_prompter, dialogParent()));
            TFverify::showIfChanged(m_data, m_prompter, dialogParent(), logged);
        }
    });
    dialog("at_jxmanaok", [this] {
        if (m_cycle->beforePrizeManage()) {
            const int logged = TFverify::logPosition(m_data);
            TFjxmana::showManager(m_data, m_prompter, dialogParent(), [this](const QString& index, bool locked) {
                m_cycle->setPrizeEnabled(index, !locked);
            });
            m_cycle->afterPrizeManage();
            TFverify::showIfChanged(m_data, m_prompter, dialogParent(), logged);
        }
    });
    dialog("at_md_mana", [this] {
        if (m_cycle->beforeListEdit()) {
            const int logged = TFverify::logPosition(m_data);
            TFmdmana::showList(m_data, m_prompter, dialogParent());
            m_cycle->afterListEdit();
            TFverify::showIfChanged(m_data, m_prompter, dialogParent(), logged);
        }
    });
    dialog("at_md_win", [this] {
        if (TFmdwin::showWinners(m_data, m_prompter, dialogParent()))
            m_cycle->afterWinnersInvalidated();
    });
    dialog("at_md_all", [this] { TFmdcheck::showAll(m_data, m_prompter, dialogParent()); });
    dialog("at_md_audit", [this] { AuditExport::fromMenu(m_data, m_prompter); });
    // Check-in runs beside the draws: opening its window leaves a rolling draw rolling.
    dialog("at_checkin", [this] { m_checkin->showWindow(dialogParent()); });
    // A draw rolling when the mode changes would be recorded under the other mode: it ends first.
    dialog("at_md_verify", [this] {
        if (m_cycle->beforeListEdit())
            TFverify::showWindow(m_data, m_prompter, dialogParent());
    });
    // Prizes added during the draws, restart, pause and the screen lock. A refused extra prize
    // leaves a rolling draw alone: the engine ends it only once the dialog may open.
    dialog("at_jx_addtmp", [this] {
        if (!m_cycle->beforeExtraPrize(true))
            return;
        if (const int number =
                TFjxaddtmp::addTemporaryPrize(m_data, m_prompter, m_lastTemporaryPicture, dialogParent()))
            m_cycle->afterTemporaryPrize(number);
    });
    dialog("at_lty_addone", [this] {
        if (!m_cycle->beforeExtraPrize(false))
            return;
        if (const int number = TFjxaddone::addSupplementaryPrize(m_data, m_prompter, dialogParent()))
            m_cycle->afterSupplementaryPrize(number);
    });
    dialog("at_lty_restart", [this] { m_cycle->at_lty_restartExecute(); });
    dialog("at_run_stop", [this] { m_cycle->at_run_stopExecute(); });
    dialog("at_run_lock", [this] {
        endRolling();
        TFstop::lockScreen(m_data, m_prompter, dialogParent());
    });
    connectBoardActions();
    dialog("at_file_language", [this] { TFlanguage::execute(dialogParent()); });
    dialog("at_file_setup", [this] { at_file_setupExecute(); });
    dialog("at_file_user", [this] { at_file_userExecute(); });
    dialog("at_file_itemnew",
           [this] { m_projects->at_file_itemnewExecute(action(QStringLiteral("at_file_itemnew"))->text()); });
    dialog("at_file_itempros", [this] { m_projects->at_file_itemprosExecute(); });
    // The project manager may change or delete projects: a draw does not roll on behind it.
    dialog("at_file_itemopen", [this] {
        if (m_data.drawRight)
            endRolling();
        m_projects->at_file_itemopenExecute();
    });
    on("at_soundopen", [this] { m_cycle->at_soundopenExecute(); });
    on("at_soundclose", [this] { m_cycle->at_soundcloseExecute(); });
    on("at_subtitleopen", [this] { m_cycle->at_subtitleopenExecute(); });
    dialog("at_file_subtitle", [this] {
        if (TFsubtitle::at_file_subtitleExecute(m_data, m_prompter, dialogParent()))
            m_cycle->subtitlesSaved();
    });
    dialog("at_help_backup", [this] {
        if (!m_data.drawRight) {
            m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0148"));
            return;
        }
        // A compaction connects the database again and reloads the project.
        endRolling();
        TFdbbackup::showBackup(m_data, m_prompter, [this] { m_cycle->LoadProject(); }, dialogParent());
    });
    dialog("at_help_use", [this] { at_help_useExecute(); });
    dialog("at_help_about", [this] { TFsysabout::at_help_aboutExecute(dialogParent()); });
}

void TFmain::endRolling()
{
    if (m_cycle->state().rolling)
        m_cycle->CancelRolling();
}

QWidget* TFmain::dialogParent() const
{
    if (m_full) {
        // The audience's display shows the board alone.
        const QScreen* board = m_full->screen();
        if (board && board != screen())
            return const_cast<TFmain*>(this);
        return m_full.data();
    }
    return const_cast<TFmain*>(this);
}

void TFmain::activateBoard()
{
    if (m_full) {
        m_full->raise();
        m_full->activateWindow();
    } else {
        activateWindow();
    }
}

bool TFmain::isBoardWindow(const QObject* object) const
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget)
        return false;
    const QWidget* window = widget->window();
    return window == this || (m_full && window == m_full.data()) ||
           (m_notice->window() && window == static_cast<const QWidget*>(m_notice->window()));
}

bool TFmain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    const bool candidate = code == Qt::Key_Space || code == Qt::Key_PageDown || code == Qt::Key_Return ||
                           code == Qt::Key_Enter;
    if (!candidate || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !m_cycle)
        return QMainWindow::eventFilter(watched, event);
    const bool chosen = m_cycle->settings().sas.isStartStopKey(code);
    SasGate& gate = m_cycle->sasGate();
    // Qt hands a key to the window first and then to its widget: only the widget's copy counts.
    const bool widget = watched->isWidgetType();
    const bool board = isBoardWindow(watched) && !QApplication::activeModalWidget();
    switch (type) {
    case QEvent::ShortcutOverride:
        // On the board these keys are never shortcuts: the press below decides.
        if (!board)
            return false;
        event->accept();
        return true;
    case QEvent::KeyRelease:
        if (widget && chosen)
            gate.keyReleased(code, static_cast<qint64>(key->timestamp()), key->isAutoRepeat());
        return board && chosen;
    default:
        break;
    }
    if (!widget || !chosen)
        return false;
    // A press anywhere marks the key as down, so that holding it after a dialog closed (Enter
    // on its button) does not start a draw.
    const bool counts = gate.keyPressed(code, static_cast<qint64>(key->timestamp()), key->isAutoRepeat());
    if (!board)
        return false;
    if (counts)
        action(QStringLiteral("at_sas"))->trigger();
    return true;
}

void TFmain::LoadDisplaySettings()
{
    const auto ini = DisplaySettings::open(m_data);
    DisplaySettings settings;
    // The controls' own fonts stay where the file holds none.
    settings.fonts.num = m_drawPanel->numberFont();
    settings.fonts.win = m_drawPanel->winnersLineFont();
    settings.read(*ini, m_data.language);
    m_data.backgroundName = settings.desgin.bg.isEmpty() ? QStringLiteral("default") : settings.desgin.bg;
    m_data.sceneName = settings.desgin.skip.isEmpty() ? QStringLiteral("default") : settings.desgin.skip;
    if (AdoptOtherLanguageScene(m_data.programFolder, m_data.language, m_data.sceneName) &&
        !m_data.sceneNames.contains(m_data.sceneName, Qt::CaseInsensitive))
        m_data.sceneNames.append(m_data.sceneName);
    m_cycle->setSettings(settings);
    m_drawPanel->applySettings(settings, settings.backgroundFile(m_data.programFolder));

    // Sound is on; the background plays when its file exists and no draw is rolling.
    action(QStringLiteral("at_soundopen"))->setChecked(true);
    action(QStringLiteral("at_soundclose"))->setChecked(false);
    m_cycle->setSoundOn(true);
    const QString background = m_data.ExistingPath(QLatin1Char('1'), settings.sound.sound_bg);
    if (!settings.sound.sound_bg.isEmpty() && QFileInfo(background).isFile() && !m_cycle->state().rolling)
        m_cycle->SwitchSound('1', true);

    // The winners line is shown and scrolls only when wanted and switched on; subtitles that
    // are on stay on.
    const bool line = settings.winLineVisible() || m_cycle->subtitlesShown();
    m_drawPanel->setWinnersLineShown(line);
    if (line)
        m_cycle->timerunwth.start();
    else
        m_cycle->timerunwth.stop();
}

void TFmain::at_file_setupExecute()
{
    if (!TFsetup::mayOpen(m_data, m_prompter))
        return;
    endRolling();
    // The dialog tests sounds of its own: the board's sound is silent meanwhile.
    const bool soundWasOn = m_cycle->soundOn();
    m_cycle->SwitchSound('0', false);
    bool confirmed = false;
    {
        TFsetup setup(m_data, m_prompter, std::make_unique<QtSoundPlayer>(), dialogParent());
        if (setupShown)
            setupShown(setup);
        confirmed = setup.exec() == QDialog::Accepted;
    }
    if (confirmed) {
        LoadDisplaySettings();
        // The statistics line of the prize in front takes the new words at once.
        const RunState& run = m_cycle->state();
        if (!run.drawnIndex().isEmpty())
            m_drawPanel->setProgressText(m_cycle->settings().words.statisticsLine(run.level, run.quantity, run.drawn));
    }
    m_cycle->restoreSoundSwitch(soundWasOn);
}

void TFmain::syncSwitches()
{
    // Exactly one sound button is down; the subtitle button is down while subtitles show.
    action(QStringLiteral("at_soundopen"))->setChecked(m_cycle->soundOn());
    action(QStringLiteral("at_soundclose"))->setChecked(!m_cycle->soundOn());
    action(QStringLiteral("at_subtitleopen"))->setChecked(m_cycle->subtitlesShown());
}

void TFmain::at_help_useExecute()
{
    DisplaySettings settings = m_cycle->settings();
    bool hint = settings.hint_help_add;
    TFcjhelp::at_help_useExecute(m_data, m_prompter, hint, dialogParent());
    if (hint != settings.hint_help_add) {
        settings.hint_help_add = hint;
        m_cycle->setSettings(settings);
    }
}

void TFmain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!centralWidget() || !m_drawPanel)
        return;
    // While full screen the panel lives in the full-screen window and keeps its size there.
    const QSize size = centralWidget()->size();
    if (m_panmain->parentWidget() == centralWidget() && m_panmain->size() != size) {
        m_panmain->setGeometry(QRect(QPoint(0, 0), size));
        m_drawPanel->fitToPanel();
    }
}

void TFmain::at_file_exitExecute()
{
    close();
}

void TFmain::at_file_userExecute()
{
    TFuser::at_file_userExecute(m_data, m_prompter, dialogParent());
}

void TFmain::closeEvent(QCloseEvent* event)
{
    const auto answer = m_prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("011"),
                                           QStringLiteral("0007"));
    if (answer != Prompter::Answer::Yes) {
        event->ignore();
        return;
    }
    // The full-screen window must not outlive the main window.
    leaveFullScreen();
    event->accept();
}
