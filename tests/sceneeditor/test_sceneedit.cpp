/*
 * Unit tests for SceneEdit, the editing layer over a SceneDocument. Each test loads a document
 * built by sampleScene, selects a part by index and calls a move, resize, align, screen-placement
 * or property-change command, then reads the parts back through part(). A command reports with a
 * bool whether it did anything; a refused command leaves both the scene and the undo stack
 * untouched. In the cases tested, each accepted command adds one undo step and one partChanged
 * signal. The screen width and the reference part are set before the placement and align commands
 * that read them.
 */
#include "sceneeditor/sceneedit.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int Name = 0;     // lblltyname, a decoration
constexpr int Panel = 3;    // panmb
constexpr int Prize = 7;    // lblltyjangpin, a board part
constexpr int Numshow = 12; // the draw area

// Part i gets left 10*i, top 20+i and size 100 x 30, all visible, so Prize (7) starts at (70, 27)
// and Name (0) at (0, 20). Several tests compare against a fresh call, so the result must be the
// same on every call.
SceneDocument sampleScene()
{
    SceneDocument scene;
    for (int i = 0; i < ScenePartCount; ++i) {
        ScenePart& p = scene.part(i);
        p.left = 10 * i;
        p.top = 20 + i;
        p.width = 100;
        p.height = 30;
        p.visible = true;
    }
    return scene;
}

} // namespace

class TestSceneEdit : public QObject
{
    Q_OBJECT

private slots:
    void keyboardMovesLockedParts();
    void mouseRefusesLockedParts();
    void commandsNeedSelection();
    void shrinkingStopsAtTheSmallestSize_data();
    void shrinkingStopsAtTheSmallestSize();
    void centring_data();
    void centring();
    void screenEdges();
    void alignment_data();
    void alignment();
    void invisiblePartLosesSelection();
    void undoRedo();
};

void TestSceneEdit::keyboardMovesLockedParts()
{
    SceneDocument scene = sampleScene();
    scene.part(Prize).lock = true;
    SceneEdit edit;
    edit.load(scene);
    edit.select(Prize);
    // A locked part still moves from the keyboard: left 70 goes to 71 and top 27 to 26, while
    // width 100 and height 30 become 99 and 31.
    QVERIFY(edit.moveBy(1, 0)); // Ctrl+Right
    QCOMPARE(edit.part(Prize).left, 71);
    QVERIFY(edit.moveBy(0, -1)); // Ctrl+Up
    QCOMPARE(edit.part(Prize).top, 26);
    QVERIFY(edit.resizeBy(-1, 0)); // Shift+Left
    QVERIFY(edit.resizeBy(0, 1));  // Shift+Down
    QCOMPARE(edit.part(Prize).width, 99);
    QCOMPARE(edit.part(Prize).height, 31);
    QVERIFY(edit.part(Prize).lock);
}

void TestSceneEdit::mouseRefusesLockedParts()
{
    SceneEdit edit;
    edit.load(sampleScene());
    QVERIFY(edit.setLocked(Name, true));
    // The mouse path is refused for a locked part and returns false; left and width keep the
    // sampleScene values 0 and 100.
    QVERIFY(!edit.mouseGeometry(Name, QRect(5, 6, 70, 80)));
    QCOMPARE(edit.part(Name).left, 0);
    QCOMPARE(edit.part(Name).width, 100);

    QVERIFY(edit.setLocked(Name, false));
    QVERIFY(edit.mouseGeometry(Name, QRect(5, 6, 70, 80)));
    const ScenePart& p = edit.part(Name);
    QCOMPARE(QRect(p.left, p.top, p.width, p.height), QRect(5, 6, 70, 80));
}

void TestSceneEdit::commandsNeedSelection()
{
    SceneEdit edit;
    edit.load(sampleScene());
    // After load nothing is selected, so every command returns false.
    QVERIFY(!edit.moveBy(1, 0));
    QVERIFY(!edit.resizeBy(1, 0));
    QVERIFY(!edit.align(SceneEdit::Align::Top));
    QVERIFY(!edit.placeOnScreen(SceneEdit::ScreenPlace::Right));
    // The whole scene must equal a freshly built sample, which needs SceneDocument equality, and
    // no undo step may have been pushed.
    QCOMPARE(edit.scene(), sampleScene());
    QCOMPARE(edit.undoStack()->count(), 0);
}

void TestSceneEdit::shrinkingStopsAtTheSmallestSize_data()
{
    QTest::addColumn<int>("dw");
    QTest::addColumn<int>("dh");
    QTest::newRow("Shift+Left") << -1 << 0;
    QTest::newRow("Shift+Up") << 0 << -1;
}

// Held Shift+Left or Shift+Up never gives a part a size it cannot be found at again (nor a
// negative one that would be saved).
void TestSceneEdit::shrinkingStopsAtTheSmallestSize()
{
    QFETCH(int, dw);
    QFETCH(int, dh);
    SceneDocument scene = sampleScene();
    // One above the smallest size, so exactly one shrink step fits.
    scene.part(Prize).width = SceneEdit::MinimumSize + 1;
    scene.part(Prize).height = SceneEdit::MinimumSize + 1;
    SceneEdit edit;
    edit.load(scene);
    edit.select(Prize);
    // The first shrink reaches MinimumSize; the three that follow return false and push nothing,
    // so the undo stack ends with a single step.
    QVERIFY(edit.resizeBy(dw, dh));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!edit.resizeBy(dw, dh));
    QCOMPARE(edit.part(Prize).width, SceneEdit::MinimumSize + 1 + dw);
    QCOMPARE(edit.part(Prize).height, SceneEdit::MinimumSize + 1 + dh);
    QCOMPARE(edit.undoStack()->count(), 1);
    // Growing again is always possible.
    QVERIFY(edit.resizeBy(-dw, -dh));
    // For the Shift+Up row dw is 0, so the width was never changed and this holds for both rows.
    QCOMPARE(edit.part(Prize).width, SceneEdit::MinimumSize + 1);
}

void TestSceneEdit::centring_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    // The expected left is (screen - width) / 2 rounded half to even: (1024 - 101) / 2 = 461.5
    // gives 462, (1024 - 103) / 2 = 460.5 gives 460, and (1024 - 100) / 2 = 462 exactly. Wider
    // parts go negative: -1 / 2 = -0.5 gives 0, and -3 / 2 = -1.5 gives -2.
    QTest::newRow("461.5 to even") << 1024 << 101 << 462;
    QTest::newRow("460.5 to even") << 1024 << 103 << 460;
    QTest::newRow("whole") << 1024 << 100 << 462;
    QTest::newRow("wider than the screen, -0.5") << 1024 << 1025 << 0;
    QTest::newRow("wider than the screen, -1.5") << 1024 << 1027 << -2;
}

void TestSceneEdit::centring()
{
    QFETCH(int, screen);
    QFETCH(int, width);
    QFETCH(int, left);
    SceneDocument scene = sampleScene();
    scene.part(Numshow).width = width;
    SceneEdit edit;
    edit.load(scene);
    // Centring reads this width, so it is set before placeOnScreen.
    edit.setScreenWidth(screen);
    edit.select(Numshow);
    QVERIFY(edit.placeOnScreen(SceneEdit::ScreenPlace::Center));
    QCOMPARE(edit.part(Numshow).left, left);
}

void TestSceneEdit::screenEdges()
{
    SceneEdit edit;
    edit.load(sampleScene());
    edit.setScreenWidth(1280);
    edit.select(Prize);
    edit.placeOnScreen(SceneEdit::ScreenPlace::Right);
    // Right edge: 1280 minus the sample width of 100 gives 1180.
    QCOMPARE(edit.part(Prize).left, 1180);
    edit.placeOnScreen(SceneEdit::ScreenPlace::Left);
    QCOMPARE(edit.part(Prize).left, 0);
}

void TestSceneEdit::alignment_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QRect>("expected"); // left, top, width, height of the selected part
    // Reference: left 100, top 40, width 300, height 60; selected part: 50 x 20 at (7, 8).
    QTest::newRow("top") << int(SceneEdit::Align::Top) << QRect(7, 40, 50, 20);
    QTest::newRow("left") << int(SceneEdit::Align::Left) << QRect(100, 8, 50, 20);
    // Right puts the part's right edge on the reference's: 100 + 300 - 50 = 350. The other rows
    // change only the one value they copy.
    QTest::newRow("right") << int(SceneEdit::Align::Right) << QRect(350, 8, 50, 20);
    QTest::newRow("same height") << int(SceneEdit::Align::SameHeight) << QRect(7, 8, 50, 60);
    QTest::newRow("same width") << int(SceneEdit::Align::SameWidth) << QRect(7, 8, 300, 20);
}

void TestSceneEdit::alignment()
{
    QFETCH(int, how);
    QFETCH(QRect, expected);
    // A board part aligned to a decoration: the numbers are copied as they are, although the
    // board part's place counts from the board frame.
    SceneDocument scene = sampleScene();
    ScenePart& ref = scene.part(Name);
    ref.left = 100;
    ref.top = 40;
    ref.width = 300;
    ref.height = 60;
    ScenePart& own = scene.part(Prize);
    own.left = 7;
    own.top = 8;
    own.width = 50;
    own.height = 20;
    // Panel is moved off zero, so any use of its offset would show up in the expected rects.
    scene.part(Panel).left = 200;
    SceneEdit edit;
    edit.load(scene);
    edit.setReference(Name);
    edit.select(Prize);
    QVERIFY(edit.align(SceneEdit::Align(how)));
    const ScenePart& p = edit.part(Prize);
    QCOMPARE(QRect(p.left, p.top, p.width, p.height), expected);
    // The last alignment used is remembered, and the reference part itself must come out
    // unchanged.
    QCOMPARE(edit.lastAlign(), SceneEdit::Align(how));
    QCOMPARE(edit.part(Name), scene.part(Name));
}

void TestSceneEdit::invisiblePartLosesSelection()
{
    SceneEdit edit;
    edit.load(sampleScene());
    QSignalSpy selection(&edit, &SceneEdit::selectionChanged);
    edit.select(Prize);
    ScenePart p = edit.part(Prize);
    p.caption = "x";
    edit.changePart(Prize, p, QStringLiteral("caption"));
    // Closing the inspector after a change that keeps the part visible leaves it selected.
    edit.inspectorClosed();
    QCOMPARE(edit.selected(), Prize);

    p.visible = false;
    edit.changePart(Prize, p, QStringLiteral("visible"));
    QCOMPARE(edit.selected(), Prize); // still inspected until the inspector closes
    edit.inspectorClosed();
    QCOMPARE(edit.selected(), -1);
    // Two emissions: the select of Prize, then the clearing to -1 when the inspector closed on the
    // now invisible part.
    QCOMPARE(selection.count(), 2);
    QCOMPARE(selection.last().at(0).toInt(), -1);
    edit.select(Prize); // the inspector's part list can select it again
    QCOMPARE(edit.selected(), Prize);
}

void TestSceneEdit::undoRedo()
{
    SceneEdit edit;
    edit.load(sampleScene());
    QSignalSpy changed(&edit, &SceneEdit::partChanged);
    edit.select(Name);
    edit.moveBy(1, 0);
    edit.resizeBy(0, 1);
    ScenePart p = edit.part(Name);
    p.effect.blur = 40;
    edit.changePart(Name, p, QStringLiteral("effect"));
    // Move, resize and property change give one undo step and one partChanged each.
    QCOMPARE(edit.undoStack()->count(), 3);
    QCOMPARE(changed.count(), 3);

    edit.undoStack()->undo();
    QCOMPARE(edit.part(Name).effect.blur, 0);
    // Undoing the effect step leaves the earlier resize in place, so the height is still 31.
    QCOMPARE(edit.part(Name).height, 31);
    edit.undoStack()->undo();
    edit.undoStack()->undo();
    QCOMPARE(edit.scene(), sampleScene());
    // After undoing all three steps, one redo reapplies only the move: left 1, height back at the
    // sample 30.
    edit.undoStack()->redo();
    QCOMPARE(edit.part(Name).left, 1);
    QCOMPARE(edit.part(Name).height, 30);
    QCOMPARE(changed.last().at(0).toInt(), Name);

    // A change that changes nothing is no step.
    QVERIFY(!edit.changePart(Name, edit.part(Name), QStringLiteral("same")));
    // Loading starts a fresh history.
    edit.load(sampleScene());
    // Reloading clears the three remaining redo steps as well as the undo steps.
    QCOMPARE(edit.undoStack()->count(), 0);
}

QTEST_GUILESS_MAIN(TestSceneEdit)
#include "test_sceneedit.moc"
