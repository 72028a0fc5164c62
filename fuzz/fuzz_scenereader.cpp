// Feeds arbitrary bytes to the scene reader. Besides crashes and reads past the data, it checks
// that whatever was read writes out in a form that reads back to the same file.

#include "data/codepage.h"
#include "scene/propertystream.h"
#include "scene/scenefile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SceneDocument scene;
    const SceneReadResult result = readScene(input, scene, QSize(1920, 1080), CodePage::Big5);
    if (result.ok() == !result.error.isEmpty())
        std::abort();

    const QByteArray written = writeScene(scene);
    SceneDocument again;
    const SceneReadResult second = readScene(written, again, {}, CodePage::Big5);
    if (!second.ok() || !second.missingParts.isEmpty())
        std::abort();
    if (writeScene(again) != written)
        std::abort();

    // The same bytes as a bare property stream, which base64 inside XML hides from mutation.
    if (const auto lines = PropertyStream::decodeLines(input, CodePage::Big5)) {
        const QByteArray encoded = PropertyStream::encodeLines(*lines);
        const auto back = PropertyStream::decodeLines(encoded, CodePage::Big5);
        if (!lines->isEmpty() && (!back || *back != *lines || PropertyStream::encodeLines(*back) != encoded))
            std::abort();
    }
    if (const auto picture = PropertyStream::decodePicture(input)) {
        const auto back = PropertyStream::decodePicture(PropertyStream::encodePicture(*picture));
        if (!picture->isEmpty() && (!back || PropertyStream::encodePicture(*back) != PropertyStream::encodePicture(*picture)))
            std::abort();
    }
    if (const auto preview = PropertyStream::decodePreview(input)) {
        const auto back = PropertyStream::decodePreview(PropertyStream::encodePreview(*preview));
        if (!preview->isEmpty() && (!back || *back != *preview))
            std::abort();
    }

    // And inside a scene's stream elements, as the reader meets them.
    const QByteArray element = QByteArray("<DefinedProperties>") + input.toBase64() + "</DefinedProperties>";
    SceneDocument streams;
    const QByteArray wrapped = "<root><screen><width>800</width><height>600</height></screen><dlleft>" + element +
                               "</dlleft><fullimg>" + element + "</fullimg><picby2>" + element + "</picby2></root>";
    if (!readScene(wrapped, streams, QSize(1024, 768), CodePage::Big5).ok())
        std::abort();
    return 0;
}
