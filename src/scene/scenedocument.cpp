#include "scenedocument.h"

#include <algorithm>
#include <limits>

SceneDocument::SceneDocument()
{
    for (int i = 0; i < ScenePartCount; ++i) {
        const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(i));
        ScenePart& p = part(i);
        p.type = QByteArray(1, info.type);
        p.name = QByteArray(info.name);
        p.sortidx = i + 1;
        p.tag = info.tag;
    }
}

ScenePart* SceneDocument::part(QAnyStringView name)
{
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
    const qint64 moved = (centre * wide - half * design) / design - 1;
    return static_cast<int>(std::clamp<qint64>(moved, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void adaptToScreen(ScenePart& part, QSize design, QSize screen)
{
    if (part.tag != 1)
        return;
    if (design.width() > 0 && screen.width() > design.width())
        part.left = adaptedEdge(part.left, part.width, design.width(), screen.width());
    if (design.height() > 0 && screen.height() > design.height())
        part.top = adaptedEdge(part.top, part.height, design.height(), screen.height());
}
