/*
 * Turns design pixels into view pixels and back with one factor fixed at construction: toView
 * rounds a design value times the factor, and dragged divides only the view's change by it and
 * adds that to the design rectangle, so the view's own rounding never creeps into what is stored.
 */
#include "viewscale.h"

#include <algorithm>
#include <cmath>

ViewScale::ViewScale(QSize design, QSize room)
    : m_design(design)
{
    if (design.isEmpty() || room.isEmpty())
        return;
    // Example: design 1024x768 in a room of 800x700 gives min(1, 0.78125, 0.911) = 0.78125; a room
    // of 1280x1024 keeps 1.
    m_factor = std::min({1.0, double(room.width()) / design.width(), double(room.height()) / design.height()});
}

QSize ViewScale::shownSize() const
{
    return QSize(toView(m_design.width()), toView(m_design.height()));
}

int ViewScale::toView(int value) const
{
    return static_cast<int>(std::lround(value * m_factor));
}

ScenePart ViewScale::toView(const ScenePart& part) const
{
    ScenePart shown = part;
    scalePart(shown, m_factor);
    return shown;
}

QRect ViewScale::dragged(const QRect& designStart, const QRect& viewStart, const QRect& viewEnd) const
{
    auto back = [this](int viewPixels) { return static_cast<int>(std::lround(viewPixels / m_factor)); };
    QRect r = designStart;
    r.translate(back(viewEnd.x() - viewStart.x()), back(viewEnd.y() - viewStart.y()));
    r.setWidth(designStart.width() + back(viewEnd.width() - viewStart.width()));
    r.setHeight(designStart.height() + back(viewEnd.height() - viewStart.height()));
    return r;
}
