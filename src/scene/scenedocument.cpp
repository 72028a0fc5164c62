/*
 * Builds a scene's parts from ScenePartTable and fits parts to a screen of another size.
 * adaptToScreen moves screen-level parts so their centres keep their proportion. scalePart scales
 * one part's place, size and font. fitSceneToScreen scales every part by one factor and then moves
 * screen-level parts into the room left over.
 */
#include "scenedocument.h"

#include <algorithm>
#include <cmath>
#include <limits>

SceneDocument::SceneDocument()
{
    // Each part takes its type, name and tag from the table and a 1-based sortidx. Only the number
    // area ('N') gets the default cell look; the others keep zeros.
    for (int i = 0; i < ScenePartCount; ++i) {
        const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(i));
        ScenePart& p = part(i);
        p.type = QByteArray(1, info.type);
        p.name = QByteArray(info.name);
        p.sortidx = i + 1;
        p.tag = info.tag;
        if (info.hasCellLook()) {
            p.alignment = DefaultCellAlignment;
            p.layout = DefaultCellLayout;
            p.borderColor = DefaultCellBorderColor;
            p.backColor = DefaultCellBackColor;
        }
    }
}

ScenePart* SceneDocument::part(QAnyStringView name)
{
    // The name is matched without regard to case, and an unknown name gives nullptr instead of an
    // out-of-range index.
    const int index = scenePartIndex(name);
    return index < 0 ? nullptr : &part(index);
}

const ScenePart* SceneDocument::part(QAnyStringView name) const
{
    const int index = scenePartIndex(name);
    return index < 0 ? nullptr : &part(index);
}

namespace {

// The new near edge: the centre (edge + extent div 2) keeps its proportion of the screen,
// then one pixel less. Exact integer arithmetic, truncating towards zero.
int adaptedEdge(int edge, int extent, int design, int screen)
{
    // No screen is this large; the bound keeps the products inside 64 bits for any stored values.
    const qint64 wide = std::min(screen, 1 << 24);
    const qint64 half = extent / 2;
    const qint64 centre = static_cast<qint64>(edge) + half;
    // Example: edge 100, extent 200, design 1024, screen 1280: centre 200, (200*1280 -
    // 100*1024)/1024 - 1 = 149, so the new centre is 249.
    const qint64 moved = (centre * wide - half * design) / design - 1;
    return static_cast<int>(std::clamp<qint64>(moved, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void adaptToScreen(ScenePart& part, QSize design, QSize screen)
{
    // Board parts are placed relative to `panmb`, which moves for them.
    if (part.tag != 1)
        return;
    if (design.width() > 0 && screen.width() > design.width())
        part.left = adaptedEdge(part.left, part.width, design.width(), screen.width());
    if (design.height() > 0 && screen.height() > design.height())
        part.top = adaptedEdge(part.top, part.height, design.height(), screen.height());
}

namespace {

int scaled(int value, double factor)
{
    return static_cast<int>(std::clamp<double>(std::round(value * factor), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

void scalePart(ScenePart& part, double factor)
{
    // A factor within 1e-6 of 1 leaves the values exact instead of rounding them.
    if (std::abs(factor - 1.0) <= 1e-6)
        return;
    part.left = scaled(part.left, factor);
    part.top = scaled(part.top, factor);
    // Sizes are kept at 0 or more even for a negative factor.
    part.width = std::max(0, scaled(part.width, factor));
    part.height = std::max(0, scaled(part.height, factor));
    if (part.fontSize > 0)
        part.fontSize = std::max(1, scaled(part.fontSize, factor));
}

void fitSceneToScreen(SceneDocument& scene, QSize screen)
{
    const QSize design(scene.screenWidth, scene.screenHeight);
    if (design.width() <= 0 || design.height() <= 0 || screen.width() <= 0 || screen.height() <= 0)
        return;
    // Example: design 1920 x 1080 on 1280 x 800: the ratios are 0.667 and 0.741, so 0.667 is used
    // and the fitted size is 1280 x 720. Only the 80 spare rows then move parts.
    const double factor = std::min(double(screen.width()) / design.width(), double(screen.height()) / design.height());
    QSize fitted = design;
    if (std::abs(factor - 1.0) > 1e-6) {
        for (ScenePart& part : scene.parts)
            scalePart(part, factor);
        fitted = QSize(scaled(design.width(), factor), scaled(design.height(), factor));
    }
    // Adapting against the fitted size, not the design size, shifts parts only in the direction
    // that has spare room.
    for (ScenePart& part : scene.parts)
        adaptToScreen(part, fitted, screen);
}
