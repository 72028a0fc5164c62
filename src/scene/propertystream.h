#pragma once

#include "scene/scenedocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The serialised objects inside a scene's stream elements (`dlleft`, `piclogo`, `fullimg` ...):
// a sequence of properties, each a length-prefixed name and a typed value, integers
// little-endian. Decoders check every count against the bytes that are there and return
// nothing (with a reason) for a stream they cannot use.
namespace PropertyStream {

// "Strings": the couplet lines, UTF-8; a line that is not plain ASCII is stored as UTF-8. An empty
// list gives an empty stream (nothing to store). Decoding reads 8-bit lines in `codePage` (those of
// an older file that is not UTF-8) and gives UTF-8 lines.
QByteArray encodeLines(const QList<QByteArray>& lines);
std::optional<QList<QByteArray>> decodeLines(const QByteArray& stream, int codePage, QString* error = nullptr);

// "Data" with the picture kind in front. An empty picture gives an empty stream; a stored empty
// kind decodes as an empty picture.
QByteArray encodePicture(const ScenePicture& picture);
std::optional<ScenePicture> decodePicture(const QByteArray& stream, QString* error = nullptr);

// "Data" of the preview: a JPEG file without a kind. Empty gives an empty stream.
QByteArray encodePreview(const QByteArray& jpeg);
std::optional<QByteArray> decodePreview(const QByteArray& stream, QString* error = nullptr);

// The base64 text of a stream element as the writer lays it out: lines of 76 characters, each
// preceded by CR LF and `indent`, and CR LF and `indent` after the last.
QByteArray base64Lines(const QByteArray& stream, const QByteArray& indent);
// Drops tabs, line breaks and spaces, then decodes strictly; nothing for broken text.
std::optional<QByteArray> decodeBase64(const QByteArray& text);

} // namespace PropertyStream
