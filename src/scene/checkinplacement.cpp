#include "checkinplacement.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The count's box for a font of `px` pixels: "已簽到 1,234 / 3,000" is about ten and a half
// font heights wide.
QSize countBox(int px)
{
    return {px * 21 / 2, px * 3 / 2};
}

bool clear(const QRect& r, const QList<QRect>& obstacles)
{
    return std::none_of(obstacles.begin(), obstacles.end(), [&](const QRect& o) { return o.intersects(r); });
}

// The first free place for a box of `size` within `room`, the places tried nearest `anchor` first.
std::optional<QRect> freePlace(QSize size, const QRect& room, const QList<QRect>& obstacles, QPoint anchor, int step)
{
    if (size.width() > room.width() || size.height() > room.height())
        return std::nullopt;
    QList<QRect> places;
    for (int y = room.top(); y + size.height() - 1 <= room.bottom(); y += step)
        for (int x = room.left(); x + size.width() - 1 <= room.right(); x += step)
            places.append(QRect(QPoint(x, y), size));
    // The far edges too, so that a box can sit flush with the room's right and bottom.
    for (int y = room.top(); y + size.height() - 1 <= room.bottom(); y += step)
        places.append(QRect(QPoint(room.right() - size.width() + 1, y), size));
    for (int x = room.left(); x + size.width() - 1 <= room.right(); x += step)
        places.append(QRect(QPoint(x, room.bottom() - size.height() + 1), size));
    std::optional<QRect> best;
    qint64 bestDistance = 0;
    for (const QRect& r : places) {
        if (!clear(r, obstacles))
            continue;
        const QPoint d = r.center() - anchor;
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (!best || distance < bestDistance) {
            best = r;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QRect sceneRect(const SceneDocument& scene, int index)
{
    const ScenePart& p = scene.part(index);
    QRect r(p.left, p.top, std::max(0, p.width), std::max(0, p.height));
    if (p.tag == 2) {
        const ScenePart& board = *scene.part(u"panmb");
        r.translate(board.left, board.top);
    }
    return r;
}

QByteArray checkinCountSample(bool simplified)
{
    return simplified ? QByteArrayLiteral("已签到 1,234 / 3,000") : QByteArrayLiteral("已簽到 1,234 / 3,000");
}

void placeCheckinParts(SceneDocument& scene, bool code, bool count, bool simplified)
{
    if (!code && !count)
        return;
    const int width = scene.screenWidth > 0 ? scene.screenWidth : 1024;
    const int height = scene.screenHeight > 0 ? scene.screenHeight : 768;
    const int margin = std::max(4, height / 90);
    const QRect room(margin, margin, width - 2 * margin, height - 2 * margin);
    const int step = std::max(4, height / 80);

    // Never over these: the couplets, the number area, the winners line's band at the bottom.
    QList<QRect> hard;
    for (const char* name : {"fttltyleft", "fttltyright"}) {
        const int index = scenePartIndex(QLatin1String(name));
        if (scene.part(index).visible)
            hard.append(sceneRect(scene, index).adjusted(-margin, -margin, margin, margin));
    }
    hard.append(sceneRect(scene, scenePartIndex(u"Numshow")).adjusted(-margin, -margin, margin, margin));
    hard.append(QRect(0, height - height * 7 / 100, width, height));
    // Clear of these too where the layout leaves room: every other part shown.
    QList<QRect> soft = hard;
    for (int i = 0; i < CheckinCodePart; ++i) {
        const ScenePart& p = scene.part(i);
        const char type = ScenePartTable.at(static_cast<size_t>(i)).type;
        if (p.visible && type != 'P' && type != 'N' && type != 'F')
            soft.append(sceneRect(scene, i).adjusted(-margin, -margin, margin, margin));
    }

    // Sizes from large to small: first clear of everything, then clear of what must stay clear.
    auto place = [&](const QList<QSize>& sizes, QPoint anchor, QList<QRect> extra) -> QRect {
        for (const QList<QRect>* obstacles : {&soft, &hard}) {
            const QList<QRect> all = *obstacles + extra;
            for (const QSize& size : sizes)
                if (const std::optional<QRect> r = freePlace(size, room, all, anchor, step))
                    return *r;
        }
        // No room anywhere: the smallest size in the top right corner.
        return QRect(QPoint(room.right() - sizes.last().width() + 1, room.top()), sizes.last());
    };

    ScenePart& qr = scene.part(CheckinCodePart);
    if (code) {
        QList<QSize> sides;
        for (int percent = 34; percent >= 12; percent -= 2)
            sides.append(QSize(height * percent / 100, height * percent / 100));
        // The right side of the screen, halfway down, where a code is looked for.
        const QRect r = place(sides, QPoint(width, height / 2), {});
        qr.left = r.left();
        qr.top = r.top();
        qr.width = r.width();
        qr.height = r.height();
        qr.tag = 1;
        qr.visible = qr.enabled = true;
        qr.lock = false;
    }
    if (count) {
        QList<QSize> boxes;
        for (int permille = 45; permille >= 30; permille -= 3)
            boxes.append(countBox(height * permille / 1000));
        const QRect code(qr.left, qr.top, qr.width, qr.height);
        // Just below the code.
        const QRect r = place(boxes, QPoint(code.center().x(), code.bottom() + boxes.first().height()),
                              {code.adjusted(-margin, -margin, margin, margin)});
        ScenePart& c = scene.part(CheckinCountPart);
        const ScenePart& subtitle = *scene.part(u"lbltitle");
        const int px = r.height() * 2 / 3;
        c = subtitle;
        c.type = QByteArrayLiteral("L");
        c.name = QByteArrayLiteral("lblcheckin");
        c.sortidx = CheckinCountPart + 1;
        c.left = r.left();
        c.top = r.top();
        c.width = r.width();
        c.height = r.height();
        c.tag = 1;
        c.visible = c.enabled = true;
        c.lock = false;
        c.caption = checkinCountSample(simplified);
        c.alignment = 2; // centre
        c.layout = 1;
        c.orientation = 0;
        c.fontStyle |= 1; // bold
        c.fontSize = std::max(1, px * 3 / 4);
        if (c.fontName.isEmpty())
            c.fontName = simplified ? QByteArrayLiteral("Noto Sans CJK SC") : QByteArrayLiteral("Noto Sans CJK TC");
    }
}
