#include "data/codepage.h"
#include "data/inifile.h"
#include "data/paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// INI files, code pages and the case-insensitive file finder.
class TestFileFormats : public QObject
{
    Q_OBJECT

private slots:
    void iniComparesSectionsAndKeysWithoutCase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("big5")));
        QCOMPARE(ini.readString(QStringLiteral("SETUP"), QStringLiteral("language")), QStringLiteral("big5"));
        ini.writeString(QStringLiteral("setup"), QStringLiteral("LANGUAGE"), QStringLiteral("gb"));
        QCOMPARE(ini.keys(QStringLiteral("Setup")).size(), 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(bytes.contains("=gb\r\n"), bytes.constData()); // key=value, Windows line ends
    }

    void iniValuesAreCodePageBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("b.ini"));
        {
            IniFile ini(path, CodePage::Big5);
            ini.writeString(QStringLiteral("win"), QStringLiteral("word"), QStringLiteral("中獎"));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(QByteArray("\xa4\xa4\xbc\xfa")));
        const IniFile again(path, CodePage::Big5);
        QCOMPARE(again.readString(QStringLiteral("WIN"), QStringLiteral("WORD")), QStringLiteral("中獎"));
    }

    void iniSeesChangesMadeByAnotherWriter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.ini"));
        IniFile reader(path);
        IniFile writer(path);
        writer.writeInteger(QStringLiteral("s"), QStringLiteral("k"), 42);
        QCOMPARE(reader.readInteger(QStringLiteral("s"), QStringLiteral("k"), 0), 42);
    }

    void iniNumbers_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("plain") << QByteArray("12") << 12 << true;
        QTest::newRow("zero is false") << QByteArray("0") << 0 << false;
        QTest::newRow("negative is true") << QByteArray("-3") << -3 << true;
        QTest::newRow("junk takes default") << QByteArray("12abc") << 7 << true;
        QTest::newRow("empty takes default") << QByteArray("") << 7 << true;
        QTest::newRow("hex like Delphi") << QByteArray("$10") << 16 << true;
    }
    void iniNumbers()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[s]\r\nk=" + stored + "\r\n");
        f.close();
        const IniFile ini(path);
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("k"), 7), integer);
        QCOMPARE(ini.readBool(QStringLiteral("s"), QStringLiteral("k"), true), boolean);
    }

    // A section line without its closing bracket is no section: the keys after it stay in the
    // section before, and a write leaves them there.
    void iniSectionLineWithoutBracket_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("inside") << QByteArray("[a]\r\nx=1\r\n[Unclosed\r\ne=2\r\n[b]\r\ny=3\r\n") << QStringLiteral("a")
                                << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("first line, after a byte-order mark, LF only")
            << QByteArray("\xef\xbb\xbf  [Unclosed\ne=2\n[b]\ny=3\n") << QString() << QStringList{QString(), QStringLiteral("b")};
        QTest::newRow("very first byte") << QByteArray("[Unclosed\r\ne=2\r\n") << QString() << QStringList{QString()};
        QTest::newRow("bracket on the next line")
            << QByteArray("[a]\r\n[Un\r\nclosed]\r\ne=2\r\n") << QStringLiteral("a") << QStringList{QStringLiteral("a")};
    }
    void iniSectionLineWithoutBracket()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QStringList, sections);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        IniFile ini(path);
        QCOMPARE(ini.sections(), sections);
        QCOMPARE(ini.readString(section, QStringLiteral("e")), QStringLiteral("2"));
        QVERIFY(ini.writeString(QStringLiteral("c"), QStringLiteral("z"), QStringLiteral("4")));
        const IniFile again(path);
        QCOMPARE(again.readString(section, QStringLiteral("e")), QStringLiteral("2"));
        QCOMPARE(again.sections(), sections + QStringList{QStringLiteral("c")});
    }

    // The first key of a file may begin with the bytes of the UTF-8 byte-order mark (in Big5 they
    // are characters) after some blanks: a write keeps the key as it reads.
    void iniFirstKeyStartingLikeAByteOrderMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\t \xef\xbb\xbfkey=1\r\n[s]\r\nx=2\r\n");
        f.close();
        IniFile ini(path, CodePage::Big5);
        const QStringList keys = ini.keys(QString());
        QCOMPARE(keys.size(), 1);
        QCOMPARE(CodePage::encode(keys.first(), CodePage::Big5), QByteArray("\xef\xbb\xbfkey"));
        QVERIFY(ini.writeString(QStringLiteral("s"), QStringLiteral("y"), QStringLiteral("3")));
        const IniFile again(path, CodePage::Big5);
        QCOMPARE(again.keys(QString()), keys);
        QCOMPARE(again.readString(QString(), keys.first()), QStringLiteral("1"));
    }

    void codePageRoundTripAndCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("left");
        QTest::newRow("big5 double byte kept whole") << QStringLiteral("一等獎A") << 950 << 5 << QStringLiteral("一等");
        QTest::newRow("ascii") << QStringLiteral("ABCDEF") << 950 << 4 << QStringLiteral("ABCD");
        QTest::newRow("gbk") << QStringLiteral("一等奖") << 936 << 6 << QStringLiteral("一等奖");
    }
    void codePageRoundTripAndCuts()
    {
        QFETCH(QString, text);
        QFETCH(int, codePage);
        QFETCH(int, cut);
        QFETCH(QString, left);
        QCOMPARE(CodePage::decode(CodePage::encode(text, codePage), codePage), text);
        QCOMPARE(CodePage::decode(CodePage::leftBytes(text, cut, codePage), codePage), left);
    }

    void unmappableCharacterBecomesOneQuestionMark()
    {
        QCOMPARE(CodePage::encode(QStringLiteral("a😀b"), 950), QByteArray("a?b"));
        QCOMPARE(CodePage::decode(QByteArray("a\xff"), 950), QStringLiteral("a?"));
    }

    void findNoCase()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("skip_gb"));
        QFile f(dir.filePath(QStringLiteral("skip_gb/default.qxt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString folder = dir.path() + QLatin1Char('/');
        QCOMPARE(Paths::findNoCase(folder, QStringLiteral("SKIP_GB\\Default.QXT")), folder + QStringLiteral("skip_gb/default.qxt"));
        QCOMPARE(Paths::findNoCase(folder, QStringLiteral("missing.ini")), folder + QStringLiteral("missing.ini"));
    }
};

QTEST_GUILESS_MAIN(TestFileFormats)
#include "test_fileformats.moc"
