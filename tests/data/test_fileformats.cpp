/*
 * Drives IniFile, CodePage and Paths::findNoCase through files in temporary folders and pins down
 * what the rest of the program relies on. Most tests write raw bytes first, open them through
 * IniFile with a code page and, where it matters, a storage mode, then check both what IniFile
 * reads and the exact bytes left on disk. In the default storage, sections and keys match without
 * regard to case, lines are written as key=value ended by CR LF, and a file found in a legacy code
 * page comes out as UTF-8. Legacy storage leaves the bytes as they were. The code page tests cover
 * round trips, cuts at a byte count, and characters a code page cannot hold.
 */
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
        // The file does not exist yet; the test expects the first write to create it and report
        // success.
        IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("big5")));
        QCOMPARE(ini.readString(QStringLiteral("SETUP"), QStringLiteral("language")), QStringLiteral("big5"));
        // A write under differently cased section and key names replaces the existing value
        // instead of adding a second key, so the key count stays at one and the file holds the new
        // value.
        ini.writeString(QStringLiteral("setup"), QStringLiteral("LANGUAGE"), QStringLiteral("gb"));
        QCOMPARE(ini.keys(QStringLiteral("Setup")).size(), 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(bytes.contains("=gb\r\n"), bytes.constData()); // key=value, Windows line ends
    }

    // What the program writes is UTF-8, whatever the language: a text reads back the same in
    // either code page, and every character is kept.
    void iniValuesAreUtf8_data()
    {
        // Each row must survive one write and two reads; the later rows add characters neither
        // Big5 nor GBK can encode, a character outside the Basic Multilingual Plane, and a letter
        // followed by a separate combining accent that must come back unmerged, since the
        // comparison is exact.
        QTest::addColumn<QString>("text");
        QTest::newRow("Big5") << QStringLiteral("中獎");
        QTest::newRow("simplified") << QStringLiteral("陈张刘");
        QTest::newRow("beyond both code pages") << QStringLiteral("凃堃喆煊峯");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("combining accent") << QStringLiteral("Jose\u0301");
    }
    void iniValuesAreUtf8()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("b.ini"));
        {
            // Big5 is given, yet the test expects the value on disk as its UTF-8 bytes followed by
            // CR LF.
            IniFile ini(path, CodePage::Big5);
            QVERIFY(ini.writeString(QStringLiteral("win"), QStringLiteral("word"), text));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("word=" + text.toUtf8() + "\r\n"));
        // Reopened under each code page, with section and key in other case, the value must read
        // the same, because the file content no longer depends on the code page.
        for (int codePage : {int(CodePage::Big5), int(CodePage::Gbk)}) {
            const IniFile again(path, codePage);
            QCOMPARE(again.readString(QStringLiteral("WIN"), QStringLiteral("WORD")), text);
        }
    }

    // The settings of an older install are in the code page of their language: read as such, and
    // written back in UTF-8 at once, every section, key, value and comment kept.
    void iniOfAnOlderInstallIsRewrittenInUtf8_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("content");
        QTest::newRow("Big5 cjstp.ini")
            << int(CodePage::Big5)
            << QStringLiteral("; 顯示設定\r\n[desgin]\r\nbg=春節\r\nskip=晚會\r\n[area]\r\narea_lvmode=第%d輪\r\n"
                              "[win_big5]\r\nnote_title=中 獎 通 告\r\n[Font_big5]\r\nnum_name=標楷體\r\n");
        QTest::newRow("GBK cntcj.ini")
            << int(CodePage::Gbk)
            << QStringLiteral("[Setup]\r\nLanguage=gb\r\n[Login]\r\nUser=管理员\r\n[项目]\r\n名称=年会\r\n");
    }
    void iniOfAnOlderInstallIsRewrittenInUtf8()
    {
        QFETCH(int, codePage);
        QFETCH(QString, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The isUtf8 check makes sure the encoded sample is not also valid UTF-8; otherwise the
        // file could pass as already converted and the rewrite would go untested.
        const QByteArray older = CodePage::encode(content, codePage);
        QVERIFY(!CodePage::isUtf8(older));
        f.write(older);
        f.close();

        // The file is opened in its code page and its sections read before the raw read below; by
        // then the test expects every line of the sample, comment line included, as UTF-8 ended by
        // CR LF.
        const IniFile ini(path, codePage);
        const QStringList sections = ini.sections();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray rewritten = f.readAll();
        f.close();
        QVERIFY(CodePage::isUtf8(rewritten));
        for (const QString& line : content.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            QVERIFY2(rewritten.contains(line.toUtf8() + "\r\n"), qPrintable(line));

        // Read in the other language's code page, nothing changes.
        const IniFile other(path, codePage == CodePage::Big5 ? CodePage::Gbk : CodePage::Big5);
        // Comparing the section list and every key's value from both objects shows the content no
        // longer depends on the code page it is opened with.
        QCOMPARE(other.sections(), sections);
        for (const QString& section : sections)
            for (const QString& key : ini.keys(section))
                QCOMPARE(other.readString(section, key), ini.readString(section, key));
    }

    // A section named after a language was written in that language's code page (the shipped
    // cjstp.ini has "value_big5" in Big5 and "value_gb" in GBK): each reads right, whichever the
    // language that meets the file first.
    void iniOfAnOlderInstallKeepsEachLanguagesSection()
    {
        // One file mixing both code pages: value_big5 and area in Big5, value_gb in GBK.
        const QByteArray older = CodePage::encode(QStringLiteral("[value_big5]\r\nvalue_edt_remain=剩餘\r\n"), CodePage::Big5) +
                                 CodePage::encode(QStringLiteral("[value_gb]\r\nvalue_edt_remain=剩余\r\n"), CodePage::Gbk) +
                                 CodePage::encode(QStringLiteral("[area]\r\narea_lvmode=（第%d輪）\r\n"), CodePage::Big5);
        // Each code page gets a fresh folder and a fresh copy of the mixed bytes, because opening
        // may rewrite the file and the second pass must meet the original bytes again.
        for (int codePage : {int(CodePage::Big5), int(CodePage::Gbk)}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("cjstp.ini"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(older);
            f.close();
            const IniFile ini(path, codePage);
            QCOMPARE(ini.readString(QStringLiteral("value_big5"), QStringLiteral("value_edt_remain")), QStringLiteral("剩餘"));
            QCOMPARE(ini.readString(QStringLiteral("value_gb"), QStringLiteral("value_edt_remain")), QStringLiteral("剩余"));
            // The area section carries no language in its name, so it is checked only when opened
            // in Big5, the code page it was written in.
            if (codePage == CodePage::Big5)
                QCOMPARE(ini.readString(QStringLiteral("area"), QStringLiteral("area_lvmode")), QStringLiteral("（第%d輪）"));
        }
    }

    // The language packs and catalogues stay in their code page.
    void legacyFilesStayInTheirCodePage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pack.ini"));
        const QByteArray big5 = CodePage::encode(QStringLiteral("[Fmain]\r\ncaption=抽獎\r\n"), CodePage::Big5);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(big5);
        f.close();
        // With Legacy storage the value is decoded from Big5 for reading, yet the raw bytes read
        // afterwards must equal those written.
        const IniFile pack(path, CodePage::Big5, IniFile::Storage::Legacy);
        QCOMPARE(pack.readString(QStringLiteral("Fmain"), QStringLiteral("caption")), QStringLiteral("抽獎"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), big5);
    }

    void iniSeesChangesMadeByAnotherWriter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.ini"));
        // Two objects on one path: the reader must see the writer's value without being reopened,
        // so neither may hold a stale copy of the file.
        IniFile reader(path);
        IniFile writer(path);
        writer.writeInteger(QStringLiteral("s"), QStringLiteral("k"), 42);
        QCOMPARE(reader.readInteger(QStringLiteral("s"), QStringLiteral("k"), 0), 42);
    }

    void iniNumbers_data()
    {
        // Each row stores raw bytes as the value of k and gives what readInteger with default 7
        // and readBool with default true must return: "12abc" and the empty value give the default
        // 7, "$10" reads as hexadecimal, 1 × 16 + 0 = 16, and zero is the only false row.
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
        // An empty section name stands for the keys that come before any section header.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("inside") << QByteArray("[a]\r\nx=1\r\n[Unclosed\r\ne=2\r\n[b]\r\ny=3\r\n") << QStringLiteral("a")
                                << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // The broken header follows a UTF-8 byte-order mark and two spaces, with lines ending in
        // LF alone; with no section before it, e=2 falls into the unnamed section.
        QTest::newRow("first line, after a byte-order mark, LF only")
            << QByteArray("\xef\xbb\xbf  [Unclosed\ne=2\n[b]\ny=3\n") << QString() << QStringList{QString(), QStringLiteral("b")};
        QTest::newRow("very first byte") << QByteArray("[Unclosed\r\ne=2\r\n") << QString() << QStringList{QString()};
        // Neither "[Un" nor "closed]" opens a section, so e=2 stays in a and the list holds a
        // alone.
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
        // Adding section c must neither move e nor turn the broken line into a header; the
        // reopened file is checked for both.
        QVERIFY(ini.writeString(QStringLiteral("c"), QStringLiteral("z"), QStringLiteral("4")));
        const IniFile again(path);
        QCOMPARE(again.readString(section, QStringLiteral("e")), QStringLiteral("2"));
        QCOMPARE(again.sections(), sections + QStringList{QStringLiteral("c")});
    }

    // The first key of a file may begin with the bytes of the UTF-8 byte-order mark after some
    // blanks: a write keeps the key as it reads.
    void iniFirstKeyStartingLikeAByteOrderMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The tab and space put the three byte-order-mark bytes after the start of the file, so
        // they must stay part of the first key's name, which lies before any section.
        f.write("\t \xef\xbb\xbfkey=1\r\n[s]\r\nx=2\r\n");
        f.close();
        // Opened with Big5, yet the key is expected as those bytes decoded as UTF-8.
        IniFile ini(path, CodePage::Big5);
        const QStringList keys = ini.keys(QString());
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first().toUtf8(), QByteArray("\xef\xbb\xbfkey"));
        // The write to section s rewrites the file; the reopened file must keep the same single
        // unnamed-section key with value 1.
        QVERIFY(ini.writeString(QStringLiteral("s"), QStringLiteral("y"), QStringLiteral("3")));
        const IniFile again(path, CodePage::Big5);
        QCOMPARE(again.keys(QString()), keys);
        QCOMPARE(again.readString(QString(), keys.first()), QStringLiteral("1"));
    }

    void codePageRoundTripAndCuts_data()
    {
        // Each row gives a text, a code page number, a byte count to cut at, and what must remain
        // after the cut.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("left");
        // Each of the three Chinese characters takes two bytes here, so a cut at 5 bytes would
        // split the third; leftBytes keeps the first two whole, 4 bytes, and drops the rest.
        QTest::newRow("big5 double byte kept whole") << QStringLiteral("一等獎A") << 950 << 5 << QStringLiteral("一等");
        QTest::newRow("ascii") << QStringLiteral("ABCDEF") << 950 << 4 << QStringLiteral("ABCD");
        // Three two-byte characters make exactly 6 bytes, so a cut at 6 keeps them all.
        QTest::newRow("gbk") << QStringLiteral("一等奖") << 936 << 6 << QStringLiteral("一等奖");
    }
    void codePageRoundTripAndCuts()
    {
        QFETCH(QString, text);
        QFETCH(int, codePage);
        QFETCH(int, cut);
        QFETCH(QString, left);
        // The cut bytes are decoded in the same code page, so a split character would show up in
        // the comparison.
        QCOMPARE(CodePage::decode(CodePage::encode(text, codePage), codePage), text);
        QCOMPARE(CodePage::decode(CodePage::leftBytes(text, cut, codePage), codePage), left);
    }

    void unmappableCharacterBecomesOneQuestionMark()
    {
        // The emoji takes two UTF-16 units yet must become a single question mark; a byte the code
        // page cannot decode comes back as one question mark too.
        QCOMPARE(CodePage::encode(QStringLiteral("a😀b"), 950), QByteArray("a?b"));
        QCOMPARE(CodePage::decode(QByteArray("a\xff"), 950), QStringLiteral("a?"));
    }

    void findNoCase()
    {
        QTemporaryDir dir;
        // The file on disk is lower case; the request uses other case and a backslash separator
        // and must resolve to the real path with forward slashes.
        QDir(dir.path()).mkpath(QStringLiteral("skip_gb"));
        QFile f(dir.filePath(QStringLiteral("skip_gb/default.qxt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString folder = dir.path() + QLatin1Char('/');
        QCOMPARE(Paths::findNoCase(folder, QStringLiteral("SKIP_GB\\Default.QXT")), folder + QStringLiteral("skip_gb/default.qxt"));
        // A name with no match on disk comes back joined to the folder unchanged.
        QCOMPARE(Paths::findNoCase(folder, QStringLiteral("missing.ini")), folder + QStringLiteral("missing.ini"));
    }
};

// QTEST_GUILESS_MAIN gives only a core application, which is all these file and code page tests
// use.
QTEST_GUILESS_MAIN(TestFileFormats)
#include "test_fileformats.moc"
