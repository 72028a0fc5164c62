/*
 * Keeps a QImage and draws it over the label's own painting, shrunk to fit the contents rect and
 * centred. setPicture stores it and schedules a repaint.
 */
#include "picturelabel.h"

#include <QPainter>

PictureLabel::PictureLabel(QWidget* parent)
    : QLabel(parent)
{
}

void PictureLabel::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void PictureLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_picture.isNull())
        return;
    const QRect area = contentsRect();
    QSize size = m_picture.size();
    // Proportional: never larger than the picture itself, never beyond the label.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    // A picture smaller than the label keeps its size and sits in the middle.
    target.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}
