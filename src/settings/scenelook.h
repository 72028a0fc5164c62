#pragma once

#include "scene/scenedocument.h"
#include "settings/fontsetting.h"
#include "settings/texteffect.h"

#include <QColor>
#include <QFont>

// How a scene part's stored looks read on screen, shared by the draw board and the scene editor.

// How the cells look, as the scene's draw area says: where the value lies in its cell, the
// plate's border and background (an invalid colour draws none), or no plate at all.
struct CellLook
{
    Qt::Alignment alignment = Qt::AlignCenter;
    QColor border = QColor(255, 215, 90);
    QColor background = QColor(90, 0, 0);
    bool transparent = false;

    bool operator==(const CellLook&) const = default;
};

// Alignment 0 left, 1 right, 2 centre; layout 0 top, 1 centre, 2 bottom.
Qt::Alignment sceneAlignment(int alignment, int layout);
// A stored colour; clNone gives an invalid colour.
QColor sceneColour(qint32 value);
// `base` with the part's font name (in the code page), size and style bits.
QFont sceneFont(const ScenePart& part, const QFont& base);
// The text effect of a scene part as the effect labels take it, and back.
TextEffect textEffectOf(const SceneEffect& effect);
SceneEffect sceneEffectOf(const TextEffect& effect);
// The number cells' look from the draw area part.
CellLook cellLookOf(const ScenePart& part);
// A part's font in the form the effects font dialog takes, and back (the face name converted
// from and to the code page).
FontSetting fontSettingOf(const ScenePart& part);
void setFontOf(ScenePart& part, const FontSetting& font);
