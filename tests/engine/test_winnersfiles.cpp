#include "enginefixture.h"

#include "data/codepage.h"
#include "engine/extraprizes.h"
#include "engine/winnersfiles.h"

#include <QDir>
#include <QtTest>

namespace {

QString winPath(EngineFixture& f, const QString& name)
{
    return f.project + QStringLiteral("/win/") + name;
}

QStringList winFolder(EngineFixture& f)
{
    return QDir(f.folder.file(f.project + QStringLiteral("/win"))).entryList(QDir::Files, QDir::Name);
}

// What the file of the draw with sequence number `batch` should hold, from the records.
QByteArray recordedDraw(EngineFixture& f, int batch)
{
    QSqlQuery q = f.data->exec(QStringLiteral("select jw_level, jw_num from win_rut where jw_file=? and jw_idxtime=? "
                                              "order by jw_idxsort"),
                               {f.project, batch});
    QString level;
    QStringList winners;
    while (q.next()) {
        level = q.value(0).toString();
        winners << q.value(1).toString();
    }
    return WinnersFiles::content(level, winners, CodePage::Utf8);
}

// A winners file as written, without the audit log's head on its last line.
QByteArray heldDraw(EngineFixture& f, const QString& name)
{
    return WinnersFiles::withoutChainHead(f.folder.readFile(winPath(f, name)));
}

// A whole evening of the sample project (A03 ten in two draws of five, A02 three, A01 one): a
// temporary prize between A03's draws and a supplementary draw for A03 at the end.
void drawAnEvening(EngineFixture& f)
{
    f.load();
    f.drawOnce();
    QVERIFY(f.cycle().beforeExtraPrize(true));
    ExtraPrizes::TemporaryPrize temporary;
    temporary.level = QStringLiteral("臨時獎");
    temporary.quantity = 4;
    temporary.perDraw = 2;
    temporary.group = QStringLiteral("00");
    ExtraPrizes::addTemporaryPrize(*f.data, 1, temporary);
    f.cycle().afterTemporaryPrize(1);
    f.drawOnce();
    f.cycle().at_nextExecute();
    f.drawOnce(); // the temporary prize's second draw
    f.cycle().at_nextExecute();
    f.drawEverything();
    QVERIFY(f.cycle().beforeExtraPrize(false));
    const int c = ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A03"), 1, QStringLiteral("00"), 0,
                                                     QStringLiteral("補抽"));
    f.cycle().afterSupplementaryPrize(c);
    f.drawOnce();
}

const QStringList eveningFiles{
    QStringLiteral("001-A03-1.txt"), QStringLiteral("002-B01-1.txt"), QStringLiteral("003-B01-2.txt"),
    QStringLiteral("004-A03-2.txt"), QStringLiteral("005-A02-1.txt"), QStringLiteral("006-A01-1.txt"),
    QStringLiteral("007-C01-1.txt"),
};

} // namespace

// The winners files beside the winner records: one file per recorded draw, named by the
// project's draw sequence, the prize and the prize's own draw, never overwritten by a later
// draw, and written again when a recorded draw lacks its file.
class TestWinnersFiles : public QObject
{
    Q_OBJECT

private slots:
    void eachRecordedDrawKeepsItsOwnFile()
    {
        EngineFixture f;
        drawAnEvening(f);
        QCOMPARE(f.count(QStringLiteral("select count(distinct jw_idxtime) from win_rut")), eveningFiles.size());
        QCOMPARE(winFolder(f), eveningFiles);
        for (int batch = 1; batch <= eveningFiles.size(); ++batch)
            QCOMPARE(heldDraw(f, eveningFiles.at(batch - 1)), recordedDraw(f, batch));
        QVERIFY(f.prompter().codes().filter(QStringLiteral("0185")).isEmpty());
    }

    // Loading the project writes the file of a recorded draw that has none (a crash between the
    // commit and the file) under the same name; a foreign file under a draw's name is kept
    // aside, and files of other names (from earlier versions) are left alone.
    void loadWritesMissingFilesUnderTheSameNames()
    {
        EngineFixture f;
        drawAnEvening(f);
        QMap<QString, QByteArray> before;
        for (const QString& name : eveningFiles)
            before.insert(name, f.folder.readFile(winPath(f, name)));
        for (const QString& name : {eveningFiles.at(0), eveningFiles.at(2), eveningFiles.at(6)})
            QVERIFY(QFile::remove(f.folder.file(winPath(f, name))));
        f.folder.writeFile(winPath(f, eveningFiles.at(4)), "not from these records\r\n");
        f.folder.writeFile(winPath(f, QStringLiteral("2.txt")), "an old file\r\n");

        f.prompter().expect(QStringLiteral("0185"));
        WinnersFiles files(*f.data, f.prompter());
        QCOMPARE(files.restore(), 4);
        for (const QString& name : eveningFiles)
            QCOMPARE(f.folder.readFile(winPath(f, name)), before.value(name));
        QCOMPARE(f.folder.readFile(winPath(f, QStringLiteral("2.txt"))), QByteArray("an old file\r\n"));
        const QStringList kept = winFolder(f).filter(QRegularExpression(QStringLiteral("^005-A02-1-\\d{8}-\\d{6}\\.txt$")));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(f.folder.readFile(winPath(f, kept.first())), QByteArray("not from these records\r\n"));

        // Up to date: nothing more to write.
        QCOMPARE(files.restore(), 0);
    }

    // Files of another database's draws under the names of this project's draws are kept under
    // a time-stamped name; the operator is told once.
    void foreignFilesAreKeptAndToldOnce()
    {
        EngineFixture f;
        f.load();
        f.folder.writeFile(winPath(f, QStringLiteral("001-A03-1.txt")), "1st prize 9999\r\n");
        f.folder.writeFile(winPath(f, QStringLiteral("002-A03-2.txt")), "1st prize 8888\r\n");
        f.prompter().expect(QStringLiteral("0185"));
        const QStringList first = f.drawOnce();
        QCOMPARE(f.prompter().last()->args.value(0).toString(),
                 QDir::toNativeSeparators(f.folder.file(winPath(f, QStringLiteral("001-A03-1.txt")))));
        f.drawOnce(); // the second draw meets 002-A03-2.txt: kept without a word

        const QStringList files = winFolder(f);
        QCOMPARE(files.size(), 4);
        const QStringList kept = files.filter(QRegularExpression(QStringLiteral("^00[12]-A03-[12]-\\d{8}-\\d{6}\\.txt$")));
        QCOMPARE(kept.size(), 2);
        QCOMPARE(f.folder.readFile(winPath(f, kept.at(0))), QByteArray("1st prize 9999\r\n"));
        QCOMPARE(f.folder.readFile(winPath(f, kept.at(1))), QByteArray("1st prize 8888\r\n"));
        QCOMPARE(heldDraw(f, QStringLiteral("001-A03-1.txt")), recordedDraw(f, 1));
        QVERIFY(recordedDraw(f, 1).contains(first.first().toLatin1()));
    }

    // Winners files are UTF-8. One written by an older install in the language's code page that
    // holds the same draw is the program's own: nothing is kept aside, nobody is told.
    void filesAreUtf8AndOlderCodePageFilesAreOurs()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        const QString name = QStringLiteral("001-A03-1.txt");
        const QByteArray written = f.folder.readFile(winPath(f, name));
        QVERIFY(CodePage::isUtf8(written));
        const QByteArray older = CodePage::encode(QString::fromUtf8(written), f.data->codePage());
        QVERIFY(older != written);
        f.folder.writeFile(winPath(f, name), older);
        f.load();
        QCOMPARE(winFolder(f), QStringList{name});
        QVERIFY(f.prompter().codes().filter(QStringLiteral("0185")).isEmpty());
    }
};

QTEST_MAIN(TestWinnersFiles)
#include "test_winnersfiles.moc"
