/*
 * Gives a dialog a painted background label, a style sheet for the controls in front of it, and
 * window dragging driven by mouse events. addBackground creates the label and sizes it once; the
 * dialog must call fitBackground on each resize to keep it covering the window.
 */
#include "manage/extradialoglook.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace ExtraDialogLook {

QLabel* addBackground(QWidget* dialog, const char* name)
{
    auto* background = new QLabel(dialog);
    background->setObjectName(QLatin1String(name));
    // The 600 by 450 picture stretches to whatever size the label is given.
    background->setScaledContents(true);
    QPixmap picture(600, 450);
    QPainter p(&picture);
    QLinearGradient fill(0, 0, 600, 450);
    fill.setColorAt(0, QColor(0xfb, 0xf3, 0xe4));
    fill.setColorAt(1, QColor(0xf1, 0xdc, 0xb8));
    p.fillRect(picture.rect(), fill);
    // A red band at the top, as on the draw screen.
    QLinearGradient band(0, 0, 600, 0);
    band.setColorAt(0, QColor(0xb8, 0x14, 0x1b));
    band.setColorAt(1, QColor(0xe0, 0x52, 0x0f));
    p.fillRect(QRect(0, 0, 600, 8), band);
    p.end();
    background->setPixmap(picture);
    fitBackground(background);
    // Below its siblings so every control stays in front of the picture.
    background->lower();
    return background;
}

void fitBackground(QLabel* background)
{
    // Does nothing for a null label or one without a parent.
    if (background && background->parentWidget())
        background->setGeometry(background->parentWidget()->rect());
}

const char* styleSheet()
{
    return R"(
QGroupBox { background: rgba(255, 255, 255, 150); border: 1px solid #d9b98a; border-radius: 5px;
            margin-top: 12px; padding: 8px 6px 6px 6px; font-weight: bold; color: #7a1c10; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }
QGroupBox QLabel { font-weight: normal; color: #3a2a1a; }
QLabel#img_jp { background: rgba(255, 255, 255, 200); border: 1px solid #d9b98a; border-radius: 4px; }
QPushButton { min-height: 24px; padding: 2px 12px; }
)";
}

bool drag(QWidget* window, QMouseEvent* event, QPoint& grip)
{
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
        // The press's offset from the frame's top-left corner, kept constant by later moves.
        grip = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
        return true;
    }
    // A null grip, which is what a default QPoint is, means no press was recorded, so moves before
    // a press are ignored.
    if (event->type() == QEvent::MouseMove && (event->buttons() & Qt::LeftButton) && !grip.isNull()) {
        window->move(event->globalPosition().toPoint() - grip);
        return true;
    }
    // False tells the caller the event was neither a left press nor a drag move.
    return false;
}

} // namespace ExtraDialogLook
