#include "screen/displaysettings.h"
#include "screen/drawpanel.h"
#include "screen/effectlabel.h"
#include "screen/numbercells.h"
#include "screen/photocache.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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
        QVERIFY(cache.find(dir.filePath(QStringLiteral("never-warmed.jpg"))).isNull());
    }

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
        cache.warm(files.mid(3, 1), QSize(100, 100));
        cache.waitForWarm();
        QVERIFY(cache.bytes() <= cache.maxBytes());
        QCOMPARE(cache.count(), 3);
        QVERIFY(!cache.find(files.at(0)).isNull());
        QVERIFY(cache.find(files.at(1)).isNull()); // the least recently shown went
        QVERIFY(!cache.find(files.at(3)).isNull());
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
        title->resize(800, title->height()); // the title part of the shipped scenes
        QVERIFY(title->shrinksToFit());
        const QFont drawn = title->drawnFont();
        QVERIFY2(QFontMetricsF(drawn).horizontalAdvance(name) <= title->width() - 4,
                 qPrintable(QStringLiteral("%1 px for %2").arg(QFontMetricsF(drawn).horizontalAdvance(name)).arg(title->width())));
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
        settings.fonts.num.color = 0x0000FF; // red, as Windows writes colours (BGR)
        settings.fonts.win.color = 0xFF0000; // blue
        board.applySettings(settings, QString());
        QCOMPARE(board.cells().textColour(), QColor(255, 0, 0));
        QCOMPARE(board.winnersLineColour(), QColor(0, 0, 255));
        QCOMPARE(board.numberFont().color, 0x0000FF);
    }
};

QTEST_MAIN(TestDrawBoard)
#include "test_drawboard.moc"
