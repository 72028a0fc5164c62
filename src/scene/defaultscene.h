#pragma once

#include "scene/scenedocument.h"

// The festive layout the shipped seed scenes (default.sys, default.qxt) are written from,
// designed for a 1024 x 768 screen: big title and subtitle at the top, the board in the middle
// with the prize labels, prize picture, number area and start button, a couplet column on
// each side. Texts (UTF-8) in Simplified Chinese for the language of the GBK code page (936),
// Traditional otherwise. No preview picture and no spare pictures.
SceneDocument festiveSeedScene(int codePage);
