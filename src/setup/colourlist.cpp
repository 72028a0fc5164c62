/*
 * Fills a combo box with sixteen named colours, each holding its Windows colour value as item
 * data, and ends it with a chooser item that stays last. setColour selects the matching item, or
 * first inserts the unlisted colour just above the chooser. Picking an ordinary item stores its
 * value and emits colourChosen. Picking the last item asks the chooser function, and falls back to
 * the colour in hand when it gives nothing valid.
 */
#include "colourlist.h"

#include "settings/wincolor.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct NamedColour
{
    const char* name;
    int red, green, blue;
};

// The standard colours of a colour list, in their usual order.
constexpr NamedColour kColours[] = {
    {"黑色", 0, 0, 0},       {"栗色", 128, 0, 0},     {"綠色", 0, 128, 0},     {"橄欖色", 128, 128, 0},
    {"深藍色", 0, 0, 128},   {"紫色", 128, 0, 128},   {"藍綠色", 0, 128, 128}, {"灰色", 128, 128, 128},
    {"銀色", 192, 192, 192}, {"紅色", 255, 0, 0},     {"亮綠色", 0, 255, 0},   {"黃色", 255, 255, 0},
    {"藍色", 0, 0, 255},     {"紫紅色", 255, 0, 255}, {"淺藍色", 0, 255, 255}, {"白色", 255, 255, 255},
};

// The dark grey frame is drawn one pixel inside the right and bottom edges so that all four sides
// land within the 16×12 pixmap.
QIcon swatch(const QColor& colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

ColourList::ColourList(QWidget* parent)
    : QComboBox(parent)
{
    for (const NamedColour& c : kColours) {
        const int value = WinColor::fromRgb(c.red, c.green, c.blue);
        addItem(swatch(WinColor::toQColor(value)), QString::fromUtf8(c.name), value);
    }
    addItem(QStringLiteral("其他顏色…"));
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &ColourList::itemPicked);
}

int ColourList::indexOf(int colour) const
{
    // The scan stops before the chooser item. That item has no data, which would read as 0 and so
    // match black.
    for (int i = 0; i < count() - 1; ++i)
        if (itemData(i).toInt() == colour)
            return i;
    return -1;
}

void ColourList::setColour(int colour)
{
    m_colour = colour;
    int index = indexOf(colour);
    // For example, 0x336699 is in none of the sixteen, so with seventeen items (sixteen plus the
    // chooser) it is inserted at index 16 as "#996633", and the chooser moves to index 17.
    if (index < 0) {
        // A colour of its own goes just above the chooser item.
        const QColor qcolour = WinColor::toQColor(colour);
        index = count() - 1;
        insertItem(index, swatch(qcolour), qcolour.name(QColor::HexRgb).toUpper(), colour);
    }
    setCurrentIndex(index);
}

void ColourList::itemPicked(int index)
{
    // Every item except the last carries a colour value.
    if (index < count() - 1) {
        m_colour = itemData(index).toInt();
        emit colourChosen(m_colour);
        return;
    }
    // The chooser opens on the current colour. Without a chooser, the result is nullopt and is
    // handled like a cancel.
    const std::optional<QColor> chosen = m_chooser ? m_chooser(WinColor::toQColor(m_colour)) : std::nullopt;
    if (!chosen || !chosen->isValid()) {
        // After an activation the combo shows the chooser item, so the current colour's item has
        // to be selected again.
        setColour(m_colour); // back to the colour in hand
        return;
    }
    setColour(WinColor::fromQColor(*chosen));
    emit colourChosen(m_colour);
}
