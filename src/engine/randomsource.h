#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <random>
#include <vector>

// Where the draw's chance comes from. Every pick is a uniform index in [0, bound), without
// modulo bias. Production reads the operating system's generator; tests inject a seeded one.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A uniform index in [0, bound); bound must be at least 1.
    virtual int index(int bound) = 0;
};

// The operating system's generator (getrandom through std::random_device): unpredictable.
class SystemRandomSource final : public RandomSource
{
public:
    int index(int bound) override;

private:
    std::random_device m_device;
};

// A repeatable generator for tests and benchmarks.
class SeededRandomSource final : public RandomSource
{
public:
    explicit SeededRandomSource(std::uint64_t seed)
        : m_engine(seed)
    {
    }
    int index(int bound) override;

private:
    std::mt19937_64 m_engine;
};

// The verifiable draw's chance: a stream of 64-bit words computed from a secret key and the
// draw's identity, so that anyone who later learns the key can compute the same picks. Block n
// of the stream is HMAC-SHA256(key, identity || n as 8 bytes big-endian), n = 0, 1, 2 ...; each
// block gives four words read as 8 bytes big-endian; the picks use the same rejection sampling
// as every other source.
class HmacRandomSource final : public RandomSource
{
public:
    // `key` is the 32-byte seed.
    HmacRandomSource(const QByteArray& key, const QByteArray& identity);
    int index(int bound) override;
    // The next word of the stream.
    std::uint64_t nextWord();

private:
    QByteArray m_key;
    QByteArray m_identity;
    std::uint64_t m_counter = 0;
    unsigned char m_block[32] = {};
    int m_used = 4; // words of m_block already taken
};

// Picks `count` distinct indexes in [0, poolSize), each uniformly among those not yet taken, in
// the order chosen. `taken` is scratch space kept between calls so a big pool costs nothing to
// set up; it is left all false again.
QVector<int> distinctPicks(RandomSource& random, int poolSize, int count, std::vector<char>& taken);
