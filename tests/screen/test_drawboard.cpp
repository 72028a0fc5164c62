/*
 * Tests the draw board's widgets built on their own, with no main window. NumberCells is checked
 * for per-cell text scaling, for partial repaints that must equal a full repaint, and for the
 * region it joins changed rectangles into; FadeText is stepped frame by frame while its paint
 * events are counted; EffectLabel's render count shows when it draws its text again. PhotoCache is
 * warmed in the background, waited on and checked for scaled size, eviction by bytes and reloading
 * a changed file, with JPEGs written by writePhoto into temporary folders. DrawPanel is checked
 * for shrinking a long title and for taking Windows-style BGR colours from DisplaySettings.
 */
#include "screen/displaysettings.h"
#include "screen/drawpanel.h"
#include "screen/effectlabel.h"
#include "screen/fadetext.h"
#include "screen/numbercells.h"
#include "screen/photocache.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes a one-colour JPEG and returns its path; writing the same name again replaces the file.
QString writePhoto(const QTemporaryDir& dir, const QString& name, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "JPG");
    return path;
}

} // namespace

// The draw board's widgets: cells sized for their values, texts drawn once, colours from the
// display settings.
class TestDrawBoard : public QObject
{
    Q_OBJECT

private slots:
    // Only the long value's cell shrinks: the shared cell font stays that of an identical layout
    // with short values, and the other cell keeps scale 1.0.
    void aLongValueShrinksOnlyItsOwnCell()
    {
        const QVector<QRect> rects{QRect(10, 10, 200, 80), QRect(220, 10, 200, 80)};
        NumberCells reference;
        reference.resize(440, 100);
        reference.layoutCells(rects, 40, false, QStringLiteral("0001"));

        NumberCells cells;
        cells.resize(440, 100);
        cells.layoutCells(rects, 40, false, QStringLiteral("0001"));
        const QString longValue(60, QLatin1Char('8'));
        cells.setCellText(0, QStringLiteral("0001"));
        cells.setCellText(1, longValue);
        QCOMPARE(cells.cellFont().pointSize(), reference.cellFont().pointSize());
        QCOMPARE(cells.cellTextScale(0), 1.0);
        QVERIFY(cells.cellTextScale(1) < 1.0);

        // Nothing of the long value spills out of its cell.
        QImage image(440, 100, QImage::Format_ARGB32_Premultiplied);
        // Starting transparent makes every pixel with alpha painted ink, and each of them must lie
        // inside one of the two cells.
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            cells.paintCells(painter);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    QVERIFY2(rects[0].contains(x, y) || rects[1].contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    // A tick repaints only the pixels of the old and new values: what the screen then shows must
    // be what a full repaint shows, nothing of the old value left behind.
    void aChangedValueLeavesNothingOfTheOldOne_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("alignment");
        // 0 means the alignment is kept; otherwise the look is switched to this alignment while
        // the first value is shown.
        QTest::addColumn<int>("realigned"); // the look's alignment changed between the two (0: not)
        const int centre = Qt::AlignCenter;
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("long to short") << QStringLiteral("88888888") << QStringLiteral("1") << centre << 0;
        QTest::newRow("short to long") << QStringLiteral("1") << QStringLiteral("WWWWWWWW") << centre << 0;
        QTest::newRow("to nothing") << QStringLiteral("R042") << QString() << centre << 0;
        QTest::newRow("wider than the cell") << QString(40, QLatin1Char('8')) << QStringLiteral("7") << centre << 0;
        QTest::newRow("left aligned") << QStringLiteral("王小明") << QStringLiteral("1") << left << 0;
        QTest::newRow("realigned while shown") << QStringLiteral("888") << QStringLiteral("1") << centre << left;
    }

    void aChangedValueLeavesNothingOfTheOldOne()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, alignment);
        QFETCH(int, realigned);
        QWidget window;
        // The window's colour differs from the cells' opaque background, so anything left of the
        // old value would show in the grab.
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(120, 10, 10));
        window.setPalette(palette);
        window.resize(460, 120);
        auto* cells = new NumberCells(&window);
        cells->setGeometry(window.rect());
        CellLook look = cells->look();
        look.alignment = Qt::Alignment(alignment);
        look.background = QColor(60, 0, 0);
        look.transparent = false;
        cells->setLook(look);
        const QVector<QRect> rects{QRect(10, 10, 200, 100), QRect(240, 10, 200, 100)};
        cells->layoutFittedCells(rects, 0, false, QStringLiteral("8888"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first value is flushed and painted before the change, so the tick repaints over
        // pixels that are really on screen.
        cells->setCellText(0, before);
        cells->setCellText(1, QStringLiteral("5"));
        cells->flush();
        QCoreApplication::processEvents();
        if (realigned != 0) {
            look.alignment = Qt::Alignment(realigned);
            cells->setLook(look);
            QCoreApplication::processEvents();
        }
        cells->setCellText(0, after);
        cells->flush();
        QCoreApplication::processEvents();
        QScreen* screen = window.screen();
        // Grabs what the partial repaint left, then forces a full repaint and grabs again; the two
        // images must be equal pixel for pixel.
        const QImage ticked = screen->grabWindow(window.winId()).toImage();
        window.repaint();
        const QImage repainted = screen->grabWindow(window.winId()).toImage();
        QCOMPARE(ticked.size(), repainted.size());
        QVERIFY(ticked == repainted);
        // The tick did repaint the new value.
        QVERIFY(!after.isEmpty() || cells->textInk(0).isEmpty());
    }

    // The repaint of a tick: every changed rectangle inside it, and a big draw's thousand changes
    // joined into a band per row.
    void theChangedRegionCoversEveryChangeInFewRectangles_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("5 cells") << 5 << 1;
        QTest::newRow("25 cells") << 5 << 5;
        QTest::newRow("1000 cells") << 40 << 25;
    }

    // Columns are 40 px apart with offsets that vary by column, e.g. column 5 is x = 207, y = row
    // × 30 + 5, height 19, so the rectangles are ragged, as real values are.
    void theChangedRegionCoversEveryChangeInFewRectangles()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QVector<QRect> changes;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                changes.append(QRect(c * 40 + 5 + (c % 3), r * 30 + 4 + (c % 2), 30, 20 - (c % 4)));
        // An empty rectangle must not widen the region or break the checks.
        changes.append(QRect()); // a cell whose value was empty before and after
        const QRegion region = NumberCells::changedRegion(changes);
        for (const QRect& change : std::as_const(changes))
            QVERIFY(change.isEmpty() || (QRegion(change) - region).isEmpty());
        // The region covers no more than the union of the changes.
        QVERIFY(region.boundingRect() == [&] { QRect all; for (const QRect& c : changes) all |= c; return all; }());
        // Only the 1000-cell case (1001 entries) is bound: at most two rectangles per row, e.g. 50
        // for 25 rows.
        if (changes.size() > 64)
            QVERIFY2(region.rectCount() <= 2 * rows, qPrintable(QString::number(region.rectCount())));
    }

    // A couplet fades each line in and out and is repainted only while it fades: a holding line
    // costs nothing on a board that is rolling beside it.
    void aCoupletRepaintsOnlyWhileItFades()
    {
        // Counts paint events without consuming them, so painting goes on as usual.
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        FadeText couplet;
        couplet.resize(60, 300);
        couplet.setDelays(100, 150); // two frames of fade, three of hold
        couplet.setLines({QStringLiteral("一帆風順"), QStringLiteral("萬事如意")});
        couplet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&couplet));
        couplet.setActive(true);
        QCoreApplication::processEvents();
        // Installed after the activation has been painted, so only the frames' paints are counted.
        couplet.installEventFilter(&counter);
        struct Frame
        {
            qreal opacity;
            bool repainted;
            const char* line;
        };
        // Opacity rises in two frames, holds at 1.0 for three with no paint, falls to 0.5, and at
        // 0.0 the second line is current and starts rising.
        const Frame frames[] = {
            {0.5, true, "一帆風順"},  {1.0, true, "一帆風順"}, {1.0, false, "一帆風順"}, {1.0, false, "一帆風順"},
            {1.0, false, "一帆風順"}, {0.5, true, "一帆風順"}, {0.0, true, "萬事如意"},  {0.5, true, "萬事如意"},
        };
        for (const Frame& frame : frames) {
            counter.paints = 0;
            couplet.nextFrame();
            // An empty rectangle paints only what an earlier update left pending, so a frame that
            // asked for no update paints nothing.
            couplet.repaint(QRect()); // a pending update, if any, is painted now
            QCoreApplication::processEvents();
            QCOMPARE(couplet.opacity(), frame.opacity);
            QCOMPARE(counter.paints > 0, frame.repainted);
            QCOMPARE(couplet.text(), QString::fromUtf8(frame.line));
        }
    }

    // Shadow, blur and outline make drawing the text costly; grabs reuse the drawn text until the
    // text or the size changes.
    void aLabelDrawsItsTextOnceNotOnEveryRepaint()
    {
        EffectLabel label;
        label.resize(800, 70);
        TextEffect effect;
        effect.shadow.enabled = true;
        effect.shadow.blur = 3;
        effect.outline = true;
        label.setEffect(effect);
        label.setText(QString(10000, QChar(0x9577)));
        for (int i = 0; i < 5; ++i)
            label.grab();
        QCOMPARE(label.renderCount(), 1);
        label.setText(QStringLiteral("short"));
        label.grab();
        label.grab();
        QCOMPARE(label.renderCount(), 2);
        label.resize(400, 70);
        label.grab();
        QCOMPARE(label.renderCount(), 3);
    }

    // Warming decodes in the background; waitForWarm blocks until it is done. A 1600×1200 photo
    // fits a 200×100 cell by the factor min(200/1600, 100/1200) = 1/12, giving 133×100.
    void photosAreDecodedAheadAndScaledToTheCell()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 6; ++i)
            files << writePhoto(dir, QStringLiteral("%1.jpg").arg(i), QSize(1600, 1200), Qt::blue);
        PhotoCache cache;
        cache.warm(files, QSize(200, 100));
        cache.waitForWarm();
        QCOMPARE(cache.count(), 6);
        for (const QString& f : files) {
            const QImage image = cache.find(f);
            QVERIFY(!image.isNull());
            QCOMPARE(image.size(), QSize(133, 100)); // 4:3 kept inside the cell
        }
        // Looking a photo up never reads its file: the photos stay after the files are gone.
        for (const QString& f : files)
            QVERIFY(QFile::remove(f));
        QVERIFY(!cache.find(files.first()).isNull());
        // A path that was never warmed gives a null image, not a read from disk.
        QVERIFY(cache.find(dir.filePath(QStringLiteral("never-warmed.jpg"))).isNull());
    }

    // A cap of three photos of 100×100 at 4 bytes per pixel: 3 × 40000 = 120000 bytes.
    void theCacheKeepsWithinItsBytesAndDropsTheLeastRecent()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 10; ++i)
            files << writePhoto(dir, QStringLiteral("%1.jpg").arg(i), QSize(100, 100), Qt::green);
        const qint64 onePhoto = 100 * 100 * 4;
        PhotoCache cache(3 * onePhoto);
        cache.warm(files.mid(0, 3), QSize(100, 100));
        cache.waitForWarm();
        QCOMPARE(cache.count(), 3);
        QVERIFY(!cache.find(files.at(0)).isNull()); // shown again: now the most recent
        // The fourth photo pushes out file 1, the least recently looked up, since file 0 was just
        // found and file 2 was warmed after file 1.
        cache.warm(files.mid(3, 1), QSize(100, 100));
        cache.waitForWarm();
        QVERIFY(cache.bytes() <= cache.maxBytes());
        QCOMPARE(cache.count(), 3);
        QVERIFY(!cache.find(files.at(0)).isNull());
        QVERIFY(cache.find(files.at(1)).isNull()); // the least recently shown went
        QVERIFY(!cache.find(files.at(3)).isNull());
        // Warming more photos than fit keeps the cache within its cap.
        cache.warm(files, QSize(100, 100));
        cache.waitForWarm();
        QVERIFY(cache.bytes() <= cache.maxBytes());
    }

    void aChangedPhotoShowsItsNewPicture()
    {
        QTemporaryDir dir;
        const QString file = writePhoto(dir, QStringLiteral("p.jpg"), QSize(80, 60), Qt::red);
        PhotoCache cache;
        cache.warm({file}, QSize(200, 200));
        cache.waitForWarm();
        QVERIFY(qRed(cache.find(file).pixel(10, 10)) > 200);
        // The list dialog replaces or resizes the photo (a moment later than it was written).
        const QDateTime before = QFileInfo(file).lastModified();
        writePhoto(dir, QStringLiteral("p.jpg"), QSize(60, 80), Qt::blue);
        QFile changed(file);
        QVERIFY(changed.open(QIODevice::ReadWrite));
        QVERIFY(changed.setFileTime(before.addSecs(2), QFileDevice::FileModificationTime));
        changed.close();
        cache.warm({file}, QSize(200, 200));
        cache.waitForWarm();
        const QImage fresh = cache.find(file);
        // 60×80 fits in 200×200 unscaled, so the new photo keeps its size.
        QCOMPARE(fresh.size(), QSize(60, 80));
        QVERIFY(qBlue(fresh.pixel(10, 10)) > 200);
    }

    void aWinnersPhotoShowsEvenWhenNotWarmed()
    {
        QTemporaryDir dir;
        const QString file = writePhoto(dir, QStringLiteral("w.jpg"), QSize(300, 300), Qt::yellow);
        NumberCells cells;
        cells.resize(400, 200);
        cells.layoutCells({QRect(0, 0, 200, 200)}, 20, true);
        // A rolling cell shows only warmed photos; the third argument set to true marks the
        // winner, whose photo is shown even without warming.
        cells.setCellPhoto(0, file); // rolling: not decoded yet, so not shown
        QVERIFY(!cells.cellHasPhoto(0));
        cells.setCellPhoto(0, file, true); // the winner
        QVERIFY(cells.cellHasPhoto(0));
    }

    // A project title longer than the title part is drawn smaller, whole, rather than cut.
    void aLongProjectTitleIsDrawnSmaller()
    {
        QWidget panmain;
        panmain.resize(1920, 1080);
        DrawPanel board(&panmain);
        const QString name = QStringLiteral("2027 Annual Dinner 年終晚會暨幸運大抽獎");
        board.setProjectTitles(name, QStringLiteral("T"));
        auto* title = panmain.findChild<EffectLabel*>(QStringLiteral("lblltyname"));
        QVERIFY(title);
        // The title is made 800 px wide, which the long name does not fit at the label's own font.
        title->resize(800, title->height()); // the title part of the shipped scenes
        QVERIFY(title->shrinksToFit());
        const QFont drawn = title->drawnFont();
        // The drawn font must fit the name with 4 px to spare.
        QVERIFY2(QFontMetricsF(drawn).horizontalAdvance(name) <= title->width() - 4,
                 qPrintable(QStringLiteral("%1 px for %2").arg(QFontMetricsF(drawn).horizontalAdvance(name)).arg(title->width())));
        // The font may be sized in points or in pixels, so a smaller value in either counts.
        QVERIFY(drawn.pointSizeF() < title->font().pointSizeF() || drawn.pixelSize() < title->font().pixelSize());
    }

    void fontColoursOfTheSettingsReachTheBoard()
    {
        QWidget panmain;
        panmain.resize(1024, 768);
        DrawPanel board(&panmain);
        DisplaySettings settings;
        settings.fonts.num = board.numberFont();
        settings.fonts.win = board.winnersLineFont();
        // BGR keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue on the board.
        settings.fonts.num.color = 0x0000FF; // red, as Windows writes colours (BGR)
        settings.fonts.win.color = 0xFF0000; // blue
        board.applySettings(settings, QString());
        QCOMPARE(board.cells().textColour(), QColor(255, 0, 0));
        QCOMPARE(board.winnersLineColour(), QColor(0, 0, 255));
        // The stored font keeps the raw BGR value; only the board's colours are converted.
        QCOMPARE(board.numberFont().color, 0x0000FF);
    }
};

QTEST_MAIN(TestDrawBoard)
#include "test_drawboard.moc"
