/*
 * Paints one heading or number cell of the winner notice. The back colour goes first unless the
 * cell is transparent, then a photo fitted inside, then the text through the board label's effect
 * painter. The photo file is decoded on the first paint only and kept as a pixmap for later
 * paints.
 */
#include "notice/noticecell.h"

#include "board/effectlabel.h"

#include <QImageReader>
#include <QPainter>

NoticeCell::NoticeCell(QWidget* parent)
    : QWidget(parent)
{
    // Qt does not clear the widget before painting, so a transparent cell shows whatever lies
    // behind it.
    setAttribute(Qt::WA_NoSystemBackground, true);
}

void NoticeCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), m_background);
    if (!m_photoFile.isEmpty()) {
        if (!m_photoRead) {
            // The flag is set before reading, so a file that fails to decode is not tried again on
            // every paint.
            m_photoRead = true;
            QImageReader reader(m_photoFile);
            reader.setAutoTransform(true);
            const QSize full = reader.size();
            if (full.isValid() && !size().isEmpty())
                reader.setScaledSize(full.scaled(size(), Qt::KeepAspectRatio).boundedTo(full));
            const QImage image = reader.read();
            if (!image.isNull())
                m_photo = QPixmap::fromImage(image);
        }
        if (!m_photo.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // The whole photo, as large as the cell allows and centred: a face is never squeezed.
            QSize fitted = m_photo.size().scaled(size(), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), fitted);
            target.moveCenter(rect().center());
            painter.drawPixmap(target, m_photo);
        }
    }
    if (!m_text.isEmpty())
        EffectLabel::paintText(painter, rect(), m_text, font(), m_color, m_alignment, m_effect);
}
