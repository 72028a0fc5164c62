// Writes the shipped board backgrounds into <out> as 1920 x 1080 JPEG pictures:
//   redgold.jpg    red and gold, with lanterns and a glow
//   fireworks.jpg  a night sky with fireworks
//   winter.jpg     snow falling over a blue winter night
//   stage.jpg      a plain dark stage under a spotlight
// The pictures are drawn here so the program folder needs no outside artwork; a fixed seed keeps
// them the same on every build.

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Every picture is drawn at this size. main writes each one exactly as its draw function returns
// it, so changing these changes all four files.
constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr double Pi = std::numbers::pi;

// Each draw function starts from this opaque black image. RGB32 has no alpha channel, so
// translucent layers blend only with what is already painted.
QImage canvas()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The fill is a radial gradient from the full colour at the centre to the same colour at alpha 0
// on the rim, so the spot fades to nothing at its edge. The pen is cleared and the brush is
// replaced, so a caller must set its own pen again afterwards.
void glow(QPainter& p, QPointF centre, double radius, QColor colour)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    // colour is a by-value parameter, so only this copy loses its alpha.
    colour.setAlpha(0);
    g.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// size is the unit for every part. For example, with size 70 and top at y 120, the body spans y
// 134 to 232, the lower cap spans 228.5 to 242.5, and the five tassels run from 242.5 down to 288.
void lantern(QPainter& p, QPointF top, double size)
{
    const QColor gold(255, 200, 60);
    p.setPen(QPen(gold, 3));
    // The string runs from the image's top edge and is drawn first, so the body covers its lower
    // end.
    p.drawLine(QPointF(top.x(), 0), top);
    glow(p, top + QPointF(0, size * 0.9), size * 1.6, QColor(255, 120, 40, 90));
    QRadialGradient body(top + QPointF(-size * 0.2, size * 0.7), size * 1.1);
    body.setColorAt(0, QColor(255, 80, 50));
    body.setColorAt(1, QColor(170, 10, 10));
    // glow cleared the pen, so it is set again here before the outlined body is drawn.
    p.setPen(QPen(gold, 2));
    p.setBrush(body);
    p.drawEllipse(QRectF(top.x() - size * 0.8, top.y() + size * 0.2, size * 1.6, size * 1.4));
    p.setBrush(gold);
    p.drawRect(QRectF(top.x() - size * 0.35, top.y() + size * 0.05, size * 0.7, size * 0.2));
    p.drawRect(QRectF(top.x() - size * 0.35, top.y() + size * 1.55, size * 0.7, size * 0.2));
    p.setPen(QPen(gold, 2));
    // i from -2 to 2 gives five strands centred on top.x. At size 70 they are 5.6 pixels apart.
    for (int i = -2; i <= 2; ++i)
        p.drawLine(QPointF(top.x() + i * size * 0.08, top.y() + size * 1.75),
                   QPointF(top.x() + i * size * 0.08, top.y() + size * 2.4));
}

QImage redGold()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre is (960, 486), and the farthest corner is about 1129 away. With a radius of 1440,
    // the corners sit near stop 0.78, so the last stop colour is never fully reached.
    QRadialGradient back(QPointF(Width / 2.0, Height * 0.45), Width * 0.75);
    back.setColorAt(0, QColor(200, 25, 25));
    back.setColorAt(0.6, QColor(140, 5, 10));
    back.setColorAt(1, QColor(70, 0, 5));
    p.fillRect(image.rect(), back);

    // Gold rays from the centre.
    for (int i = 0; i < 36; ++i) {
        // The 36 rays are 10 degrees apart. Each wedge is 0.06 radians wide, and its length of
        // 2000 exceeds the 1129 to any corner, so every ray reaches the edge.
        const double a = i * 2 * Pi / 36;
        QPainterPath ray;
        const QPointF c(Width / 2.0, Height * 0.45);
        ray.moveTo(c);
        ray.lineTo(c + QPointF(std::cos(a - 0.03), std::sin(a - 0.03)) * 2000);
        ray.lineTo(c + QPointF(std::cos(a + 0.03), std::sin(a + 0.03)) * 2000);
        ray.closeSubpath();
        p.fillPath(ray, QColor(255, 210, 90, 18));
    }
    glow(p, QPointF(Width / 2.0, Height * 0.45), 500, QColor(255, 200, 80, 70));

    // Gold bands with a cloud-like scallop along the top and bottom.
    QLinearGradient gold(0, 0, 0, 40);
    gold.setColorAt(0, QColor(255, 225, 120));
    gold.setColorAt(1, QColor(190, 130, 20));
    for (const double y : {0.0, Height - 40.0}) {
        p.fillRect(QRectF(0, y, Width, 40), gold);
        p.setBrush(QColor(230, 170, 50));
        p.setPen(Qt::NoPen);
        // x runs 0, 60, ... 1920, giving 33 ellipses, the last one covering the right edge. Each
        // ellipse is centred on the band's inner edge, so half of it bulges into the picture as a
        // scallop.
        for (int x = 0; x < Width + 60; x += 60)
            p.drawEllipse(QPointF(x, y == 0 ? 40 : Height - 40), 26, 14);
    }
    // Only x 1500 fails both tests and hangs at 170. The lanterns at 200, 420 and 1720 hang at
    // 120.
    for (const double x : {200.0, 420.0, 1500.0, 1720.0})
        lantern(p, QPointF(x, x < 500 || x > 1600 ? 120 : 170), 70);

    // Gold dust.
    QRandomGenerator random(2026);
    for (int i = 0; i < 400; ++i) {
        const QPointF at(random.bounded(Width), random.bounded(Height));
        glow(p, at, 2 + random.bounded(6), QColor(255, 220, 120, 60 + random.bounded(120)));
    }
    return image;
}

// The generator is shared with the caller, so the number of draws made here shifts every random
// value used after this call.
void firework(QPainter& p, QPointF centre, double radius, QColor colour, QRandomGenerator& random)
{
    glow(p, centre, radius * 0.6, QColor(colour.red(), colour.green(), colour.blue(), 50));
    // bounded(24) adds 0 to 23, giving 48 to 71 sparks.
    const int sparks = 48 + random.bounded(24);
    for (int i = 0; i < sparks; ++i) {
        const double a = i * 2 * Pi / sparks + random.bounded(0.1);
        const double r = radius * (0.75 + random.bounded(0.25));
        // The extra 0.15 on y moves every spark end downward, since Qt's y axis points down. For a
        // radius of 220 this shift is up to 33 pixels.
        const QPointF end = centre + QPointF(std::cos(a), std::sin(a) + 0.15) * r;
        QLinearGradient trail(centre, end);
        QColor faint = colour;
        faint.setAlpha(0);
        trail.setColorAt(0, faint);
        trail.setColorAt(1, colour);
        p.setPen(QPen(QBrush(trail), 2.5, Qt::SolidLine, Qt::RoundCap));
        // The stroke starts a quarter of the way out, where the trail is still mostly transparent,
        // so the burst's centre stays open.
        p.drawLine(centre + (end - centre) * 0.25, end);
        glow(p, end, 6, QColor(255, 255, 230, 220));
    }
}

// One generator, seeded once, feeds the stars, then the bursts, then the skyline in that order.
// Adding or removing a draw anywhere earlier changes everything drawn later.
QImage fireworks()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(5, 5, 30));
    sky.setColorAt(0.7, QColor(25, 15, 70));
    sky.setColorAt(1, QColor(60, 25, 70));
    p.fillRect(image.rect(), sky);

    QRandomGenerator random(1108);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 300; ++i) {
        // Stars get alpha 80 to 229 and radius 0.6 to 2.0. They are placed in the top 80 percent,
        // and any that fall behind a building are covered by the skyline drawn afterwards.
        p.setBrush(QColor(255, 255, 255, 80 + random.bounded(150)));
        const double r = 0.6 + random.bounded(1.4);
        p.drawEllipse(QPointF(random.bounded(Width), random.bounded(Height * 0.8)), r, r);
    }
    const struct {
        double x, y, r;
        QColor colour;
    } bursts[] = {{330, 300, 220, QColor(255, 80, 80)},  {820, 200, 170, QColor(255, 210, 70)},
                  {1350, 320, 250, QColor(90, 200, 255)}, {1700, 180, 150, QColor(200, 110, 255)},
                  {600, 560, 130, QColor(120, 255, 140)}, {1100, 520, 110, QColor(255, 150, 60)}};
    for (const auto& b : bursts)
        firework(p, QPointF(b.x, b.y), b.r, b.colour, random);

    // A city skyline along the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(8, 6, 20));
    // Buildings are placed edge to edge with widths 60 to 179 and heights 80 to 279. The loop
    // stops once x reaches Width, so the last building may run past the right edge.
    int x = 0;
    while (x < Width) {
        const int w = 60 + random.bounded(120);
        const int h = 80 + random.bounded(200);
        p.drawRect(x, Height - h, w, h);
        // The brush switches to the window colour here and is set back at 174. Without that reset,
        // the next building would be filled in window colour.
        p.setBrush(QColor(255, 210, 120, 150));
        // For a building 100 wide and 150 tall, windows start at x+10, 32, 54 and 76, and at y
        // 945, 973, 1001, 1029 and 1057: 20 slots, each lit with a chance of 1 in 3.
        for (int wy = Height - h + 15; wy < Height - 15; wy += 28)
            for (int wx = x + 10; wx < x + w - 15; wx += 22)
                if (random.bounded(3) == 0)
                    p.drawRect(wx, wy, 8, 12);
        p.setBrush(QColor(8, 6, 20));
        x += w;
    }
    return image;
}

// The function uses the caller's pen and sets none itself. It draws six arms 60 degrees apart, and
// each arm has two twigs running from 55 percent to 80 percent of r, offset by 0.2 r to either
// side.
void snowflake(QPainter& p, QPointF c, double r)
{
    for (int i = 0; i < 6; ++i) {
        const double a = i * Pi / 3;
        const QPointF d(std::cos(a), std::sin(a));
        // n is d turned 90 degrees, which gives the sideways direction for the twigs.
        const QPointF n(-d.y(), d.x());
        p.drawLine(c, c + d * r);
        p.drawLine(c + d * r * 0.55, c + d * r * 0.8 + n * r * 0.2);
        p.drawLine(c + d * r * 0.55, c + d * r * 0.8 - n * r * 0.2);
    }
}

QImage winter()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(10, 30, 80));
    sky.setColorAt(0.65, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(170, 205, 240));
    p.fillRect(image.rect(), sky);
    // The glow of radius 260 is drawn first, then the solid disc of radius 70 over its centre.
    glow(p, QPointF(1550, 220), 260, QColor(230, 240, 255, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 248, 255));
    p.drawEllipse(QPointF(1550, 220), 70, 70);

    // Snowy hills with pine trees.
    const QColor hills[] = {QColor(200, 220, 245), QColor(225, 238, 252), QColor(250, 252, 255)};
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        hill.moveTo(0, Height);
        // The base lines are 777.6, 864 and 950.4. Each later layer is lower and paler and is
        // painted over the earlier ones.
        const double base = Height * (0.72 + layer * 0.08);
        // The ridge is sampled every 20 pixels, 97 points in all. The two sines keep it within 75
        // pixels of base.
        for (int xx = 0; xx <= Width; xx += 20)
            hill.lineTo(xx, base - 50 * std::sin(xx / 300.0 + layer * 1.7) - 25 * std::sin(xx / 110.0 + layer));
        hill.lineTo(Width, Height);
        hill.closeSubpath();
        p.fillPath(hill, hills[layer]);
        // The front layer, layer 2, gets no trees.
        if (layer < 2) {
            for (int t = 0; t < 9; ++t) {
                // Trees are 220 apart. Layer 1 is shifted by 110, so its trees fall between those
                // of layer 0.
                const double tx = 90 + t * 220 + layer * 110;
                // This repeats the ridge formula at tx so each tree stands on its hill. The two
                // formulas must change together.
                const double ty = base - 50 * std::sin(tx / 300.0 + layer * 1.7) - 25 * std::sin(tx / 110.0 + layer);
                const double h = 110 - layer * 30;
                QPainterPath tree;
                tree.moveTo(tx, ty - h);
                tree.lineTo(tx + h * 0.35, ty);
                tree.lineTo(tx - h * 0.35, ty);
                tree.closeSubpath();
                p.fillPath(tree, QColor(20, 70 + layer * 20, 60));
                p.setPen(QPen(QColor(255, 255, 255, 200), 3));
                p.drawLine(QPointF(tx - h * 0.12, ty - h * 0.62), QPointF(tx + h * 0.12, ty - h * 0.62));
                // The pen is cleared so the snow dots drawn later with drawEllipse get no outline.
                p.setPen(Qt::NoPen);
            }
        }
    }
    QRandomGenerator random(1221);
    // Dots get alpha 120 to 254 and radius 1 to 4.5.
    for (int i = 0; i < 500; ++i) {
        p.setBrush(QColor(255, 255, 255, 120 + random.bounded(135)));
        const double r = 1 + random.bounded(3.5);
        p.drawEllipse(QPointF(random.bounded(Width), random.bounded(Height)), r, r);
    }
    // snowflake sets no pen, so this pen is set once for all 24 flakes. The flakes fall in the top
    // 60 percent with radius 14 to 39.
    p.setPen(QPen(QColor(255, 255, 255, 170), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 24; ++i)
        snowflake(p, QPointF(random.bounded(Width), random.bounded(Height * 0.6)), 14 + random.bounded(26));
    return image;
}

QImage stage()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, Height);
    back.setColorAt(0, QColor(12, 10, 18));
    back.setColorAt(0.75, QColor(28, 22, 36));
    back.setColorAt(1, QColor(10, 8, 14));
    p.fillRect(image.rect(), back);

    // A soft spotlight cone and its pool on the floor.
    QPainterPath cone;
    // The cone is a trapezoid 120 wide at the top and 1040 wide at the floor line, y 928.8.
    cone.moveTo(Width / 2.0 - 60, 0);
    cone.lineTo(Width / 2.0 + 60, 0);
    cone.lineTo(Width / 2.0 + 520, Height * 0.86);
    cone.lineTo(Width / 2.0 - 520, Height * 0.86);
    cone.closeSubpath();
    QLinearGradient light(0, 0, 0, Height * 0.86);
    light.setColorAt(0, QColor(255, 240, 210, 70));
    light.setColorAt(1, QColor(255, 240, 210, 15));
    p.fillPath(cone, light);
    // Scaling y by 0.18 squashes the 560-radius glow into a pool about 101 high on the floor line.
    // restore keeps the scale from reaching the curtains.
    p.save();
    p.translate(Width / 2.0, Height * 0.86);
    p.scale(1.0, 0.18);
    glow(p, QPointF(0, 0), 560, QColor(255, 235, 200, 90));
    p.restore();

    // Dark red curtains at the sides with gold trim at the top.
    for (const int side : {0, 1}) {
        for (int f = 0; f < 6; ++f) {
            // Each side has six 40-pixel folds, 240 pixels in all. The left side builds outward
            // from x 0 and the right side inward from Width minus 40.
            const double x = side == 0 ? f * 40.0 : Width - (f + 1) * 40.0;
            QLinearGradient fold(x, 0, x + 40, 0);
            fold.setColorAt(0, QColor(70, 0, 10));
            fold.setColorAt(0.5, QColor(120, 10, 20));
            fold.setColorAt(1, QColor(60, 0, 8));
            p.fillRect(QRectF(x, 0, 40, Height), fold);
        }
    }
    QLinearGradient valance(0, 0, 0, 90);
    valance.setColorAt(0, QColor(110, 5, 15));
    valance.setColorAt(1, QColor(60, 0, 8));
    p.fillRect(QRectF(0, 0, Width, 80), valance);
    p.fillRect(QRectF(0, 80, Width, 6), QColor(200, 160, 60));
    // The translucent floor strip dims the lower half of the pool, leaving its upper half bright
    // above the floor line.
    p.fillRect(QRectF(0, Height * 0.86, Width, Height * 0.14), QColor(20, 14, 16, 220));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A wrong argument count exits with 2. A failed write exits with 1 at the first failure, and
    // pictures already written stay in the folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: belmor-bggen <background folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const struct {
        const char* name;
        QImage (*draw)();
    } pictures[] = {{"redgold", redGold}, {"fireworks", fireworks}, {"winter", winter}, {"stage", stage}};
    for (const auto& picture : pictures) {
        // The format is forced to jpeg whatever the suffix. Each picture is drawn only at the
        // moment it is written.
        QImageWriter writer(folder + QLatin1Char('/') + QLatin1String(picture.name) + QStringLiteral(".jpg"), "jpeg");
        writer.setQuality(88);
        if (!writer.write(picture.draw())) {
            std::fprintf(stderr, "belmor-bggen: %s: %s\n", picture.name, qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
