#pragma once

#include <QColor>

// Colours in the settings and scene files are Windows colour values written as decimal integers:
// 0x00BBGGRR for plain colours, negative values (0xFF0000nn) for the system colours.
namespace WinColor {

constexpr int Black = 0x000000;
constexpr int White = 0xFFFFFF;

// System colours take the standard Windows scheme, as there is no Windows theme to ask.
QColor toQColor(int value);
int fromQColor(const QColor& colour);
int fromRgb(int red, int green, int blue);

bool isSystemColour(int value);

} // namespace WinColor
