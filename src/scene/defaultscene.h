#pragma once

#include "scene/scenedocument.h"

#include <QList>

// The festive layout the shipped seed scenes (default.sys, default.qxt) are written from,
// designed for a 1024 x 768 screen: big title and subtitle at the top, the board in the middle
// with the prize labels, prize picture, number area and start button, a couplet column on
// each side. Texts (UTF-8) in Simplified Chinese for the language of the GBK code page (936),
// Traditional otherwise. No preview picture and no spare pictures.
SceneDocument festiveSeedScene(int codePage);

// The looks of the full-HD scenes, one to go with each shipped background.
enum class SceneTheme { RedGold, Fireworks, Winter, Stage };

// The shipped scenes designed for a 1920 x 1080 projector: titles across the top, a board that
// takes most of the screen with a large number area, state texts and winners readable from the
// back of a hall, couplets down both sides. The board scales them to other screens.
SceneDocument festiveHdScene(int codePage, SceneTheme theme);

// The shipped scene files of a language folder: file name (without extension) and scene.
struct ShippedScene
{
    const char* name;
    SceneDocument scene;
};
QList<ShippedScene> shippedScenes(int codePage);
