/*
 * Tests Scramble and Unscramble from i18n/unscramble.h through random round trips, hand-worked
 * decodings, the fallback to kDefaultScrambleKey for an empty key, and rejection of malformed hex.
 * Scramble returns hex made of a seed pair followed by one pair per input byte, or nullopt when
 * the input holds a zero byte. Unscramble returns nullopt for input it cannot decode.
 */
#include "i18n/unscramble.h"

#include <QRandomGenerator>
#include <QTest>

class TestUnscramble : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void followsTheKeyAndSeedArithmetic_data();
    void followsTheKeyAndSeedArithmetic();
    void emptyKeyMeansTheDefaultKey();
    void rejectsUndecodableValues_data();
    void rejectsUndecodableValues();
    void zeroByteCannotBeScrambled();
};

namespace {

// bounded(1, 256) excludes 256, so every byte is 1 to 255. A zero byte would make Scramble return
// nullopt, as zeroByteCannotBeScrambled shows.
QByteArray randomBytes(QRandomGenerator& rng, int size)
{
    QByteArray out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(rng.bounded(1, 256)); // a zero byte never occurs in a text
    return out;
}

} // namespace

// Each row fixes the generator seed, so its 200 runs are reproducible. A keySize of 0 drives the
// default-key path.
void TestUnscramble::roundTrip_data()
{
    QTest::addColumn<quint32>("rngSeed");
    QTest::addColumn<int>("keySize");
    QTest::addColumn<int>("maxTextSize");

    QTest::newRow("empty key falls back to the default") << 1u << 0 << 64;
    QTest::newRow("one-byte key") << 2u << 1 << 64;
    QTest::newRow("the setting's default length") << 3u << 9 << 300;
    QTest::newRow("key longer than most texts") << 4u << 200 << 40;
    QTest::newRow("long texts, mid key") << 5u << 23 << 2000;
}

void TestUnscramble::roundTrip()
{
    QFETCH(quint32, rngSeed);
    QFETCH(int, keySize);
    QFETCH(int, maxTextSize);
    QRandomGenerator rng(rngSeed);
    for (int run = 0; run < 200; ++run) {
        const QByteArray key = randomBytes(rng, keySize);
        // The text length runs from 0 to maxTextSize inclusive, so empty texts occur and take the
        // early continue below.
        const QByteArray text = randomBytes(rng, rng.bounded(0, maxTextSize + 1));
        const auto seed = static_cast<quint8>(rng.bounded(256));
        const std::optional<QByteArray> hex = Scramble(text, key, seed);
        QVERIFY(hex);
        // A seed pair plus two characters per byte: a 3-byte text gives 8 hex characters.
        QCOMPARE(hex->size(), 2 * (text.size() + 1));
        if (text.isEmpty())
            continue; // a bare seed is too short to be a catalogue value
        const std::optional<QByteArray> back = Unscramble(*hex, key);
        QVERIFY(back);
        QCOMPARE(*back, text);
        // Lower-case hex must decode to the same bytes as the upper-case output of Scramble.
        QCOMPARE(Unscramble(hex->toLower(), key), back);
    }
}

void TestUnscramble::followsTheKeyAndSeedArithmetic_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    // Worked by hand. Key "ab" = 61 62, seed 10:
    //   71^61 = 10, not above seed 10 -> 10+255-10 = FF; seed 71
    //   23^62 = 41, not above seed 71 -> 41+255-71 = CF; seed 23
    //   F5^61 = 94 (key wraps to 'a'), above seed 23 -> 94-23 = 71 'q'
    QTest::newRow("both branches, key wrap") << QByteArray("107123F5") << QByteArray("ab")
                                             << QByteArray("\xFF\xCF\x71");
    QTest::newRow("lower-case digits") << QByteArray("107123f5") << QByteArray("ab") << QByteArray("\xFF\xCF\x71");
    // Seed 00: 41^01 = 40 -> 40 ('@'); seed 41: 41^01 = 40, not above 41 -> 40+255-41 = FE.
    QTest::newRow("seed from the previous pair, not from the output")
        << QByteArray("004141") << QByteArray("\x01") << QByteArray("\x40\xFE");
}

void TestUnscramble::followsTheKeyAndSeedArithmetic()
{
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    QCOMPARE(Unscramble(hex, key), std::optional<QByteArray>(expected));
}

void TestUnscramble::emptyKeyMeansTheDefaultKey()
{
    // sizeof includes the terminating null of the literal, hence the minus one. The text below is
    // longer than the key, so the key wraps around.
    QCOMPARE(sizeof(kDefaultScrambleKey) - 1, size_t(11));
    const QByteArray text("\xA4\xA4\xA4\xE5 a text longer than the key");
    const std::optional<QByteArray> hex = Scramble(text, kDefaultScrambleKey, 0x5A);
    QVERIFY(hex);
    QCOMPARE(Unscramble(*hex, QByteArray()), std::optional<QByteArray>(text));
    // Scrambling with an empty key and the same seed gives the same hex, so the fallback applies
    // on both sides.
    QCOMPARE(Scramble(text, QByteArray(), 0x5A), hex);
    // A different key must not reproduce the text, which shows the key is actually used.
    QVERIFY(Unscramble(*hex, "plume4417") != std::optional<QByteArray>(text));
}

void TestUnscramble::rejectsUndecodableValues_data()
{
    QTest::addColumn<QByteArray>("hex");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one character") << QByteArray("A");
    // Two characters are only a seed with no data pair; like the empty text skipped in roundTrip,
    // this is too short to be a value.
    QTest::newRow("two characters") << QByteArray("AB");
    QTest::newRow("odd length") << QByteArray("ABC");
    QTest::newRow("odd length, longer") << QByteArray("1071235");
    QTest::newRow("letter beyond F") << QByteArray("10G123");
    QTest::newRow("inner blank") << QByteArray("10 7123");
    QTest::newRow("0x prefix") << QByteArray("0x7123");
    QTest::newRow("non-ASCII byte") << QByteArray("10\xA4\x40");
}

void TestUnscramble::rejectsUndecodableValues()
{
    QFETCH(QByteArray, hex);
    QCOMPARE(Unscramble(hex, "plume4417"), std::nullopt);
}

void TestUnscramble::zeroByteCannotBeScrambled()
{
    // The explicit size keeps all three bytes, including the inner zero, instead of stopping at
    // the null.
    QCOMPARE(Scramble(QByteArray("a\0b", 3), "plume4417", 7), std::nullopt);
}

QTEST_GUILESS_MAIN(TestUnscramble)
#include "test_unscramble.moc"
