/*
 * Converts text to and from the bytes of UTF-8, Big5, GBK or CP1252. Pure ASCII is handled on its
 * own at each entry, UTF-8 through Qt's decoder, and every other code page through convert(),
 * which runs iconv into UTF-8 or out of it. On each failure convert() writes '?' and skips a step
 * chosen by the direction. leftBytes, leftText and lostCharacters are built on encode() and
 * decode(), so they share that '?' replacement.
 */
#include "codepage.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// Any number other than 936, 1252 or 65001 falls through to CP950, so an unknown code page is read
// and written as Big5.
const char* iconvName(int codePage)
{
    switch (codePage) {
    case 936:
        return "CP936";
    case 1252:
        return "CP1252";
    case 65001:
        return "UTF-8";
    default:
        return "CP950";
    }
}

// Runs iconv over the whole input, replacing what cannot be converted with `replacement`.
bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Step for the decoding direction: after a byte the code page rejects, only that one byte is
// replaced and skipped, and iconv resumes at the next byte.
size_t singleByte(const char*)
{
    return 1;
}

// Length of the UTF-8 sequence starting at `p`, so an unmappable character is skipped whole.
size_t utf8SequenceLength(const char* p)
{
    const auto lead = static_cast<unsigned char>(*p);
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// If iconv cannot open the pair, the input comes back untouched. E2BIG only means the 4096-byte
// buffer is full; its contents are already appended, so the loop simply calls iconv again. For any
// other error, min() keeps the skip inside the input when a sequence is cut short at the end.
QByteArray convert(const char* to, const char* from, const QByteArray& in, const QByteArray& replacement,
                   size_t (*stepAt)(const char*))
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return in;
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char buffer[4096];
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof(buffer) - outLeft));
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (truncated sequence): skip one unit and mark it.
            out.append(replacement);
            // Example while encoding to Big5: a character Big5 lacks, written as 3 UTF-8 bytes,
            // becomes a single '?' because utf8SequenceLength returns 3.
            size_t skip = std::min<size_t>(inLeft, stepAt(inPtr));
            inPtr += skip;
            inLeft -= skip;
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return out;
}

} // namespace

namespace CodePage {

bool isUtf8(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return true;
    // Stateless decoding of the whole view means hasError() reports every malformed or truncated
    // sequence in it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

QString decodeFile(const QByteArray& bytes, int fallbackCodePage)
{
    // Bytes that are valid UTF-8 are read as UTF-8 whatever the fallback is, so an older-install
    // file only reaches the code page when it is not valid UTF-8.
    return isUtf8(bytes) ? QString::fromUtf8(bytes) : decode(bytes, fallbackCodePage);
}

QString decode(const QByteArray& bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    // Pure ASCII needs no conversion, and most values are.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (codePage == Utf8) {
        // A byte-order mark in front is a character of the text here (a key may start with it).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(bytes);
    }
    return QString::fromUtf8(convert("UTF-8", iconvName(codePage), bytes, QByteArrayLiteral("?"), singleByte));
}

QByteArray encode(const QString& text, int codePage)
{
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    if (isAscii(utf8) || codePage == Utf8)
        return utf8;
    return convert(iconvName(codePage), "UTF-8", utf8, QByteArrayLiteral("?"), utf8SequenceLength);
}

int forLanguage(const QString& language)
{
    // Matches "gb" in any case; every other code, the empty one included, gives Big5.
    return language.compare(QStringLiteral("gb"), Qt::CaseInsensitive) == 0 ? Gbk : Big5;
}

QString otherLanguage(const QString& language)
{
    return forLanguage(language) == Gbk ? QStringLiteral("big5") : QStringLiteral("gb");
}

QByteArray leftBytes(const QString& text, int maxBytes, int codePage)
{
    const QByteArray bytes = encode(text, codePage);
    if (bytes.size() <= maxBytes)
        return bytes;
    if (codePage == Utf8) {
        // Back off continuation bytes, so the cut falls between two characters.
        qsizetype end = maxBytes;
        // bytes is longer than maxBytes here, so at(end) is in range. Example with maxBytes 4 and
        // "a中文" (1+3+3 bytes): byte 4 is the lead byte of 文, so the cut stays at 4 and keeps "a中".
        while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        return bytes.left(end);
    }
    // Both code pages use a lead byte of 0x81 or above for every double-byte character.
    qsizetype end = 0;
    while (end < bytes.size()) {
        // Example in Big5 with maxBytes 2 and "a中": 'a' moves end to 1; 中 would need bytes 1 and
        // 2, which exceeds 2, so only "a" is kept. A '?' counts as one ASCII byte.
        const qsizetype step = static_cast<unsigned char>(bytes.at(end)) >= 0x81 ? 2 : 1;
        if (end + step > maxBytes)
            break;
        end += step;
    }
    return bytes.left(end);
}

QString leftText(const QString& text, int maxBytes, int codePage)
{
    if (encode(text, codePage).size() <= maxBytes)
        return text;
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is encoded together, so it is summed as one character. Example in Big5
        // with maxBytes 3 and "中文": 2, then 4, which exceeds 3, so the result is "中".
        const qsizetype length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        bytes += encode(text.mid(end, length), codePage).size();
        if (bytes > maxBytes)
            break;
        end += length;
    }
    return text.left(end);
}

QString lostCharacters(const QString& text, int codePage)
{
    // Fast path: when the round trip is exact, nothing is lost and the character-by-character scan
    // is skipped.
    if (decode(encode(text, codePage), codePage) == text)
        return {};
    QString lost;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        if (decode(encode(one, codePage), codePage) != one && !lost.contains(one))
            lost += one;
        // Moves past the low surrogate of a pair that was tested as one character.
        i += length - 1;
    }
    return lost;
}

} // namespace CodePage
