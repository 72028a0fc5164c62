/*
 * Drives the couplet panel of the scene editor through its widgets and checks the scene each
 * action leaves behind. Each test gets a fresh test folder with generated data, plus an editor
 * opened on that folder's default scene file. The panel is fetched from the editor and filled by
 * prepare() from the scene's left and right lines. Line edits, stock insertions and deletions
 * reach the scene only when the OK button is clicked, as one undoable change. The show button
 * takes effect at once. The scripted prompter answers questions and the font chooser, and
 * whenShown callbacks work the dialogs the panel opens.
 */
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "common/whenshown.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "scene/scenefile.h"
#include "sceneeditor/coupletpanel.h"
#include "sceneeditor/sceneeditorwindow.h"
#include "sceneeditor/partview.h"
#include "sceneeditor/sceneedit.h"
#include "setup/effectdialog.h"
#include "ui/panelhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using Couplets::Row;

// Fixture for the couplet panel tests. The panel is not held here; it is fetched from the current
// editor each time, so each test sees the panel of its own editor.
class TestCoupletPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void gridTakesLeftLineCount();
    void addFromStock();
    void deleteAsks();
    void addToEmptyGrid();
    void showHideAndBothSides();
    void effectFontForBothColumns();
    void linesOutsideTheCodePage_data();
    void linesOutsideTheCodePage();
    void enterMovesToTheNextCell();
    void openingFocusesTheStock();

private:
    TFdesignedt& editor() { return *m_editor; }
    CoupletPanel& panel() { return *m_editor->coupletPanel(); }

    // Created in init and reset in cleanup, so no scene file or catalogue text carries over from
    // one test to the next.
    std::unique_ptr<TestFolder> m_folder;
    // Built on the folder's data and prompter, which is why cleanup destroys it before the folder.
    std::unique_ptr<TFdesignedt> m_editor;
};

void TestCoupletPanel::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_folder->createData();
    // Gives two catalogue keys readable texts, so the show button's caption can be compared with
    // Show and Hide in showHideAndBothSides.
    m_folder->setCatalogueText(QStringLiteral("0124"), QStringLiteral("Show"));
    m_folder->setCatalogueText(QStringLiteral("0125"), QStringLiteral("Hide"));
    // Every test starts from the default scene of the data's language.
    const QString file = SceneFilePath(m_folder->path(), m_folder->data().language, QStringLiteral("default"));
    m_editor = std::make_unique<TFdesignedt>(m_folder->data(), m_folder->prompter(), file);
}

void TestCoupletPanel::cleanup()
{
    m_editor.reset();
    m_folder.reset();
}

// With two left and four right lines the grid has two rows: the left column sets the row count,
// and right lines beyond it are dropped.
void TestCoupletPanel::gridTakesLeftLineCount()
{
    SceneDocument scene = editor().edit().scene();
    scene.leftLines = {"L1", "L2"};
    scene.rightLines = {"R1", "R2", "R3", "R4"};
    // changeScene is the undoable way to set the lines; prepare() follows it so the grid is
    // rebuilt from the new scene.
    editor().edit().changeScene(scene, QStringLiteral("lines"));
    panel().prepare();
    QCOMPARE(panel().grid()->rowCount(), 2);
    QCOMPARE(panel().rows(), (QList<Row>{{"L1", "R1"}, {"L2", "R2"}}));

    // Cell (1, 1) is row 1's right line. OK writes the whole grid back, so the right column
    // shrinks to the two grid lines, the second one edited.
    panel().grid()->item(1, 1)->setText(QStringLiteral("R2b"));
    panel().button("btndlok")->click();
    QCOMPARE(editor().edit().scene().leftLines, (QList<QByteArray>{"L1", "L2"}));
    QCOMPARE(editor().edit().scene().rightLines, (QList<QByteArray>{"R1", "R2b"}));
    // The OK write-back is a single undo step, so one undo brings all four right lines back.
    editor().edit().undoStack()->undo();
    QCOMPARE(editor().edit().scene().rightLines.size(), 4);

    // 退出 leaves the columns as they were.
    panel().prepare();
    panel().grid()->item(0, 0)->setText(QStringLiteral("changed"));
    panel().button("btndlno")->click();
    QCOMPARE(editor().edit().scene().leftLines.first(), QByteArray("L1"));
}

// Any text is a line like any other, kept byte for byte in UTF-8: quotes, percent signs,
// backslashes, and characters beyond either code page, without a question.
void TestCoupletPanel::linesOutsideTheCodePage_data()
{
    // Each row is typed into a right cell and must come back from the scene as exactly the
    // QString's UTF-8 bytes.
    QTest::addColumn<QString>("typed");
    QTest::newRow("quotes and wildcards") << "'\"%_\\";
    QTest::newRow("Chinese") << "春滿乾坤";
    QTest::newRow("beyond Big5 and GBK") << "凃堃喆煊峯 黄温陈";
    QTest::newRow("emoji") << "福😀";
    QTest::newRow("rare character") << "𠮷福";
    QTest::newRow("combining accent") << "Jose\u0301";
}

void TestCoupletPanel::linesOutsideTheCodePage()
{
    QFETCH(QString, typed);
    SceneDocument scene = editor().edit().scene();
    scene.leftLines = {"L1"};
    scene.rightLines = {"R1"};
    editor().edit().changeScene(scene, QStringLiteral("lines"));
    panel().prepare();
    // Only the right cell of the single row changes. The check compares against toUtf8(), so no
    // code page conversion may alter the text on the way into the scene.
    panel().grid()->item(0, 1)->setText(typed);
    panel().button("btndlok")->click();
    QCOMPARE(editor().edit().scene().rightLines.value(0), typed.toUtf8());
}

// The stock is a list of groups plus the texts of the current group. btndlins appends the current
// text as a new row, split as Couplets::splitText splits it for the data's code page.
void TestCoupletPanel::addFromStock()
{
    // The generated data must provide stock groups and texts, or there is nothing to insert.
    QVERIFY(panel().groups()->count() > 0);
    QVERIFY(panel().texts()->count() > 0);
    panel().prepare();
    const int before = panel().grid()->rowCount();
    const QString text = panel().texts()->currentItem()->text();
    panel().button("btndlins")->click();
    QCOMPARE(panel().grid()->rowCount(), before + 1);
    // The new row is the last one, and its right side is checked to be non-empty, so the chosen
    // stock text still has content after splitting.
    QCOMPARE(panel().rows().last(), Couplets::splitText(text, m_folder->data().codePage()));
    QVERIFY(!panel().rows().last().second.isEmpty());

    // Another group shows only its own texts.
    if (panel().groups()->count() > 1) {
        panel().groups()->setCurrentRow(1);
        QVERIFY(panel().texts()->count() > 0);
        QVERIFY(panel().texts()->item(0)->text() != text);
    }
}

// Deleting asks first through the prompter. A No answer leaves all three rows, and a Yes removes
// the current row.
void TestCoupletPanel::deleteAsks()
{
    SceneDocument scene = editor().edit().scene();
    scene.leftLines = {"a1", "a2", "a3"};
    scene.rightLines = {"b1", "b2", "b3"};
    editor().edit().changeScene(scene, QStringLiteral("lines"));
    panel().prepare();
    panel().grid()->setCurrentCell(1, 0);
    // The prompter is scripted to answer No to the question with this key; the record it keeps is
    // checked afterwards.
    m_folder->prompter().expect(QStringLiteral("0123"), Prompter::Answer::No);
    panel().button("btndldel")->click();
    QCOMPARE(panel().grid()->rowCount(), 3);
    // With row 1 current, the question's argument is 1; it is also shown under caption key 011 and
    // as a QuestionNoFirst box.
    QCOMPARE(m_folder->prompter().last()->args, QVariantList{1});
    QCOMPARE(m_folder->prompter().last()->caption, QStringLiteral("011"));
    QCOMPARE(m_folder->prompter().last()->kind, Prompter::BoxKind::QuestionNoFirst);

    // With Yes the middle row is removed and the remaining two close up.
    m_folder->prompter().expect(QStringLiteral("0123"), Prompter::Answer::Yes);
    panel().button("btndldel")->click();
    QCOMPARE(panel().rows(), (QList<Row>{{"a1", "b1"}, {"a3", "b3"}}));
}

// With no lines the grid still holds one empty row. Insertion appends after that row instead of
// filling it, so OK writes an empty first line on each side before the inserted text.
void TestCoupletPanel::addToEmptyGrid()
{
    SceneDocument scene = editor().edit().scene();
    scene.leftLines.clear();
    scene.rightLines.clear();
    editor().edit().changeScene(scene, QStringLiteral("no lines"));
    panel().prepare();
    QCOMPARE(panel().rows(), (QList<Row>{Row()}));
    QVERIFY(panel().texts()->count() > 0);
    // Computed from the current stock item before the click, so the expected row is the exact text
    // btndlins will insert.
    const Row added = Couplets::splitText(panel().texts()->currentItem()->text(), m_folder->data().codePage());
    panel().button("btndlins")->click();
    QCOMPARE(panel().rows(), (QList<Row>{Row(), added}));
    panel().button("btndlok")->click();
    QCOMPARE(editor().edit().scene().leftLines, (QList<QByteArray>{QByteArray(), added.first}));
    QCOMPARE(editor().edit().scene().rightLines, (QList<QByteArray>{QByteArray(), added.second}));
}

// The show button hides or shows both columns at once, and leaving with btndlno keeps that.
// btndllr then lays the two columns out on either side of the board.
void TestCoupletPanel::showHideAndBothSides()
{
    SceneEdit& edit = editor().edit();
    SceneDocument scene = edit.scene();
    scene.part(Couplets::LeftColumn).visible = true;
    scene.part(Couplets::RightColumn).visible = true;
    edit.changeScene(scene, QStringLiteral("shown"));
    panel().prepare();
    // Both columns are visible, so the button offers to hide them.
    QCOMPARE(panel().button("btndlshow")->text(), QStringLiteral("Hide"));
    panel().button("btndlshow")->click();
    QVERIFY(!edit.part(Couplets::LeftColumn).visible);
    QVERIFY(!edit.part(Couplets::RightColumn).visible);
    // The right column's view on the editor follows the scene at once, without waiting for OK.
    QVERIFY(!editor().partView(Couplets::RightColumn)->isVisibleTo(&editor()));
    QCOMPARE(panel().button("btndlshow")->text(), QStringLiteral("Show"));
    panel().button("btndlno")->click(); // leaving does not undo it
    QVERIFY(!edit.part(Couplets::LeftColumn).visible);

    // Worked as in TestCouplets::bothSides: the left column goes to x 10 and the right one to
    // screenWidth - 10 - width. On a 1024-wide scene with width 80 that is 934. Both columns take
    // the board's top and height.
    panel().button("btndllr")->click();
    const ScenePart& board = edit.part(Couplets::Board);
    const ScenePart& left = edit.part(Couplets::LeftColumn);
    const ScenePart& right = edit.part(Couplets::RightColumn);
    QCOMPARE(left.left, 10);
    QCOMPARE(right.width, left.width);
    // At the edge of the screen the scene is designed for, whatever the editor's own size.
    QCOMPARE(right.left, edit.scene().screenWidth - 10 - left.width);
    QCOMPARE(right.top, board.top);
    QCOMPARE(left.height, board.height);
    // The view is placed at the part's design place converted by the editor's view scale, not at
    // raw design pixels.
    const ScenePart shown = editor().viewScale().toView(right);
    QCOMPARE(editor().partView(Couplets::RightColumn)->geometry(), QRect(shown.left, shown.top, shown.width, shown.height));
}

// The panel's effect button opens the effect dialog for the left column. The effect and font it
// returns are applied to both columns as one undo step.
void TestCoupletPanel::effectFontForBothColumns()
{
    SceneEdit& edit = editor().edit();
    SceneDocument scene = edit.scene();
    // The right column starts with its own font and blur, so copying from the left column can be
    // seen.
    scene.part(Couplets::RightColumn).fontName = "Other";
    scene.part(Couplets::RightColumn).effect.blur = 9;
    edit.changeScene(scene, QStringLiteral("apart"));
    const int steps = edit.undoStack()->count();
    QFont chosen(QStringLiteral("Noto Serif CJK TC"));
    chosen.setPointSize(33);
    // The prompter answers the font chooser that the dialog's eft_font button opens, with a
    // 33-point font.
    m_folder->prompter().answerFont(chosen);
    // Runs once the effect dialog appears: it ticks Outline, picks the font through the prompter
    // and accepts, which lets the click below return.
    whenShown<TFeffectfont>([](TFeffectfont* dialog) {
        qobject_cast<QCheckBox*>(dialog->editor(TextEffect::Field::Outline))->setChecked(true);
        dialog->findChild<QPushButton*>(QStringLiteral("eft_font"))->click();
        dialog->accept();
    });
    panel().button("btndleft")->click();
    const ScenePart& left = edit.part(Couplets::LeftColumn);
    const ScenePart& right = edit.part(Couplets::RightColumn);
    QVERIFY(left.effect.outline);
    QCOMPARE(left.fontName, QByteArray("Noto Serif CJK TC"));
    QCOMPARE(left.fontSize, 33);
    // Both columns share the left one's effect and the chosen font.
    QCOMPARE(right.effect, left.effect);
    QCOMPARE(right.fontName, left.fontName);
    QCOMPARE(right.fontSize, left.fontSize);
    // One step covers both columns, so a single undo brings back the right column's own font.
    QCOMPARE(edit.undoStack()->count(), steps + 1);
    edit.undoStack()->undo();
    QCOMPARE(edit.part(Couplets::RightColumn).fontName, QByteArray("Other"));
}

// Enter in the grid goes on to the next cell as Tab does, while typing in a cell and on a cell
// that is not being edited, row after row.
void TestCoupletPanel::enterMovesToTheNextCell()
{
    SceneDocument scene = editor().edit().scene();
    scene.leftLines = {"L1", "L2"};
    scene.rightLines = {"R1", "R2"};
    editor().edit().changeScene(scene, QStringLiteral("lines"));
    panel().prepare();
    editor().show();
    panel().show();
    QVERIFY(QTest::qWaitForWindowActive(&editor()));
    QTableWidget* grid = panel().grid();
    // A cell editor open in the grid has the focus.
    const auto editing = [grid] {
        QWidget* focus = QApplication::focusWidget();
        return qobject_cast<QLineEdit*>(focus) && grid->isAncestorOf(focus);
    };
    // Opening an editor on (0, 0) by hand puts a QLineEdit in focus inside the grid; selectAll
    // makes the typed text replace L1.
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->item(0, 0));
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("up"));
    // Return commits "up" and moves right to (1, 0), opening that cell's editor in turn. The
    // points below hold column first, then row.
    QTest::keyClick(cell, Qt::Key_Return);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("up"));
    QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(1, 0));
    QVERIFY(editing());

    // The end of a row goes on to the next row.
    cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(cell);
    // Key_Enter, the keypad key, acts as Return does: from the last column it goes to the first
    // cell of the next row.
    QTest::keyClick(cell, Qt::Key_Enter);
    QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(0, 1));
    // Row 0's right cell was passed through without typing and keeps R1.
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("R1"));

    // Not editing: Enter moves on and opens the next cell for typing.
    cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Escape closes any open cell editor, so that the grid itself holds the focus for the last
    // case.
    if (cell)
        QTest::keyClick(cell, Qt::Key_Escape);
    grid->setFocus();
    QVERIFY(!editing());
    // From (0, 1) Return on the grid goes to (1, 1) and starts editing there.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(1, 1));
    QVERIFY(editing());
}

// On opening, the stock of texts has the focus and the right column's outline is shown as the
// left one's is.
void TestCoupletPanel::openingFocusesTheStock()
{
    // Shown and exposed first, because the focus widget is only meaningful for a window on screen.
    editor().show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor()));
    // The right column's outline is cleared first, so opening must set it again to match the left
    // one.
    editor().partView(Couplets::RightColumn)->setOutlined(false);
    QWidget* focused = nullptr;
    // The callback records the host's focus widget while the host is shown, then rejects it so
    // openCouplets returns.
    whenShown<TFtemp>([&](TFtemp* host) {
        focused = host->focusWidget();
        host->reject();
    });
    editor().openCouplets();
    QCOMPARE(focused, panel().texts());
    QCOMPARE(editor().partView(Couplets::RightColumn)->isOutlined(),
             editor().partView(Couplets::LeftColumn)->isOutlined());
}

// QTEST_MAIN creates a full QApplication, which the tests need because they show windows and move
// keyboard focus.
QTEST_MAIN(TestCoupletPanel)
#include "test_coupletpanel.moc"
