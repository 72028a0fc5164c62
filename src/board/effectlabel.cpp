/*
 * EffectLabel draws its text with effects once into a cached pixmap and copies that pixmap on
 * every repaint. Each setter stores its value in the look, effect or background fields and calls
 * changed(), which drops the cache and schedules a repaint. paintEvent asks rendered() for the
 * picture, which is redrawn only when the cache is empty or the widget's size has changed.
 * drawnFont() picks a smaller font when shrink-to-fit is on and a single line is too wide.
 */
#include "effectlabel.h"

#include "settings/wincolor.h"

#include <cmath>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

EffectLabel::EffectLabel(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    m_look.font = font();
}

void EffectLabel::setText(const QString& text)
{
    // The same text returns early, so the cache is kept and no repaint is scheduled.
    if (text == m_text)
        return;
    m_text = text;
    // sizeHint() depends on the text, so layouts are told to ask for it again.
    updateGeometry();
    changed();
}

void EffectLabel::setTextColor(const QColor& colour)
{
    m_look.colour = colour;
    changed();
}

void EffectLabel::setAlignment(Qt::Alignment alignment)
{
    m_look.alignment = alignment;
    changed();
}

void EffectLabel::setEffect(const TextEffect& effect)
{
    m_effect = effect;
    changed();
}

void EffectLabel::setQuality(TextQuality quality)
{
    m_look.quality = quality;
    changed();
}

void EffectLabel::setBorder(int width, const QColor& colour)
{
    m_borderWidth = std::max(0, width);
    m_borderColor = colour;
    changed();
}

void EffectLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    changed();
}

void EffectLabel::setBackgroundColor(const QColor& colour)
{
    m_background = colour;
    changed();
}

void EffectLabel::setWordWrap(bool wrap)
{
    m_look.wordWrap = wrap;
    changed();
}

void EffectLabel::setVertical(bool vertical)
{
    m_look.vertical = vertical;
    changed();
}

void EffectLabel::setShrinkToFit(bool shrink)
{
    m_shrinkToFit = shrink;
    changed();
}

QFont EffectLabel::drawnFont() const
{
    QFont drawn = font();
    if (!m_shrinkToFit || m_look.wordWrap || m_look.vertical || m_text.isEmpty())
        return drawn;
    // The border and the 2-pixel side padding used in rendered() are taken off the width, so a
    // line that fits here also fits where it is painted.
    const int inset = m_borderColor.isValid() ? m_borderWidth : 0;
    const int room = width() - 4 - 2 * inset;
    const qreal needed = QFontMetricsF(drawn).horizontalAdvance(m_text);
    if (room <= 0 || needed <= room)
        return drawn;
    // Whole steps down until the line fits, at most to a third of the size.
    const bool pixels = drawn.pixelSize() > 0;
    const qreal size = pixels ? drawn.pixelSize() : drawn.pointSizeF();
    // The floor is a third of the size, rounded up and at least 1: a 20-pixel font stops at 7.
    const qreal smallest = std::max<qreal>(1, std::ceil(size / 3));
    const auto sized = [&](qreal s) {
        if (pixels)
            drawn.setPixelSize(int(s));
        else
            drawn.setPointSizeF(s);
        return QFontMetricsF(drawn).horizontalAdvance(m_text) <= room;
    };
    // The search starts at the proportional estimate and steps down by whole units. For example,
    // size 20, room 100 and needed 160 give floor(12.5) = 12, then 11, 10 and so on down to 8.
    // sized() resizes `drawn` in place, so the first fit is returned as it stands.
    for (qreal s = std::max(smallest, std::floor(size * room / needed)); s > smallest; s -= 1)
        if (sized(s))
            return drawn;
    // If nothing above 7 fits, the smallest size is used and the text is cut.
    sized(smallest);
    return drawn;
}

void EffectLabel::changed()
{
    // A null pixmap makes the next rendered() call redraw.
    m_cache = QPixmap();
    update();
}

void EffectLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_look.font = drawnFont();
        m_cache = QPixmap();
    }
    QWidget::changeEvent(event);
}

QSize EffectLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(m_text) + 8, fm.height() + 4);
}

void EffectLabel::paintText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                            const QColor& colour, Qt::Alignment alignment, const TextEffect& effect, bool wordWrap,
                            bool vertical)
{
    TextLook look;
    look.font = font;
    look.colour = colour;
    look.alignment = alignment;
    look.wordWrap = wordWrap;
    look.vertical = vertical;
    TextRender::paint(painter, rect, text, look, effect);
}

const QPixmap& EffectLabel::rendered()
{
    // The text with its effects is drawn once into a picture, and again only when something
    // about it changes: repaints (a rolling draw repaints the screen many times a second) only
    // copy the picture.
    if ((m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size()) && !size().isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        // The cache is allocated in device pixels so text stays sharp on high-DPI screens.
        m_cache = QPixmap(size() * ratio);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(m_transparent ? QColor(Qt::transparent) : m_background);
        QPainter cache(&m_cache);
        const int inset = m_borderColor.isValid() ? m_borderWidth : 0;
        // A title too wide for the label is drawn smaller before it would be cut.
        m_look.font = drawnFont();
        TextRender::paint(cache, rect().adjusted(2 + inset, inset, -2 - inset, -inset), m_text, m_look, m_effect);
        if (inset > 0) {
            cache.setPen(Qt::NoPen);
            cache.setBrush(m_borderColor);
            // Two nested rectangles under QPainterPath's default odd-even fill leave only the ring
            // between them: a frame `inset` pixels wide.
            QPainterPath frame;
            frame.addRect(rect());
            frame.addRect(rect().adjusted(inset, inset, -inset, -inset));
            cache.drawPath(frame);
        }
        ++m_renders;
    }
    return m_cache;
}

void EffectLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, rendered());
}

void EffectLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only when the left button is released inside the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
