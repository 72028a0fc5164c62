/*
 * Turns a text into a QR image with one pixel per module using libqrencode, and draws it scaled by
 * a whole number into the middle of the widget. setText rebuilds the image and asks for a new
 * layout and a repaint.
 */
#include "verify/qrcodelabel.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>

namespace {

constexpr int QuietZone = 4;

} // namespace

QrCodeLabel::QrCodeLabel(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QImage qrModules(const QString& text)
{
    QImage modules;
    if (text.isEmpty())
        return modules;
    const QByteArray bytes = text.toUtf8();
    if (QRcode* code = QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M)) {
        // Four white modules on each side: a 25-module code gives a 33-pixel image.
        const int size = code->width + 2 * QuietZone;
        modules = QImage(size, size, QImage::Format_RGB32);
        modules.fill(Qt::white);
        for (int y = 0; y < code->width; ++y)
            for (int x = 0; x < code->width; ++x)
                if (code->data[y * code->width + x] & 1)
                    modules.setPixel(x + QuietZone, y + QuietZone, qRgb(0, 0, 0));
        QRcode_free(code);
    }
    return modules;
}

void QrCodeLabel::setText(const QString& text)
{
    m_text = text;
    m_modules = qrModules(text);
    updateGeometry();
    update();
}

QSize QrCodeLabel::sizeHint() const
{
    // Without a code the hint is 240 by 240, as for 40 modules at 6 pixels.
    const int modules = m_modules.isNull() ? 40 : m_modules.width();
    return {modules * 6, modules * 6};
}

void QrCodeLabel::paintEvent(QPaintEvent*)
{
    if (m_modules.isNull())
        return;
    QPainter painter(this);
    // Whole pixels per module keep every module the same size, which a camera reads best.
    const int scale = std::max(1, std::min(width(), height()) / m_modules.width());
    const int side = scale * m_modules.width();
    const QRect target((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, m_modules);
}
