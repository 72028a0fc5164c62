/*
 * Tests the scene file format. writeScene turns a SceneDocument into UTF-8 XML laid out with tabs
 * and CRLF, with couplet lines and pictures stored as base64 property streams. readScene parses
 * such bytes into an existing document, changes only what the file holds, and reports an error,
 * warnings and the indexes in missingParts through a SceneReadResult. The helpers edit written
 * files as text to make older, odd or broken inputs, so most cases start from writeScene's own
 * output. Other slots cover moving parts for another screen, code pages of older files, the
 * shipped seed scenes, the regression folder, and where the check-in code and count are placed in
 * files that lack them.
 */
#include "data/codepage.h"
#include "data/paths.h"
#include "scene/checkinplacement.h"
#include "scene/defaultscene.h"
#include "scene/propertystream.h"
#include "scene/scenefile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the Big5 bytes of a UTF-8 literal, the form captions took in older files.
QByteArray big5(const char* utf8)
{
    return CodePage::encode(QString::fromUtf8(utf8), CodePage::Big5);
}

// An empty scene saved on a 1024 x 768 screen.
SceneDocument emptyScene()
{
    SceneDocument scene;
    scene.screenWidth = 1024;
    scene.screenHeight = 768;
    return scene;
}

// A scene with something in every slot: seed layout, lines, all three picture kinds, a preview.
SceneDocument fullScene()
{
    // Each picture's bytes start with its format's signature followed by filler, so the data is
    // opaque but recognisable. A locked part, a negative angle and a negative shadow colour show
    // that flags and signs survive the round trip.
    SceneDocument scene = festiveSeedScene(CodePage::Big5);
    scene.logo = {QByteArrayLiteral("TBitmap"), QByteArray("BM\x3a\0\0\0", 6) + QByteArray(52, '\x11')};
    scene.spare1 = {QByteArrayLiteral("TJPEGImage"), QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(300, 'j')};
    scene.spare2 = {QByteArrayLiteral("TPNGObject"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(90, 'p')};
    scene.preview = QByteArray("\xff\xd8\xff\xdb", 4) + QByteArray(1000, '\x7f');
    scene.part(3).lock = true;
    scene.part(0).effect.angle = -45;
    scene.part(0).effect.shadowColor = static_cast<qint32>(0xFF00000F); // a system colour: negative
    return scene;
}

// The element of part `name` in a written file.
QByteArray partElement(const QByteArray& file, const QByteArray& name)
{
    // Relies on the writer's layout, with the opening tag after one tab and then CRLF. The slice
    // runs from the tab before the opening tag up to, but not including, the tab of the closing
    // tag.
    const qsizetype start = file.indexOf("\t<" + name + ">\r\n");
    const qsizetype end = file.indexOf("\t</" + name + ">\r\n", start);
    return file.mid(start, end - start);
}

// Replaces text inside one part's element only.
QByteArray editPart(QByteArray file, const QByteArray& name, const QByteArray& from, const QByteArray& to)
{
    // Replacing only inside the slice leaves equal text in other parts untouched. The edited slice
    // is then put back in place of the original one.
    const QByteArray element = partElement(file, name);
    QByteArray edited = element;
    edited.replace(from, to);
    return file.replace(element, edited);
}

// The stream bytes inside `element` of a written file.
QByteArray streamOf(const QByteArray& file, const QByteArray& element)
{
    // 19 is the length of "<DefinedProperties>", so the slice starts just after the tag, takes the
    // base64 lines with their breaks and indentation, and ends before the closing tag. A stream
    // that does not decode gives an empty array.
    const qsizetype open = file.indexOf("<" + element + ">");
    const qsizetype from = file.indexOf("<DefinedProperties>", open) + 19;
    const qsizetype to = file.indexOf("</DefinedProperties>", from);
    return PropertyStream::decodeBase64(file.mid(from, to - from)).value_or(QByteArray());
}

// A base64 stream element as the writer lays it out.
QByteArray streamElement(const QByteArray& element, const QByteArray& stream)
{
    // Builds an element in the writer's layout: base64Lines gives the base64 text split into lines
    // with the two-tab indent, and the closing tags follow at two tabs and one tab.
    return "\t<" + element + ">\r\n\t\t<DefinedProperties>" + PropertyStream::base64Lines(stream, "\t\t") +
           "</DefinedProperties>\r\n\t</" + element + ">\r\n";
}

// Swaps a stream element for `replacement`, whichever form the writer used. The full form spans
// from the tab of the opening tag through the LF after the closing tag. An empty stream is written
// self-closing, as "\t<name/>\r\n", whose length is the name plus 6: tab, "<", "/>", CR and LF.
QByteArray replaceStream(QByteArray file, const QByteArray& element, const QByteArray& replacement)
{
    const qsizetype start = file.indexOf("\t<" + element);
    const qsizetype end = file.indexOf('\n', file.indexOf("</" + element + ">", start)) + 1;
    // The self-closing form has no closing tag, so it is looked for on its own and takes
    // precedence over the span computed above.
    const qsizetype selfClosing = file.indexOf("\t<" + element + "/>\r\n");
    if (selfClosing >= 0)
        return file.replace(selfClosing, element.size() + 6, replacement);
    return file.replace(start, end - start, replacement);
}

// Produces a 32-bit count in little-endian order, as the streams hold it: 300 gives the bytes 2C
// 01 00 00.
QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

} // namespace

class TestSceneFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripGivesIdenticalBytes();
    void layoutIsTabsAndCrLf();
    void captions_data();
    void captions();
    void coupletLineForms_data();
    void coupletLineForms();
    void emptyCoupletLeavesCurrentLines();
    void olderCodePageFileReadsAsUtf8_data();
    void olderCodePageFileReadsAsUtf8();
    void streamWithoutPropertiesLeavesPicture();
    void pictures_data();
    void pictures();
    void screenAdaptation_data();
    void screenAdaptation();
    void pictureAndLabelTransparencyStayApart();
    void drawAreaCellLook_data();
    void drawAreaCellLook();
    void values_data();
    void values();
    void namesIgnoreCaseFirstMatchCounts();
    void kindFollowsTableNotStoredType();
    void badInput_data();
    void badInput();
    void badStreams_data();
    void badStreams();
    void seedScenesLoad_data();
    void seedScenesLoad();
    void sceneFilePathIgnoresCase();
    void writeReplacesFile();
    void regressionFolderMatchesTheTable();
    void regressionInputs_data();
    void regressionInputs();
    void checkinPartsOfOlderFiles_data();
    void checkinPartsOfOlderFiles();
    void shippedScenesShowCheckinLarge_data();
    void shippedScenesShowCheckinLarge();
};

// One full scene must survive write, read and write again. The read gives no warnings, equals the
// original field by field, and writes out the very same bytes.
void TestSceneFile::roundTripGivesIdenticalBytes()
{
    const SceneDocument original = fullScene();
    const QByteArray first = writeScene(original);
    SceneDocument read;
    const SceneReadResult result = readScene(first, read);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(result.warnings.isEmpty());
    QCOMPARE(read, original);
    QCOMPARE(writeScene(read), first);
}

void TestSceneFile::layoutIsTabsAndCrLf()
{
    // The file starts with this exact header and no byte-order mark, ends every line with CRLF,
    // and closes with the last picture stream and then </root>.
    const QByteArray file = writeScene(fullScene());
    QVERIFY(file.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<screen>\r\n"
                            "\t\t<width>1024</width>\r\n\t\t<height>768</height>\r\n\t</screen>\r\n"
                            "\t<component>\r\n\t\t<system>22</system>\r\n\t\t<custom>0</custom>\r\n\t</component>\r\n"
                            "\t<lblltyname>\r\n\t\t<type>L</type>\r\n\t\t<name>lblltyname</name>\r\n"
                            "\t\t<sortidx>1</sortidx>\r\n\t\t<Lock>false</Lock>\r\n"));
    QVERIFY(file.endsWith("\t</picby2>\r\n</root>\r\n"));
    QCOMPARE(file.count('\n'), file.count("\r\n"));
    QVERIFY(!file.startsWith("\xef\xbb\xbf"));

    // Every line: its depth in tabs, then an element, or a base64 line of at most 76 characters.
    const QList<QByteArray> lines = file.split('\n');
    int depth = 0;
    int base64Lines = 0;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        QVERIFY(line.endsWith('\r'));
        line.chop(1);
        // The stream text lies between DefinedProperties and its end, all at that element's depth.
        const bool stream = line.trimmed().startsWith("<DefinedProperties>") ||
                            line.trimmed().startsWith("</DefinedProperties>");
        const bool closing = !stream && line.trimmed().startsWith("</");
        // A closing tag sits one tab to the left of its content.
        const int tabs = closing ? depth - 1 : depth;
        QVERIFY2(line.startsWith(QByteArray(tabs, '\t')) && line.at(tabs) != '\t', line.constData());
        const QByteArray body = line.mid(tabs);
        if (stream)
            continue;
        // A line that does not start with '<' is a base64 line. It holds at most 76 characters of
        // the base64 alphabet, and exactly 76 unless the next line closes the stream.
        if (!body.startsWith('<')) {
            QVERIFY(body.size() <= 76);
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/=]+$")).match(QString::fromLatin1(body)).hasMatch());
            if (!lines.at(i + 1).trimmed().startsWith("</"))
                QCOMPARE(body.size(), 76);
            ++base64Lines;
            continue;
        }
        // An element opened and closed on one line, or written self-closing, leaves the depth
        // alone. Only a bare opening tag goes one level deeper.
        if (closing)
            --depth;
        else if (!body.contains("</") && !body.endsWith("/>"))
            ++depth;
    }
    QCOMPARE(depth, 0); // every element closed at its own depth
    // The three pictures and the 1004-byte preview of fullScene together need well over 20 lines
    // of 76 characters.
    QVERIFY(base64Lines > 20);
    // The base64 text starts on a new line after the opening tag, and the closing tag has a line
    // of its own at two tabs, directly before the element closes.
    QVERIFY(file.contains("<DefinedProperties>\r\n\t\t"));
    QVERIFY(file.contains("\r\n\t\t</DefinedProperties>\r\n\t</picby2>"));
}

void TestSceneFile::captions_data()
{
    // Each row gives a caption's bytes, the text expected inside the btnsas element, and what
    // reading gives back. The writer keeps the text as given apart from the five XML entities, so
    // spaces around the text stay in the file and are trimmed only when read. An empty caption
    // becomes <caption/>.
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("readBack");

    const QByteArray any = QByteArray("恭喜發財 凃堃 😀 e\u0301");
    QTest::newRow("any text is stored as UTF-8") << any << "<caption>" + any + "</caption>" << any;
    // A scene written before holds Big5 bytes: it reads as the same text, held as UTF-8.
    const QByteArray chinese = big5("恭喜發財");
    QTest::newRow("a Big5 caption of an older file reads as UTF-8")
        << chinese << "<caption>" + chinese + "</caption>" << QByteArray("恭喜發財");
    QTest::newRow("ampersand and less-than become entities")
        << QByteArray("R&D <2024>") << QByteArray("<caption>R&amp;D &lt;2024&gt;</caption>") << QByteArray("R&D <2024>");
    QTest::newRow("quotes become entities")
        << QByteArray("\"A\" 'B'") << QByteArray("<caption>&quot;A&quot; &apos;B&apos;</caption>")
        << QByteArray("\"A\" 'B'");
    QTest::newRow("spaces around are trimmed")
        << QByteArray("  Prize  ") << QByteArray("<caption>  Prize  </caption>") << QByteArray("Prize");
    QTest::newRow("spaces only read back empty")
        << QByteArray("   ") << QByteArray("<caption>   </caption>") << QByteArray();
    QTest::newRow("empty is an empty element") << QByteArray() << QByteArray("<caption/>") << QByteArray();
}

void TestSceneFile::captions()
{
    QFETCH(QByteArray, caption);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, readBack);

    SceneDocument scene;
    scene.part(u"btnsas")->caption = caption;
    const QByteArray file = writeScene(scene);
    QVERIFY(file.contains("encoding=\"utf-8\""));
    QVERIFY2(partElement(file, "btnsas").contains(stored), partElement(file, "btnsas").constData());

    SceneDocument read;
    // The reading document starts with "old", so the check shows that the file's caption replaces
    // it, an empty one included.
    read.part(u"btnsas")->caption = "old";
    QVERIFY(readScene(file, read).ok());
    QCOMPARE(read.part(u"btnsas")->caption, readBack);
}

// The encoded column is the value after the list start in the dlleft stream. Short ASCII is 0x06
// and a one-byte length (10 for "Happy 2024"). ASCII of 300 bytes is 0x0C and a 32-bit length.
// Chinese is 0x14 and a 32-bit byte count, 12 for four characters of three UTF-8 bytes each.
void TestSceneFile::coupletLineForms_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("encoded"); // the value after the list start

    QTest::newRow("ASCII: short string") << CodePage::Big5 << QByteArray("Happy 2024")
                                         << QByteArray("\x06\x0aHappy 2024");
    const QByteArray longLine(300, 'a');
    QTest::newRow("ASCII of 256 bytes or more: long string")
        << CodePage::Big5 << longLine << QByteArray("\x0c") + le32(300) + longLine;
    const QByteArray chinese("萬事如意");
    QTest::newRow("Chinese: UTF-8 string") << CodePage::Big5 << chinese << QByteArray("\x14") + le32(12) + chinese;
    // Beyond either code page, read in either language.
    const QByteArray beyond("凃堃喆 陈 😀");
    // Reading with GBK shows that a UTF-8 string decodes the same whichever code page is given.
    QTest::newRow("beyond the code pages: UTF-8 string")
        << CodePage::Gbk << beyond << QByteArray("\x14") + le32(beyond.size()) + beyond;
}

void TestSceneFile::coupletLineForms()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, encoded);

    SceneDocument scene;
    scene.leftLines = {line};
    scene.rightLines = {line, line};
    const QByteArray file = writeScene(scene);
    // The stream is the property name with its length byte 7, then 0x01 to open the list, one
    // value per line, and a zero byte to end the list. Only the reader takes a code page;
    // writeScene takes none.
    QCOMPARE(streamOf(file, "dlleft"), QByteArray("\x07Strings\x01") + encoded + QByteArray(1, '\0'));

    SceneDocument read;
    QVERIFY(readScene(file, read, {}, codePage).ok());
    QCOMPARE(read.leftLines, QList<QByteArray>{line});
    QCOMPARE(read.rightLines, (QList<QByteArray>{line, line}));
}

// A scene of an older install holds its texts in the code page of its language: they read as the
// same texts, and the file written again is UTF-8, which reads the same in either language.
void TestSceneFile::olderCodePageFileReadsAsUtf8_data()
{
    // Each row gives a code page and a caption, font name and couplet line written in that
    // language's script.
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("line");
    QTest::newRow("Big5") << int(CodePage::Big5) << QStringLiteral("新春聯歡抽獎晚會") << QStringLiteral("標楷體")
                          << QStringLiteral("萬事如意");
    QTest::newRow("GBK") << int(CodePage::Gbk) << QStringLiteral("新春联欢抽奖晚会") << QStringLiteral("楷体")
                         << QStringLiteral("万事如意");
}

void TestSceneFile::olderCodePageFileReadsAsUtf8()
{
    QFETCH(int, codePage);
    QFETCH(QString, caption);
    QFETCH(QString, font);
    QFETCH(QString, line);

    // Placeholders are written first and then swapped for code-page bytes, so the file holds the
    // bytes an older install would have. isUtf8 confirms that the result is not valid UTF-8.
    SceneDocument scene = emptyScene();
    scene.part(u"lblltyname")->caption = "@caption@";
    scene.part(u"lblltyname")->fontName = "@font@";
    QByteArray older = writeScene(scene);
    older.replace("@caption@", CodePage::encode(caption, codePage));
    older.replace("@font@", CodePage::encode(font, codePage));
    QVERIFY(!CodePage::isUtf8(older));

    SceneDocument read;
    QVERIFY(readScene(older, read, {}, codePage).ok());
    QCOMPARE(QString::fromUtf8(read.part(u"lblltyname")->caption), caption);
    QCOMPARE(QString::fromUtf8(read.part(u"lblltyname")->fontName), font);

    // Written again, the file is UTF-8 and reads to the same document whether Big5 or GBK is
    // given.
    const QByteArray rewritten = writeScene(read);
    QVERIFY(CodePage::isUtf8(rewritten));
    for (int language : {int(CodePage::Big5), int(CodePage::Gbk)}) {
        SceneDocument again;
        QVERIFY(readScene(rewritten, again, {}, language).ok());
        QCOMPARE(again, read);
    }

    // Couplet lines stored as 8-bit strings of the code page.
    const QByteArray bytes = CodePage::encode(line, codePage);
    // The stream is built by hand: 0x06 with a one-byte length. Four characters take 8 bytes in
    // either code page, so the length fits, and decodeLines turns them into UTF-8 with the given
    // code page.
    const QByteArray stream = QByteArray("\x07Strings\x01\x06") + char(bytes.size()) + bytes + QByteArray(1, '\0');
    const auto lines = PropertyStream::decodeLines(stream, codePage);
    QVERIFY(lines.has_value());
    QCOMPARE(*lines, QList<QByteArray>{line.toUtf8()});
}

void TestSceneFile::emptyCoupletLeavesCurrentLines()
{
    // An empty line list is written as a self-closing dlleft. Reading that keeps the lines the
    // document already had rather than clearing them, while the non-empty right side is replaced.
    SceneDocument scene;
    scene.rightLines = {"right"};
    const QByteArray file = writeScene(scene);
    QVERIFY(file.contains("\r\n\t<dlleft/>\r\n"));

    SceneDocument read;
    read.leftLines = {"kept", QByteArray("春")};
    QVERIFY(readScene(file, read).ok());
    QCOMPARE(read.leftLines, (QList<QByteArray>{"kept", QByteArray("春")}));
    QCOMPARE(read.rightLines, QList<QByteArray>{"right"});
}

void TestSceneFile::streamWithoutPropertiesLeavesPicture()
{
    // The empty scene's picture and preview streams hold no properties. Reading them leaves the
    // document's current pictures and preview as they are and adds no warning.
    const QByteArray file = writeScene(emptyScene());
    const ScenePicture current{"TBitmap", "BMxx"};
    SceneDocument read;
    read.logo = read.spare1 = read.spare2 = current;
    read.preview = "jpeg";
    const SceneReadResult result = readScene(file, read);
    QVERIFY(result.ok());
    QVERIFY(result.warnings.isEmpty());
    QCOMPARE(read.logo, current);
    QCOMPARE(read.spare2, current);
    QCOMPARE(read.preview, QByteArray("jpeg"));
}

void TestSceneFile::pictures_data()
{
    // Each stream is the property "Data" (name length 4) with type 0x0A and a 32-bit block size,
    // wrapping the picture. The picture is its kind as a length-prefixed name, then the bytes:
    // bitmaps and JPEG with a 32-bit count before them, PNG with or without one, and any other
    // kind taking the rest of the block.
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("data");

    const QByteArray bmp("BM\x10\0\0\0abcdefghij", 16);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + "IHDR";
    auto data = [](const QByteArray& payload) { return "\x04" "Data\x0a" + le32(payload.size()) + payload; };
    QTest::newRow("bitmap with its byte count")
        << data("\x07TBitmap" + le32(bmp.size()) + bmp) << QByteArray("TBitmap") << bmp;
    QTest::newRow("JPEG with its byte count")
        << data("\x0aTJPEGImage" + le32(4) + "\xff\xd8\xff\xd9") << QByteArray("TJPEGImage")
        << QByteArray("\xff\xd8\xff\xd9");
    QTest::newRow("PNG follows its kind directly") << data("\x0aTPNGObject" + png) << QByteArray("TPNGObject") << png;
    QTest::newRow("PNG behind a byte count") << data("\x0aTPNGObject" + le32(png.size()) + png)
                                             << QByteArray("TPNGObject") << png;
    // The length 10 is passed because the literal holds zero bytes.
    QTest::newRow("other kinds keep their bytes") << data(QByteArray("\x05TIcon\0\0\1\0", 10)) << QByteArray("TIcon")
                                                  << QByteArray("\0\0\1\0", 4);
    // Another property placed before Data is passed over, and the picture still reads.
    QTest::newRow("an unused property before Data is skipped")
        << "\x05Other\x04\x01\x02\x03\x04" + data("\x07TBitmap" + le32(2) + "BM") << QByteArray("TBitmap")
        << QByteArray("BM");
    // A kind name of length zero gives an empty kind and no data, and this replaces the "before"
    // picture.
    QTest::newRow("an empty kind is no picture") << data(QByteArray(1, '\0')) << QByteArray() << QByteArray();
}

void TestSceneFile::pictures()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, data);

    // The stream goes into picby1, which reads into spare1. spare1 starts as "before", so each row
    // shows that the stream replaced it.
    QByteArray file = writeScene(emptyScene());
    file = replaceStream(file, "picby1", streamElement("picby1", stream));
    SceneDocument read;
    read.spare1 = {"TBitmap", "before"};
    const SceneReadResult result = readScene(file, read);
    QVERIFY(result.ok());
    QVERIFY2(result.warnings.isEmpty(), qPrintable(result.warnings.join(u'\n')));
    QCOMPARE(read.spare1.kind, kind);
    QCOMPARE(read.spare1.data, data);

    // Written again, each reads back the same (bitmaps and JPEG pictures counted, PNG not).
    SceneDocument again;
    QVERIFY(readScene(writeScene(read), again).ok());
    QCOMPARE(again.spare1, read.spare1);
}

void TestSceneFile::screenAdaptation_data()
{
    // The design is 1024 x 768. Each row gives the screen read on, the width written in the screen
    // element, and where the 200 x 100 decoration at (100, 50) ends up. On a larger screen its
    // centre moves in proportion while its size stays, giving (149, 82) on 1280 x 1024. A smaller
    // or equal screen, no screen, or a design width of 0 or of 65535 leaves that axis as stored.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("designWidth");
    QTest::addColumn<QPoint>("decorationPlace"); // left/top of a 200 x 100 tag-1 part at (100, 50)

    QTest::newRow("1024x768 on 1280x1024 moves centres") << QSize(1280, 1024) << QByteArray("1024")
                                                         << QPoint(149, 82);
    QTest::newRow("wider only moves across") << QSize(1280, 768) << QByteArray("1024") << QPoint(149, 50);
    QTest::newRow("800x600 changes nothing") << QSize(800, 600) << QByteArray("1024") << QPoint(100, 50);
    QTest::newRow("the same screen changes nothing") << QSize(1024, 768) << QByteArray("1024") << QPoint(100, 50);
    QTest::newRow("design width 0 is not adapted across") << QSize(1280, 1024) << QByteArray("0")
                                                          << QPoint(100, 82);
    QTest::newRow("design width beyond 16 bits wraps negative: not adapted")
        << QSize(1280, 1024) << QByteArray("65535") << QPoint(100, 82);
    QTest::newRow("no screen given: stored places") << QSize() << QByteArray("1024") << QPoint(100, 50);
}

void TestSceneFile::screenAdaptation()
{
    QFETCH(QSize, screen);
    QFETCH(QByteArray, designWidth);
    QFETCH(QPoint, decorationPlace);

    // lbltitle and lblltystate get the same place and size, yet only lbltitle moves. Adaptation
    // therefore depends on the part, not on where it sits.
    SceneDocument scene;
    scene.screenWidth = 1024;
    scene.screenHeight = 768;
    for (const char* name : {"lbltitle", "lblltystate"}) {
        ScenePart& p = *scene.part(QLatin1String(name));
        p.left = 100;
        p.top = 50;
        p.width = 200;
        p.height = 100;
    }
    QByteArray file = writeScene(scene);
    file.replace("<width>1024</width>", "<width>" + designWidth + "</width>");

    SceneDocument read;
    QVERIFY(readScene(file, read, screen).ok());
    const ScenePart& decoration = *read.part(u"lbltitle");
    QCOMPARE(QPoint(decoration.left, decoration.top), decorationPlace);
    QCOMPARE(decoration.width, 200);
    QCOMPARE(decoration.height, 100);
    const ScenePart& board = *read.part(u"lblltystate");
    QCOMPARE(QPoint(board.left, board.top), QPoint(100, 50));
}

void TestSceneFile::pictureAndLabelTransparencyStayApart()
{
    // Labels store their flag as <transparent> and pictures as <Transparent>. The checks show that
    // each part writes only its own element, and that reading sets only the field matching the
    // part's kind, so lblby1's pictureTransparent, preset to true, is left alone.
    SceneDocument scene;
    scene.part(u"lblby1")->transparent = true;
    scene.part(u"imgby1")->pictureTransparent = false;
    scene.part(u"lblby2")->transparent = false;
    scene.part(u"imgby2")->pictureTransparent = true;
    const QByteArray file = writeScene(scene);
    QVERIFY(partElement(file, "lblby1").contains("<transparent>true</transparent>"));
    QVERIFY(!partElement(file, "lblby1").contains("<Transparent>"));
    QVERIFY(partElement(file, "imgby2").contains("<Transparent>true</Transparent>"));
    QVERIFY(!partElement(file, "imgby2").contains("<transparent>"));

    SceneDocument read;
    read.part(u"lblby1")->pictureTransparent = true; // not a picture: the file does not touch it
    QVERIFY(readScene(file, read).ok());
    QCOMPARE(read.part(u"lblby1")->transparent, true);
    QCOMPARE(read.part(u"lblby1")->pictureTransparent, true);
    QCOMPARE(read.part(u"imgby1")->pictureTransparent, false);
    QCOMPARE(read.part(u"lblby2")->transparent, false);
    QCOMPARE(read.part(u"imgby2")->pictureTransparent, true);
}

void TestSceneFile::drawAreaCellLook_data()
{
    // The draw area stores how its cells look; a file of an older version, without those
    // elements, gives the cells the look they always had.
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored look reads back") << true;
    QTest::newRow("older file: the default look") << false;
}

void TestSceneFile::drawAreaCellLook()
{
    QFETCH(bool, stored);
    // Numshow writes alignment, layout, bordercolor, backcolor and transparent. For the older-file
    // row, a regex removes those five lines, and the back-reference \1 makes each closing tag
    // match its opening one. Reading then sets the Default values over the preset 1 and 7, and
    // transparent ends false.
    SceneDocument scene;
    ScenePart& area = *scene.part(u"Numshow");
    area.alignment = 0;
    area.layout = 2;
    area.borderColor = SceneNoColor;
    area.backColor = 0x00FF00;
    area.transparent = true;
    QByteArray file = writeScene(scene);
    const QByteArray element = partElement(file, "Numshow");
    for (const char* name : {"alignment", "layout", "bordercolor", "backcolor", "transparent"})
        QVERIFY2(element.contains(QByteArray("<") + name + '>'), name);
    // Only the draw area has them of the parts without a text look.
    QVERIFY(!partElement(file, "panmb").contains("<backcolor>"));
    if (!stored) {
        QString older = QString::fromUtf8(element);
        older.remove(QRegularExpression(QStringLiteral("\t\t<(alignment|layout|bordercolor|backcolor|transparent)>[^<]*</\\1>\r\n")));
        QVERIFY(!older.contains(QStringLiteral("backcolor")));
        file.replace(element, older.toUtf8());
    }

    SceneDocument read;
    // `got` refers into `read`, so it shows what readScene left in place.
    ScenePart& got = *read.part(u"Numshow");
    got.alignment = 1;
    got.backColor = 7;
    QVERIFY(readScene(file, read).ok());
    QCOMPARE(got.alignment, stored ? 0 : DefaultCellAlignment);
    QCOMPARE(got.layout, stored ? 2 : DefaultCellLayout);
    QCOMPARE(got.borderColor, stored ? SceneNoColor : DefaultCellBorderColor);
    QCOMPARE(got.backColor, stored ? 0x00FF00 : DefaultCellBackColor);
    QCOMPARE(got.transparent, stored);
}

void TestSceneFile::values_data()
{
    // Each row replaces `from` with `to` inside lblltymsg and gives the visible flag and width
    // expected back. A missing element sets false or 0 instead of keeping the current value.
    // Booleans accept true in any case or a number, with non-zero meaning true. Integers are
    // trimmed of spaces, tabs and line breaks, and anything unreadable, beyond 32 bits or empty
    // reads as 0.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("width");

    // The part is written visible and 200 wide.
    QTest::newRow("missing visible hides") << QByteArray("<visible>true</visible>") << QByteArray() << false << 200;
    QTest::newRow("missing width is 0") << QByteArray("<width>200</width>") << QByteArray() << true << 0;
    QTest::newRow("boolean in any case") << QByteArray("true</visible>") << QByteArray("TRUE</visible>") << true
                                         << 200;
    QTest::newRow("boolean as a number") << QByteArray("true</visible>") << QByteArray("2</visible>") << true << 200;
    QTest::newRow("boolean 0 is false") << QByteArray("true</visible>") << QByteArray("0</visible>") << false
                                        << 200;
    QTest::newRow("unreadable boolean is false") << QByteArray("true</visible>") << QByteArray("yes</visible>")
                                                 << false << 200;
    QTest::newRow("values are trimmed") << QByteArray("<width>200</width>")
                                        << QByteArray("<width>\r\n\t 180 \t</width>") << true << 180;
    QTest::newRow("negative integer") << QByteArray("<width>200</width>") << QByteArray("<width>-5</width>") << true
                                      << -5;
    QTest::newRow("unreadable integer is 0") << QByteArray("<width>200</width>") << QByteArray("<width>2O0</width>")
                                             << true << 0;
    QTest::newRow("integer beyond 32 bits is 0") << QByteArray("<width>200</width>")
                                                 << QByteArray("<width>99999999999</width>") << true << 0;
    QTest::newRow("empty element is 0") << QByteArray("<width>200</width>") << QByteArray("<width/>") << true << 0;
}

void TestSceneFile::values()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, visible);
    QFETCH(int, width);

    SceneDocument scene;
    ScenePart& part = *scene.part(u"lblltymsg");
    part.visible = true;
    part.width = 200;
    QByteArray file = writeScene(scene);
    file = editPart(file, "lblltymsg", from, to);

    SceneDocument read;
    // Presetting the opposite flag and a width of 1234 ensures that every check sees a value set
    // by the file.
    read.part(u"lblltymsg")->visible = !visible;
    read.part(u"lblltymsg")->width = 1234;
    QVERIFY(readScene(file, read).ok());
    QCOMPARE(read.part(u"lblltymsg")->visible, visible);
    QCOMPARE(read.part(u"lblltymsg")->width, width);
}

void TestSceneFile::namesIgnoreCaseFirstMatchCounts()
{
    // Element names match regardless of case, for parts and values alike, and when a value appears
    // twice the first one counts. WIDTH 64, placed before type, wins over the written width 640,
    // and CAPTION "first" wins over caption "second".
    SceneDocument scene;
    scene.part(u"Numshow")->width = 640;
    scene.part(u"lbltitle")->caption = "first";
    QByteArray file = writeScene(scene);
    // Numshow is renamed first, because editPart looks for the exact element name and the edit
    // below uses the lower-case one.
    file.replace("<Numshow>", "<numshow>").replace("</Numshow>", "</numshow>");
    file = editPart(file, "lbltitle", "<caption>first</caption>", "<CAPTION>first</CAPTION><caption>second</caption>");
    // Moved to the front and given twice: the first one counts.
    file = editPart(file, "numshow", "<type>N</type>", "<WIDTH>64</WIDTH><type>N</type>");
    file.replace("<lbltitle>", "<LblTitle>").replace("</lbltitle>", "</LblTitle>");

    SceneDocument read;
    const SceneReadResult result = readScene(file, read);
    QVERIFY(result.ok());
    QVERIFY(result.missingParts.isEmpty());
    QCOMPARE(read.part(u"Numshow")->width, 64);
    QCOMPARE(read.part(u"lbltitle")->caption, QByteArray("first"));
}

void TestSceneFile::kindFollowsTableNotStoredType()
{
    // The part's kind comes from the part table by name, not from its type element. lblby1, stored
    // as "I", still reads its caption and keeps "I" as its type text. imgby1, stored as "L", does
    // not take the caption written into it.
    SceneDocument scene;
    scene.part(u"lblby1")->caption = "spare";
    QByteArray file = writeScene(scene);
    file = editPart(file, "lblby1", "<type>L</type>", "<type>I</type>");
    file = editPart(file, "imgby1", "<type>I</type>", "<type>L</type><caption>not mine</caption>");

    SceneDocument read;
    QVERIFY(readScene(file, read).ok());
    QCOMPARE(read.part(u"lblby1")->caption, QByteArray("spare"));
    QCOMPARE(read.part(u"lblby1")->type, QByteArray("I"));
    QCOMPARE(read.part(u"imgby1")->caption, QByteArray());
}

void TestSceneFile::badInput_data()
{
    // Each row gives the file, whether it reads, the indexes expected in missingParts, and whether
    // lbltitle was moved for the 1280 x 1024 screen. The good file is a 1024 x 768 scene with
    // lbltitle at left 100 and 200 wide.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("missingParts");
    QTest::addColumn<bool>("adapted");

    SceneDocument scene;
    scene.screenWidth = 1024;
    scene.screenHeight = 768;
    scene.part(u"lbltitle")->left = 100;
    scene.part(u"lbltitle")->width = 200;
    const QByteArray good = writeScene(scene);

    // These five rows are refused: an empty file, not XML, a file cut off in two places, and
    // another document element.
    QTest::newRow("empty file") << QByteArray() << false << QList<int>() << false;
    QTest::newRow("not XML") << QByteArray("PK\x03\x04 this is a zip") << false << QList<int>() << false;
    QTest::newRow("cut off in the middle") << good.left(good.size() / 2) << false << QList<int>() << false;
    QTest::newRow("cut off inside a tag") << good.left(good.indexOf("<lblltymsg>") + 5) << false << QList<int>()
                                          << false;
    QTest::newRow("another document element") << QByteArray("<?xml version=\"1.0\"?><scene><screen/></scene>")
                                               << false << QList<int>() << false;
    // The check-in's parts, which older files lack, are placed rather than left as they were.
    QTest::newRow("a bare root: every part missing, nothing adapted")
        << QByteArray("<root/>") << true << [] {
               // A bare root reads: every index below CheckinCodePart is listed, so the check-in
               // parts never appear in missingParts.
               QList<int> all;
               for (int i = 0; i < CheckinCodePart; ++i)
                   all.append(i);
               return all;
           }() << false;
    QByteArray noPanel = good;
    // The 11 bytes past the element are the closing "\t</panmb>\r\n", and panmb is index 3 in the
    // list.
    noPanel.remove(noPanel.indexOf("\t<panmb>"), partElement(good, "panmb").size() + 11);
    QTest::newRow("a part missing") << noPanel << true << QList<int>{3} << true;
    QByteArray noScreen = good;
    // This removes everything from the screen element up to the component element, including the
    // screen size.
    noScreen.remove(noScreen.indexOf("\t<screen>"), noScreen.indexOf("\t<component>") - noScreen.indexOf("\t<screen>"));
    QTest::newRow("no screen element: not adapted") << noScreen << true << QList<int>() << false;
    QTest::newRow("design size 0: not adapted")
        << QByteArray(good).replace("<width>1024</width>", "<width>0</width>") << true << QList<int>() << false;
    // The declared encoding is ignored, and the bytes are read as written.
    QTest::newRow("declared in another encoding: bytes as they are")
        << QByteArray(good).replace("encoding=\"utf-8\"", "encoding=\"UTF-16\"") << true << QList<int>() << true;
}

void TestSceneFile::badInput()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QList<int>, missingParts);
    QFETCH(bool, adapted);

    // A refused file must leave the document exactly as it was, including the preset panmb width
    // and left lines. For a file that reads, a listed panmb keeps 4321, the empty dlleft keeps
    // "kept", and when nothing is listed lbltitle's left is 149 if adapted, otherwise 100.
    SceneDocument read;
    read.part(u"panmb")->width = 4321;
    read.leftLines = {"kept"};
    const SceneDocument before = read;
    const SceneReadResult result = readScene(content, read, QSize(1280, 1024));
    QCOMPARE(result.ok(), ok);
    if (!ok) {
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(read, before);
        return;
    }
    QCOMPARE(result.missingParts, missingParts);
    if (missingParts.contains(3))
        QCOMPARE(read.part(u"panmb")->width, 4321);
    QCOMPARE(read.leftLines, QList<QByteArray>{"kept"});
    if (missingParts.isEmpty())
        QCOMPARE(read.part(u"lbltitle")->left, adapted ? 149 : 100);
    // Warnings appear exactly when a part is listed or the file was not moved for the screen; a
    // bare root, no screen element and a design size of 0 each warn.
    QCOMPARE(result.warnings.isEmpty(), missingParts.isEmpty() && adapted);
}

void TestSceneFile::badStreams_data()
{
    // Each row puts broken text into one stream element of the full scene. The lambdas base64 a
    // raw stream and wrap a payload in a Data block with its 32-bit size, as in pictures_data.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QByteArray>("text"); // inside DefinedProperties

    auto b64 = [](const QByteArray& stream) { return stream.toBase64(); };
    auto data = [](const QByteArray& payload) { return "\x04" "Data\x0a" + le32(payload.size()) + payload; };

    // "!!!!" lies outside the base64 alphabet.
    QTest::newRow("broken base64") << QByteArray("dlleft") << QByteArray("B3N0cmluZ3MB!!!!");
    QTest::newRow("base64 of nothing") << QByteArray("dlleft") << QByteArray();
    QTest::newRow("no Strings property") << QByteArray("dlleft") << b64("\x05Lines\x01\x00");
    QTest::newRow("line claims more bytes than there are")
        << QByteArray("dlleft") << b64("\x07Strings\x01\x14" + le32(1000) + "abc");
    // 0xFFFFFFF0 read as a length is beyond 2 GB.
    QTest::newRow("line length beyond 2 GB") << QByteArray("dlright")
                                             << b64("\x07Strings\x01\x0c" + le32(0xFFFFFFF0u) + "abc");
    // A short string of 2 bytes with no zero byte to end the list.
    QTest::newRow("list without its end") << QByteArray("dlleft") << b64("\x07Strings\x01\x06\x02" "ab");
    QTest::newRow("unknown line form") << QByteArray("dlleft") << b64("\x07Strings\x01\x04\x01\0\0\0\0");
    QTest::newRow("property name cut off") << QByteArray("dlleft") << b64("\x20Str");
    QTest::newRow("picture block claims more bytes")
        << QByteArray("piclogo") << b64("\x04" "Data\x0a" + le32(5000) + "\x07TBitmap");
    QTest::newRow("bitmap claims more bytes than its block")
        << QByteArray("piclogo") << b64(data("\x07TBitmap" + le32(100) + "BM"));
    // The kind name claims 0x3F bytes, but only "TBit" follows.
    QTest::newRow("picture kind cut off") << QByteArray("picby2") << b64(data("\x3fTBit"));
    // Data carries type 0x06 instead of the binary 0x0A.
    QTest::newRow("Data is not binary") << QByteArray("picby1") << b64("\x04" "Data\x06\x02hi");
    // The preview holds a 32-bit size before its JPEG bytes: here 90 for only 2 bytes, and in the
    // next row no size at all.
    QTest::newRow("preview claims more bytes") << QByteArray("fullimg")
                                               << b64(data(le32(90) + "\xff\xd8"));
    QTest::newRow("preview size missing") << QByteArray("fullimg") << b64(data("\xff\xd8"));
    QTest::newRow("unused property of unknown type") << QByteArray("piclogo") << b64("\x03" "Odd\x7f" + data("x"));
}

void TestSceneFile::badStreams()
{
    QFETCH(QByteArray, element);
    QFETCH(QByteArray, text);

    SceneDocument scene = fullScene();
    QByteArray file = writeScene(scene);
    // The text goes on one line inside DefinedProperties.
    file = replaceStream(file, element,
                         "\t<" + element + ">\r\n\t\t<DefinedProperties>" + text + "</DefinedProperties>\r\n\t</" +
                             element + ">\r\n");

    // The file still reads, with exactly one warning naming the element. The document is
    // unchanged, because the bad stream leaves its field as it was and every other value in the
    // file equals the scene's anyway.
    SceneDocument read = scene; // what was there before
    const SceneReadResult result = readScene(file, read);
    QVERIFY(result.ok());
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY2(result.warnings.first().startsWith(QString::fromLatin1(element)), qPrintable(result.warnings.first()));
    QCOMPARE(read, scene);
}

void TestSceneFile::seedScenesLoad_data()
{
    // Each of six scene files comes in both language folders: big5 read with Big5 and GB read with
    // GBK, each expected to show the title in that script.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("title");

    for (const char* file :
         {"default.sys", "default.qxt", "hd_fireworks.qxt", "hd_winter.qxt", "hd_stage.qxt", "classic1024.qxt"}) {
        QTest::addRow("big5 %s", file) << QStringLiteral("big5") << QString::fromLatin1(file) << CodePage::Big5
                                       << QString::fromUtf8("新春聯歡抽獎晚會");
        QTest::addRow("GB %s", file) << QStringLiteral("GB") << QString::fromLatin1(file) << CodePage::Gbk
                                     << QString::fromUtf8("新春联欢抽奖晚会");
    }
}

void TestSceneFile::seedScenesLoad()
{
    QFETCH(QString, language);
    QFETCH(QString, file);
    QFETCH(int, codePage);
    QFETCH(QString, title);

    const QString program = QStringLiteral(BELMOR_ASSETS_DIR "/");
    // The file is found ignoring case in the language's scene folder. Its bytes must read with no
    // warnings, show the title and both couplets, hold a 205 x 168 preview image, and write back
    // byte for byte.
    const QString path = Paths::findNoCase(SceneFolderPath(program, language), file);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    SceneDocument scene;
    const SceneReadResult result = readScene(bytes, scene, QSize(), codePage);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY2(result.warnings.isEmpty(), qPrintable(result.warnings.join(u'\n')));
    QCOMPARE(QString::fromUtf8(scene.part(u"lblltyname")->caption), title);
    QVERIFY(!scene.leftLines.isEmpty() && !scene.rightLines.isEmpty());
    QCOMPARE(QImage::fromData(scene.preview).size(), QSize(205, 168));
    QCOMPARE(writeScene(scene), bytes);

    // Every visible part lies on the screen it was designed for, board parts inside the board.
    QVERIFY(scene.screenWidth == 1920 || scene.screenWidth == 1024);
    const ScenePart& board = *scene.part(u"panmb");
    const QRect screen(0, 0, scene.screenWidth, scene.screenHeight);
    const QRect boardRect(board.left, board.top, board.width, board.height);
    for (const ScenePart& part : scene.parts) {
        if (!part.visible)
            continue;
        QVERIFY(part.width > 0 && part.height > 0);
        const QRect r(part.left, part.top, part.width, part.height);
        // Parts with tag 2 are placed relative to the board, so they must fit a rectangle of the
        // board's size at the origin. Every other visible part must fit the design screen.
        QVERIFY2((part.tag == 2 ? QRect(QPoint(), boardRect.size()) : screen).contains(r), part.name.constData());
        if (!part.caption.isEmpty())
            QVERIFY(CodePage::isUtf8(part.caption));
    }
}

void TestSceneFile::sceneFilePathIgnoresCase()
{
    // Opening for writing creates the files empty. As these cases show, the folder is skip_ plus
    // the language in lower case, and an existing file is found whatever its case: "default" finds
    // Default.qxt and "Gb" finds default.sys. Where no file exists, the path is built from the
    // name as given, so "new" gives skip_big5/new.qxt.
    QTemporaryDir dir;
    const QString program = dir.path() + QLatin1Char('/');
    QDir(program).mkpath(QStringLiteral("skip_gb"));
    QFile(program + QStringLiteral("skip_gb/Default.qxt")).open(QIODevice::WriteOnly);
    QFile(program + QStringLiteral("skip_gb/default.sys")).open(QIODevice::WriteOnly);

    QCOMPARE(SceneFilePath(program, QStringLiteral("GB"), QStringLiteral("default")),
             program + QStringLiteral("skip_gb/Default.qxt"));
    QCOMPARE(SceneSeedPath(program, QStringLiteral("Gb")), program + QStringLiteral("skip_gb/default.sys"));
    QCOMPARE(SceneFilePath(program, QStringLiteral("big5"), QStringLiteral("new")),
             program + QStringLiteral("skip_big5/new.qxt"));
}

void TestSceneFile::writeReplacesFile()
{
    // The old file is 100000 bytes, longer than the scene, so reading back an equal document shows
    // the write left none of its tail. Writing into a folder that does not exist fails with an
    // error message, and reading an absent file is not ok.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qxt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();

    const SceneDocument scene = fullScene();
    QString error;
    QVERIFY2(writeSceneFile(path, scene, &error), qPrintable(error));
    SceneDocument read;
    QVERIFY(readSceneFile(path, read).ok());
    QCOMPARE(read, scene);

    QVERIFY(!writeSceneFile(dir.filePath(QStringLiteral("no/such/folder/b.qxt")), scene, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!readSceneFile(dir.filePath(QStringLiteral("missing.qxt")), read).ok());
}

namespace {

// What each file of the regression folder (the fuzzer's seeds and the inputs that once broke
// the reader) must give: the start of the error, or no error and these warnings in order.
// `sameBytes`: what was read writes back as the very file.
struct RegressionInput
{
    // The name of the file in the regression folder.
    const char* file;
    // The expected start of result.error; an empty string means the file must read.
    const char* error;
    // The exact warnings expected, in order.
    QStringList warnings;
    bool sameBytes;
};

// The list is a function-local static, so it is built once and shared by the folder check and the
// data rows.
const QList<RegressionInput>& regressionTable()
{
    static const QList<RegressionInput> table = {
        {"valid-empty.qxt", "", {}, true},
        // Its caption and a couplet line are Big5, as files were written before: written again in UTF-8.
        {"valid-lines-pictures.qxt", "", {}, false},
        {"broken-base64.qxt", "", {QStringLiteral("dlleft left as it was: broken base64")}, false},
        {"wrong-part-names.qxt",
         "",
         {QStringLiteral("No <lblltyname> element: the part is left as it was."),
          QStringLiteral("No <btnsas> element: the part is left as it was.")},
         false},
        {"huge-counts.qxt",
         "",
         {QStringLiteral("dlleft left as it was: the stream ends too early"),
          QStringLiteral("fullimg left as it was: the preview claims more bytes than the stream holds"),
          QStringLiteral("piclogo left as it was: the picture block claims more bytes than the stream holds"),
          QStringLiteral("picby1 left as it was: the picture claims more bytes than its block holds")},
         false},
        {"huge-values.qxt",
         "",
         {QStringLiteral("Design screen size 0 x 768: not moved for this screen on that axis.")},
         false},
        {"truncated-in-part.qxt", "Not a readable scene file", {}, false},
        {"truncated-in-stream.qxt", "Not a readable scene file", {}, false},
        {"wrong-root.qxt", "Not a scene file: the document element is not <root>.", {}, false},
        {"empty.qxt", "Not a readable scene file", {}, false},
        {"stream-lines.bin", "Not a readable scene file", {}, false},
        {"stream-bitmap.bin", "Not a readable scene file", {}, false},
        {"stream-png.bin", "Not a readable scene file", {}, false},
        {"stream-preview.bin", "Not a readable scene file", {}, false},
    };
    return table;
}

} // namespace

void TestSceneFile::regressionFolderMatchesTheTable()
{
    QStringList listed;
    for (const RegressionInput& input : regressionTable())
        listed << QString::fromLatin1(input.file);
    // Both lists are sorted by name, so a file without a row, or a row without a file, fails the
    // comparison.
    listed.sort();
    const QStringList present = QDir(QStringLiteral(SCENE_REGRESSIONS_DIR)).entryList(QDir::Files, QDir::Name);
    QCOMPARE(present, listed);
}

void TestSceneFile::regressionInputs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("sameBytes");
    const QDir dir(QStringLiteral(SCENE_REGRESSIONS_DIR));
    for (const RegressionInput& input : regressionTable())
        QTest::newRow(input.file) << dir.filePath(QString::fromLatin1(input.file)) << QString::fromLatin1(input.error)
                                  << input.warnings << input.sameBytes;
}

void TestSceneFile::regressionInputs()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    QFETCH(QStringList, warnings);
    QFETCH(bool, sameBytes);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();

    // What the reader starts from; a refused file leaves all of it.
    SceneDocument before = emptyScene();
    before.leftLines = {"kept"};
    before.logo = {"TBitmap", "BMkept"};
    before.part(0).caption = "kept";
    SceneDocument refused = before;
    if (!error.isEmpty()) {
        const SceneReadResult result = readScene(bytes, refused);
        QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
        QCOMPARE(refused, before);
        return;
    }
    SceneDocument scene;
    const SceneReadResult result = readScene(bytes, scene);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.warnings, warnings);
    const QByteArray written = writeScene(scene);
    QCOMPARE(written == bytes, sameBytes);

    // What was read writes out in a form that reads back to the same file, also when the
    // parts were moved for another screen.
    for (const QSize screen : {QSize(), QSize(1920, 1080)}) {
        // Each read starts from `before`, not from an empty document. The rewritten file holds
        // every part, so the second read lists none and reaches a fixed point: the same document
        // and the same bytes.
        SceneDocument read = before;
        QVERIFY(readScene(bytes, read, screen).ok());
        const QByteArray first = writeScene(read);
        SceneDocument again;
        const SceneReadResult second = readScene(first, again);
        QVERIFY2(second.ok(), qPrintable(second.error));
        QVERIFY(second.missingParts.isEmpty());
        QCOMPARE(again, read);
        QCOMPARE(writeScene(again), first);
    }
}

// A file as an older version wrote it: without the check-in's parts.
QByteArray withoutCheckinParts(QByteArray file)
{
    for (const QByteArray& name : {QByteArrayLiteral("qrcheckin"), QByteArrayLiteral("lblcheckin")}) {
        const qsizetype from = file.indexOf("\t<" + name + ">");
        const QByteArray end = "</" + name + ">\r\n";
        const qsizetype to = file.indexOf(end, from);
        if (from >= 0 && to > from)
            file.remove(from, to + end.size() - from);
    }
    return file;
}

namespace {

// Returns the rectangle sceneRect gives for the part of that name, with its index found by
// scenePartIndex.
QRect onScreen(const SceneDocument& scene, const char* name)
{
    return sceneRect(scene, scenePartIndex(QLatin1String(name)));
}

} // namespace

void TestSceneFile::checkinPartsOfOlderFiles_data()
{
    // Each row is an older file, written from a shipped layout and then stripped of the check-in
    // parts, together with the code page to read it with.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("codePage");

    // The full-HD layout as it was shipped before: a number area across the whole board.
    SceneDocument hd = festiveHdScene(CodePage::Big5, SceneTheme::RedGold);
    hd.part(u"Numshow")->width = 1460;
    QTest::newRow("full-HD layout of before") << withoutCheckinParts(writeScene(hd)) << int(CodePage::Big5);
    QTest::newRow("classic 1024 x 768, simplified")
        << withoutCheckinParts(writeScene(festiveSeedScene(CodePage::Gbk))) << int(CodePage::Gbk);
    // Couplets moved to the top right corner, where a code would go first.
    SceneDocument moved = festiveHdScene(CodePage::Big5, SceneTheme::Winter);
    moved.part(u"fttltyright")->top = 0;
    moved.part(u"fttltyright")->left = 1520;
    moved.part(u"fttltyright")->width = 400;
    moved.part(u"fttltyright")->height = 700;
    QTest::newRow("couplet in the top right corner") << withoutCheckinParts(writeScene(moved)) << int(CodePage::Big5);
    // A board filling the screen leaves room only over other parts: still never over the
    // couplets and the number area.
    SceneDocument full = festiveHdScene(CodePage::Big5, SceneTheme::Stage);
    *full.part(u"panmb") = [&] {
        ScenePart p = *full.part(u"panmb");
        p.left = 0;
        p.top = 0;
        return p;
    }();
    full.part(u"Numshow")->width = 1500;
    full.part(u"Numshow")->height = 700;
    QTest::newRow("a board over the whole screen") << withoutCheckinParts(writeScene(full)) << int(CodePage::Big5);
    // With a design width of 0, the test below measures that axis against 1024.
    QTest::newRow("no design size") << withoutCheckinParts(writeScene(hd)).replace("<width>1920</width>", "<width>0</width>")
                                    << int(CodePage::Big5);
}

void TestSceneFile::checkinPartsOfOlderFiles()
{
    // For an older file the reader places the check-in code and count itself: nothing is listed
    // and there is no check-in warning. Both parts are visible and on screen, clear of the
    // couplets, the number area and each other, and above the bottom 7 %. The code is square and
    // at least 12 % of the height.
    QFETCH(QByteArray, file);
    QFETCH(int, codePage);
    QVERIFY(!file.contains("qrcheckin"));
    SceneDocument scene;
    const SceneReadResult result = readScene(file, scene, {}, codePage);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Expected of an older file: no warning and nothing listed as missing.
    QVERIFY(result.missingParts.isEmpty());
    QVERIFY(result.warnings.filter(QStringLiteral("checkin")).isEmpty());

    // A design size of 0 on either axis is measured as 1024 or 768 respectively.
    const QSize screenSize(scene.screenWidth > 0 ? scene.screenWidth : 1024, scene.screenHeight > 0 ? scene.screenHeight : 768);
    const QRect screen(QPoint(0, 0), screenSize);
    const QRect code = onScreen(scene, "qrcheckin");
    const QRect count = onScreen(scene, "lblcheckin");
    for (const QRect& r : {code, count}) {
        QVERIFY2(screen.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        for (const char* clear : {"fttltyleft", "fttltyright", "Numshow"})
            QVERIFY2(!r.intersects(onScreen(scene, clear)), clear);
        // The winners line runs along the bottom.
        QVERIFY(r.bottom() < screenSize.height() * 93 / 100);
    }
    QVERIFY(!code.intersects(count));
    QVERIFY(scene.part(CheckinCodePart).visible && scene.part(CheckinCountPart).visible);
    QCOMPARE(code.width(), code.height());
    // On a 768-high screen the code must be at least 768 * 12 / 100 = 92 pixels. The count's font
    // needs at least 17 points there, since 17 * 4 / 3 = 22 = 768 * 3 / 100 - 1.
    QVERIFY2(code.height() >= screenSize.height() * 12 / 100, qPrintable(QString::number(code.height())));
    // Readable from the back: a font of at least 3 % of the height (points at 96 dpi).
    QVERIFY(scene.part(CheckinCountPart).fontSize * 4 / 3 >= screenSize.height() * 3 / 100 - 1);
    // The count shows the sample text, the GBK form when the file is read with GBK.
    QCOMPARE(scene.part(CheckinCountPart).caption, checkinCountSample(codePage == CodePage::Gbk));

    // Written again, the places are kept as any part's.
    SceneDocument again;
    QVERIFY(readScene(writeScene(scene), again).ok());
    QCOMPARE(again, scene);
}

void TestSceneFile::shippedScenesShowCheckinLarge_data()
{
    QTest::addColumn<int>("codePage");
    QTest::newRow("big5") << int(CodePage::Big5);
    QTest::newRow("gbk") << int(CodePage::Gbk);
}

void TestSceneFile::shippedScenesShowCheckinLarge()
{
    // For every shipped scene of the code page, the check-in parts must be on screen, clear of
    // each other, and clear of each visible part below CheckinCodePart that is not of type 'P'. On
    // full HD the code must be at least 360 pixels, and the count's font at least 24 points, since
    // 24 * 4 / 3 = 32 = 1080 * 3 / 100 in integer division.
    QFETCH(int, codePage);
    for (const ShippedScene& shipped : shippedScenes(codePage)) {
        const SceneDocument& scene = shipped.scene;
        const QRect code = onScreen(scene, "qrcheckin");
        const QRect count = onScreen(scene, "lblcheckin");
        for (const QRect& r : {code, count}) {
            QVERIFY2(QRect(0, 0, scene.screenWidth, scene.screenHeight).contains(r), shipped.name);
            for (int i = 0; i < CheckinCodePart; ++i) {
                const ScenePart& other = scene.part(i);
                // The type comes from ScenePartTable, not from the part's stored type text.
                const char type = ScenePartTable.at(size_t(i)).type;
                // Clear of every part shown on the board (the board's frame holds them all).
                if (other.visible && type != 'P')
                    QVERIFY2(!r.intersects(sceneRect(scene, i)), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(shipped.name), ScenePartTable.at(size_t(i)).partName())));
            }
        }
        QVERIFY(!code.intersects(count));
        // Large enough to scan from the hall: a third of the height on a full-HD projector.
        if (scene.screenHeight == 1080)
            QVERIFY2(code.height() >= 1080 / 3, shipped.name);
        QVERIFY2(scene.part(CheckinCountPart).fontSize * 4 / 3 >= scene.screenHeight * 3 / 100, shipped.name);
    }
}

QTEST_MAIN(TestSceneFile)
#include "test_scenefile.moc"
