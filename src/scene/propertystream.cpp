/*
 * Writes and reads the binary property streams kept inside scene elements. Encoders append a
 * property name as a length byte and bytes, then a type byte and the value. Decoders walk the
 * stream with a Cursor that never reads past the end. findProperty skips the other properties
 * through skipValue until it reaches the wanted name, and the caller then reads that value.
 * Pictures and previews share dataBlock, which reads the "Data" binary block. The base64 helpers
 * lay out and parse the text form a stream takes inside a scene file.
 */
#include "propertystream.h"

#include "data/codepage.h"

#include <QtEndian>

#include <algorithm>

namespace {

// Value type bytes of the stream format.
enum ValueType : quint8 {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    // No type 14 is listed here, so skipValue treats such a byte, like any byte above 20, as
    // unreadable.
    vaNil = 13,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

// The readers compare these names without regard to case, and the writers store them exactly as
// spelled here.
const QByteArray kStrings = QByteArrayLiteral("Strings");
const QByteArray kData = QByteArrayLiteral("Data");
const QByteArray kBitmap = QByteArrayLiteral("TBitmap");
const QByteArray kJpeg = QByteArrayLiteral("TJPEGImage");
const QByteArray kPng = QByteArrayLiteral("TPNGObject");
// The eight-byte PNG file signature. It tells whether a PNG payload starts with the file itself or
// with a byte count in front.
const QByteArray kPngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

// Bitmaps and JPEG pictures store a byte count before the file; other kinds do not.
bool hasCountedData(const QByteArray& kind)
{
    // "TBitmap" and "tbitmap" both count here, while "TPNGObject" does not, so a PNG file follows
    // its kind directly.
    return kind.compare(kBitmap, Qt::CaseInsensitive) == 0 || kind.compare(kJpeg, Qt::CaseInsensitive) == 0;
}

bool isAscii(const QByteArray& bytes)
{
    // An empty array counts as ASCII, so an empty line is written as a short string of length 0.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

void appendU32(QByteArray& out, quint32 value)
{
    // The stream's integers are little-endian whatever the host order.
    char le[4];
    qToLittleEndian(value, le);
    out.append(le, 4);
}

void appendShortString(QByteArray& out, const QByteArray& s)
{
    // Only the low 8 bits of the size are written, so callers pass at most 255 bytes: the fixed
    // names, a kind cut by left(255), and ASCII lines checked to be below 256.
    out.append(static_cast<char>(s.size()));
    out.append(s);
}

// Reads a stream without ever stepping past its end: after the first short read every
// further read fails too, and ok() tells.
class Cursor
{
public:
    // Only a reference to `data` is kept, so the array must outlive the cursor.
    explicit Cursor(const QByteArray& data)
        : m_data(data)
    {
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    // This is 0 after a failure, so rest() then gives an empty array instead of a read past the
    // end.
    qsizetype remaining() const { return m_ok ? m_data.size() - m_pos : 0; }

    // A failed read gives 0, which looks like vaNull or an empty name, so callers must check ok()
    // before trusting it.
    quint8 byte()
    {
        if (!need(1))
            return 0;
        return static_cast<quint8>(m_data.at(m_pos++));
    }
    quint32 u32()
    {
        if (!need(4))
            return 0;
        const quint32 v = qFromLittleEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    // The count is 64-bit so that a 32-bit count, or twice one for wide strings, cannot wrap
    // before it is checked.
    QByteArray bytes(quint64 count)
    {
        if (!need(count))
            return {};
        QByteArray out = m_data.mid(m_pos, static_cast<qsizetype>(count));
        m_pos += static_cast<qsizetype>(count);
        return out;
    }
    void skip(quint64 count)
    {
        if (need(count))
            m_pos += static_cast<qsizetype>(count);
    }
    // If the length byte cannot be read, byte() gives 0 and this returns an empty array, while
    // ok() stays false.
    QByteArray shortString() { return bytes(byte()); }
    QByteArray rest() { return bytes(static_cast<quint64>(remaining())); }
    void fail() { m_ok = false; }

private:
    // Once a read fails, m_ok stays false and every later read returns its default. Example: 10
    // bytes at position 8, need(4): 4 > 2 fails.
    bool need(quint64 count)
    {
        if (m_ok && count > static_cast<quint64>(m_data.size() - m_pos))
            m_ok = false;
        return m_ok;
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Skips one value of a property we do not use. Nested lists are followed to a small depth.
bool skipValue(Cursor& in, quint8 type, int depth = 0)
{
    switch (type) {
    case vaNull:
    case vaNil:
    case vaFalse:
    case vaTrue:
        return true;
    case vaInt8:
        in.skip(1);
        break;
    case vaInt16:
        in.skip(2);
        break;
    case vaInt32:
    case vaSingle:
        in.skip(4);
        break;
    case vaInt64:
    case vaCurrency:
    case vaDate:
        in.skip(8);
        break;
    // An extended value takes 10 bytes.
    case vaExtended:
        in.skip(10);
        break;
    case vaString:
    case vaIdent:
        in.skip(in.byte());
        break;
    case vaLString:
    case vaUTF8String:
    case vaBinary:
        in.skip(in.u32());
        break;
    // The count is in UTF-16 units of two bytes each.
    case vaWString:
        in.skip(2ULL * in.u32());
        break;
    // A set is a run of short-string names ended by an empty one. A failed read also gives an
    // empty name, which ends the loop, and the final ok() then reports the failure.
    case vaSet:
        while (in.ok() && !in.shortString().isEmpty()) {
        }
        break;
    case vaList:
        // The top list is depth 0, so a list reached at depth 17 is refused and at most 17 levels
        // nest.
        if (depth > 16)
            return false;
        for (;;) {
            const quint8 item = in.byte();
            if (!in.ok())
                return false;
            if (item == vaNull)
                break;
            if (!skipValue(in, item, depth + 1))
                return false;
        }
        break;
    // An unknown type byte has no known length, so the rest of the stream cannot be stepped over.
    default:
        return false;
    }
    // A skip that would pass the end makes this false.
    return in.ok();
}

// Positions the cursor on the value of the property `name` and returns its type byte.
std::optional<quint8> findProperty(Cursor& in, const QByteArray& name, QString* error)
{
    // Each property is a short-string name and a type byte. An empty name marks the end of the
    // list, and a failed read gives one too.
    while (in.ok() && !in.atEnd()) {
        const QByteArray propName = in.shortString();
        if (propName.isEmpty())
            break; // end of the property list
        const quint8 type = in.byte();
        if (!in.ok())
            break;
        // The cursor is left just after the type byte, and the caller reads the value itself.
        if (propName.compare(name, Qt::CaseInsensitive) == 0)
            return type;
        if (!skipValue(in, type)) {
            if (error)
                *error = QStringLiteral("unreadable value of property %1").arg(QString::fromLatin1(propName));
            return std::nullopt;
        }
    }
    // The error tells a list that ended cleanly without the name apart from a stream cut off
    // inside it.
    if (error)
        *error = in.ok() ? QStringLiteral("no property %1").arg(QString::fromLatin1(name))
                         : QStringLiteral("the stream ends too early");
    return std::nullopt;
}

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

namespace PropertyStream {

QByteArray encodeLines(const QList<QByteArray>& lines)
{
    // An empty list gives an empty stream, meaning no property is stored at all.
    if (lines.isEmpty())
        return {};
    QByteArray out;
    appendShortString(out, kStrings);
    out.append(static_cast<char>(vaList));
    for (const QByteArray& line : lines) {
        // Malformed UTF-8 is written the way it reads back (each bad sequence one U+FFFD).
        const QByteArray utf8 = isAscii(line) ? line : QString::fromUtf8(line).toUtf8();
        // Example forms: "abc" becomes vaString, 3, "abc"; a 300-byte ASCII line becomes vaLString
        // with a 32-bit count of 300; any non-ASCII line becomes vaUTF8String with a 32-bit count.
        if (!isAscii(utf8)) {
            out.append(static_cast<char>(vaUTF8String));
            appendU32(out, static_cast<quint32>(utf8.size()));
            out.append(utf8);
        } else if (utf8.size() < 256) {
            out.append(static_cast<char>(vaString));
            appendShortString(out, utf8);
        } else {
            out.append(static_cast<char>(vaLString));
            appendU32(out, static_cast<quint32>(utf8.size()));
            out.append(utf8);
        }
    }
    // vaNull closes the list; decodeLines rejects a list without it.
    out.append(static_cast<char>(vaNull));
    return out;
}

std::optional<QList<QByteArray>> decodeLines(const QByteArray& stream, int codePage, QString* error)
{
    Cursor in(stream);
    const std::optional<quint8> type = findProperty(in, kStrings, error);
    if (!type)
        return std::nullopt;
    // Only a list is accepted, so a "Strings" property holding a single string is an error.
    if (*type != vaList) {
        setError(error, QStringLiteral("Strings is not a list"));
        return std::nullopt;
    }
    QList<QByteArray> lines;
    for (;;) {
        const quint8 form = in.byte();
        // Running out before the closing vaNull means the list was cut off.
        if (!in.ok())
            break;
        if (form == vaNull)
            return lines;
        switch (form) {
        case vaString:
            // The 8-bit forms come from older files, so they are read in `codePage` and stored as
            // UTF-8.
            lines.append(CodePage::decode(in.shortString(), codePage).toUtf8());
            break;
        case vaLString:
            lines.append(CodePage::decode(in.bytes(in.u32()), codePage).toUtf8());
            break;
        case vaUTF8String:
            // The UTF-8 line is decoded and encoded again, so malformed bytes become U+FFFD as in
            // encodeLines.
            lines.append(QString::fromUtf8(in.bytes(in.u32())).toUtf8());
            break;
        case vaWString: {
            const QByteArray utf16 = in.bytes(2ULL * in.u32());
            // An odd trailing byte of a wide string is ignored, because the length is the byte
            // count halved.
            QString text(utf16.size() / 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(qFromLittleEndian<quint16>(utf16.constData() + 2 * i));
            lines.append(text.toUtf8());
            break;
        }
        default:
            setError(error, QStringLiteral("a couplet line of unknown form %1").arg(form));
            return std::nullopt;
        }
    }
    // A string cut off inside appends an empty line first, but the next type-byte read then fails,
    // so the whole decode ends here.
    setError(error, QStringLiteral("the stream ends too early"));
    return std::nullopt;
}

QByteArray encodePicture(const ScenePicture& picture)
{
    if (picture.isEmpty())
        return {};
    // The payload is the kind, then a 32-bit count for bitmaps and JPEG pictures, then the file.
    // Example: a 100-byte PNG file gives 1 + 10 + 100 = 111 payload bytes, and 121 bytes in all
    // with "Data", the type byte and the outer count.
    QByteArray payload;
    appendShortString(payload, picture.kind.left(255));
    if (hasCountedData(picture.kind))
        appendU32(payload, static_cast<quint32>(picture.data.size()));
    payload.append(picture.data);

    QByteArray out;
    appendShortString(out, kData);
    out.append(static_cast<char>(vaBinary));
    appendU32(out, static_cast<quint32>(payload.size()));
    out.append(payload);
    return out;
}

namespace {

// The payload of the stream's "Data" property, a counted binary block.
std::optional<QByteArray> dataBlock(const QByteArray& stream, const QString& what, QString* error)
{
    // `what` only names the block in the error text.
    Cursor in(stream);
    const std::optional<quint8> type = findProperty(in, kData, error);
    if (!type)
        return std::nullopt;
    if (*type != vaBinary) {
        setError(error, QStringLiteral("Data is not a binary block"));
        return std::nullopt;
    }
    // The payload is copied out, so the picture cursor below works on its own array.
    QByteArray payload = in.bytes(in.u32());
    if (!in.ok()) {
        setError(error, QStringLiteral("the %1 claims more bytes than the stream holds").arg(what));
        return std::nullopt;
    }
    return payload;
}

} // namespace

std::optional<ScenePicture> decodePicture(const QByteArray& stream, QString* error)
{
    const std::optional<QByteArray> payload = dataBlock(stream, QStringLiteral("picture block"), error);
    if (!payload)
        return std::nullopt;
    Cursor block(*payload);
    ScenePicture picture;
    picture.kind = block.shortString();
    if (!block.ok()) {
        setError(error, QStringLiteral("the picture kind is cut off"));
        return std::nullopt;
    }
    // A stored empty kind is not an error; it decodes as an empty picture.
    if (picture.kind.isEmpty())
        return ScenePicture{}; // a stored empty picture
    if (hasCountedData(picture.kind)) {
        // Bytes after the counted file are not read.
        picture.data = block.bytes(block.u32());
    } else if (picture.kind.compare(kPng, Qt::CaseInsensitive) == 0) {
        // The PNG file follows directly; some writers put a byte count in front, take that too.
        const QByteArray rest = block.rest();
        // Example: a rest that starts with a 4-byte count of 100 followed by a 100-byte PNG file
        // fails the first test and passes the second, so the count is used.
        if (!rest.startsWith(kPngSignature) && rest.size() > 4 &&
            QByteArrayView(rest).sliced(4).startsWith(kPngSignature)) {
            Cursor counted(rest);
            picture.data = counted.bytes(counted.u32());
            if (!counted.ok()) {
                setError(error, QStringLiteral("the picture claims more bytes than its block holds"));
                return std::nullopt;
            }
        } else {
            picture.data = rest;
        }
    } else {
        // For any other kind, every byte after the kind is the picture's data.
        picture.data = block.rest();
    }
    // This catches a bitmap or JPEG count that runs past the block.
    if (!block.ok()) {
        setError(error, QStringLiteral("the picture claims more bytes than its block holds"));
        return std::nullopt;
    }
    return picture;
}

QByteArray encodePreview(const QByteArray& jpeg)
{
    if (jpeg.isEmpty())
        return {};
    QByteArray out;
    appendShortString(out, kData);
    out.append(static_cast<char>(vaBinary));
    // The outer count covers the inner 32-bit count too. Example: a 5000-byte JPEG gives an outer
    // count of 5004 and an inner count of 5000.
    appendU32(out, static_cast<quint32>(jpeg.size() + 4));
    appendU32(out, static_cast<quint32>(jpeg.size()));
    out.append(jpeg);
    return out;
}

std::optional<QByteArray> decodePreview(const QByteArray& stream, QString* error)
{
    const std::optional<QByteArray> payload = dataBlock(stream, QStringLiteral("preview"), error);
    if (!payload)
        return std::nullopt;
    Cursor block(*payload);
    // A preview has no kind, only a count and the JPEG file.
    QByteArray jpeg = block.bytes(block.u32());
    if (!block.ok()) {
        setError(error, QStringLiteral("the preview claims more bytes than the stream holds"));
        return std::nullopt;
    }
    return jpeg;
}

QByteArray base64Lines(const QByteArray& stream, const QByteArray& indent)
{
    // Example: a 100-byte stream gives 136 base64 characters, laid out as a line of 76 and a line
    // of 60, plus the closing CR LF and indent. An empty stream gives only that closing pair.
    const QByteArray text = stream.toBase64();
    constexpr qsizetype lineLength = 76;
    QByteArray out;
    out.reserve(text.size() + (text.size() / lineLength + 2) * (indent.size() + 2));
    for (qsizetype i = 0; i < text.size(); i += lineLength) {
        out.append("\r\n").append(indent);
        out.append(QByteArrayView(text).sliced(i, std::min(lineLength, text.size() - i)));
    }
    out.append("\r\n").append(indent);
    return out;
}

std::optional<QByteArray> decodeBase64(const QByteArray& text)
{
    QByteArray compact;
    compact.reserve(text.size());
    // These are exactly the bytes the writer's layout adds; any other stray byte is left in and
    // fails the strict decoding.
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ')
            compact.append(c);
    // Invalid characters or bad padding give nothing instead of partly decoded bytes.
    auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(*result);
}

} // namespace PropertyStream
