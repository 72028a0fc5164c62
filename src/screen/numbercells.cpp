#include "numbercells.h"

#include "screen/wincolor.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

NumberCells::NumberCells(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("numbercells"));
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    m_font = font();
}

void NumberCells::setTemplate(const QFont& font, const QColor& textColour, const TextEffect& effect, bool transparent,
                              const QColor& background)
{
    m_font = font;
    m_textColour = textColour;
    m_effect = effect;
    m_transparent = transparent;
    m_background = background;
    update();
}

void NumberCells::layoutCells(const QVector<QRect>& rects, int pointSize, bool photoMode)
{
    m_rects = rects;
    m_texts = QVector<QString>(rects.size());
    m_photos = QVector<const QPixmap*>(rects.size(), nullptr);
    m_photoMode = photoMode;
    m_cellFont = m_font;
    if (pointSize > 0)
        m_cellFont.setPointSize(pointSize);
    // A font bigger than the cell would spill over its neighbours: shrink it to fit the height.
    if (!rects.isEmpty()) {
        const int cellHeight = rects.first().height();
        while (m_cellFont.pointSize() > 6 && QFontMetrics(m_cellFont).height() > cellHeight)
            m_cellFont.setPointSize(m_cellFont.pointSize() - 1);
    }
    m_visible = true;
    update();
}

void NumberCells::setCellText(int i, const QString& text)
{
    if (i < 0 || i >= m_texts.size() || m_texts[i] == text)
        return;
    m_texts[i] = text;
    m_dirty += m_rects[i];
}

const QPixmap* NumberCells::photo(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    auto it = m_photoCache.find(path);
    if (it == m_photoCache.end()) {
        QPixmap pixmap;
        if (QFileInfo(path).isFile()) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (!image.isNull())
                pixmap = QPixmap::fromImage(image);
        }
        it = m_photoCache.insert(path, pixmap);
    }
    return it->isNull() ? nullptr : &*it;
}

void NumberCells::setCellPhoto(int i, const QString& path)
{
    if (i < 0 || i >= m_photos.size())
        return;
    const QPixmap* p = photo(path);
    if (p != m_photos[i]) {
        m_photos[i] = p;
        m_dirty += m_rects[i];
    }
}

void NumberCells::clearCellPhoto(int i)
{
    if (i >= 0 && i < m_photos.size() && m_photos[i]) {
        m_photos[i] = nullptr;
        m_dirty += m_rects[i];
    }
}

void NumberCells::clearCells()
{
    m_texts.fill(QString());
    m_photos.fill(nullptr);
    m_visible = false;
    m_dirty = QRegion();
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
        update(m_dirty);
        m_dirty = QRegion();
    }
}

void NumberCells::paintCells(QPainter& painter) const
{
    if (!m_visible)
        return;
    painter.setFont(m_cellFont);
    const QFontMetrics fm(m_cellFont);
    const QColor shadow = m_effect.shadow.enabled ? WinColor::toQColor(m_effect.shadow.color) : QColor(0, 0, 0, 160);
    const QPoint shadowOffset = m_effect.shadow.enabled ? QPoint(m_effect.shadow.offsetX, m_effect.shadow.offsetY)
                                                        : QPoint(2, 2);
    for (int i = 0; i < m_rects.size(); ++i) {
        const QRect& r = m_rects[i];
        if (m_photoMode) {
            painter.fillRect(r, m_transparent ? QColor(0, 0, 0, 90) : m_background);
            if (const QPixmap* p = m_photos[i]) {
                // Keep the photo's proportions inside the cell.
                const QSize fitted = p->size().scaled(r.size(), Qt::KeepAspectRatio);
                const QRect target(r.left() + (r.width() - fitted.width()) / 2,
                                   r.top() + (r.height() - fitted.height()) / 2, fitted.width(), fitted.height());
                painter.drawPixmap(target, *p);
            }
        } else {
            // A plate behind each number: readable from the back of the hall on any background.
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(QColor(255, 215, 90), std::max(1, r.height() / 40)));
            painter.setBrush(m_transparent ? QColor(90, 0, 0, 150) : m_background);
            const int radius = std::min(r.width(), r.height()) / 8;
            painter.drawRoundedRect(r, radius, radius);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        const QString& text = m_texts[i];
        if (text.isEmpty())
            continue;
        const int flags = m_photoMode ? int(Qt::AlignHCenter | Qt::AlignBottom) : int(Qt::AlignCenter);
        const QString shown = fm.horizontalAdvance(text) > r.width() ? fm.elidedText(text, Qt::ElideRight, r.width()) : text;
        painter.setPen(shadow);
        painter.drawText(r.translated(shadowOffset), flags, shown);
        painter.setPen(m_textColour);
        painter.drawText(r, flags, shown);
    }
}

void NumberCells::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCells(painter);
}
