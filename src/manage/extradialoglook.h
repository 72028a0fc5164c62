#pragma once

#include <QPoint>

class QLabel;
class QMouseEvent;
class QWidget;

// What the two extra-prize dialogs share: the picture behind the whole window and dragging the
// window by any place that is not a control.
namespace ExtraDialogLook {

// A label named `name` behind every other child of `dialog`, filling it, with the dialog's
// background picture. The dialog keeps it sized with fitBackground() from its resizeEvent.
QLabel* addBackground(QWidget* dialog, const char* name);
void fitBackground(QLabel* background);

// The style of the controls in front of the picture.
const char* styleSheet();

// Moves `window` while the left button is held: call with every press and move over the
// places that drag it. `grip` keeps where the press was, relative to the window.
bool drag(QWidget* window, QMouseEvent* event, QPoint& grip);

} // namespace ExtraDialogLook
