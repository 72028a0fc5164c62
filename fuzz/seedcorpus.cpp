// Writes the starting corpus for fuzz_scenereader: small scene files, sound and damaged, and
// the bare property streams. The corpus lives in tests/scene/regressions, where the scene tests
// read every file back against what it must give; a file added there needs its line in that
// table.

#include "data/codepage.h"
#include "scene/propertystream.h"
#include "scene/scenefile.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

void put(const QString& folder, const char* name, const QByteArray& bytes)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", name);
}

QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// A "Data" block holding `payload`, as pictures and the preview store it.
QByteArray dataBlock(const QByteArray& payload)
{
    return QByteArray("\x04" "Data\x0a") + le32(static_cast<quint32>(payload.size())) + payload;
}

// Puts `stream` into the empty stream element `name` of a written scene.
QByteArray withStream(QByteArray file, const char* name, const QByteArray& stream)
{
    const QByteArray empty = "\t<" + QByteArray(name) + "/>\r\n";
    const QByteArray element = "\t<" + QByteArray(name) + ">\r\n\t\t<DefinedProperties>" +
                               PropertyStream::base64Lines(stream, "\t\t") + "</DefinedProperties>\r\n\t</" +
                               QByteArray(name) + ">\r\n";
    return file.replace(empty, element);
}

// Replaces the first `from` after `after` with `to`.
QByteArray replaceAfter(QByteArray file, const QByteArray& after, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = file.indexOf(from, file.indexOf(after));
    return at < 0 ? file : file.replace(at, from.size(), to);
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

    // Every part at its defaults, no streams.
    SceneDocument empty;
    empty.screenWidth = 1024;
    empty.screenHeight = 768;
    const QByteArray emptyFile = writeScene(empty);
    put(folder, "valid-empty.qxt", emptyFile);

    // Couplet lines of each stored form and one picture of each kind, all tiny.
    SceneDocument full = empty;
    full.leftLines = {"Happy 2024", QByteArray("萬事如意"),
                      QByteArray(300, 'a')};
    full.rightLines = {"R&D <line>"};
    full.logo = {QByteArrayLiteral("TBitmap"), QByteArray("BM\x1a\0\0\0", 6) + QByteArray(20, '\x11')};
    full.spare1 = {QByteArrayLiteral("TJPEGImage"), QByteArrayLiteral("\xff\xd8\xff\xe0jpeg\xff\xd9")};
    full.spare2 = {QByteArrayLiteral("TPNGObject"), QByteArrayLiteral("\x89PNG\r\n\x1a\nIHDR")};
    full.preview = QByteArrayLiteral("\xff\xd8\xff\xdbpreview\xff\xd9");
    full.part(0).caption = QByteArray("新春抽獎");
    full.part(0).effect.shadowColor = static_cast<qint32>(0xFF00000F);
    const QByteArray fullFile = writeScene(full);
    put(folder, "valid-lines-pictures.qxt", fullFile);

    // Cut off inside a part, and inside a picture's base64 text.
    put(folder, "truncated-in-part.qxt", emptyFile.left(emptyFile.indexOf("<top>", emptyFile.indexOf("<lblltyname>")) + 3));
    const qsizetype logo = fullFile.indexOf("<DefinedProperties>", fullFile.indexOf("<piclogo>"));
    put(folder, "truncated-in-stream.qxt", fullFile.left(logo + 19 + 30));

    // A character base64 does not have inside the left couplet.
    put(folder, "broken-base64.qxt", replaceAfter(fullFile, "<dlleft>", "<DefinedProperties>", "<DefinedProperties>!!!!"));

    // Two parts under names the program does not know.
    QByteArray renamed = emptyFile;
    renamed.replace("<lblltyname>", "<lblltynam>").replace("</lblltyname>", "</lblltynam>");
    renamed.replace("<btnsas>", "<btn_sas>").replace("</btnsas>", "</btn_sas>");
    put(folder, "wrong-part-names.qxt", renamed);

    // A document element other than root.
    QByteArray wrongRoot = emptyFile;
    wrongRoot.replace("<root>", "<scene>").replace("</root>", "</scene>");
    put(folder, "wrong-root.qxt", wrongRoot);

    // Streams whose counts reach far beyond their bytes.
    QByteArray hugeCounts = withStream(emptyFile, "dlleft", "\x07Strings\x01\x0c" + le32(0xFFFFFFF0u) + "abc");
    hugeCounts = withStream(hugeCounts, "piclogo", QByteArray("\x04" "Data\x0a") + le32(0x7FFFFFF0u) + "\x07TBitmap");
    hugeCounts = withStream(hugeCounts, "picby1", dataBlock("\x07TBitmap" + le32(0x7FFFFFFFu) + "BM"));
    hugeCounts = withStream(hugeCounts, "fullimg", dataBlock(le32(0xFFFFFFFFu) + "\xff\xd8"));
    put(folder, "huge-counts.qxt", hugeCounts);

    // A design width beyond any integer and a part at the ends of the integer range.
    QByteArray hugeValues = replaceAfter(emptyFile, "<screen>", "<width>1024</width>", "<width>99999999999</width>");
    hugeValues = replaceAfter(hugeValues, "<lblltyname>", "<top>0</top>", "<top>-2147483648</top>");
    hugeValues = replaceAfter(hugeValues, "<lblltyname>", "<left>0</left>", "<left>2147483647</left>");
    hugeValues = replaceAfter(hugeValues, "<lblltyname>", "<height>0</height>", "<height>2147483647</height>");
    hugeValues = replaceAfter(hugeValues, "<lblltyname>", "<width>0</width>", "<width>$FFFFFFFF</width>");
    put(folder, "huge-values.qxt", hugeValues);

    put(folder, "empty.qxt", QByteArray());

    // The bare streams, which the fuzz target also decodes directly.
    put(folder, "stream-lines.bin", PropertyStream::encodeLines(full.leftLines));
    put(folder, "stream-bitmap.bin", PropertyStream::encodePicture(full.logo));
    put(folder, "stream-png.bin", PropertyStream::encodePicture(full.spare2));
    put(folder, "stream-preview.bin", PropertyStream::encodePreview(full.preview));
    return 0;
}
