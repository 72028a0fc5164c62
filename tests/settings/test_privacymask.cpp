/*
 * Data-driven Qt tests pin down how a privacy mask rewrites a string. replace_data builds rows of
 * value, start, count, mask and expected output. replace runs each row through both the static
 * PrivacyMask::replace and apply on an enabled PrivacyMask, so the two paths must agree. A
 * separate case checks that a disabled mask leaves the value as it is.
 */
#include "settings/privacymask.h"

#include <QtTest>

// The mask rule shared by the rolling, winning and notice values.
class TestPrivacyMask : public QObject
{
    Q_OBJECT

private slots:
    void replace_data()
    {
        // The rows show that start counts from 1: start 2 with count 2 on "12345" replaces "23"
        // with the mask, giving "1**45".
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("sum");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");

        const QString v = QStringLiteral("12345");
        QTest::newRow("positions inside the value are masked")
            << v << 2 << 2 << QStringLiteral("**") << QStringLiteral("1**45");
        // With start 5 and count 3, only the last character can be deleted, and all three mask
        // characters are still inserted.
        QTest::newRow("only the characters that exist are deleted")
            << v << 5 << 3 << QStringLiteral("***") << QStringLiteral("1234***");
        QTest::newRow("a start past the end appends the mask")
            << v << 7 << 2 << QStringLiteral("**") << QStringLiteral("12345**");
        QTest::newRow("a start just past the end appends too")
            << v << 6 << 2 << QStringLiteral("**") << QStringLiteral("12345**");
        QTest::newRow("the first position") << v << 1 << 3 << QStringLiteral("***") << QStringLiteral("***45");
        QTest::newRow("an empty mask removes the positions") << v << 2 << 2 << QString() << QStringLiteral("145");
        QTest::newRow("an empty value gets the mask")
            << QString() << 1 << 2 << QStringLiteral("**") << QStringLiteral("**");
        // A start of 0 or below is treated as position 1.
        QTest::newRow("a start of 0 masks from the first character")
            << v << 0 << 2 << QStringLiteral("**") << QStringLiteral("**345");
        QTest::newRow("a negative start masks from the first character")
            << v << -7 << 1 << QStringLiteral("*") << QStringLiteral("*2345");
        QTest::newRow("a negative count deletes nothing")
            << v << 2 << -4 << QStringLiteral("*") << QStringLiteral("1*2345");
        // INT_MAX as the count must not overflow when combined with start, and deletion stops at
        // the end of the value.
        QTest::newRow("a huge count deletes to the end")
            << v << 3 << std::numeric_limits<int>::max() << QStringLiteral("*") << QStringLiteral("12*");
        QTest::newRow("Chinese names count characters")
            << QStringLiteral("王小明") << 2 << 1 << QStringLiteral("*") << QStringLiteral("王*明");
        // Positions count code points. Each of these characters takes two UTF-16 units, yet start
        // 2 replaces exactly the second one.
        QTest::newRow("characters beyond the basic plane are never split")
            << QStringLiteral("𠀀𠀁𠀂") << 2 << 1 << QStringLiteral("*") << QStringLiteral("𠀀*𠀂");
        QTest::newRow("a start past supplementary characters appends")
            << QStringLiteral("𠀀𠀁") << 3 << 1 << QStringLiteral("*") << QStringLiteral("𠀀𠀁*");
    }

    void replace()
    {
        QFETCH(QString, value);
        QFETCH(int, start);
        QFETCH(int, sum);
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        QCOMPARE(PrivacyMask::replace(value, start, sum, mask), shown);
        // The braced fields are, in order, the enabled flag, start, count and mask.
        QCOMPARE((PrivacyMask{true, start, sum, mask}.apply(value)), shown);
    }

    void aClosedSetShowsTheValue()
    {
        const PrivacyMask closed{false, 2, 2, QStringLiteral("**")};
        QCOMPARE(closed.apply(QStringLiteral("12345")), QStringLiteral("12345"));
    }
};

// No application object is created, since none of these tests needs an event loop.
QTEST_APPLESS_MAIN(TestPrivacyMask)
#include "test_privacymask.moc"
