#pragma once

#include "scene/scenedocument.h"

#include <QRect>
#include <QSize>

// How the editor shows a scene designed for one screen on another: one factor for both
// directions, at most 1 (a scene larger than the editor's screen is shown smaller; one that
// fits is shown at its own size). Parts are kept in design pixels; only their views are scaled,
// and what the mouse does to a view is taken back into design pixels.
class ViewScale
{
public:
    ViewScale() = default;
    // The factor that fits `design` into `room` (1 when it fits or either size is empty).
    ViewScale(QSize design, QSize room);

    double factor() const { return m_factor; }
    QSize design() const { return m_design; }
    // The design screen as shown.
    QSize shownSize() const;
    int toView(int value) const;
    // A part as its view shows it: place, size and font scaled (as the board scales a scene).
    ScenePart toView(const ScenePart& part) const;
    // The design rectangle after the mouse moved or resized a view from `viewStart` to `viewEnd`:
    // the change, in design pixels, added to `designStart`. A view that did not change leaves the
    // design rectangle as it is, whatever the rounding of the view.
    QRect dragged(const QRect& designStart, const QRect& viewStart, const QRect& viewEnd) const;

private:
    QSize m_design;
    double m_factor = 1.0;
};
