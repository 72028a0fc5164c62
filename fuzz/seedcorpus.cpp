// Writes a starting corpus for fuzz_scenereader: the seed scenes, a scene with every stream
// filled, and the bare property streams.

#include "data/codepage.h"
#include "scene/defaultscene.h"
#include "scene/propertystream.h"
#include "scene/scenefile.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

void put(const QString& folder, const char* name, const QByteArray& bytes)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    SceneDocument big5 = festiveSeedScene(CodePage::Big5);
    put(folder, "seed-big5.qxt", writeScene(big5, CodePage::Big5));
    put(folder, "seed-gb.qxt", writeScene(festiveSeedScene(CodePage::Gbk), CodePage::Gbk));

    big5.logo = {QByteArrayLiteral("TBitmap"), QByteArrayLiteral("BM\x0e\0\0\0\0\0\0\0")};
    big5.spare1 = {QByteArrayLiteral("TJPEGImage"), QByteArrayLiteral("\xff\xd8\xff\xd9")};
    big5.spare2 = {QByteArrayLiteral("TPNGObject"), QByteArrayLiteral("\x89PNG\r\n\x1a\nIEND")};
    big5.preview = QByteArrayLiteral("\xff\xd8\xff\xd9");
    big5.leftLines.append(QByteArray(300, 'a'));
    put(folder, "full.qxt", writeScene(big5, CodePage::Big5));

    put(folder, "lines.bin", PropertyStream::encodeLines(big5.leftLines, CodePage::Big5));
    put(folder, "bitmap.bin", PropertyStream::encodePicture(big5.logo));
    put(folder, "png.bin", PropertyStream::encodePicture(big5.spare2));
    put(folder, "preview.bin", PropertyStream::encodePreview(big5.preview));
    return 0;
}
