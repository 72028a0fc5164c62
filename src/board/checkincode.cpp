#include "checkincode.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int MinimumTextPx = 12; // smaller than this nobody reads it

} // namespace

CheckinCodeView::CheckinCodeView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
}

void CheckinCodeView::setCode(const QImage& modules, const QString& address)
{
    m_modules = modules;
    m_address = address;
    update();
}

QStringList CheckinCodeView::addressLines() const
{
    if (m_address.isEmpty())
        return {};
    // The token on a line of its own, so that the address takes the code's width.
    const qsizetype cut = m_address.lastIndexOf(QLatin1Char('/'), -2);
    if (cut <= 0)
        return {m_address};
    return {m_address.left(cut + 1), m_address.mid(cut + 1)};
}

CheckinCodeView::Layout CheckinCodeView::layout() const
{
    Layout l;
    const int modules = m_modules.isNull() ? 41 : m_modules.width();
    const int side = std::min(width(), height());
    l.scale = std::max(1, side / modules);
    // The address under the code when a readable size of it fits beside the code's own room.
    const QStringList lines = addressLines();
    if (!lines.isEmpty()) {
        for (int px = std::max(MinimumTextPx, side / 24); px >= MinimumTextPx; --px) {
            QFont f = font();
            f.setPixelSize(px);
            const QFontMetrics metrics(f);
            int textWidth = 0;
            for (const QString& line : lines)
                textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
            const int textHeight = metrics.lineSpacing() * int(lines.size());
            const int codeSide = std::min(width(), height() - textHeight);
            const int scale = codeSide / modules;
            // Only while the code keeps at least nine tenths of the pixels per module it has alone.
            if (textWidth > width() || scale < 1 || scale * 10 < l.scale * 9)
                continue;
            l.scale = scale;
            l.textPx = px;
            const int codeHeight = scale * modules;
            const int top = (height() - codeHeight - textHeight) / 2;
            l.code = QRect((width() - codeHeight) / 2, top, codeHeight, codeHeight);
            l.text = QRect(0, top + codeHeight, width(), textHeight);
            return l;
        }
    }
    const int codeSide = l.scale * modules;
    l.code = QRect((width() - codeSide) / 2, (height() - codeSide) / 2, codeSide, codeSide);
    return l;
}

int CheckinCodeView::moduleSize() const
{
    return m_modules.isNull() ? 0 : layout().scale;
}

bool CheckinCodeView::addressShown() const
{
    return layout().textPx > 0;
}

void CheckinCodeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Layout l = layout();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white plate: the code's own quiet zone, widened for the address under it.
    const QRect plate = l.textPx > 0 ? QRect(0, l.code.top(), width(), l.code.height() + l.text.height()) : l.code;
    painter.drawRoundedRect(plate, 6, 6);
    if (m_modules.isNull()) {
        // The placeholder: finder squares in three corners and the part's name in the middle.
        const int unit = std::max(1, l.code.width() / 41);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QPoint corners[] = {l.code.topLeft(), QPoint(l.code.right() + 1 - 15 * unit, l.code.top()),
                                  QPoint(l.code.left(), l.code.bottom() + 1 - 15 * unit)};
        for (const QPoint& corner : corners) {
            const QRect outer(corner + QPoint(4 * unit, 4 * unit), QSize(7 * unit, 7 * unit));
            painter.fillRect(outer, Qt::black);
            painter.fillRect(outer.adjusted(unit, unit, -unit, -unit), Qt::white);
            painter.fillRect(outer.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit), Qt::black);
        }
        QFont f = font();
        f.setPixelSize(std::max(10, l.code.width() / 12));
        painter.setFont(f);
        painter.setPen(Qt::darkGray);
        painter.drawText(l.code, Qt::AlignCenter, toolTip());
        return;
    }
    // Whole pixels per module keep every module the same size, which a camera reads best.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(l.code, m_modules);
    if (l.textPx > 0) {
        QFont f = font();
        f.setPixelSize(l.textPx);
        painter.setFont(f);
        painter.setPen(Qt::black);
        painter.drawText(l.text, Qt::AlignHCenter | Qt::AlignTop, addressLines().join(QLatin1Char('\n')));
    }
}
