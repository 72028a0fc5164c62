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
    m_address->setText(url);
}

void CheckinBadge::setCount(const QString& text)
{
    m_count->setText(text);
}

void CheckinBadge::place()
{
    const QWidget* board = parentWidget();
    const int side = std::max(160, board->height() / 4);
    QFont countFont = font();
    countFont.setPixelSize(std::max(14, side / 9));
    countFont.setBold(true);
    m_count->setFont(countFont);
    QFont small = font();
    small.setPixelSize(std::max(9, side / 22));
    m_address->setFont(small);
    const int width = side + 20;
    const int height = side + QFontMetrics(countFont).height() + 3 * QFontMetrics(small).height() + 30;
    setGeometry(board->width() - width - board->width() / 60, board->height() - height - board->height() / 40,
                width, height);
    raise();
}

bool CheckinBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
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
