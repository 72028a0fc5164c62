#include "numbercells.h"

#include "screen/wincolor.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QVarLengthArray>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>

NumberCells::NumberCells(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("numbercells"));
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    m_font = font();
    m_revealTimer.setInterval(16);
    connect(&m_revealTimer, &QTimer::timeout, this, [this] {
        if (m_revealClock.elapsed() >= RevealMilliseconds)
            m_revealTimer.stop();
        update();
    });
}

void NumberCells::startReveal()
{
    if (!m_reveal || m_rects.isEmpty())
        return;
    m_revealClock.start();
    m_revealTimer.start();
    update();
}

qreal NumberCells::revealProgress(int i) const
{
    if (!m_revealTimer.isActive() || m_rects.isEmpty())
        return 1.0;
    // Each cell settles in a fixed time; their starts spread over the rest, in reading order.
    constexpr int settle = 250;
    const qreal spread = RevealMilliseconds - settle;
    const qreal start = m_rects.size() > 1 ? spread * i / (m_rects.size() - 1) : 0;
    return std::clamp((m_revealClock.elapsed() - start) / settle, 0.0, 1.0);
}

void NumberCells::setLook(const CellLook& look)
{
    if (look == m_look)
        return;
    m_look = look;
    m_plates = QImage();
    placeAll();
    update();
}

void NumberCells::setTemplate(const QFont& font, const QColor& textColour, const TextEffect& effect)
{
    m_font = font;
    m_textColour = textColour;
    m_effect = effect;
    m_glyphs.clear();
    m_lineHeight = -1;
    m_plates = QImage();
    placeAll();
    update();
}

void NumberCells::layoutCells(const QVector<QRect>& rects, int pointSize, bool photoMode, const QString& widest)
{
    m_rects = rects;
    m_texts = QVector<QString>(rects.size());
    m_placed = QVector<Placement>(rects.size());
    m_photos = QVector<QImage>(rects.size());
    m_photoMode = photoMode;
    m_nameStrip = 0;
    m_margin = QPoint(2, 0);
    m_cellFont = m_font;
    if (pointSize > 0)
        m_cellFont.setPointSize(pointSize);
    // A font bigger than the cell would spill over its neighbours: shrink it to fit the height
    // and the width of the value the caller names as typical of the draw.
    if (!rects.isEmpty()) {
        const int cellHeight = rects.first().height();
        const int cellWidth = rects.first().width() - 4;
        auto tooBig = [&] {
            const QFontMetrics fm(m_cellFont);
            return fm.height() > cellHeight || (!widest.isEmpty() && fm.horizontalAdvance(widest) > cellWidth);
        };
        while (m_cellFont.pointSize() > 6 && tooBig())
            m_cellFont.setPointSize(m_cellFont.pointSize() - 1);
    }
    m_glyphs.clear();
    m_lineHeight = -1;
    m_plates = QImage();
    m_visible = true;
    update();
}

void NumberCells::layoutFittedCells(const QVector<QRect>& rects, int maxPointSize, bool photoMode,
                                    const QString& widest)
{
    m_rects = rects;
    m_texts = QVector<QString>(rects.size());
    m_placed = QVector<Placement>(rects.size());
    m_photos = QVector<QImage>(rects.size());
    m_photoMode = photoMode;
    m_cellFont = m_font;
    m_nameStrip = 0;
    if (!rects.isEmpty()) {
        const QRect cell = rects.first();
        // Room for the text: a margin all round the plate; in a photo cell a strip for the name.
        const qreal keep = 0.76;
        const int roomWidth = std::max(1, int(cell.width() * (photoMode ? 0.92 : keep)));
        const int roomHeight = std::max(1, int(cell.height() * (photoMode ? 0.16 : keep)));
        const QString sample = widest.isEmpty() ? QStringLiteral("0000") : widest;
        auto fits = [&](int pixels) {
            QFont f = m_font;
            f.setPixelSize(pixels);
            const QFontMetrics fm(f);
            return fm.height() <= roomHeight && fm.horizontalAdvance(sample) <= roomWidth;
        };
        int low = 6, high = std::max(7, roomHeight + 1);
        if (maxPointSize > 0) {
            QFont cap = m_font;
            cap.setPointSize(maxPointSize);
            high = std::min(high, std::max(7, QFontInfo(cap).pixelSize() + 1));
        }
        // The largest pixel size that fits: fits(low) is assumed, fits(high) not.
        while (high - low > 1) {
            const int mid = (low + high) / 2;
            (fits(mid) ? low : high) = mid;
        }
        m_cellFont.setPixelSize(low);
        m_margin = QPoint((cell.width() - roomWidth) / 2, photoMode ? 0 : (cell.height() - roomHeight) / 2);
        if (photoMode)
            m_nameStrip = QFontMetrics(m_cellFont).height() + std::max(2, cell.height() / 50);
    }
    m_glyphs.clear();
    m_lineHeight = -1;
    m_plates = QImage();
    m_visible = true;
    update();
}

QRect NumberCells::photoRect(const QRect& cell) const
{
    return m_nameStrip > 0 ? cell.adjusted(0, 0, 0, -m_nameStrip) : cell;
}

void NumberCells::setCellText(int i, const QString& text)
{
    if (i < 0 || i >= m_texts.size() || m_texts[i] == text)
        return;
    // Only the pixels of the old value and of the new one change: a rolling board repaints its
    // numbers, not the plates and the background between them.
    const QRect before = m_placed[i].ink;
    m_texts[i] = text;
    m_placed[i] = text.isEmpty() ? Placement() : placeText(m_rects[i], text);
    m_dirty.append(before | m_placed[i].ink);
}

void NumberCells::warmPhotos(const QStringList& files, const QSize& cellSize)
{
    m_photoCache.warm(files, cellSize);
}

void NumberCells::setCellPhoto(int i, const QString& path, bool now)
{
    if (i < 0 || i >= m_photos.size())
        return;
    const QImage image = now ? m_photoCache.load(path) : m_photoCache.find(path);
    if (image.cacheKey() != m_photos[i].cacheKey() || image.isNull() != m_photos[i].isNull()) {
        m_photos[i] = image;
        m_dirty.append(m_rects[i]);
    }
}

void NumberCells::clearCellPhoto(int i)
{
    if (i >= 0 && i < m_photos.size() && !m_photos[i].isNull()) {
        m_photos[i] = QImage();
        m_dirty.append(m_rects[i]);
    }
}

void NumberCells::clearCells()
{
    m_revealTimer.stop();
    m_texts.fill(QString());
    m_placed.fill(Placement());
    m_photos.fill(QImage());
    m_visible = false;
    m_dirty.clear();
    update();
}

void NumberCells::showCells()
{
    m_visible = true;
    update();
}

void NumberCells::flush()
{
    if (!m_dirty.isEmpty()) {
        update(changedRegion(m_dirty));
        m_dirty.clear();
    }
}

QRegion NumberCells::changedRegion(QVector<QRect> rects)
{
    rects.removeIf([](const QRect& r) { return r.isEmpty(); });
    // A big draw changes every cell on each tick: the values of a grid row are repainted as one
    // band (the gaps between them included), so the repaint stays a few rectangles, not thousands.
    if (rects.size() > 32) {
        std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
        QVector<QRect> bands;
        for (const QRect& r : std::as_const(rects)) {
            if (!bands.isEmpty() && r.top() <= bands.last().bottom())
                bands.last() |= r;
            else
                bands.append(r);
        }
        rects = bands;
    }
    // Joined two by two: adding rectangles one at a time to a region costs the square of their count.
    QVector<QRegion> regions;
    regions.reserve(rects.size());
    for (const QRect& r : std::as_const(rects))
        regions.append(QRegion(r));
    while (regions.size() > 1) {
        QVector<QRegion> joined;
        joined.reserve((regions.size() + 1) / 2);
        for (qsizetype i = 0; i < regions.size(); i += 2)
            joined.append(i + 1 < regions.size() ? regions[i].united(regions[i + 1]) : regions[i]);
        regions.swap(joined);
    }
    return regions.isEmpty() ? QRegion() : regions.first();
}

namespace {

// The characters of the text as the reader sees them.
QVarLengthArray<QStringView, 32> characters(const QString& text)
{
    QVarLengthArray<QStringView, 32> out;
    // Below U+0300 (the combining accents) every UTF-16 unit is a character of its own.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
    if (plain) {
        for (qsizetype i = 0; i < text.size(); ++i)
            out.append(QStringView(text).mid(i, 1));
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        out.append(QStringView(text).mid(start, finder.position() - start));
        start = finder.position();
    }
    return out;
}

} // namespace

const NumberCells::Glyph& NumberCells::glyph(const QString& text) const
{
    auto it = m_glyphs.find(text);
    if (it != m_glyphs.end())
        return it->second;
    const QFontMetrics fm(m_cellFont);
    Glyph g;
    g.advance = fm.horizontalAdvance(text);
    const QPoint shadowOffset = m_effect.shadow.enabled ? QPoint(m_effect.shadow.offsetX, m_effect.shadow.offsetY)
                                                        : QPoint(2, 2);
    const QColor shadow = m_effect.shadow.enabled ? WinColor::toQColor(m_effect.shadow.color) : QColor(0, 0, 0, 160);
    const int pad = 2 + std::max(std::abs(shadowOffset.x()), std::abs(shadowOffset.y()));
    QImage full(std::max(1, g.advance + 2 * pad), fm.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    {
        QPainter p(&full);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(m_cellFont);
        p.setPen(shadow);
        p.drawText(QPoint(pad, pad + fm.ascent()) + shadowOffset, text);
        p.setPen(m_textColour);
        p.drawText(QPoint(pad, pad + fm.ascent()), text);
    }
    // Only the inked pixels are kept: fewer pixels to blend on every tick.
    int left = full.width(), top = full.height(), right = -1, bottom = -1;
    for (int y = 0; y < full.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(full.constScanLine(y));
        for (int x = 0; x < full.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) {
        g.image = full.copy(left, top, right - left + 1, bottom - top + 1);
        g.offset = QPoint(left - pad, top - pad);
    }
    // The key may be a stretch of a cell's text: the cache keeps a copy of its own.
    return m_glyphs.emplace(QString(text.constData(), text.size()), g).first->second;
}

NumberCells::Placement NumberCells::placeText(const QRect& r, const QString& text) const
{
    // Drawn in pieces of two characters while the cache is of a reasonable size (numbers repeat
    // their pairs; names may not), then one by one. A character is what the reader sees as one:
    // a letter with its combining accents, an emoji of two UTF-16 units.
    const QVarLengthArray<QStringView, 32> chars = characters(text);
    const bool pairs = m_glyphs.size() < 20000;
    const qsizetype step = pairs ? 2 : 1;
    // The pieces are stretches of the text itself: looked up without copying it.
    auto piece = [&](qsizetype i) {
        const QStringView first = chars[i];
        const qsizetype length = (!pairs || i + 1 >= chars.size()) ? first.size() : first.size() + chars[i + 1].size();
        return QString::fromRawData(first.data(), length);
    };
    // Each piece's glyph, looked up once (the cache's entries stay where they are as it grows).
    Placement out;
    int width = 0;
    for (qsizetype i = 0; i < chars.size(); i += step) {
        out.glyphs.append(&glyph(piece(i)));
        width += out.glyphs.last()->advance;
    }
    if (m_lineHeight < 0)
        m_lineHeight = QFontMetrics(m_cellFont).height();
    // A value wider than its cell is drawn smaller in that cell alone (down to 40 %, then cut
    // at the cell's edge); the font of the other cells stays as it is.
    out.scale = scaleFor(width, r.width());
    const qreal scaledWidth = width * out.scale;
    const qreal scaledHeight = m_lineHeight * out.scale;
    // Placed in the cell as the draw area says, its margins kept; a photo's name stays in the
    // strip under the photo.
    const QRectF room = QRectF(r).adjusted(m_margin.x(), m_margin.y(), -m_margin.x(), -m_margin.y());
    qreal left = r.left() + std::max<qreal>(0, (r.width() - scaledWidth) / 2);
    if (m_look.alignment & Qt::AlignLeft)
        left = std::max<qreal>(r.left(), std::min(room.left(), r.right() + 1 - scaledWidth));
    else if (m_look.alignment & Qt::AlignRight)
        left = std::max<qreal>(r.left(), room.right() + 1 - scaledWidth);
    qreal top = r.top() + (r.height() - scaledHeight) / 2;
    if (m_photoMode)
        top = r.bottom() - scaledHeight;
    else if (m_look.alignment & Qt::AlignTop)
        top = std::min(room.top(), r.top() + std::max<qreal>(0, r.height() - scaledHeight));
    else if (m_look.alignment & Qt::AlignBottom)
        top = std::max<qreal>(r.top(), room.bottom() + 1 - scaledHeight);
    out.left = left;
    out.top = top;
    out.clipToCell = scaledWidth > r.width();
    out.transformed = out.scale < 1 || out.clipToCell;
    // The inked pixels, as the pen places the pieces from the origin.
    QRect ink;
    int x = 0;
    for (const Glyph* g : std::as_const(out.glyphs)) {
        if (!g->image.isNull())
            ink |= QRect(QPoint(x, 0) + g->offset, g->image.size());
        x += g->advance;
    }
    if (!out.transformed) {
        out.ink = ink.translated(qRound(left), qRound(top));
    } else if (!ink.isEmpty()) {
        const QRectF scaled(left + ink.x() * out.scale, top + ink.y() * out.scale, ink.width() * out.scale,
                            ink.height() * out.scale);
        out.ink = scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
        if (out.clipToCell)
            out.ink &= r;
    }
    return out;
}

void NumberCells::drawCellText(QPainter& painter, const QRect& r, const Placement& placed) const
{
    // The usual cell (the value fits at its size) is drawn straight, without a painter state of
    // its own: a rolling board draws a thousand of them on every tick.
    QPoint origin(qRound(placed.left), qRound(placed.top));
    if (placed.transformed) {
        painter.save();
        if (placed.clipToCell)
            painter.setClipRect(r, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.translate(placed.left, placed.top);
        painter.scale(placed.scale, placed.scale);
        origin = QPoint();
    }
    int x = 0;
    for (const Glyph* g : std::as_const(placed.glyphs)) {
        if (!g->image.isNull())
            painter.drawImage(origin + QPoint(x, 0) + g->offset, g->image);
        x += g->advance;
    }
    if (placed.transformed)
        painter.restore();
}

void NumberCells::placeAll()
{
    for (qsizetype i = 0; i < m_texts.size(); ++i)
        m_placed[i] = m_texts[i].isEmpty() ? Placement() : placeText(m_rects[i], m_texts[i]);
}

QRect NumberCells::textInk(int i) const
{
    return i >= 0 && i < m_placed.size() ? m_placed[i].ink : QRect();
}

qreal NumberCells::scaleFor(int textWidth, int cellWidth)
{
    const int room = cellWidth - 4;
    if (textWidth <= room || textWidth <= 0)
        return 1.0;
    return std::max(0.4, qreal(room) / textWidth);
}

qreal NumberCells::cellTextScale(int i) const
{
    if (i < 0 || i >= m_texts.size() || m_texts[i].isEmpty())
        return 1.0;
    return scaleFor(QFontMetrics(m_cellFont).horizontalAdvance(m_texts[i]), m_rects[i].width());
}

const QImage& NumberCells::plates() const
{
    if (!m_plates.isNull() || m_rects.isEmpty())
        return m_plates;
    m_platesRect = QRect();
    for (const QRect& r : m_rects)
        m_platesRect |= r;
    m_plates = QImage(m_platesRect.size(), QImage::Format_ARGB32_Premultiplied);
    m_plates.fill(Qt::transparent);
    QPainter p(&m_plates);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(-m_platesRect.topLeft());
    // A plate behind each number: readable from the back of the hall on any background.
    for (const QRect& r : m_rects) {
        const int border = m_look.border.isValid() ? std::max(1, r.height() / 40) : 0;
        p.setPen(border > 0 ? QPen(m_look.border, border) : QPen(Qt::NoPen));
        p.setBrush(m_look.transparent || !m_look.background.isValid() ? QBrush(Qt::NoBrush) : QBrush(m_look.background));
        const int radius = std::min(r.width(), r.height()) / 8;
        p.drawRoundedRect(QRectF(r).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0), radius, radius);
    }
    return m_plates;
}

void NumberCells::paintCells(QPainter& painter) const
{
    if (!m_visible)
        return;
    if (!m_photoMode) {
        const QImage& layer = plates();
        const QRect target = painter.clipBoundingRect().isEmpty()
                                 ? m_platesRect
                                 : painter.clipBoundingRect().toAlignedRect() & m_platesRect;
        if (!layer.isNull() && !target.isEmpty())
            painter.drawImage(target, layer, target.translated(-m_platesRect.topLeft()));
    }
    const QRect clip = painter.clipBoundingRect().toAlignedRect();
    for (int i = 0; i < m_rects.size(); ++i) {
        const QRect& r = m_rects[i];
        if (!clip.isEmpty() && !clip.intersects(r))
            continue;
        if (m_photoMode) {
            if (!m_look.transparent && m_look.background.isValid())
                painter.fillRect(r, m_look.background);
            if (const QImage& photo = m_photos[i]; !photo.isNull()) {
                // Keep the photo's proportions inside the cell.
                const QRect room = photoRect(r);
                const QSize fitted = photo.size().scaled(room.size(), Qt::KeepAspectRatio);
                const QRect target(room.left() + (room.width() - fitted.width()) / 2,
                                   room.top() + (room.height() - fitted.height()) / 2, fitted.width(), fitted.height());
                painter.drawImage(target, photo);
            }
        }
        if (m_texts[i].isEmpty())
            continue;
        const qreal settled = revealProgress(i);
        if (settled >= 1.0) {
            drawCellText(painter, r, m_placed[i]);
            continue;
        }
        // Settling: faint until its turn, then a flash of light on the plate and the value
        // shrinking from a little larger to its place.
        painter.save();
        if (settled <= 0) {
            painter.setOpacity(0.3);
        } else {
            const qreal rest = 1.0 - settled;
            const int radius = std::min(r.width(), r.height()) / 8;
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 236, 150, int(200 * rest)));
            painter.drawRoundedRect(QRectF(r), radius, radius);
            const qreal scale = 1.0 + 0.35 * rest * rest;
            const QPointF centre = QRectF(r).center();
            painter.translate(centre);
            painter.scale(scale, scale);
            painter.translate(-centre);
        }
        drawCellText(painter, r, m_placed[i]);
        painter.restore();
    }
}

void NumberCells::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCells(painter);
}
