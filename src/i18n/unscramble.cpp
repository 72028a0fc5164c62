/*
 * Turns hex text back into bytes, and back again in Scramble. The first byte is a seed. Each later
 * byte is XORed with the next key byte, cycling through the key, and shifted against the previous
 * scrambled byte. Scramble chooses each scrambled byte so that Unscramble returns the original,
 * and writes the result as upper-case hex.
 */
#include "unscramble.h"

namespace {

int hexValue(char c)
{
    // Both upper- and lower-case hex digits are accepted.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArrayView effectiveKey(QByteArrayView key)
{
    // An empty key is replaced by kDefaultScrambleKey.
    return key.isEmpty() ? QByteArrayView(kDefaultScrambleKey) : key;
}

} // namespace

std::optional<QByteArray> Unscramble(QByteArrayView hex, QByteArrayView key)
{
    // Odd lengths are rejected, and so is a single pair: at least 4 hex digits are needed, one
    // seed byte and one data byte.
    if (hex.size() < 3 || hex.size() % 2 != 0)
        return std::nullopt;
    const QByteArrayView k = effectiveKey(key);
    QByteArray out;
    out.reserve(hex.size() / 2 - 1);
    int seed = -1;
    qsizetype keyPos = 0;
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const int b = high * 16 + low;
        // The first pair is only the seed and produces no output.
        if (seed < 0) {
            seed = b;
            continue;
        }
        const int c = b ^ static_cast<unsigned char>(k[keyPos]);
        keyPos = (keyPos + 1) % k.size();
        // With seed 16, c = 80 gives 64, and c = 5 gives 5 + 255 - 16 = 244. When c equals the
        // seed, the result is 255.
        out.append(static_cast<char>(c > seed ? c - seed : c + 255 - seed));
        // The next step shifts against this scrambled byte, not against the decoded one.
        seed = b;
    }
    return out;
}

std::optional<QByteArray> Scramble(QByteArrayView text, QByteArrayView key, quint8 seed)
{
    const QByteArrayView k = effectiveKey(key);
    QByteArray bytes;
    bytes.reserve(text.size() + 1);
    int previous = seed;
    bytes.append(static_cast<char>(previous));
    qsizetype keyPos = 0;
    for (const char ch : text) {
        const int out = static_cast<unsigned char>(ch);
        // A zero byte is refused: the c chosen for it would read back as 255.
        if (out == 0)
            return std::nullopt;
        // Pick the c that Unscramble maps back to `out`: above the seed when it fits, else at
        // or below it (the wrapping branch).
        const int c = out <= 255 - previous ? out + previous : out + previous - 255;
        const int b = c ^ static_cast<unsigned char>(k[keyPos]);
        keyPos = (keyPos + 1) % k.size();
        bytes.append(static_cast<char>(b));
        previous = b;
    }
    // The seed comes first, followed by one byte per input byte.
    return bytes.toHex().toUpper();
}
