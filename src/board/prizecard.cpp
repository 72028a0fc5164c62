/*
 * Paints a prize card: an optional picture on the left in a gold rounded frame, and up to three
 * text lines stacked in the remaining room. Each setter stores its value and schedules a repaint;
 * the text setters skip the repaint when the text is unchanged. paintEvent splits the text room by
 * share among the non-empty lines, picks each line's pixel size by binary search, and records the
 * title and goods sizes for reading afterwards.
 */
#include "prizecard.h"

#include <QPainter>
#include <QPainterPath>

PrizeCard::PrizeCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prizecard"));
    // Clicks pass through to whatever lies beneath, and only the painted parts cover it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
}

void PrizeCard::setTitle(const QString& text)
{
    if (m_title != text) {
        m_title = text;
        update();
    }
}

void PrizeCard::setGoods(const QString& text)
{
    if (m_goods != text) {
        m_goods = text;
        update();
    }
}

void PrizeCard::setProgress(const QString& text)
{
    if (m_progress != text) {
        m_progress = text;
        update();
    }
}

void PrizeCard::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void PrizeCard::setTextColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void PrizeCard::setFontFamily(const QString& family)
{
    m_family = family;
    update();
}

QRect PrizeCard::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    // The picture takes the left two fifths of the card, its proportions kept.
    const QRect room = rect().adjusted(width() / 30, height() / 12, 0, -height() / 12);
    const QRect left(room.left(), room.top(), room.width() * 2 / 5, room.height());
    const QSize fitted = m_picture.size().scaled(left.size(), Qt::KeepAspectRatio);
    // Centres the fitted picture in that left part.
    return QRect(left.left() + (left.width() - fitted.width()) / 2, left.top() + (left.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

QRect PrizeCard::textRect() const
{
    const QRect room = rect().adjusted(width() / 30, height() / 12, -width() / 30, -height() / 12);
    if (m_picture.isNull())
        return room;
    // The text starts a width/30 gap past two fifths of its own room; for 600x240 the room is x
    // 20..579, 560 wide, so left is 20+224+20 = 264 and the width is 579-264 = 315.
    const int left = room.left() + room.width() * 2 / 5 + width() / 30;
    return QRect(left, room.top(), room.right() - left, room.height());
}

int PrizeCard::fittedPixelSize(const QString& family, const QString& text, const QSize& box, bool bold)
{
    // Binary search where `low` is the answer so far and `high` an upper bound; with a box 40 high
    // it starts at 6..41 and first tries 23. When even 6 does not fit, 6 is returned anyway.
    int low = 6, high = std::max(7, box.height() + 1);
    QFont font(family);
    font.setBold(bold);
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        font.setPixelSize(mid);
        const QFontMetrics fm(font);
        // Both the line height and the one-line advance must fit; the text is never wrapped.
        const bool fits = fm.height() <= box.height() && fm.horizontalAdvance(text) <= box.width();
        (fits ? low : high) = mid;
    }
    return low;
}

void PrizeCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    const QRect picture = pictureRect();
    if (!picture.isNull()) {
        // The frame scales with the card's height, but is never thinner than 2 pixels.
        const int frame = std::max(2, height() / 120);
        p.setPen(QPen(QColor(255, 215, 90), frame));
        p.setBrush(QColor(255, 255, 255, 30));
        p.drawRoundedRect(QRectF(picture).adjusted(-frame, -frame, frame, frame), frame * 3, frame * 3);
        p.drawImage(picture, m_picture);
    }

    // The title takes half the text room, the goods and the count a quarter each; a line that
    // is empty gives its share to the others.
    const QRect text = textRect();
    struct Line
    {
        const QString* text;
        int share;
        bool bold;
        QColor colour;
        int* pixels;
    };
    int unused = 0;
    Line lines[] = {{&m_title, 50, true, m_colour, &m_titlePixels},
                    {&m_goods, 28, false, QColor(255, 250, 235), &m_goodsPixels},
                    {&m_progress, 22, false, QColor(255, 240, 200, 220), &unused}};
    int shares = 0;
    for (const Line& line : lines)
        shares += line.text->isEmpty() ? 0 : line.share;
    // When every line is empty nothing is drawn, and the recorded pixel sizes keep their values
    // from the previous paint.
    if (shares == 0)
        return;
    int y = text.top();
    for (const Line& line : lines) {
        if (line.text->isEmpty()) {
            *line.pixels = 0;
            continue;
        }
        // With title and goods set and progress empty, shares is 78, so in a room 200 high the
        // title gets 200*50/78 = 128 and the goods 71.
        const int h = text.height() * line.share / shares;
        const QRect box(text.left(), y, text.width(), h);
        y += h;
        // Fits to 90% of the box height, leaving a gap between the lines.
        const int pixels = fittedPixelSize(m_family, *line.text, QSize(box.width(), int(h * 0.9)), line.bold);
        *line.pixels = pixels;
        QFont font(m_family);
        font.setBold(line.bold);
        font.setPixelSize(pixels);
        p.setFont(font);
        const Qt::Alignment align = (picture.isNull() ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        // A soft shadow keeps the text readable on any background.
        p.setPen(QColor(0, 0, 0, 150));
        // The shadow is offset down and right by one twenty-fourth of the pixel size, at least 1
        // pixel.
        p.drawText(box.translated(std::max(1, pixels / 24), std::max(1, pixels / 24)), int(align), *line.text);
        p.setPen(line.colour);
        p.drawText(box, int(align), *line.text);
    }
}
