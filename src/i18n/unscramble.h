#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The catalogue files keep their texts scrambled: a seed byte followed by one byte per text
// byte, each XOR-ed with the key (which repeats) and shifted by the previous scrambled byte,
// all written as hexadecimal digits.

// Used when an empty key is passed. The data module always passes the key of cntcj.ini
// ([Setup] DBPassword, default "plume4417"), so this one only decodes files scrambled without key.
inline constexpr char kDefaultScrambleKey[] = "plume4417cj";

// The bytes of a scrambled value, in the code page of the catalogue's language. nullopt for a
// value that cannot be decoded: odd length, fewer than three characters, or a character that
// is not a hexadecimal digit.
std::optional<QByteArray> Unscramble(QByteArrayView hex, QByteArrayView key);

// The inverse of Unscramble for the same key (upper-case hexadecimal). The shift works modulo
// 255, so a zero byte cannot be written: nullopt when the text holds one.
std::optional<QByteArray> Scramble(QByteArrayView text, QByteArrayView key, quint8 seed);
