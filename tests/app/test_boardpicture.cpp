/*
 * Checks that BoardPicture renders a project's last draw offscreen as the live board showed it,
 * and that it reads picture sizes only within bounds. The first test sizes and fills the board,
 * draws once, then compares the cells' region of the board with the same region of the rendered
 * picture. A second draw on the board then serves as a control that the comparison can fail. The
 * data-driven test feeds size texts to parseSize.
 */
#include "mainfixture.h"

#include "app/boardpicture.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "settings/displaysettings.h"
#include "board/numbercells.h"

#include <QtTest>

namespace {

// How far two pictures of the same region lie apart: the share of pixels whose channels differ
// by more than `tolerance`.
double differingShare(const QImage& a, const QImage& b, int tolerance)
{
    // Pictures of different sizes count as entirely different, so the share is 1.0.
    if (a.size() != b.size())
        return 1.0;
    // Both images are converted to RGB32 so each scan line can be read as a QRgb array, whatever
    // format grab or render produced.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (std::abs(qRed(p[col]) - qRed(q[col])) > tolerance ||
                std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance ||
                std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                ++differing;
    }
    // For example, 150 differing pixels in a 100x100 region give 0.015, under the 0.02 limit used
    // below.
    return double(differing) / (qint64(x.width()) * x.height());
}

} // namespace

// The board's picture of a project's last draw, made without a window, shows what the board
// showed after that stop.
class TestBoardPicture : public QObject
{
    Q_OBJECT

private slots:
    void thePictureShowsTheLastDrawAsTheBoardDid()
    {
        MainFixture f;
        const QSize size(1280, 720);
        QWidget* panmain = f.panel().panmain();
        // The board is held at the same size that is later passed to render, so the cell
        // rectangles of both images line up.
        panmain->setFixedSize(size);
        f.panel().fitToPanel();
        DisplaySettings settings = f.cycle().settings();
        settings.area.area_reveal = 0;
        f.panel().applySettings(settings, settings.backgroundFile(f.data->programFolder));
        const QString scene = SceneFilePath(f.data->programFolder, f.data->language, QStringLiteral("default"));
        QDir().mkpath(QFileInfo(scene).path());
        QVERIFY(writeSceneFile(scene, festiveHdScene(f.data->codePage(), SceneTheme::RedGold)));
        QVERIFY(f.panel().ApplyScene(scene, size, f.data->codePage()));
        f.load();
        const QStringList winners = f.drawOnce();
        QVERIFY(!winners.isEmpty());
        QVERIFY(f.panel().cells().cellsVisible());

        // The region of the cells, on the board and in the picture.
        QRect cells;
        // The union of every cell's rectangle is the one region compared on the board and in the
        // picture.
        for (int i = 0; i < f.panel().cells().cellCount(); ++i)
            cells |= f.panel().cells().cellRect(i);
        const QImage board = panmain->grab(cells).toImage();

        const QImage picture = BoardPicture::render(*f.data, f.project, size);
        QCOMPARE(picture.size(), size);
        const QImage region = picture.copy(cells);
        // A tolerance of 24 per channel and up to 2% of pixels differing absorb small rendering
        // differences between the two paths.
        const double share = differingShare(board, region, 24);
        QVERIFY2(share < 0.02, qPrintable(QString::number(share)));

        // Another draw's numbers are a different picture: the comparison can fail.
        f.cycle().at_nextExecute();
        f.drawOnce();
        const QImage next = panmain->grab(cells).toImage();
        // The next draw's cells must differ from the stored region; otherwise the first comparison
        // would prove nothing.
        QVERIFY(differingShare(next, region, 24) > 0.02);
    }

    void sizesAreReadWithinBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        // Either x or X is accepted as the separator; too small, too large or non-size text yields
        // an invalid QSize.
        QTest::newRow("full HD") << QStringLiteral("1920x1080") << QSize(1920, 1080);
        QTest::newRow("4K with a capital X") << QStringLiteral("3840X2160") << QSize(3840, 2160);
        QTest::newRow("too small") << QStringLiteral("100x100") << QSize();
        QTest::newRow("too large") << QStringLiteral("9999x9999") << QSize();
        QTest::newRow("not a size") << QStringLiteral("big") << QSize();
    }
    void sizesAreReadWithinBounds()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QCOMPARE(BoardPicture::parseSize(text), size);
    }
};

QTEST_MAIN(TestBoardPicture)
#include "test_boardpicture.moc"
