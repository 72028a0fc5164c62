#pragma once

#include "settings/texteffect.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

// How smooth the text is drawn: high and normal smooth the edges, low and none draw them
// hard (fast and crisp on a projector that scales the picture itself).
enum class TextQuality
{
    High,
    Normal,
    Low,
    None
};

// Everything about a text apart from its effect.
struct TextLook
{
    QFont font;
    QColor colour = Qt::white;
    Qt::Alignment alignment = Qt::AlignCenter;
    bool wordWrap = false;
    bool vertical = false; // one character under the other
    TextQuality quality = TextQuality::High;
};

namespace TextRender {

// Draws `text` into `rect` with every value of the effect: opacity, blur, noise, spray,
// rotation, outline, mirrors, shadow (opacity, blur, colour, offset), gradient (six
// directions) and texture (four placements). The effect's texture picture is used when it has
// one, otherwise a gold foil of our own.
void paint(QPainter& painter, const QRect& rect, const QString& text, const TextLook& look, const TextEffect& effect);

// The texture used when an effect asks for one without a picture.
const QImage& builtInTexture();

} // namespace TextRender
