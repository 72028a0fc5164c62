/*
 * Tests the couplet helpers apart from any widget. They split a stock text into a left and a right
 * line, delete rows, turn the scene's two line lists into grid rows and back, place the columns on
 * either side of the board, and record scene changes in SceneEdit's undo stack. Rows are pairs of
 * UTF-8 byte arrays, left side first. splitText counts its 80-byte limit in the given code page
 * but returns UTF-8. rowsFromLines and linesFromRows round-trip only up to the left column's
 * length.
 */
#include "data/codepage.h"
#include "sceneeditor/couplets.h"
#include "sceneeditor/sceneedit.h"

#include <QTest>

using Couplets::Row;

class TestCouplets : public QObject
{
    Q_OBJECT

private slots:
    void splitting_data();
    void splitting();
    void deletion_data();
    void deletion();
    void gridAndLines();
    void bothSides();
    void sceneChangeUndoes();
};

// In these cases splitText trims the text, cuts it to 80 bytes, then splits it at its first space;
// with no space left, all of it goes to the right side.
void TestCouplets::splitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    const QString a = QStringLiteral("一二三四");
    const QString b = QStringLiteral("春夏秋冬");
    // Four characters, a space, four more: each half comes back as UTF-8 with the space gone.
    QTest::newRow("halves") << a + QStringLiteral(" ") + b << int(CodePage::Big5) << a.toUtf8() << b.toUtf8();
    QTest::newRow("no space") << a + b << int(CodePage::Big5) << QByteArray() << (a + b).toUtf8();
    // Only the first space splits; later spaces stay inside the right line.
    QTest::newRow("two spaces") << QStringLiteral("AB CD EF") << int(CodePage::Big5) << QByteArray("AB")
                                << QByteArray("CD EF");
    QTest::newRow("spaces around") << QStringLiteral(" AB\t") << int(CodePage::Big5) << QByteArray() << QByteArray("AB");
    // 101 characters are cut to their first 80 bytes: 40 x, the space and 39 y. The right side
    // therefore keeps 39 of the 60.
    QTest::newRow("cut to 80 bytes") << QString(40, u'x') + QStringLiteral(" ") + QString(60, u'y') << int(CodePage::Big5)
                                     << QByteArray(40, 'x') << QByteArray(39, 'y');
    // The first 80 bytes are all x, so the space is cut off and the whole kept text goes right.
    QTest::newRow("space beyond 80 bytes") << QString(85, u'x') + QStringLiteral(" y") << int(CodePage::Big5)
                                           << QByteArray() << QByteArray(80, 'x');
    // 39 characters of two bytes, then one more: the 80 bytes end between two characters.
    const QString chinese = QString(39, QChar(0x6625)) + QStringLiteral("秋冬");
    // In GBK each of these characters is two bytes. 39 of them make 78 bytes, 秋 brings the total
    // to 80, and 冬 would pass the limit, so it is dropped whole.
    QTest::newRow("cut between two-byte characters")
        << chinese << int(CodePage::Gbk) << QByteArray() << (QString(39, QChar(0x6625)) + QStringLiteral("秋")).toUtf8();
}

void TestCouplets::splitting()
{
    QFETCH(QString, text);
    QFETCH(int, codePage);
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    // Row compares both sides, so a wrong split point or a wrong cut fails either way.
    QCOMPARE(Couplets::splitText(text, codePage), Row(left, right));
}

// deleteRow removes the given row and closes the gap. Deleting the only row leaves one empty row
// in its place instead of none.
void TestCouplets::deletion_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<Row>>("expected");
    const Row r1{"a1", "b1"}, r2{"a2", "b2"}, r3{"a3", "b3"};
    QTest::newRow("middle of three") << QList<Row>{r1, r2, r3} << 1 << QList<Row>{r1, r3};
    QTest::newRow("first of two") << QList<Row>{r1, r2} << 0 << QList<Row>{r2};
    QTest::newRow("second of two") << QList<Row>{r1, r2} << 1 << QList<Row>{r1};
    QTest::newRow("the only row is emptied") << QList<Row>{r1} << 0 << QList<Row>{Row()};
}

void TestCouplets::deletion()
{
    QFETCH(QList<Row>, rows);
    QFETCH(int, row);
    QFETCH(QList<Row>, expected);
    Couplets::deleteRow(rows, row);
    QCOMPARE(rows, expected);
}

void TestCouplets::gridAndLines()
{
    // 2 left and 4 right lines: two rows; OK leaves both columns with two lines.
    const QList<Row> rows = Couplets::rowsFromLines({"L1", "L2"}, {"R1", "R2", "R3", "R4"});
    QCOMPARE(rows, (QList<Row>{{"L1", "R1"}, {"L2", "R2"}}));
    QList<QByteArray> left, right;
    // linesFromRows fills both out-lists from the rows, left side to left; R3 and R4, beyond the
    // two rows, are gone.
    Couplets::linesFromRows(rows, left, right);
    QCOMPARE(left, (QList<QByteArray>{"L1", "L2"}));
    QCOMPARE(right, (QList<QByteArray>{"R1", "R2"}));

    // No lines: one empty row; adding to it gives an empty first line on both sides.
    QCOMPARE(Couplets::rowsFromLines({}, {"R1"}), (QList<Row>{{"", "R1"}}));
    QList<Row> fresh = Couplets::rowsFromLines({}, {});
    QCOMPARE(fresh, QList<Row>{Row()});
    fresh.append(Couplets::splitText(QStringLiteral("AB CD"), CodePage::Big5));
    Couplets::linesFromRows(fresh, left, right);
    QCOMPARE(left, (QList<QByteArray>{"", "AB"}));
    QCOMPARE(right, (QList<QByteArray>{"", "CD"}));
}

// placeBothSides copies the board's top and height to both columns and gives the right column the
// left one's width. The columns go 10 pixels in from each edge of the given screen width: 1024 -
// 10 - 80 = 934. The left column's own top and height of 3 and 9, and the right column's width of
// 120, are overwritten. The board's left of 300 does not move them.
void TestCouplets::bothSides()
{
    SceneDocument scene;
    ScenePart& board = scene.part(Couplets::Board);
    board.top = 150;
    board.height = 400;
    board.left = 300;
    ScenePart& left = scene.part(Couplets::LeftColumn);
    left.left = 55;
    left.width = 80;
    left.top = 3;
    left.height = 9;
    scene.part(Couplets::RightColumn).width = 120;
    Couplets::placeBothSides(scene, 1024);
    const ScenePart& l = scene.part(Couplets::LeftColumn);
    const ScenePart& r = scene.part(Couplets::RightColumn);
    QCOMPARE(QRect(l.left, l.top, l.width, l.height), QRect(10, 150, 80, 400));
    QCOMPARE(QRect(r.left, r.top, r.width, r.height), QRect(934, 150, 80, 400));
}

// changeScene returns true and pushes an undo step when the scene differs. Undo restores the
// loaded scene and redo reapplies the change. A further call with an equal scene returns false.
void TestCouplets::sceneChangeUndoes()
{
    SceneEdit edit;
    // Starts from a default SceneDocument, which the undo below must restore exactly.
    edit.load(SceneDocument());
    SceneDocument changed = edit.scene();
    changed.leftLines = {"L"};
    changed.part(Couplets::LeftColumn).visible = true;
    QVERIFY(edit.changeScene(changed, QStringLiteral("couplets")));
    QCOMPARE(edit.scene(), changed);
    edit.undoStack()->undo();
    QCOMPARE(edit.scene(), SceneDocument());
    edit.undoStack()->redo();
    QCOMPARE(edit.scene().leftLines, QList<QByteArray>{"L"});
    QVERIFY(!edit.changeScene(changed, QStringLiteral("same")));
}

// No widgets are created, so the test runs with a GUI-less application.
QTEST_GUILESS_MAIN(TestCouplets)
#include "test_couplets.moc"
