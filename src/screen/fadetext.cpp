#include "fadetext.h"

#include <QPainter>

namespace {
constexpr int FrameMs = 50;
} // namespace

FadeText::FadeText(QWidget* parent)
    : EffectLabel(parent)
{
    setVertical(true);
    m_timer.setInterval(FrameMs);
    connect(&m_timer, &QTimer::timeout, this, &FadeText::tick);
}

void FadeText::setLines(const QStringList& lines)
{
    m_lines = lines;
    m_line = 0;
    m_step = 0;
    setText(m_lines.value(0));
}

void FadeText::setActive(bool active)
{
    m_line = 0;
    m_step = 0;
    setText(m_lines.value(0));
    if (active && !isHidden())
        m_timer.start();
    else
        m_timer.stop();
    update();
}

void FadeText::setDelays(int fadeMs, int lineMs)
{
    m_fadeSteps = std::max(1, fadeMs / FrameMs);
    m_holdSteps = std::max(1, lineMs / FrameMs);
}

void FadeText::tick()
{
    const qreal before = opacity();
    if (m_lines.size() <= 1) {
        m_step = m_fadeSteps; // a single line simply stays
    } else if (++m_step >= 2 * m_fadeSteps + m_holdSteps) {
        m_step = 0;
        m_line = (m_line + 1) % m_lines.size();
        setText(m_lines.value(m_line));
    }
    // While a line holds nothing changes on screen: the column is repainted only as it fades
    // (it lies over the board's background, which a repaint draws again).
    if (opacity() != before)
        update();
}

qreal FadeText::opacity() const
{
    if (!m_timer.isActive() || m_lines.size() <= 1)
        return 1.0;
    if (m_step < m_fadeSteps)
        return qreal(m_step) / m_fadeSteps;
    if (m_step > m_fadeSteps + m_holdSteps)
        return qreal(2 * m_fadeSteps + m_holdSteps - m_step) / m_fadeSteps;
    return 1.0;
}

void FadeText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity());
    painter.drawPixmap(0, 0, rendered());
}
