/*
 * Opens and closes the winner notice window for the main window. An opening runs the winners
 * query, builds a new notice window and starts the notice sound. It also hides the mouse pointer
 * and binds the given actions so their shortcuts work over the notice. Closing stops the sound and
 * closes the window. `windowGone` then resets the open flag, restores the pointer and calls
 * `closed`, and it runs on any destruction of the window too. `m_open` makes a second opening a
 * no-op while a notice is up.
 */
#include "notice/noticeactions.h"

#include "data/datamodule.h"
#include "engine/drawcycle.h"
#include "notice/noticewindow.h"
#include "prompt/prompter.h"
#include "board/effectlabel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

NoticeActions::NoticeActions(TFdata& data, Prompter& prompter, QWidget* mainWindow)
    : QObject(mainWindow)
    , m_data(data)
    , m_prompter(prompter)
    , m_main(mainWindow)
{
    chooseFilter = [this] { return TFnoticefilter::choose(m_data, m_main); };
}

NoticeActions::~NoticeActions()
{
    // `QPointer` is null once the window has deleted itself, so only a live window is deleted
    // here. The override cursor is popped once, matching the single push made in `open`.
    if (m_window)
        delete m_window.data();
    if (m_pointerHidden)
        QApplication::restoreOverrideCursor();
}

TFnotice* NoticeActions::window() const
{
    return m_window.data();
}

bool NoticeActions::designerOpen() const
{
    // The engine may be rebuilt or unset, so it is fetched afresh. The designer counts as open
    // only when both the engine and its `designerOpen` callback exist and the callback says so.
    DrawCycle* c = cycle ? cycle() : nullptr;
    return c && c->designerOpen && c->designerOpen();
}

void NoticeActions::at_noticeopenExecute()
{
    // Order matters here. A missing right warns the user. An open designer or an open notice
    // returns silently. Rolling is stopped and full screen left before the filter dialog shows.
    if (!m_data.noticeRight) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0149"));
        return;
    }
    if (designerOpen() || m_open)
        return;
    DrawCycle* c = cycle ? cycle() : nullptr;
    if (c && c->state().rolling)
        c->CancelRolling();
    if (fullScreen() && fullScreenOff)
        fullScreenOff();
    const std::optional<TFnoticefilter::Choice> choice = chooseFilter ? chooseFilter() : std::nullopt;
    // A cancelled filter dialog yields nothing, so no query runs and no window opens.
    if (!choice)
        return;
    open(choice->kind, choice->prize, choice->batch, {});
}

void NoticeActions::openForNoticeState(int notice)
{
    // Unlike the menu entry, this path neither checks the notice right nor asks the filter dialog,
    // and it does not stop rolling.
    if (m_open)
        return;
    if (fullScreen() && fullScreenOff)
        fullScreenOff();
    DrawCycle* c = cycle ? cycle() : nullptr;
    const Dataset& project = *m_data.qy_cj_item;
    switch (notice) {
    case RunState::LastDraw: {
        // Every heading names the draw just made: the board's prize title and its count.
        const auto* title = m_main ? m_main->findChild<EffectLabel*>(QStringLiteral("lblltylevel")) : nullptr;
        // With title "First prize", 3 per draw and unit word "x", the heading reads "First
        // prize(3x)". Without an engine only the title is used.
        QString heading = title ? title->text() : QString();
        if (c)
            heading += QLatin1Char('(') + QString::number(c->state().perDraw) +
                       c->settings().words.value_edt_unit + QLatin1Char(')');
        // The batch just drawn is the project's run count. It is 0 when the project dataset is
        // closed or empty.
        const int batch = project.isOpen() && !project.isEmpty() ? project.asInt(QStringLiteral("lt_run_count")) : 0;
        open(NoticeQuery::Kind::CurrentBatch, {}, batch, heading);
        break;
    }
    case RunState::FinishedPrize: {
        QString prize;
        // An extra prize index, when set, is shown in place of the formal one.
        if (c)
            prize = c->state().extraIndex.isEmpty() ? c->state().formalIndex : c->state().extraIndex;
        open(NoticeQuery::Kind::Prize, prize, 0, {});
        break;
    }
    default:
        open(NoticeQuery::Kind::All, {}, 0, {});
        break;
    }
}

void NoticeActions::open(NoticeQuery::Kind kind, const QString& prize, int batch, const QString& batchHeading)
{
    // If the query throws, nothing below runs: no window is built, `m_open` stays false and the
    // pointer stays visible.
    m_headingOverride = NoticeQuery::QueryNoticeWinners(m_data, kind, prize, batch, batchHeading).left(50);
    auto* window = new TFnotice(m_data, m_headingOverride, m_main, screen);
    m_window = window;
    m_open = true;
    connect(window, &TFnotice::passFinished, this, &NoticeActions::at_noticecloseExecute);
    // Whichever way the window is destroyed, `windowGone` puts the flag and the pointer back.
    connect(window, &QObject::destroyed, this, &NoticeActions::windowGone);
    window->addActions(windowActions);
    if (const auto* logo = m_main ? m_main->findChild<QLabel*>(QStringLiteral("imglogo")) : nullptr)
        window->setLogo(logo->pixmap(), logo->isVisibleTo(m_main));

    DrawCycle* c = cycle ? cycle() : nullptr;
    if (c)
        c->noticeSound(true);
    window->show();
    window->raise();
    window->activateWindow();
    // The guard keeps the override-cursor stack at one entry, so a single restore brings the
    // pointer back.
    if (!m_pointerHidden) {
        QApplication::setOverrideCursor(Qt::BlankCursor);
        m_pointerHidden = true;
    }
}

void NoticeActions::at_noticecloseExecute()
{
    // While full screen or the designer is up, every close request is ignored and the notice stays
    // open.
    if (fullScreen() || designerOpen() || !m_open)
        return;
    m_open = false;
    DrawCycle* c = cycle ? cycle() : nullptr;
    if (c)
        c->noticeSound(false);
    if (m_window)
        m_window->close(); // deletes itself
    windowGone();
    if (m_main)
        m_main->activateWindow();
}

void NoticeActions::windowGone()
{
    // However the window went, the flag and the pointer come back.
    m_open = false;
    if (m_pointerHidden) {
        QApplication::restoreOverrideCursor();
        m_pointerHidden = false;
    }
    if (closed)
        closed();
}
