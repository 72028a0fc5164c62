#include "listfixture.h"

#include <QTest>

using Answer = Prompter::Answer;

// Clipboard texts pasted into the participant list: whatever they hold is a value, never SQL;
// a number the column cannot hold is refused at Save with the column named; a clipboard too big
// for a list is refused before any row is made.
class TestHostileText final : public QObject
{
    Q_OBJECT

private slots:
    void pastedNumbers_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("stored"); // what Save adds to the list
        QTest::addColumn<QString>("refusal");    // the box Save refuses with; empty: none
        QTest::newRow("quotes and wildcards")
            << QStringLiteral("O'Brien\r\n\"x\"\r\n100%\r\na_b\r\nC:\\x\\")
            << QStringList{QStringLiteral("\"x\""), QStringLiteral("100%"), QStringLiteral("C:\\x\\"),
                           QStringLiteral("O'Brien"), QStringLiteral("a_b")}
            << QString();
        QTest::newRow("SQL") << QStringLiteral("1');delete from t;--") << QStringList{QStringLiteral("1');delete from t;--")}
                             << QString();
        QTest::newRow("control characters inside") << QStringLiteral("a\x01" "b")
                                                   << QStringList{QStringLiteral("a\x01" "b")} << QString();
        QTest::newRow("10 MB on one line") << QString(10 * 1024 * 1024, QLatin1Char('7')) << QStringList{}
                                           << QStringLiteral("0156");
    }
    void pastedNumbers()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, stored);
        QFETCH(QString, refusal);
        ListFixture f;
        const QStringList before = f.stored();
        ListFixture::setClipboard(clipboard);
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        if (!refusal.isEmpty())
            f.prompter().expect(refusal);
        f.click("btnok");
        // The box names what it refuses in a few words, however long the text.
        if (!refusal.isEmpty())
            QVERIFY(f.prompter().last()->args.value(0).toString().size() <= 61);
        QStringList expected = before + stored;
        expected.sort();
        QCOMPARE(f.stored(), expected);
        QVERIFY(f.dialog().isVisible() || refusal.isEmpty());
    }

    void aClipboardTooBigForAListIsRefusedWhole()
    {
        ListFixture f;
        const QStringList shown = f.shown();
        QString huge;
        huge.reserve(10 * 1024 * 1024);
        for (int i = 0; huge.size() < 10 * 1024 * 1024; ++i)
            huge += QString::number(i) + QStringLiteral("\r\n");
        ListFixture::setClipboard(huge);
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.prompter().expect(QStringLiteral("0293"));
        f.click("btnpaster");
        QCOMPARE(f.prompter().last()->args.value(1).toInt(), 100000);
        QVERIFY(f.prompter().last()->args.value(0).toInt() > 100000);
        QCOMPARE(f.shown(), shown);
        QVERIFY(!f.data().qy_person->hasPendingChanges());
    }
};

QTEST_MAIN(TestHostileText)
#include "test_hostiletext.moc"
