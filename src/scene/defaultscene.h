#pragma once

#include "scene/scenedocument.h"

// The festive layout the shipped seed scenes (default.sys, default.qxt) are written from,
// designed for a 1024 x 768 screen: big title and subtitle at the top, the board in the middle
// with the prize labels, prize picture, number area and start button, a couplet column on
// each side. Texts in Simplified Chinese for the GBK code page (936), Traditional otherwise,
// as that code page's bytes. No preview picture and no spare pictures.
SceneDocument festiveSeedScene(int codePage);
