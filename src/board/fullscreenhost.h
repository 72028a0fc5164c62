#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QScreen;

// The full-screen window: a plain borderless window on one display into which the draw panel
// moves while the audience sees it full screen. It carries the main window's actions, so every
// shortcut (the space bar, Esc, F9 …) works the same there. It frees itself when it closes.
class FullScreenHost final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FullScreenHost)

public:
    FullScreenHost(QWidget* panel, QScreen* screen, const QList<QAction*>& actions);

    // Hands the panel back to `home`, filling it, and closes the window.
    void release(QWidget* home);
    QWidget* panel() const { return m_panel; }

signals:
    // The panel took the window's size.
    void panelResized();
    // Someone asked the window to close (the window manager, Alt+F4) while it holds the panel.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_panel;
    bool m_released = false;
};
