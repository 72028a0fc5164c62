/*
 * Lends a window's panel to a modal frame: hostPanel reparents it into the frame at the origin and
 * sizes the frame to it, and releasePanel hands it back to its old parent and position, hidden. An
 * application-wide event filter turns Enter, Down and Up into focus moves within the frame.
 * Left-button drags on the panel, or on its labels whose names start with "img", move the frame.
 */
#include "ui/panelhost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

TFtemp::TFtemp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Ftemp"));
    setModal(true);
    // Key preview: the frame sees the keys before the focused control.
    QApplication::instance()->installEventFilter(this);
}

TFtemp::~TFtemp()
{
    // releasePanel returns at once when the panel is already back, so this call and the one in
    // showPanel do not conflict.
    releasePanel();
}

void TFtemp::hostPanel(QWidget* panel, const QString& caption)
{
    m_panel = panel;
    m_oldParent = panel->parentWidget();
    m_oldPos = panel->pos();
    panel->setParent(this);
    panel->move(0, 0);
    panel->show();
    setWindowTitle(caption);
    // The window's frame and title bar come from the window manager: the client area is the
    // panel itself.
    setFixedSize(panel->size());
    // Centres the frame on its parent, if there is one.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    panel->installEventFilter(this);
    for (QLabel* picture : panel->findChildren<QLabel*>())
        if (picture->objectName().startsWith(QLatin1String("img")))
            picture->installEventFilter(this);
}

void TFtemp::releasePanel()
{
    if (!m_panel)
        return;
    m_panel->removeEventFilter(this);
    m_panel->hide();
    m_panel->setParent(m_oldParent);
    m_panel->move(m_oldPos);
    m_panel = nullptr;
}

int TFtemp::showPanel(QWidget* panel, const QString& caption, QWidget* parent)
{
    TFtemp host(parent);
    host.hostPanel(panel, caption);
    const int result = host.exec();
    host.releasePanel();
    return result;
}

bool TFtemp::handleKey(QKeyEvent* key)
{
    const int k = key->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Down && k != Qt::Key_Up)
        return false;
    QWidget* focus = QApplication::focusWidget();
    // The filter sees keys for every window, so keys for another window pass through untouched.
    if (!focus || focus->window() != this)
        return false;
    // Memos and grids keep their own use of these keys.
    if (qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTableWidget*>(focus))
        return false;
    // A control anywhere inside an item view, such as a cell editor, also keeps the keys.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w))
            return false;
    // Up moves back, Enter and Down forward; the key is then consumed.
    focusNextPrevChild(k != Qt::Key_Up);
    return true;
}

bool TFtemp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        if (handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    if (watched == m_panel || (qobject_cast<QLabel*>(watched) && m_panel && m_panel->isAncestorOf(static_cast<QWidget*>(watched)))) {
        // Only a mouse event may be taken as one: the panel and its labels get other events too.
        const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse()->button() == Qt::LeftButton) {
                m_dragging = true;
                // The offset is taken from the frame's outer top-left, so the point under the
                // cursor stays the same while the frame moves.
                m_dragOffset = mouse()->globalPosition().toPoint() - frameGeometry().topLeft();
            }
            break;
        case QEvent::MouseMove:
            if (m_dragging && (mouse()->buttons() & Qt::LeftButton))
                move(mouse()->globalPosition().toPoint() - m_dragOffset);
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
