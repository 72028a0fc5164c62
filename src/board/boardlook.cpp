/*
 * Paints the draw board's built-in pictures and applies a scene part's look to labels and
 * pictures. festiveBackground and boardPicture draw fixed artwork on a new pixmap of the size
 * asked for, and backgroundPicture prefers a readable file and falls back to festiveBackground.
 * applyLabelLook copies a ScenePart's settings onto an EffectLabel, and pictureAsShown with
 * pictureAlignment decide how a picture part's image is keyed, scaled and placed.
 */
#include "boardlook.h"

#include "data/codepage.h"
#include "board/effectlabel.h"
#include "settings/scenelook.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

namespace {

// The frame colour of boardPicture; its inner line uses the same colour at alpha 120.
const QColor Gold(255, 215, 90);

} // namespace

// A festive background: deep red with a warm glow, light rays and a few gold sparkles.
QPixmap festiveBackground(const QSize& size)
{
    // Left unfilled: the glow below covers the whole rectangle.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Centred across and at 42 % of the height, with a radius of three quarters of the width, so
    // the edges take the darkest colour.
    QRadialGradient glow(QPointF(size.width() / 2.0, size.height() * 0.42), size.width() * 0.75);
    glow.setColorAt(0, QColor(214, 40, 30));
    glow.setColorAt(0.55, QColor(150, 12, 16));
    glow.setColorAt(1, QColor(70, 0, 6));
    p.fillRect(pixmap.rect(), glow);
    const QPointF centre(size.width() / 2.0, size.height() * 0.42);
    p.setPen(Qt::NoPen);
    // 24 rays at every 15 degrees cover the full circle, each 6 degrees wide with a 9 degree gap.
    for (int i = 0; i < 24; ++i) {
        QPainterPath ray;
        const qreal a0 = i * 15.0, a1 = a0 + 6.0;
        // 1.2 times the width, so every ray's tip lies beyond the picture's edges.
        const qreal r = size.width() * 1.2;
        ray.moveTo(centre);
        ray.lineTo(centre + QPointF(r * qCos(qDegreesToRadians(a0)), r * qSin(qDegreesToRadians(a0))));
        ray.lineTo(centre + QPointF(r * qCos(qDegreesToRadians(a1)), r * qSin(qDegreesToRadians(a1))));
        ray.closeSubpath();
        p.setBrush(QColor(255, 200, 120, 14));
        p.drawPath(ray);
    }
    // The same sparkles every time: a fixed seed.
    QRandomGenerator sparkle(20261213);
    for (int i = 0; i < 140; ++i) {
        // bounded takes a positive bound, so the size must not be empty; backgroundPicture expands
        // it to at least 16 by 16 before calling.
        const QPointF at(sparkle.bounded(size.width()), sparkle.bounded(size.height()));
        // Radii from 0.8 to just under 3.0 pixels, alpha from 60 to 179.
        const qreal radius = 0.8 + sparkle.bounded(2.2);
        p.setBrush(QColor(255, 220, 120, 60 + sparkle.bounded(120)));
        p.drawEllipse(at, radius, radius);
    }
    // A gold band at the bottom for the winners line.
    QLinearGradient band(0, size.height() - 46, 0, size.height());
    // The band is 46 pixels high and darkens from fully transparent at its top to alpha 170 at the
    // bottom edge.
    band.setColorAt(0, QColor(60, 0, 0, 0));
    band.setColorAt(1, QColor(60, 0, 0, 170));
    p.fillRect(QRect(0, size.height() - 46, size.width(), 46), band);
    return pixmap;
}

// The board: a translucent dark-red plate with a double gold frame.
QPixmap boardPicture(const QSize& size)
{
    QPixmap pixmap(size);
    // Filled transparent first, so the corners outside the rounded plate stay see-through; an
    // empty size returns here, before any painter opens.
    pixmap.fill(Qt::transparent);
    if (size.isEmpty())
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Inset 3 pixels so that the 4-pixel frame pen, drawn centred on the outline, stays inside the
    // pixmap.
    const QRectF outer = QRectF(pixmap.rect()).adjusted(3, 3, -3, -3);
    QLinearGradient fill(outer.topLeft(), outer.bottomLeft());
    fill.setColorAt(0, QColor(110, 6, 10, 215));
    fill.setColorAt(1, QColor(60, 0, 4, 230));
    p.setBrush(fill);
    p.setPen(QPen(Gold, 4));
    p.drawRoundedRect(outer, 22, 22);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 215, 90, 120), 1.5));
    p.drawRoundedRect(outer.adjusted(9, 9, -9, -9), 16, 16);
    return pixmap;
}

QPixmap backgroundPicture(const QString& file, const QSize& size)
{
    QPixmap picture;
    if (!file.isEmpty() && QFileInfo(file).isFile())
        picture.load(file);
    // A missing, unreadable or non-file path all land here.
    if (picture.isNull())
        picture = festiveBackground(size.expandedTo(QSize(16, 16)));
    return picture;
}

void applyLabelLook(EffectLabel* label, const ScenePart& p, bool caption)
{
    if (caption)
        label->setText(QString::fromUtf8(p.caption));
    label->setAlignment(sceneAlignment(p.alignment, p.layout));
    // Out-of-range values are pinned: 7 becomes 3 and -1 becomes 0.
    label->setQuality(static_cast<TextQuality>(std::clamp(p.quality, 0, 3)));
    // Only orientation 1 is vertical; every other value is horizontal.
    label->setVertical(p.orientation == 1);
    label->setBorder(p.border, sceneColour(p.borderColor));
    const QColor back = sceneColour(p.backColor);
    // An invalid background colour makes the label transparent as well as giving it a transparent
    // fill.
    label->setBackgroundColor(back.isValid() ? back : QColor(Qt::transparent));
    label->setTransparent(p.transparent || !back.isValid());
    label->setFont(sceneFont(p, label->font()));
    // Text without a valid scene colour falls back to black.
    label->setTextColor(sceneColour(p.fontColor).isValid() ? sceneColour(p.fontColor) : QColor(Qt::black));
    TextEffect effect = textEffectOf(p.effect);
    // The texture picture is not part of a scene: the label keeps the one it has.
    effect.texture.picture = label->effect().texture.picture;
    label->setEffect(effect);
}

QPixmap pictureAsShown(QImage image, const QSize& box, bool stretch, bool proportional, bool transparent)
{
    if (image.isNull() || box.isEmpty())
        return {};
    // A transparent picture without an alpha channel drops the colour of its bottom-left pixel.
    if (transparent && !image.hasAlphaChannel()) {
        // The key is read before the format change; only its RGB part is compared, so alpha in the
        // key is ignored.
        const QRgb key = image.pixel(0, image.height() - 1);
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    row[x] = 0;
        }
    }
    const bool larger = image.width() > box.width() || image.height() > box.height();
    // Stretch alone fills the box; stretch with proportion fits inside it; proportion alone only
    // shrinks a picture larger than the box, so 400x200 in a 100x100 box becomes 100x50 and 50x50
    // stays as it is; neither leaves the size.
    if (stretch && !proportional)
        image = image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if ((stretch && proportional) || (proportional && larger))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

Qt::Alignment pictureAlignment(bool stretch, bool proportional)
{
    // Stretched or fitted pictures sit in the middle; an unscaled one at the top left.
    return stretch || proportional ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop;
}
