#include "wincolor.h"

#include <array>

namespace {

// The standard Windows scheme, by system colour index (COLOR_SCROLLBAR = 0 … COLOR_MENUBAR = 30).
constexpr std::array<QRgb, 31> systemColours = {
    qRgb(200, 200, 200), qRgb(0, 0, 0),       qRgb(153, 180, 209), qRgb(191, 205, 219), qRgb(240, 240, 240),
    qRgb(255, 255, 255), qRgb(100, 100, 100), qRgb(0, 0, 0),       qRgb(0, 0, 0),       qRgb(0, 0, 0),
    qRgb(180, 180, 180), qRgb(244, 247, 252), qRgb(171, 171, 171), qRgb(51, 153, 255),  qRgb(255, 255, 255),
    qRgb(240, 240, 240), qRgb(160, 160, 160), qRgb(109, 109, 109), qRgb(0, 0, 0),       qRgb(67, 78, 84),
    qRgb(255, 255, 255), qRgb(105, 105, 105), qRgb(227, 227, 227), qRgb(0, 0, 0),       qRgb(255, 255, 225),
    qRgb(0, 0, 0),       qRgb(0, 102, 204),   qRgb(185, 209, 234), qRgb(215, 228, 242), qRgb(51, 153, 255),
    qRgb(240, 240, 240),
};

} // namespace

namespace WinColor {

bool isSystemColour(int value)
{
    return value < 0;
}

QColor toQColor(int value)
{
    if (isSystemColour(value)) {
        const auto index = static_cast<std::size_t>(value & 0xFF);
        return index < systemColours.size() ? QColor(systemColours[index]) : QColor(Qt::black);
    }
    // The high byte of a plain value only selects palette matching on Windows; the colour is the low three.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int fromRgb(int red, int green, int blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

int fromQColor(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return fromRgb(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace WinColor
