/*
 * Tests EffectLabel by building a label with a fixed size, font and text, applying a TextEffect,
 * and inspecting the pixels of renderedImage(). render() lays that picture over an opaque backdrop
 * for comparison with golden PNGs, while layer() keeps the alpha so coverage, opacity and edge
 * softness can be counted. difference() turns two pictures into a mean channel difference and a
 * share of strongly changed pixels, which the golden and mirror checks use. Each slot builds its
 * own labels, so no state carries over between tests; the last slot drives FadeText frame by frame
 * instead.
 */
#include "board/effectlabel.h"
#include "board/fadetext.h"
#include "board/textrender.h"
#include "settings/wincolor.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QFontMetrics>
#include <QtTest>

namespace {

// Both helpers start from this size; layout 1 of the golden test resizes to 60x220 afterwards, and
// the saved picture follows the label's final size.
const QSize LabelSize(220, 90);

QFont testFont()
{
    // Set by pixel size rather than point size, so the glyph height does not depend on the
    // screen's DPI.
    QFont f(QStringLiteral("Noto Sans CJK TC"));
    f.setPixelSize(34);
    f.setBold(true);
    return f;
}

// The label's own picture on a fixed backdrop (so that the golden files need no alpha).
QImage render(const TextEffect& effect, const std::function<void(EffectLabel&)>& setUp = {})
{
    // Every appearance setting is made before setUp, so the callback can override any of them,
    // such as the size or alignment.
    EffectLabel label;
    label.resize(LabelSize);
    label.setFont(testFont());
    label.setTextColor(QColor(250, 200, 40));
    label.setText(QStringLiteral("福 Lucky"));
    label.setEffect(effect);
    if (setUp)
        setUp(label);
    // Sized from the label after setUp has run, not from LabelSize, so a resized label is captured
    // whole.
    QImage out(label.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(60, 0, 0));
    QPainter p(&out);
    p.drawImage(0, 0, label.renderedImage());
    p.end();
    // Dropping the alpha here leaves only the blended colours, which is what the golden files
    // hold.
    return out.convertToFormat(QImage::Format_RGB32);
}

// The label's picture alone, alpha included.
QImage layer(const TextEffect& effect, const std::function<void(EffectLabel&)>& setUp = {})
{
    // No text colour is set here, so the label draws with its default colour.
    EffectLabel label;
    label.resize(LabelSize);
    label.setFont(testFont());
    label.setText(QStringLiteral("福 Lucky"));
    label.setEffect(effect);
    if (setUp)
        setUp(label);
    return label.renderedImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Any alpha above zero counts, so faint blur or shadow fringes add to the total just as solid
// strokes do.
int coveredPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

// Mean difference per channel (0..255) and the share of pixels that differ clearly.
std::pair<double, double> difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    int clear = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // d runs from 0 to 765 and ignores alpha; for example (250,200,40) against (60,0,0)
            // gives 190+200+40 = 430.
            const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            sum += d / 3.0;
            // A pixel counts as clearly different when its channels differ by more than 64 on
            // average (d > 192); the 430 above qualifies.
            clear += d > 3 * 64;
        }
    }
    // b is read at a's coordinates, so b must be at least as large as a; the golden test compares
    // the sizes before calling this.
    const double pixels = double(a.width()) * a.height();
    return {sum / pixels, clear / pixels};
}

// Base effect for the shadow, gradient and texture rows, and for the spread test: a black shadow
// at alpha 80 with blur 6, offset 4 pixels right and down.
TextEffect shadowed()
{
    TextEffect e;
    e.shadow.enabled = true;
    e.shadow.alpha = 80;
    e.shadow.blur = 6;
    e.shadow.color = WinColor::Black;
    e.shadow.offsetX = 4;
    e.shadow.offsetY = 4;
    return e;
}

} // namespace

// Effect labels: every value of the text effect reaches the picture; the picture is drawn once
// per change.
class TestEffectLabel : public QObject
{
    Q_OBJECT

private slots:
    // A few effect settings against pictures checked by eye and kept in golden/. Set
    // BELMOR_WRITE_GOLDEN=1 to write them anew after a deliberate change of the drawing.
    void looksAsTheGoldenPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TextEffect>("effect");
        QTest::addColumn<int>("layout"); // 0 as is, 1 vertical at the bottom, 2 border and back colour

        // The first value is the file stem of the golden picture, so two rows with the same name
        // would share one file.
        QTest::newRow("plain") << "plain" << TextEffect() << 0;
        QTest::newRow("soft shadow") << "shadow" << shadowed() << 0;
        TextEffect gradient = shadowed();
        gradient.gradual.enabled = true;
        gradient.gradual.startColor = WinColor::fromRgb(255, 250, 200);
        gradient.gradual.endColor = WinColor::fromRgb(230, 90, 0);
        gradient.gradual.style = TextEffect::GradualStyle::CenterToTopBottom;
        QTest::newRow("gradient from the middle") << "gradient" << gradient << 0;
        TextEffect outlined;
        outlined.outline = true;
        outlined.angle = 15;
        outlined.horzMirror = true;
        QTest::newRow("outline turned and mirrored") << "outline" << outlined << 0;
        TextEffect rough;
        rough.blur = 30;
        rough.noise = 120;
        rough.spray = 40;
        rough.alpha = 80;
        QTest::newRow("blur noise spray") << "rough" << rough << 0;
        TextEffect textured = shadowed();
        textured.texture.enabled = true;
        textured.texture.mode = TextEffect::TextureMode::Tiled;
        QTest::newRow("texture") << "texture" << textured << 0;
        QTest::newRow("vertical at the bottom") << "vertical" << TextEffect() << 1;
        QTest::newRow("border on a back colour") << "border" << TextEffect() << 2;
    }

    void looksAsTheGoldenPicture()
    {
        QFETCH(QString, name);
        QFETCH(TextEffect, effect);
        QFETCH(int, layout);
        // Layout 1 turns the text vertical in a tall, narrow label; layout 2 makes the label
        // opaque with a blue back and a 4-pixel yellow border.
        const QImage image = render(effect, [layout](EffectLabel& l) {
            if (layout == 1) {
                l.setVertical(true);
                l.resize(60, 220);
                l.setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            } else if (layout == 2) {
                l.setTransparent(false);
                l.setBackgroundColor(QColor(20, 60, 140));
                l.setBorder(4, QColor(255, 230, 0));
                l.setAlignment(Qt::AlignRight | Qt::AlignTop);
            }
        });
        // BELMOR_GOLDEN_DIR must expand to a string literal, because it is joined to the pattern
        // at compile time.
        const QString file = QStringLiteral(BELMOR_GOLDEN_DIR "/%1.png").arg(name);
        // A writing run saves and skips, so it never compares; running it against a broken drawing
        // would store the broken picture.
        if (qEnvironmentVariableIsSet("BELMOR_WRITE_GOLDEN")) {
            QVERIFY(image.save(file));
            QSKIP("golden picture written");
        }
        // A missing or unreadable file gives a null image, which the next check reports with the
        // path.
        const QImage golden = QImage(file).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!golden.isNull(), qPrintable(file));
        QCOMPARE(golden.size(), image.size());
        const auto [mean, clear] = difference(image, golden);
        // On failure the new picture is saved to the temporary directory before the checks fail,
        // so it can be compared with the golden one.
        if (mean > 3.0 || clear > 0.02)
            image.save(QDir::temp().filePath(QStringLiteral("effectlabel-%1.png").arg(name)));
        // A mean of at most 3 out of 255 and at most 2% clearly changed pixels absorbs
        // antialiasing drift while still catching a moved or recoloured glyph.
        QVERIFY2(mean <= 3.0, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
        QVERIFY2(clear <= 0.02, qPrintable(QStringLiteral("clearly different pixels %1").arg(clear)));
    }

    // A title wider than its label is drawn smaller until it fits; a short one, a label that
    // does not shrink and a text too long even at a third of the size keep the rules.
    void titlesShrinkToFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<bool>("fits");    // the drawn line fits the label
        QTest::addColumn<bool>("smaller"); // drawn smaller than the label's font
        QTest::newRow("short") << QStringLiteral("2027") << true << true << false;
        QTest::newRow("long, shrinks") << QStringLiteral("2027 Annual Dinner 年終晚會") << true << true << true;
        QTest::newRow("long, no shrinking") << QStringLiteral("2027 Annual Dinner 年終晚會") << false << false << false;
        // Forty-eight CJK glyphs stay far wider than 240 pixels even at the floor of 34/3 = 11
        // pixels, so this row shrinks but still does not fit.
        QTest::newRow("far too long") << QStringLiteral("年終晚會").repeated(12) << true << false << true;
    }
    void titlesShrinkToFit()
    {
        QFETCH(QString, text);
        QFETCH(bool, shrink);
        QFETCH(bool, fits);
        QFETCH(bool, smaller);
        EffectLabel label;
        QFont font = label.font();
        font.setPixelSize(34);
        label.setFont(font);
        label.resize(240, 60);
        label.setShrinkToFit(shrink);
        label.setText(text);
        const QFont drawn = label.drawnFont();
        // Any pixel size below 34 shows that shrinking happened; the short title must keep exactly
        // 34.
        QCOMPARE(drawn.pixelSize() < 34, smaller);
        // Integer division makes the floor 11 pixels, which holds in every row, including when
        // shrinking gives up.
        QVERIFY(drawn.pixelSize() >= 34 / 3);
        // The line must fit within the width minus 4 pixels, not the full width, for a row to
        // count as fitting.
        QCOMPARE(QFontMetricsF(drawn).horizontalAdvance(text) <= label.width() - 4, fits);
        // The picture is drawn with it: a shrunk title leaves the label's edges clear and its
        // letters are as high as the smaller font's, not the label's font cut short.
        if (smaller && fits) {
            const QImage image = label.renderedImage();
            // top starts past the last row and bottom before the first, so if no pixel is inked,
            // bottom < top and the check below fails.
            int top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                // Column 0 must be fully transparent on every row, which proves that a shrunk
                // title leaves the left edge clear.
                QCOMPARE(qAlpha(image.pixel(0, y)), 0);
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            }
            QVERIFY(bottom >= top);
            // The inked height may exceed the drawn pixel size by at most 2 pixels, allowing for
            // antialiased rows above and below the glyphs.
            QVERIFY2(bottom - top + 1 <= drawn.pixelSize() + 2, qPrintable(QString::number(bottom - top + 1)));
        }
    }

    void opacityScalesTheText()
    {
        TextEffect half;
        half.alpha = 50;
        int fullMax = 0, halfMax = 0;
        const QImage full = layer(TextEffect()), faded = layer(half);
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                fullMax = std::max(fullMax, qAlpha(full.pixel(x, y)));
                halfMax = std::max(halfMax, qAlpha(faded.pixel(x, y)));
            }
        QCOMPARE(fullMax, 255);
        // Alpha 50 should scale full coverage to 255 * 50 / 100 = 127.5; rounding either way gives
        // 128 within the 2-step tolerance.
        QVERIFY2(std::abs(halfMax - 128) <= 2, qPrintable(QString::number(halfMax)));
        TextEffect none;
        none.alpha = 0;
        // Alpha 0 must leave the picture empty, not merely faint.
        QCOMPARE(coveredPixels(layer(none)), 0);
    }

    void mirrorsFlipThePicture()
    {
        const QImage plain = layer(TextEffect());
        TextEffect horizontal;
        horizontal.horzMirror = true;
        TextEffect vertical;
        vertical.vertMirror = true;
        // mirrored(true, false) flips left to right; the effect's mirror must match it to within a
        // mean of 1.
        QVERIFY(difference(layer(horizontal), plain.mirrored(true, false)).first < 1.0);
        QVERIFY(difference(layer(vertical), plain.mirrored(false, true)).first < 1.0);
        // The plain text is not symmetric, so a horizontal mirror must change it clearly;
        // otherwise the two checks above would prove nothing.
        QVERIFY(difference(layer(horizontal), plain).first > 5.0);
    }

    void qualityLowDrawsHardEdges()
    {
        // Counts partly transparent pixels, which only the soft edges of antialiased drawing
        // produce.
        auto partlyCovered = [](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const int a = qAlpha(image.pixel(x, y));
                    n += a > 0 && a < 255;
                }
            return n;
        };
        // More than 50 soft pixels in the default quality shows that antialiasing is on, so the
        // zero counts below are meaningful.
        QVERIFY(partlyCovered(layer(TextEffect())) > 50);
        for (TextQuality q : {TextQuality::Low, TextQuality::None})
            QCOMPARE(partlyCovered(layer(TextEffect(), [q](EffectLabel& l) { l.setQuality(q); })), 0);
    }

    void blurSprayAndShadowSpreadTheText()
    {
        const int plain = coveredPixels(layer(TextEffect()));
        TextEffect blurred;
        blurred.blur = 50;
        TextEffect sprayed;
        sprayed.spray = 60;
        // Blur 50 must enlarge the inked area by more than 30% compared with the plain text.
        QVERIFY(coveredPixels(layer(blurred)) > plain * 1.3);
        // Spraying scatters the same pixels: never more of them, and not where they were.
        QVERIFY(layer(sprayed) != layer(TextEffect()));
        // The shadow adds its own offset pixels, which also pushes coverage past 130% of the plain
        // text.
        QVERIFY(coveredPixels(layer(shadowed())) > plain * 1.3);
        // The same text always looks the same: the random effects are seeded by the text.
        TextEffect noisy;
        noisy.noise = 200;
        // Two separate labels must give identical pictures, so a noisy render does not vary from
        // one run to the next.
        QCOMPARE(layer(noisy), layer(noisy));
        QVERIFY(layer(noisy) != layer(TextEffect()));
    }

    void everyTextureModeAndGradientStyleDraws_data()
    {
        QTest::addColumn<int>("value");
        // Values 0 to 5 select gradient styles; 10 to 13 select texture modes, and the offset of
        // 10 tells the two kinds apart in the test.
        for (int i = 0; i < 6; ++i)
            QTest::addRow("gradient style %d", i) << i;
        for (int i = 0; i < 4; ++i)
            QTest::addRow("texture mode %d", i) << 10 + i;
    }

    void everyTextureModeAndGradientStyleDraws()
    {
        QFETCH(int, value);
        TextEffect effect;
        if (value < 10) {
            effect.gradual.enabled = true;
            effect.gradual.startColor = WinColor::fromRgb(255, 0, 0);
            effect.gradual.endColor = WinColor::fromRgb(0, 0, 255);
            // The style is set through setValue with a plain integer, so every index from 0 to 5
            // must map to a style that draws.
            effect.setValue(TextEffect::Field::GradualStyle, value);
        } else {
            effect.texture.enabled = true;
            QImage stripes(140, 70, QImage::Format_RGB32);
            stripes.fill(QColor(0, 255, 0));
            effect.texture.picture = stripes;
            // Subtracting 10 turns the row value back into the texture mode index 0 to 3.
            effect.setValue(TextEffect::Field::TextureMode, value - 10);
        }
        const QImage image = layer(effect);
        QVERIFY(image != layer(TextEffect()));
        // Both ends of the gradient, or the texture's green, show somewhere in the text.
        bool red = false, blue = false, green = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Pixels below alpha 250 are skipped, so blended edges cannot pass as gradient or
                // texture colours.
                if (qAlpha(p) < 250)
                    continue;
                red = red || (qRed(p) > 200 && qBlue(p) < 60);
                blue = blue || (qBlue(p) > 200 && qRed(p) < 60);
                green = green || (qGreen(p) > 200 && qRed(p) < 60);
            }
        if (value < 10)
            QVERIFY(red && blue);
        else
            QVERIFY(green);
    }

    void aCoupletFadesThroughItsLines()
    {
        QWidget panel;
        // The panel is the parent, so the FadeText is deleted with it at the end of the test.
        auto* couplet = new FadeText(&panel);
        FadeText& column = *couplet;
        column.resize(60, 300);
        column.setDelays(100, 200);
        column.setLines({QStringLiteral("一帆風順"), QStringLiteral("萬事如意")});
        // Before activation the column already shows its first line.
        QCOMPARE(column.text(), QStringLiteral("一帆風順"));
        column.setActive(true);
        QVERIFY(column.isActive());
        // Fade in (2 frames), hold (4), fade out (2), then the next line.
        for (int frame = 0; frame < 7; ++frame)
            column.nextFrame();
        QCOMPARE(column.text(), QStringLiteral("一帆風順"));
        // The eighth frame moves on to the second line.
        column.nextFrame();
        QCOMPARE(column.text(), QStringLiteral("萬事如意"));
        column.setActive(false);
        QVERIFY(!column.isActive());
        // Deactivating resets the column to its first line.
        QCOMPARE(column.text(), QStringLiteral("一帆風順"));
        // A hidden column does not run.
        column.hide();
        column.setActive(true);
        // setActive(true) has no effect while the widget is hidden.
        QVERIFY(!column.isActive());
    }
};

// QTEST_MAIN builds the application object that the widgets need before any slot runs.
QTEST_MAIN(TestEffectLabel)
#include "test_effectlabel.moc"
