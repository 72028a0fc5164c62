/*
 * Turns a stream of 64-bit words into unbiased indexes. Each source supplies its own word
 * generator and hands it to one shared rejection sampler: two random_device words, a Mersenne
 * twister, or HMAC-SHA256 blocks. The HMAC source keeps a counter and a 32-byte block across
 * calls, so its picks depend on the order of calls as well as on the key and identity.
 * distinctPicks works with any source and retries indexes already marked in a caller-owned scratch
 * vector.
 */
#include "randomsource.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Rejection sampling: draws whole words and throws away the top slice that would favour the
// low indexes, so every index is exactly equally likely.
template <typename Next>
int uniformIndex(int bound, Next next, std::uint64_t max)
{
    if (bound <= 0)
        throw std::invalid_argument("bound must be positive");
    const std::uint64_t range = static_cast<std::uint64_t>(bound);
    // limit is the highest value kept, so that 0..limit holds a whole multiple of range values;
    // with max 9 and range 4, (1+1)%4 is 2, so limit is 7, giving eight values and two per index.
    const std::uint64_t limit = max - (max % range + 1) % range;
    std::uint64_t value;
    do {
        value = next();
    } while (value > limit);
    return static_cast<int>(value % range);
}

} // namespace

int SystemRandomSource::index(int bound)
{
    // random_device yields 32-bit words; two make a 64-bit one.
    return uniformIndex(
        bound,
        [this] { return (static_cast<std::uint64_t>(m_device()) << 32) | static_cast<std::uint64_t>(m_device()); },
        UINT64_MAX);
}

int SeededRandomSource::index(int bound)
{
    return uniformIndex(bound, [this] { return static_cast<std::uint64_t>(m_engine()); }, UINT64_MAX);
}

HmacRandomSource::HmacRandomSource(const QByteArray& key, const QByteArray& identity)
    : m_key(key)
    , m_identity(identity)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

std::uint64_t HmacRandomSource::nextWord()
{
    // m_used starts at 4, so the first call computes block 0, and every fourth call after that
    // computes the next block.
    if (m_used == 4) {
        unsigned char counter[8];
        // The counter goes in as 8 bytes, most significant first, and is incremented only after
        // its block is made.
        for (int i = 0; i < 8; ++i)
            counter[i] = static_cast<unsigned char>(m_counter >> (56 - 8 * i));
        crypto_auth_hmacsha256_state state;
        crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(m_key.constData()),
                                    static_cast<size_t>(m_key.size()));
        crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(m_identity.constData()),
                                      static_cast<unsigned long long>(m_identity.size()));
        crypto_auth_hmacsha256_update(&state, counter, sizeof counter);
        crypto_auth_hmacsha256_final(&state, m_block);
        ++m_counter;
        m_used = 0;
    }
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = (word << 8) | m_block[m_used * 8 + i];
    ++m_used;
    return word;
}

int HmacRandomSource::index(int bound)
{
    return uniformIndex(bound, [this] { return nextWord(); }, UINT64_MAX);
}

QVector<int> distinctPicks(RandomSource& random, int poolSize, int count, std::vector<char>& taken)
{
    QVector<int> picks;
    count = std::clamp(count, 0, std::max(poolSize, 0));
    picks.reserve(count);
    // Only a too-short vector is reset; a long enough one is reused as it is, relying on the
    // previous call having cleared its own picks.
    if (taken.size() < static_cast<size_t>(poolSize))
        taken.assign(static_cast<size_t>(poolSize), 0);
    for (int i = 0; i < count; ++i) {
        int pick;
        // This ends because count was clamped to poolSize, so at least one index is still free.
        do {
            pick = random.index(poolSize);
        } while (taken[static_cast<size_t>(pick)]);
        taken[static_cast<size_t>(pick)] = 1;
        picks.append(pick);
    }
    for (int pick : picks)
        taken[static_cast<size_t>(pick)] = 0;
    return picks;
}
