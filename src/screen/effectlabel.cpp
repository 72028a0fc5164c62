/*
 * EffectLabel is a widget that draws its text as an outline path with optional effects (opacity,
 * rotation and mirroring, a stepped soft shadow, a gradient fill and a dark outline) into a pixmap
 * cached at the widget's size. Every setter stores its value and calls changed(), which drops the
 * cache and schedules a repaint; a font change also drops it. paintEvent only copies the pixmap
 * that rendered() rebuilds when the cache is empty or its size no longer matches. The static
 * paintText does the actual drawing on any painter, and a left-button release inside the label
 * emits clicked().
 */
#include "effectlabel.h"

#include "screen/wincolor.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

EffectLabel::EffectLabel(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
}

void EffectLabel::setText(const QString& text)
{
    // An unchanged text returns early, so repeated calls with the same value neither relayout nor
    // rebuild the cached picture.
    if (text == m_text)
        return;
    m_text = text;
    // sizeHint depends on the text's width, so the layout must be told the hint changed.
    updateGeometry();
    changed();
}

void EffectLabel::setTextColor(const QColor& colour)
{
    m_color = colour;
    changed();
}

void EffectLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    changed();
}

void EffectLabel::setEffect(const TextEffect& effect)
{
    m_effect = effect;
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
    m_wordWrap = wrap;
    changed();
}

void EffectLabel::setVertical(bool vertical)
{
    m_vertical = vertical;
    changed();
}

void EffectLabel::changed()
{
    m_cache = QPixmap();
    update();
}

void EffectLabel::changeEvent(QEvent* event)
{
    // Only the cache is dropped here; rendered() rebuilds it with the new font on the next paint.
    if (event->type() == QEvent::FontChange)
        m_cache = QPixmap();
    QWidget::changeEvent(event);
}

QSize EffectLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    // One unwrapped line plus a margin: a text 100 px wide in a font 20 px high asks for 108x24.
    return QSize(fm.horizontalAdvance(m_text) + 8, fm.height() + 4);
}

namespace {

// The text as an outline path laid out in the rectangle (one line per '\n', or one character per
// line when vertical).
QPainterPath textPath(const QRect& rect, const QString& text, const QFont& font, Qt::Alignment alignment,
                      bool wordWrap, bool vertical)
{
    const QFontMetricsF fm(font);
    // Only what can show is laid out: a text of any length costs no more than a full label.
    const int maxLines = std::max(1, int(rect.height() / std::max(1.0, fm.height())) + 1);
    QStringList lines;
    if (vertical) {
        for (const QChar c : text) {
            if (lines.size() >= maxLines)
                break;
            // Spaces are dropped in vertical text and do not count towards the line limit.
            if (!c.isSpace())
                lines << QString(c);
        }
    } else if (wordWrap) {
        // Break on width, keeping explicit line ends.
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QString current;
            qreal width = 0;
            for (const QChar c : paragraph) {
                const qreal advance = fm.horizontalAdvance(c);
                // A character always joins an empty line even when wider than the rectangle, so
                // every line holds at least one character and the loop cannot stall.
                if (!current.isEmpty() && width + advance > rect.width()) {
                    lines << current;
                    current.clear();
                    width = 0;
                    if (lines.size() >= maxLines)
                        break;
                }
                current += c;
                width += advance;
            }
            // When the limit is reached mid-paragraph, the partial line in current is dropped
            // rather than appended past the limit.
            if (lines.size() >= maxLines)
                break;
            // An empty paragraph, as from "\n\n", still adds an empty line, keeping the blank
            // line.
            lines << current;
        }
    } else {
        // A line wider than the label ends in an ellipsis.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (lines.size() >= maxLines)
                break;
            // Very long lines are cut before eliding, bounding the measuring work.
            const QString shown = line.size() > 4096 ? line.left(4096) : line;
            lines << fm.elidedText(shown, Qt::ElideRight, rect.width());
        }
    }
    const qreal lineHeight = fm.height();
    const qreal total = lineHeight * lines.size();
    qreal y = rect.top();
    // Centring three 20 px lines in a 100 px rectangle with top 0 gives y = (100 - 60) / 2 = 20.
    if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - total) / 2;
    else if (alignment & Qt::AlignBottom)
        y = rect.bottom() - total;
    QPainterPath path;
    for (const QString& line : lines) {
        const qreal width = fm.horizontalAdvance(line);
        qreal x = rect.left();
        // Each character of vertical text is centred across the rectangle whatever the alignment.
        if (alignment & Qt::AlignHCenter || vertical)
            x = rect.left() + (rect.width() - width) / 2;
        else if (alignment & Qt::AlignRight)
            x = rect.right() - width;
        // addText places text by its baseline, so the ascent is added to the line's top.
        path.addText(QPointF(x, y + fm.ascent()), font, line);
        y += lineHeight;
    }
    return path;
}

} // namespace

void EffectLabel::paintText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                            const QColor& colour, Qt::Alignment alignment, const TextEffect& effect, bool wordWrap,
                            bool vertical)
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Multiplying keeps any opacity the caller set; an alpha of 50 halves it.
    painter.setOpacity(painter.opacity() * std::clamp(effect.alpha, 0, 100) / 100.0);

    // Rotation and mirrors turn around the centre of the rectangle.
    const QPointF centre = QRectF(rect).center();
    painter.translate(centre);
    if (effect.angle != 0)
        painter.rotate(-effect.angle);
    // A scale of -1 on an axis mirrors the text across the centre that the surrounding
    // translations put at the origin.
    painter.scale(effect.horzMirror ? -1 : 1, effect.vertMirror ? -1 : 1);
    painter.translate(-centre);

    const QPainterPath path = textPath(rect, text, font, alignment, wordWrap, vertical);
    if (effect.shadow.enabled) {
        QColor shadow = WinColor::toQColor(effect.shadow.color);
        // A soft shadow: a few widening strokes of falling opacity stand in for the blur.
        const int blur = std::clamp(effect.shadow.blur, 0, 10);
        const qreal alpha = std::clamp(effect.shadow.alpha, 0, 100) / 100.0;
        const QPainterPath moved = path.translated(effect.shadow.offsetX, effect.shadow.offsetY);
        // Widest and faintest first: with blur 3 and alpha 100 the strokes are 4.5, 3 and 1.5 px
        // wide at alphas 0.25, 0.33 and 0.5, then a fill at full alpha.
        for (int i = blur; i >= 0; --i) {
            shadow.setAlphaF(alpha / (i + 1));
            if (i > 0)
                painter.strokePath(moved, QPen(shadow, i * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            else
                painter.fillPath(moved, shadow);
        }
    }
    QBrush fill(colour);
    if (effect.gradual.enabled) {
        const QRectF b = path.boundingRect();
        QLinearGradient g;
        switch (effect.gradual.style) {
        case TextEffect::GradualStyle::LeftToRight:
            g = QLinearGradient(b.topLeft(), b.topRight());
            break;
        case TextEffect::GradualStyle::RightToLeft:
            g = QLinearGradient(b.topRight(), b.topLeft());
            break;
        case TextEffect::GradualStyle::TopToBottom:
            g = QLinearGradient(b.topLeft(), b.bottomLeft());
            break;
        case TextEffect::GradualStyle::BottomToTop:
            g = QLinearGradient(b.bottomLeft(), b.topLeft());
            break;
        case TextEffect::GradualStyle::CenterToLeftRight:
            // Reflect spread mirrors the gradient about the centre, so the start colour sits in
            // the middle and the end colour towards both sides.
            g = QLinearGradient(QPointF(b.center().x(), 0), b.topRight());
            g.setSpread(QGradient::ReflectSpread);
            break;
        case TextEffect::GradualStyle::CenterToTopBottom:
            g = QLinearGradient(QPointF(0, b.center().y()), b.bottomLeft());
            g.setSpread(QGradient::ReflectSpread);
            break;
        }
        g.setColorAt(0, WinColor::toQColor(effect.gradual.startColor));
        g.setColorAt(1, WinColor::toQColor(effect.gradual.endColor));
        fill = QBrush(g);
    }
    // The rim is stroked before the fill, so the fill covers its inner half; its width is at least
    // 2, e.g. 3 for a 36-point font.
    if (effect.outline) {
        // An outlined text: a dark rim around the fill keeps it readable on any background.
        painter.strokePath(path, QPen(QColor(0, 0, 0, 200), std::max(2.0, font.pointSizeF() / 12.0), Qt::SolidLine,
                                      Qt::RoundCap, Qt::RoundJoin));
    }
    painter.fillPath(path, fill);
    painter.restore();
}

const QPixmap& EffectLabel::rendered()
{
    // The text with its effects is drawn once into a picture, and again only when something
    // about it changes: repaints (a rolling draw repaints the screen many times a second) only
    // copy the picture.
    if ((m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size()) && !size().isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        // The pixmap is sized in device pixels: 200x40 at ratio 2 is 400x80, and its
        // device-independent size is again 200x40, so the size check matches on the next paint.
        m_cache = QPixmap(size() * ratio);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(m_transparent ? QColor(Qt::transparent) : m_background);
        QPainter cache(&m_cache);
        // A 2-pixel inset on the left and right keeps effects such as the outline from touching
        // the edges.
        paintText(cache, rect().adjusted(2, 0, -2, 0), m_text, font(), m_color, m_alignment, m_effect, m_wordWrap,
                  m_vertical);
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
    // The release must fall inside the label, so pressing and then dragging off it does not count
    // as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
