#include "fullscreenhost.h"

#include <QAction>
#include <QCloseEvent>
#include <QScreen>
#include <QWindow>

FullScreenHost::FullScreenHost(QWidget* panel, QScreen* screen, const QList<QAction*>& actions)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("Ffull"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setPalette(panel->palette());
    setAutoFillBackground(true);
    addActions(actions);
    if (screen) {
        // Place the window on its display before it is shown, so that it opens there.
        winId();
        if (QWindow* handle = windowHandle())
            handle->setScreen(screen);
        setGeometry(screen->geometry());
    }
    panel->setParent(this);
    panel->setGeometry(rect());
    panel->show();
}

void FullScreenHost::release(QWidget* home)
{
    m_released = true;
    m_panel->setParent(home);
    m_panel->setGeometry(QRect(QPoint(0, 0), home->size()));
    m_panel->show();
    close();
}

void FullScreenHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_released)
        return;
    m_panel->setGeometry(rect());
    emit panelResized();
}

void FullScreenHost::closeEvent(QCloseEvent* event)
{
    if (!m_released) {
        // The panel must go home first: the main window does that (release()).
        emit closeRequested();
        if (!m_released) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}
