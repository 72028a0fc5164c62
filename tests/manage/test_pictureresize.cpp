/*
 * Checks that PictureResize::resizeFile rewrites a picture file in place at a new size, or leaves
 * it alone. Each data row saves a dark-green picture of the given size into a temporary folder and
 * sets the resizer's mode and percent. It then runs resizeFile and compares the outcome and the
 * size read back. A row with an invalid expected size must come back Skipped with the file's bytes
 * unchanged. A second test covers a missing file and a file that holds no picture.
 */
#include "manage/pictureresize.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TestPictureResize final : public QObject
{
    Q_OBJECT

private slots:
    void resizesTheFileInPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("original");
        QTest::addColumn<bool>("scale");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("expected"); // invalid: the file is left as it was
        QTest::newRow("400x300 at 50 %") << "a.jpg" << QSize(400, 300) << true << 50 << QSize(200, 150);
        // 333 × 0.30 = 99.9 and 250 × 0.30 = 75, so each side is rounded to the nearest pixel
        // rather than cut down.
        QTest::newRow("333x250 at 30 %") << "b.png" << QSize(333, 250) << true << 30 << QSize(100, 75);
        // In Fixed mode the percent is not used: the wide 640x200 and the tall 100x400 picture
        // both come out 180x150, so the side ratio is not kept.
        QTest::newRow("fixed defaults, wide picture") << "c.bmp" << QSize(640, 200) << false << 0 << QSize(180, 150);
        QTest::newRow("fixed defaults, tall picture") << "d.jpeg" << QSize(100, 400) << false << 0 << QSize(180, 150);
        // 5 × 0.5 = 2.5 goes down to 2 while 7 × 0.5 = 3.5 goes up to 4.
        QTest::newRow("a half rounds to the even side") << "e.png" << QSize(5, 7) << true << 50 << QSize(2, 4);
        // 3 × 0.1 = 0.3 would round to 0; each side is held at 1 instead.
        QTest::newRow("never below one pixel") << "f.png" << QSize(3, 3) << true << 10 << QSize(1, 1);
        // Extension matching is case-sensitive, so ".JPG" is skipped even though the file is a
        // valid JPEG.
        QTest::newRow("upper-case extension untouched") << "x.JPG" << QSize(400, 300) << true << 50 << QSize();
        QTest::newRow("other extension untouched") << "y.gif" << QSize(400, 300) << false << 0 << QSize();
    }
    void resizesTheFileInPlace()
    {
        QFETCH(QString, name);
        QFETCH(QSize, original);
        QFETCH(bool, scale);
        QFETCH(int, percent);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QImage picture(original, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // The file's content decides nothing: an upper-case .JPG still holds a JPEG.
        const char* format = name.endsWith(QLatin1String(".png")) ? "png" : name.endsWith(QLatin1String(".bmp")) ? "bmp" : "jpeg";
        QVERIFY(picture.save(path, format));
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The original bytes are kept so a skipped row can prove the file was not rewritten at
        // all.
        const QByteArray bytes = before.readAll();
        before.close();

        PictureResize resize;
        resize.mode = scale ? PictureResize::Mode::Scale : PictureResize::Mode::Fixed;
        resize.percent = percent;
        QString error;
        const PictureResize::Outcome outcome = resize.resizeFile(path, &error);
        // A Failed outcome should never happen for these rows; its error text is shown if it does.
        QVERIFY2(outcome != PictureResize::Outcome::Failed, qPrintable(error));
        if (!expected.isValid()) {
            QCOMPARE(outcome, PictureResize::Outcome::Skipped);
            QFile after(path);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), bytes);
            return;
        }
        QCOMPARE(outcome, PictureResize::Outcome::Resized);
        const QImage result(path, format);
        QCOMPARE(result.size(), expected);
        // Redrawn, not cropped: the middle keeps the picture's colour.
        const QColor middle = result.pixelColor(result.width() / 2, result.height() / 2);
        // The tolerance of 24 allows for lossy JPEG re-encoding and for blending during scaling.
        QVERIFY(qAbs(middle.green() - QColor(Qt::darkGreen).green()) < 24);
    }

    void missingAndBrokenFiles()
    {
        QTemporaryDir dir;
        PictureResize resize;
        // A file that does not exist counts as Skipped, not Failed, and needs no error string.
        QCOMPARE(resize.resizeFile(dir.filePath(QStringLiteral("gone.jpg"))), PictureResize::Outcome::Skipped);
        QFile broken(dir.filePath(QStringLiteral("broken.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        QString error;
        // Unreadable content is a failure; the error must name the file, and the file must still
        // hold its old bytes.
        QCOMPARE(resize.resizeFile(broken.fileName(), &error), PictureResize::Outcome::Failed);
        QVERIFY(error.contains(QStringLiteral("broken.png")));
        QVERIFY(broken.open(QIODevice::ReadOnly));
        QCOMPARE(broken.readAll(), QByteArray("not a picture"));
    }
};

QTEST_GUILESS_MAIN(TestPictureResize)
#include "test_pictureresize.moc"
