#pragma once

// What must hold for any bytes given to the property stream decoders: a stream that decodes
// encodes to bytes that decode to the same thing, and the base64 layout of the writer decodes
// back to its bytes. Shared by the fuzz target and the test that replays its kept inputs.
// Each check returns what went wrong, empty when nothing did.

#include "data/codepage.h"
#include "scene/propertystream.h"

#include <QByteArray>
#include <QString>

namespace HostileInput {

inline QString checkPropertyStreams(const QByteArray& input)
{
    for (const int codePage : {CodePage::Big5, CodePage::Gbk}) {
        QString error;
        if (const auto lines = PropertyStream::decodeLines(input, codePage, &error)) {
            const QByteArray encoded = PropertyStream::encodeLines(*lines);
            const auto back = PropertyStream::decodeLines(encoded, codePage);
            if (!lines->isEmpty() && (!back || *back != *lines || PropertyStream::encodeLines(*back) != encoded))
                return QStringLiteral("couplet lines do not read back as written");
        } else if (error.isEmpty()) {
            return QStringLiteral("couplet lines refused without a reason");
        }
    }

    QString error;
    if (const auto picture = PropertyStream::decodePicture(input, &error)) {
        const QByteArray encoded = PropertyStream::encodePicture(*picture);
        const auto back = PropertyStream::decodePicture(encoded);
        if (!picture->isEmpty() && (!back || PropertyStream::encodePicture(*back) != encoded))
            return QStringLiteral("picture does not read back as written");
    } else if (error.isEmpty()) {
        return QStringLiteral("picture refused without a reason");
    }

    error.clear();
    if (const auto preview = PropertyStream::decodePreview(input, &error)) {
        const auto back = PropertyStream::decodePreview(PropertyStream::encodePreview(*preview));
        if (!preview->isEmpty() && (!back || *back != *preview))
            return QStringLiteral("preview does not read back as written");
    } else if (error.isEmpty()) {
        return QStringLiteral("preview refused without a reason");
    }

    // The writer's base64 layout, and the same bytes taken as base64 text.
    const auto laidOut = PropertyStream::decodeBase64(PropertyStream::base64Lines(input, "\t\t"));
    if (!laidOut || *laidOut != input)
        return QStringLiteral("base64 lines do not decode to their bytes");
    if (const auto decoded = PropertyStream::decodeBase64(input)) {
        const auto again = PropertyStream::decodeBase64(decoded->toBase64());
        if (!again || *again != *decoded)
            return QStringLiteral("decoded base64 does not survive a second round");
    }
    return {};
}

} // namespace HostileInput
