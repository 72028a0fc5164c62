#pragma once

#include <QSize>
#include <QString>

// Resizing participant photos in place (the photo-size panel of the list dialog).
struct PictureResize
{
    enum class Mode { Fixed, Scale };
    Mode mode = Mode::Fixed;
    int width = 180;  // fixed mode
    int height = 150; // fixed mode
    int percent = 50; // scale mode

    // The size a picture of `picture` size is redrawn at. Scaling rounds halves to the even
    // neighbour; a picture never shrinks below one pixel.
    QSize targetSize(const QSize& picture) const;

    // The format a file is handled in, from its extension exactly as written: "bmp", "jpeg",
    // "png", or empty for any other (upper-case extensions included), which is left untouched.
    static QByteArray formatOf(const QString& fileName);

    enum class Outcome { Resized, Skipped, Failed };
    // Redraws the picture on white at the target size and saves it over the same file in the
    // same format. Missing files and other extensions are skipped. `error` gets the reason of a
    // failure (undecodable picture, file not writable).
    Outcome resizeFile(const QString& path, QString* error = nullptr) const;
};
