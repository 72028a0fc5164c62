#pragma once

#include "scene/scenedocument.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class EffectLabel;

// How the draw board paints its background, its board and the scene's parts, shared by the draw
// board and the scene editor so that the editor shows what the board will show.

// The built-in background: deep red with a warm glow, light rays and gold sparkles.
QPixmap festiveBackground(const QSize& size);
// The board: a translucent dark-red plate with a double gold frame.
QPixmap boardPicture(const QSize& size);
// The background picture file, or the built-in background when it is missing or unreadable.
QPixmap backgroundPicture(const QString& file, const QSize& size);
// A label or fade text takes the part's text placement, quality, orientation, border, colours,
// transparency, font and text effect, and its caption when `caption` is set.
void applyLabelLook(EffectLabel* label, const ScenePart& part, bool caption);
// A picture part's picture in a box of `box` pixels as stretch, proportion and transparency say,
// and where it sits in the box.
QPixmap pictureAsShown(QImage image, const QSize& box, bool stretch, bool proportional, bool transparent);
Qt::Alignment pictureAlignment(bool stretch, bool proportional);
