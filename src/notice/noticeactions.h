#pragma once

#include "notice/noticefilter.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class DrawCycle;
class Prompter;
class QAction;
class TFdata;
class TFnotice;

// The main window's side of the winner notice: opening it through the filter dialog or for the
// draw cycle's notice state, closing it, its sound and the hidden pointer. At most one notice
// is open; every opening builds a new window from the database and cjstp.ini.
class NoticeActions final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeActions)

public:
    // `mainWindow` is where the board's level title and logo are found.
    NoticeActions(TFdata& data, Prompter& prompter, QWidget* mainWindow);
    ~NoticeActions() override;

    // The draw engine of the moment (the main window may build it anew).
    std::function<DrawCycle*()> cycle;
    // The full-screen board; unset means it is never full screen.
    std::function<bool()> isFullScreen;
    std::function<void()> fullScreenOff;
    // Called when the notice has gone, however it went.
    std::function<void()> closed;
    // The filter dialog; tests answer in its place.
    std::function<std::optional<TFnoticefilter::Choice>()> chooseFilter;
    // Actions whose shortcuts must work over the notice too (space bar, Esc, Ctrl+PgDn).
    QList<QAction*> windowActions;
    // The area the notice covers; empty means the primary screen.
    QRect screen;

    // Tools menu, Ctrl+PgUp: needs the notice right; asks the filter dialog which winners.
    void at_noticeopenExecute();
    // The notice the draw cycle offers (its at_note has done the checks and the button):
    // 1 the batch just drawn, 2 the finished prize, 4 every winner.
    void openForNoticeState(int notice);
    // Ctrl+PgDn, Esc, the space bar, or the end of a single pass.
    void at_noticecloseExecute();

    bool isOpen() const { return m_open; }
    TFnotice* window() const;
    QString headingOverride() const { return m_headingOverride; }

private:
    bool designerOpen() const;
    bool fullScreen() const { return isFullScreen && isFullScreen(); }
    void open(NoticeQuery::Kind kind, const QString& prize, int batch, const QString& batchHeading);
    void windowGone();

    TFdata& m_data;
    Prompter& m_prompter;
    QWidget* m_main;
    QPointer<TFnotice> m_window;
    QString m_headingOverride; // at most 50 characters
    bool m_open = false;
    bool m_pointerHidden = false;
};
