#include "textrender.h"

#include "board/imagefilters.h"
#include "settings/wincolor.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The text as an outline path laid out in the rectangle (one line per '\n', or one character per
// line when vertical).
QPainterPath textPath(const QRect& rect, const QString& text, const TextLook& look)
{
    const QFont& font = look.font;
    const Qt::Alignment alignment = look.alignment;
    const QFontMetricsF fm(font);
    // Only what can show is laid out: a text of any length costs no more than a full label.
    const int maxLines = std::max(1, int(rect.height() / std::max(1.0, fm.height())) + 1);
    QStringList lines;
    if (look.vertical) {
        // A column shows the characters that fit whole; the rest would only be cut in half.
        const int fitting = std::max(1, int(rect.height() / std::max(1.0, fm.height())));
        for (const QChar c : text) {
            if (lines.size() >= fitting)
                break;
            if (!c.isSpace())
                lines << QString(c);
        }
    } else if (look.wordWrap) {
        // Break on width, keeping explicit line ends.
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QString current;
            qreal width = 0;
            for (const QChar c : paragraph) {
                const qreal advance = fm.horizontalAdvance(c);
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
            if (lines.size() >= maxLines)
                break;
            lines << current;
        }
    } else {
        // A line wider than the label ends in an ellipsis.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (lines.size() >= maxLines)
                break;
            const QString shown = line.size() > 4096 ? line.left(4096) : line;
            lines << fm.elidedText(shown, Qt::ElideRight, rect.width());
        }
    }
    const qreal lineHeight = fm.height();
    const qreal total = lineHeight * lines.size();
    qreal y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - total) / 2;
    else if (alignment & Qt::AlignBottom)
        y = rect.top() + rect.height() - total;
    QPainterPath path;
    for (const QString& line : lines) {
        const qreal width = fm.horizontalAdvance(line);
        qreal x = rect.left();
        if (alignment & Qt::AlignHCenter || look.vertical)
            x = rect.left() + (rect.width() - width) / 2;
        else if (alignment & Qt::AlignRight)
            x = rect.left() + rect.width() - width;
        path.addText(QPointF(x, y + fm.ascent()), font, line);
        y += lineHeight;
    }
    return path;
}

QBrush gradientBrush(const TextEffect::Gradual& g, const QRectF& b)
{
    QLinearGradient lg;
    switch (g.style) {
    case TextEffect::GradualStyle::LeftToRight:
        lg = QLinearGradient(b.topLeft(), b.topRight());
        break;
    case TextEffect::GradualStyle::RightToLeft:
        lg = QLinearGradient(b.topRight(), b.topLeft());
        break;
    case TextEffect::GradualStyle::TopToBottom:
        lg = QLinearGradient(b.topLeft(), b.bottomLeft());
        break;
    case TextEffect::GradualStyle::BottomToTop:
        lg = QLinearGradient(b.bottomLeft(), b.topLeft());
        break;
    case TextEffect::GradualStyle::CenterToLeftRight:
        lg = QLinearGradient(QPointF(b.center().x(), b.top()), b.topRight());
        lg.setSpread(QGradient::ReflectSpread);
        break;
    case TextEffect::GradualStyle::CenterToTopBottom:
        lg = QLinearGradient(QPointF(b.left(), b.center().y()), b.bottomLeft());
        lg.setSpread(QGradient::ReflectSpread);
        break;
    }
    lg.setColorAt(0, WinColor::toQColor(g.startColor));
    lg.setColorAt(1, WinColor::toQColor(g.endColor));
    return QBrush(lg);
}

// Lays the texture over what is already drawn on `p` (SourceAtop keeps the text's shape).
void drawTexture(QPainter& p, const QRect& rect, const TextEffect::Texture& texture)
{
    const QImage& picture = texture.picture.isNull() ? TextRender::builtInTexture() : texture.picture;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    switch (texture.mode) {
    case TextEffect::TextureMode::Tiled:
        p.setBrushOrigin(rect.topLeft());
        p.fillRect(rect, QBrush(picture));
        break;
    case TextEffect::TextureMode::Stretched:
        p.drawImage(rect, picture);
        break;
    case TextEffect::TextureMode::Center: {
        QRect r(QPoint(0, 0), picture.size());
        r.moveCenter(rect.center());
        p.drawImage(r, picture);
        break;
    }
    case TextEffect::TextureMode::Normal:
        p.drawImage(rect.topLeft(), picture);
        break;
    }
    p.restore();
}

// The same effect on the same text always looks the same: the random effects are seeded from it.
quint32 seedOf(const QString& text)
{
    // FNV-1a: the same on every run and machine (qHash may be seeded per process).
    quint32 h = 2166136261u;
    for (const QChar c : text) {
        h = (h ^ c.unicode()) * 16777619u;
    }
    return h;
}

QImage newLayer(const QSize& size, qreal ratio)
{
    QImage image((QSizeF(size) * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

namespace TextRender {

const QImage& builtInTexture()
{
    // Gold foil: diagonal bands of light and deep gold with a fine sheen.
    static const QImage texture = [] {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        QLinearGradient g(0, 0, 48, 48);
        g.setSpread(QGradient::ReflectSpread);
        g.setColorAt(0, QColor(255, 244, 170));
        g.setColorAt(0.5, QColor(230, 160, 20));
        g.setColorAt(1, QColor(255, 220, 90));
        p.fillRect(image.rect(), g);
        p.setPen(QPen(QColor(255, 255, 255, 70), 2));
        for (int i = -48; i < 96; i += 12)
            p.drawLine(i, 0, i + 48, 48);
        return image;
    }();
    return texture;
}

void paint(QPainter& painter, const QRect& rect, const QString& text, const TextLook& look, const TextEffect& effect)
{
    if (text.isEmpty() || rect.isEmpty())
        return;
    const bool smooth = look.quality == TextQuality::High || look.quality == TextQuality::Normal;
    const QPainterPath path = textPath(rect, text, look);
    const qreal pixelHeight = QFontMetricsF(look.font).height();

    const int textBlur = effect.blur > 0 ? std::max(1, int(std::lround(std::clamp(effect.blur, 0, 100) / 100.0 * pixelHeight / 4))) : 0;
    const int sprayRadius =
        effect.spray > 0 ? std::max(1, int(std::lround(std::clamp(effect.spray, 0, 100) / 100.0 * pixelHeight / 6))) : 0;
    const int shadowBlur = effect.shadow.enabled ? std::min(25, (std::clamp(effect.shadow.blur, 0, 100) + 1) / 2) : 0;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const quint32 seed = seedOf(text);

    // The text on its own layer, so that blur, noise, spray and texture touch only the text.
    QImage textLayer = newLayer(rect.size(), ratio);
    {
        QPainter p(&textLayer);
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.translate(-rect.topLeft());
        const QBrush fill = effect.gradual.enabled ? gradientBrush(effect.gradual, path.boundingRect())
                                                   : QBrush(look.colour);
        if (effect.outline) {
            // Outlined text: only the rim of every character, in the text's colour or gradient.
            const qreal width = std::max(1.5, pixelHeight / 22.0);
            p.strokePath(path, QPen(fill, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            p.fillPath(path, fill);
        }
        if (effect.texture.enabled)
            drawTexture(p, rect, effect.texture);
    }
    ImageFilters::addNoise(textLayer, effect.noise, seed);
    ImageFilters::spray(textLayer, int(sprayRadius * ratio), seed ^ 0x5eedu);
    ImageFilters::blur(textLayer, int(textBlur * ratio));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setOpacity(painter.opacity() * std::clamp(effect.alpha, 0, 100) / 100.0);
    // Rotation (counter-clockwise for positive angles) and mirrors turn around the centre.
    const QPointF centre = QRectF(rect).center();
    painter.translate(centre);
    if (effect.angle != 0)
        painter.rotate(-effect.angle);
    painter.scale(effect.horzMirror ? -1 : 1, effect.vertMirror ? -1 : 1);
    painter.translate(-centre);

    if (effect.shadow.enabled) {
        // The shadow is the text's own shape in one colour, moved and softened.
        QImage shadow = textLayer.copy();
        {
            QPainter p(&shadow);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(QRect(QPoint(0, 0), rect.size()), WinColor::toQColor(effect.shadow.color));
        }
        ImageFilters::blur(shadow, int(shadowBlur * ratio));
        painter.save();
        painter.setOpacity(painter.opacity() * std::clamp(effect.shadow.alpha, 0, 100) / 100.0);
        painter.drawImage(rect.topLeft() + QPoint(effect.shadow.offsetX, effect.shadow.offsetY), shadow);
        painter.restore();
    }
    painter.drawImage(rect.topLeft(), textLayer);
    painter.restore();
}

} // namespace TextRender
