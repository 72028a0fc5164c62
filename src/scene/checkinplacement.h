#pragma once

#include "scene/scenedocument.h"

#include <QRect>

// Where a scene of an older version shows the check-in's QR code and count: in free room of the
// scene's own layout, never over the couplets, the number area or the band at the bottom where
// the winners line runs, and clear of the other parts shown where the layout leaves room. The
// code is made as large as the room allows (up to about a third of the screen's height, at least
// 12 %), the count at least 3 % of the height.
//
// Places the code when `code` is true and the count when `count` is true (the parts the file
// lacked), in the scene's design coordinates; a scene without a design size counts as 1024 x 768.
// The count takes the look of the subtitle, with a sample caption in the scene's language.
void placeCheckinParts(SceneDocument& scene, bool code, bool count, bool simplified);

// Where a part lies on the screen the scene was designed on (board parts counted from `panmb`).
QRect sceneRect(const SceneDocument& scene, int index);

// The sample caption the editor shows in the count part until check-in fills it.
QByteArray checkinCountSample(bool simplified);
