/*
 * Builds a corner panel for the board with three parts stacked vertically: a bold count label, a
 * QR code label that takes the spare height, and a word-wrapped address label, all over a nearly
 * opaque white rounded backdrop. The panel watches its parent board and re-sizes itself from the
 * board's height on each resize. It starts hidden and lets mouse events pass through to the board.
 */
#include "checkin/checkinbadge.h"

#include "verify/qrcodelabel.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

CheckinBadge::CheckinBadge(QWidget* board) : QWidget(board)
{
    setObjectName(QStringLiteral("pancheckin"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->setSpacing(4);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblcheckincount"));
    m_count->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_count);
    m_qr = new QrCodeLabel(this);
    m_qr->setObjectName(QStringLiteral("imgcheckinqr"));
    layout->addWidget(m_qr, 1);
    m_address = new QLabel(this);
    m_address->setObjectName(QStringLiteral("lblcheckinurl"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setWordWrap(true);
    layout->addWidget(m_address);
    board->installEventFilter(this);
    hide();
}

void CheckinBadge::setAddress(const QString& url)
{
    m_qr->setText(url);
    // The token on a line of its own, so that the address fits the code's width.
    const qsizetype cut = url.lastIndexOf(QLatin1Char('/'), -2);
    m_address->setText(cut > 0 ? url.left(cut + 1) + QLatin1Char('\n') + url.mid(cut + 1) : url);
}

void CheckinBadge::setCount(const QString& text)
{
    m_count->setText(text);
}

void CheckinBadge::place()
{
    const QWidget* board = parentWidget();
    const int side = std::max(140, board->height() / 6);
    QFont countFont = font();
    countFont.setPixelSize(std::max(14, side / 9));
    countFont.setBold(true);
    m_count->setFont(countFont);
    QFont small = font();
    small.setPixelSize(std::max(9, side / 17));
    m_address->setFont(small);
    // The 20 added to the width matches the left and right margins of 10 each. The width is never
    // less than 33 zero digits in the small font, so the address lines get that much room.
    const int width = std::max(side, QFontMetrics(small).horizontalAdvance(QString(33, QLatin1Char('0')))) + 20;
    const int height = side + QFontMetrics(countFont).height() + 2 * QFontMetrics(small).lineSpacing() + 30;
    // In the corner, clear of the board's own parts as far as the corner allows.
    setGeometry(board->width() - width - 6, board->height() - height - 6, width, height);
    raise();
}

bool CheckinBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // Returning false lets the board handle its own resize as well.
    return false;
}

void CheckinBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRoundedRect(rect(), 10, 10);
}
