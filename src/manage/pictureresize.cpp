/*
 * Resizes a photo file in place. formatOf picks the format from the extension, targetSize gives a
 * fixed or percentage size, and resizeFile reads, draws onto a new canvas and writes back through
 * QSaveFile. A missing file or unknown extension is Skipped, while a read or write error is Failed
 * with a message.
 */
#include "pictureresize.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

QSize PictureResize::targetSize(const QSize& picture) const
{
    // Fixed mode ignores the picture's proportions; each side is at least 1.
    if (mode == Mode::Fixed)
        return {std::max(1, width), std::max(1, height)};
    // std::nearbyint rounds halves to even in the default rounding mode.
    const auto scaled = [this](int side) {
        // 50 percent of 640x480 gives 320x240; 1 percent of 40 rounds to 0 and is raised to 1.
        return std::max(1, static_cast<int>(std::nearbyint(side / 100.0 * percent)));
    };
    return {scaled(picture.width()), scaled(picture.height())};
}

QByteArray PictureResize::formatOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // Up to five characters are taken so ".jpeg" fits. The comparison is case-sensitive:
    // "PHOTO.JPG" gives no format and is skipped.
    const QString extension = name.mid(dot, 5);
    if (extension == QLatin1String(".bmp"))
        return QByteArrayLiteral("bmp");
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return QByteArrayLiteral("jpeg");
    if (extension == QLatin1String(".png"))
        return QByteArrayLiteral("png");
    return {};
}

PictureResize::Outcome PictureResize::resizeFile(const QString& path, QString* error) const
{
    if (!QFileInfo(path).isFile())
        return Outcome::Skipped;
    const QByteArray format = formatOf(path);
    if (format.isEmpty())
        return Outcome::Skipped;

    QImageReader reader(path, format);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reader.errorString());
        return Outcome::Failed;
    }

    // The canvas is RGB32 filled white, so transparent parts of a PNG come out white. drawImage
    // stretches the picture to the whole canvas.
    QImage canvas(targetSize(picture.size()), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(canvas.rect(), picture);
    }

    // Written beside the photo and renamed over it, so a failed write never leaves half a picture.
    QSaveFile file(path);
    QImageWriter writer(&file, format);
    if (!file.open(QIODevice::WriteOnly) || !writer.write(canvas) || !file.commit()) {
        // The writer's message is preferred when it reports an error, otherwise the file's.
        if (error)
            *error = QStringLiteral("%1: %2").arg(
                QFileInfo(path).fileName(), writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString());
        return Outcome::Failed;
    }
    return Outcome::Resized;
}
