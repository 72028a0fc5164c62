#include "enginefixture.h"

#include "data/codepage.h"
#include "engine/winnersfiles.h"

#include <QDir>
#include <QtTest>

namespace {

QStringList winFolder(EngineFixture& f)
{
    return QDir(f.folder.file(f.project + QStringLiteral("/win"))).entryList(QDir::Files, QDir::Name);
}

QByteArray winFile(EngineFixture& f, int n)
{
    return f.folder.readFile(f.project + QStringLiteral("/win/%1.txt").arg(n));
}

void plant(EngineFixture& f, int n, const QByteArray& bytes)
{
    f.folder.writeFile(f.project + QStringLiteral("/win/%1.txt").arg(n), bytes);
}

} // namespace

// The winners files beside the winner records: never overwritten when they hold draws the
// records do not know, and written again when a recorded draw lacks its file.
class TestWinnersFiles : public QObject
{
    Q_OBJECT

private slots:
    // Files of another database's draws (same project id, same draw numbers) are kept under a
    // time-stamped name; the operator is told once.
    void foreignFilesAreKeptAndToldOnce()
    {
        EngineFixture f;
        f.load();
        plant(f, 2, "1st prize 9999\r\n");
        plant(f, 3, "1st prize 8888\r\n");
        f.prompter().expect(QStringLiteral("0185"));
        const QStringList first = f.drawOnce();
        QCOMPARE(f.prompter().last()->args.value(0).toString(),
                 QDir::toNativeSeparators(f.folder.file(f.project + QStringLiteral("/win/2.txt"))));
        f.drawOnce(); // the second draw of the prize meets 3.txt: kept without a word

        const QStringList files = winFolder(f);
        QCOMPARE(files.size(), 4);
        QStringList kept = files.filter(QRegularExpression(QStringLiteral("^[23]-\\d{8}-\\d{6}\\.txt$")));
        QCOMPARE(kept.size(), 2);
        QCOMPARE(f.folder.readFile(f.project + QStringLiteral("/win/") + kept.at(0)), QByteArray("1st prize 9999\r\n"));
        QCOMPARE(f.folder.readFile(f.project + QStringLiteral("/win/") + kept.at(1)), QByteArray("1st prize 8888\r\n"));
        QVERIFY(winFile(f, 2).contains(first.first().toLatin1()));
    }

    // Draws of the same records replace each other's files as they always did: the records
    // still hold what was replaced.
    void ownFilesAreReplacedQuietly()
    {
        EngineFixture f;
        f.load();
        f.drawEverything();
        QCOMPARE(winFolder(f), (QStringList{QStringLiteral("2.txt"), QStringLiteral("3.txt")}));
        QVERIFY(f.prompter().codes().filter(QStringLiteral("0185")).isEmpty());
    }

    // Loading the project writes the file of a recorded draw that has none (a crash between the
    // commit and the file) and brings a file holding an earlier draw of the same name up to
    // date; a file the records do not know is left alone.
    void loadWritesMissingFilesFromTheRecords()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        const QByteArray firstDraw = winFile(f, 2);
        f.drawEverything();
        const QByteArray last2 = winFile(f, 2);
        const QByteArray last3 = winFile(f, 3);
        QVERIFY(last2 != firstDraw);

        QVERIFY(QFile::remove(f.folder.file(f.project + QStringLiteral("/win/3.txt"))));
        plant(f, 2, firstDraw);
        f.load();
        QCOMPARE(winFile(f, 2), last2);
        QCOMPARE(winFile(f, 3), last3);

        plant(f, 3, "not from these records\r\n");
        QVERIFY(QFile::remove(f.folder.file(f.project + QStringLiteral("/win/2.txt"))));
        WinnersFiles files(*f.data, f.prompter());
        QCOMPARE(files.restore(), 1);
        QCOMPARE(winFile(f, 2), last2);
        QCOMPARE(winFile(f, 3), QByteArray("not from these records\r\n"));
    }

    // Winners files are UTF-8. One written by an older install in the language's code page holds
    // the same draw: it is the program's own, brought up to date without a word.
    void filesAreUtf8AndOlderCodePageFilesAreOurs()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        const QByteArray firstDraw = winFile(f, 2);
        QVERIFY(CodePage::isUtf8(firstDraw));
        f.drawEverything();
        const QByteArray last2 = winFile(f, 2);
        QVERIFY(last2 != firstDraw);

        const QByteArray older = CodePage::encode(QString::fromUtf8(firstDraw), f.data->codePage());
        QVERIFY(older != firstDraw);
        plant(f, 2, older);
        f.load();
        QCOMPARE(winFile(f, 2), last2);
        QVERIFY(f.prompter().codes().filter(QStringLiteral("0185")).isEmpty());
    }
};

QTEST_MAIN(TestWinnersFiles)
#include "test_winnersfiles.moc"
