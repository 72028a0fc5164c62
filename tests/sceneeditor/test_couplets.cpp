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

void TestCouplets::splitting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    // Two four-character halves in Big5 (two bytes a character).
    const QByteArray a = QByteArray("\xa4\x40\xa4\x41\xa4\x42\xa4\x43");
    const QByteArray b = QByteArray("\xb0\x40\xb0\x41\xb0\x42\xb0\x43");
    QTest::newRow("halves") << a + ' ' + b << a << b;
    QTest::newRow("no space") << a + b << QByteArray() << a + b;
    QTest::newRow("two spaces") << QByteArray("AB CD EF") << QByteArray("AB") << QByteArray("CD EF");
    QTest::newRow("spaces around") << QByteArray(" AB\t") << QByteArray() << QByteArray("AB");
    QTest::newRow("cut to 80 bytes") << QByteArray(40, 'x') + ' ' + QByteArray(60, 'y') << QByteArray(40, 'x')
                                     << QByteArray(39, 'y');
    QTest::newRow("space beyond 80 bytes") << QByteArray(85, 'x') + " y" << QByteArray() << QByteArray(80, 'x');
}

void TestCouplets::splitting()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QCOMPARE(Couplets::splitText(text), Row(left, right));
}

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
    Couplets::linesFromRows(rows, left, right);
    QCOMPARE(left, (QList<QByteArray>{"L1", "L2"}));
    QCOMPARE(right, (QList<QByteArray>{"R1", "R2"}));

    // No lines: one empty row; adding to it gives an empty first line on both sides.
    QCOMPARE(Couplets::rowsFromLines({}, {"R1"}), (QList<Row>{{"", "R1"}}));
    QList<Row> fresh = Couplets::rowsFromLines({}, {});
    QCOMPARE(fresh, QList<Row>{Row()});
    fresh.append(Couplets::splitText("AB CD"));
    Couplets::linesFromRows(fresh, left, right);
    QCOMPARE(left, (QList<QByteArray>{"", "AB"}));
    QCOMPARE(right, (QList<QByteArray>{"", "CD"}));
}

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

void TestCouplets::sceneChangeUndoes()
{
    SceneEdit edit;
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

QTEST_GUILESS_MAIN(TestCouplets)
#include "test_couplets.moc"
