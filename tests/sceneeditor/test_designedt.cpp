/*
 * Tests the scene design editor end to end. Each test opens TFdesignedt on the default scene file
 * of a freshly generated test folder. It drives the editor with keys, synthetic mouse events, the
 * property panel and scripted prompter answers. It then checks the parts held in SceneEdit, their
 * views, and the file written by at_saveExecute. Parts are placed in design pixels of the scene's
 * screen and shown through the editor's viewScale, so geometry checks compare each view with
 * toView of its part. Saved files are read back with readSceneFile or a second editor to show they
 * round-trip.
 */
#include "common/sampleproject.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "common/whenshown.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "screen/displaysettings.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "sceneeditor/designedt.h"
#include "sceneeditor/propertypanel.h"
#include "sceneeditor/partview.h"
#include "sceneeditor/sceneedit.h"
#include "screen/drawpanel.h"
#include "screen/effectlabel.h"
#include "setup/colourlist.h"
#include "setup/effectdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Part indices shared by several tests.
constexpr int Name = 0;   // lblltyname
constexpr int Prize = 7;  // lblltyjangpin, on the board

QRect placeOf(const ScenePart& p)
{
    return QRect(p.left, p.top, p.width, p.height);
}

// Where the editor shows a part: its place at the editor's scale.
QRect shownPlace(const TFdesignedt& editor, int index)
{
    return placeOf(editor.viewScale().toView(editor.edit().part(index)));
}

// Sends a press, one move and a release straight to the widget with no event loop in between, so
// the move is a single jump. Positions are in the widget's own coordinates, and the global point
// is mapped from them.
void drag(QWidget* w, QPoint from, QPoint to)
{
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    // The release reports no buttons still held, as a real release does.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The scene values the property panel edits, by property name.
int valueOf(const ScenePart& p, const QString& property)
{
    // Both font style flags read the whole fontStyle value, so the expected numbers are style
    // bits: 1 for bold and 8 for strike-out here, and 2 for italic in fontChooser.
    static const QHash<QString, std::function<int(const ScenePart&)>> fields = {
        {QStringLiteral("Quality"), [](const ScenePart& p) { return p.quality; }},
        {QStringLiteral("Orientation"), [](const ScenePart& p) { return p.orientation; }},
        {QStringLiteral("Charset"), [](const ScenePart& p) { return p.fontCharset; }},
        {QStringLiteral("BorderColor"), [](const ScenePart& p) { return p.borderColor; }},
        {QStringLiteral("BackColor"), [](const ScenePart& p) { return p.backColor; }},
        {QStringLiteral("Color"), [](const ScenePart& p) { return p.fontColor; }},
        {QStringLiteral("fsBold"), [](const ScenePart& p) { return p.fontStyle; }},
        {QStringLiteral("fsStrikeOut"), [](const ScenePart& p) { return p.fontStyle; }},
        {QStringLiteral("Alignment"), [](const ScenePart& p) { return p.alignment; }},
        {QStringLiteral("Layout"), [](const ScenePart& p) { return p.layout; }},
        // Pictures keep their own transparency.
        {QStringLiteral("Transparent"),
         [](const ScenePart& p) { return int(p.type == "I" ? p.pictureTransparent : p.transparent); }},
    };
    return fields.value(property)(p);
}

// The file without its preview element.
QByteArray withoutPreview(const QByteArray& file)
{
    // Removes everything from the opening <fullimg> tag up to the closing tag, which itself stays.
    // A file without both tags in that order comes back unchanged, so comparing two files this way
    // ignores only the preview bytes.
    QByteArray out = file;
    const qsizetype start = out.indexOf("<fullimg>");
    const qsizetype end = out.indexOf("</fullimg>");
    if (start >= 0 && end > start)
        out.remove(start, end - start);
    return out;
}

} // namespace

// Fixture holding a fresh test folder and the path of its default scene; each test builds its own
// editor on that file.
class TestDesignEdt : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keysMoveLockedPartsMouseDoesNot_data();
    void keysMoveLockedPartsMouseDoesNot();
    void designSizeKeptOnSmallerScreens_data();
    void designSizeKeptOnSmallerScreens();
    void effectButtonOnlyForLabels();
    void inspectorHidesPart();
    void propertiesUndoAndSave_data();
    void propertiesUndoAndSave();
    void fontChooser();
    void effectDialogChangesFont();
    void backgroundAsOnTheBoard();
    void coupletsFadeWhenShown();
    void undoRedoKeys();
    void listsAndProjectTitles();
    void pictureForLogo();
    void unnamedPartKeepsBuiltInPlace();
    void savesTwiceAlike();
    void savedSceneReadsBack();
    void leaving();
    void aTrembleIsNoDragAndEscPutsADragBack();
    void toolsCaptionListsTheCommands();

private:
    std::unique_ptr<TestFolder> m_folder;
    // The default scene file, which several tests save over; init checks that it exists.
    QString m_file;
};

void TestDesignEdt::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_folder->createData();
    m_file = SceneFilePath(m_folder->path(), m_folder->data().language, QStringLiteral("default"));
    QVERIFY(QFileInfo(m_file).isFile());
}

void TestDesignEdt::cleanup()
{
    m_folder.reset();
}

void TestDesignEdt::keysMoveLockedPartsMouseDoesNot_data()
{
    // The full-HD scene on screens of its size and smaller: the mouse moves views in screen
    // pixels, the part moves by as many design pixels; the keys move it by one design pixel.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("dragged"); // design pixels for a drag of (20, 10) on the screen
    QTest::addColumn<QSize>("grown");    // design pixels for a resize of (8, 4) on the screen
    QTest::newRow("1920x1080, at its size") << QSize(1920, 1080) << QPoint(20, 10) << QSize(8, 4);
    // At 1280 wide, the 1920 design is shown at two thirds. A 20 by 10 drag is therefore 30 by 15
    // design pixels, and an 8 by 4 resize is 12 by 6.
    QTest::newRow("1280x800, two thirds") << QSize(1280, 800) << QPoint(30, 15) << QSize(12, 6);
}

void TestDesignEdt::keysMoveLockedPartsMouseDoesNot()
{
    QFETCH(QSize, screen);
    QFETCH(QPoint, dragged);
    QFETCH(QSize, grown);
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.resize(screen);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    SceneEdit& edit = editor.edit();
    // Locking stops mouse editing only; the keys below still work on the locked part.
    edit.setLocked(Prize, true);
    editor.SelectPart(Prize);
    const QRect before = placeOf(edit.part(Prize));
    // Ctrl+Right moves the part one design pixel right, and Shift+Down grows its height by one.
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(placeOf(edit.part(Prize)), before.translated(1, 0).adjusted(0, 0, 0, 1));
    PartView* view = editor.partView(Prize);
    QCOMPARE(view->geometry(), shownPlace(editor, Prize));
    // The selection frame follows the part.
    QCOMPARE(editor.selectionFrame()->geometry(), view->geometry().adjusted(1, 1, -1, -1));

    const QRect locked = placeOf(edit.part(Prize));
    // While locked, the drag neither moves the part nor leaves its view off the part's shown
    // place.
    drag(view, QPoint(5, 5), QPoint(25, 15));
    QCOMPARE(placeOf(edit.part(Prize)), locked);
    QCOMPARE(view->geometry(), shownPlace(editor, Prize));

    edit.setLocked(Prize, false);
    // The same drag after unlocking moves the part by the design amount from the data row.
    drag(view, QPoint(5, 5), QPoint(25, 15));
    QCOMPARE(placeOf(edit.part(Prize)), locked.translated(dragged));
    QCOMPARE(view->geometry(), shownPlace(editor, Prize));
    QCOMPARE(editor.selectionFrame()->geometry(), view->geometry().adjusted(1, 1, -1, -1));
    // A press on the bottom-right corner changes the size.
    const QPoint corner(view->width() - 2, view->height() - 2);
    drag(view, corner, corner + QPoint(8, 4));
    // The position from the earlier drag plus the grown size; at two thirds, (8, 4) on screen is
    // (12, 6).
    QCOMPARE(placeOf(edit.part(Prize)), QRect(locked.topLeft() + dragged, locked.size() + grown));
}

void TestDesignEdt::designSizeKeptOnSmallerScreens_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("shown"); // the design screen as the editor shows it
    QTest::addColumn<QSize>("saved"); // the screen the saved file names
    // The shown canvas is the design screen scaled to fit the editor while keeping its shape. A
    // 1920x1080 design on a 1280x800 screen becomes 1280x720, and on 1024x768 it becomes 1024x576.
    // The saved file keeps the design size.
    QTest::newRow("full HD on 1280x800") << "default" << QSize(1280, 800) << QSize(1280, 720) << QSize(1920, 1080);
    QTest::newRow("full HD on 1024x768") << "hd_stage" << QSize(1024, 768) << QSize(1024, 576) << QSize(1920, 1080);
    QTest::newRow("full HD at its size") << "default" << QSize(1920, 1080) << QSize(1920, 1080) << QSize(1920, 1080);
    // A scene smaller than the screen is edited at its own size too (the board grows it).
    QTest::newRow("1024x768 on 1280x1024") << "classic1024" << QSize(1280, 1024) << QSize(1024, 768)
                                           << QSize(1024, 768);
}

void TestDesignEdt::designSizeKeptOnSmallerScreens()
{
    QFETCH(QString, scene);
    QFETCH(QSize, screen);
    QFETCH(QSize, shown);
    QFETCH(QSize, saved);
    const QString file = SceneFilePath(m_folder->path(), m_folder->data().language, scene);
    SceneDocument original;
    QVERIFY(readSceneFile(file, original).ok());
    {
        TFdesignedt editor(m_folder->data(), m_folder->prompter(), file);
        editor.resize(screen);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.findChild<QWidget*>(QStringLiteral("canvas"))->size(), shown);
        // The couplets and the board sit inside the shown screen.
        for (int index : {3, 13, 14}) {
            const QRect place(editor.partView(index)->pos(), editor.partView(index)->size());
            // Each failing part is reported by its table hint.
            QVERIFY2(QRect(QPoint(0, 0), shown).contains(place), qPrintable(ScenePartTable[index].hint()));
        }
        // Saving without a change must not rescale anything: the file keeps its design screen and
        // every part keeps its place.
        QVERIFY(editor.at_saveExecute());
    }
    SceneDocument again;
    QVERIFY(readSceneFile(file, again).ok());
    QCOMPARE(QSize(again.screenWidth, again.screenHeight), saved);
    // Saved without a change, every part keeps its design place.
    for (int i = 0; i < ScenePartCount; ++i)
        QCOMPARE(placeOf(again.part(i)), placeOf(original.part(i)));
}

// For every part the effect button is enabled exactly for label parts of type 'L'. The lock and
// unlock buttons are enabled opposite to each other, following isMouseEditable. Locking the name
// label then flips both buttons.
void TestDesignEdt::effectButtonOnlyForLabels()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    for (int i = 0; i < ScenePartCount; ++i) {
        editor.SelectPart(i);
        editor.inspector()->refresh();
        const bool label = ScenePartTable.at(static_cast<size_t>(i)).type == 'L';
        QVERIFY2(editor.inspector()->effectButton()->isEnabled() == label, ScenePartTable.at(static_cast<size_t>(i)).name);
        const bool unlocked = editor.edit().isMouseEditable(i);
        QCOMPARE(editor.inspector()->lockButton()->isEnabled(), unlocked);
        QCOMPARE(editor.inspector()->unlockButton()->isEnabled(), !unlocked);
    }
    editor.SelectPart(Name);
    editor.inspector()->refresh();
    editor.inspector()->lockButton()->click();
    QVERIFY(!editor.edit().isMouseEditable(Name));
    QVERIFY(!editor.inspector()->lockButton()->isEnabled());
    QVERIFY(editor.inspector()->unlockButton()->isEnabled());
}

// openInspector returns only once the host window closes. The edits are therefore queued on a
// zero-time timer, so they run inside it and finish by closing the host.
void TestDesignEdt::inspectorHidesPart()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QTimer::singleShot(0, &editor, [&editor] {
        // Inside the host window: the width box and the visibility of the part.
        PropertyPanel* inspector = editor.inspector();
        inspector->partList()->setCurrentIndex(Prize);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted by hand.
        emit inspector->partList()->activated(Prize);
        inspector->valueBox("Width")->setValue(77);
        inspector->visibleBox()->setChecked(false);
        inspector->window()->close();
    });
    editor.openInspector();
    // Hiding the selected part clears the selection to -1 and hides the frame, and after the host
    // closes the panel's parent is the editor.
    QCOMPARE(editor.edit().part(Prize).width, 77);
    QVERIFY(!editor.edit().part(Prize).visible);
    QVERIFY(!editor.partView(Prize)->isVisible());
    QCOMPARE(editor.edit().selected(), -1);
    QVERIFY(!editor.selectionFrame()->isVisible());
    QCOMPARE(editor.inspector()->parentWidget(), &editor);
}

void TestDesignEdt::propertiesUndoAndSave_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("choice"); // list item data, or a flag's state
    QTest::addColumn<int>("expected");

    constexpr int Couplet = 13; // fttltyleft
    constexpr int Button = 15;  // btnsas
    // Red is the value 0x0000FF; effectDialogChangesFont shows that this value appears on the
    // board as QColor(255, 0, 0).
    const int red = 0x0000FF;
    QTest::newRow("Quality of a label") << Prize << "Quality" << QVariant(3) << 3;
    QTest::newRow("Orientation of a label") << Prize << "Orientation" << QVariant(1) << 1;
    QTest::newRow("Orientation of a couplet") << Couplet << "Orientation" << QVariant(0) << 0;
    QTest::newRow("Charset GB2312") << Prize << "Charset" << QVariant(134) << 134;
    QTest::newRow("Charset of the button") << Button << "Charset" << QVariant(0) << 0;
    QTest::newRow("BorderColor red") << Prize << "BorderColor" << QVariant(red) << red;
    QTest::newRow("BackColor none") << Name << "BackColor" << QVariant(SceneNoColor) << SceneNoColor;
    QTest::newRow("BackColor red") << Couplet << "BackColor" << QVariant(red) << red;
    QTest::newRow("font Color red") << Prize << "Color" << QVariant(red) << red;
    QTest::newRow("font Color of the button") << Button << "Color" << QVariant(red) << red;
    QTest::newRow("bold") << Prize << "fsBold" << QVariant(true) << 1;
    QTest::newRow("strike-out") << Button << "fsStrikeOut" << QVariant(true) << 8;
    // Parts 2 and 19 are pictures, for which valueOf reads pictureTransparent.
    QTest::newRow("Transparent of the logo") << 2 << "Transparent" << QVariant(true) << 1;
    QTest::newRow("Transparent of a spare picture") << 19 << "Transparent" << QVariant(true) << 1;
    // The draw area: how its number cells look.
    constexpr int Area = 12; // Numshow
    QTest::newRow("Alignment of the draw area") << Area << "Alignment" << QVariant(0) << 0;
    QTest::newRow("Layout of the draw area") << Area << "Layout" << QVariant(2) << 2;
    QTest::newRow("BackColor of the draw area") << Area << "BackColor" << QVariant(red) << red;
    QTest::newRow("BorderColor of the draw area") << Area << "BorderColor" << QVariant(SceneNoColor) << SceneNoColor;
    QTest::newRow("Transparent of the draw area") << Area << "Transparent" << QVariant(true) << 1;
}

void TestDesignEdt::propertiesUndoAndSave()
{
    QFETCH(int, index);
    QFETCH(QString, property);
    QFETCH(QVariant, choice);
    QFETCH(int, expected);
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    SceneEdit& edit = editor.edit();
    // A known start, so that every row is a change.
    ScenePart start = edit.part(index);
    start.quality = 0;
    // Orientation starts at 1 only for the row that expects 0, so every choice differs from the
    // start and records a step.
    start.orientation = property == QLatin1String("Orientation") && expected == 0 ? 1 : 0;
    start.fontCharset = 1;
    start.borderColor = start.backColor = start.fontColor = 0;
    start.fontStyle = 0;
    start.pictureTransparent = false;
    // changePart records its own step; steps is counted after it, so only the property change is
    // measured.
    edit.changePart(index, start, QStringLiteral("start"));
    editor.SelectPart(index);
    PropertyPanel* panel = editor.inspector();
    panel->refresh();
    const int steps = edit.undoStack()->count();

    // The panel's editors are found by an object name equal to the property name.
    QWidget* box = panel->findChild<QWidget*>(property);
    QVERIFY2(box && box->isEnabled(), qPrintable(property));
    // A flag is a checkbox; any other property must be a combo box that holds the choice as item
    // data.
    if (auto* flag = qobject_cast<QCheckBox*>(box)) {
        flag->setChecked(choice.toBool());
    } else {
        auto* list = qobject_cast<QComboBox*>(box);
        QVERIFY(list);
        const int row = list->findData(choice);
        QVERIFY2(row >= 0, qPrintable(choice.toString()));
        list->setCurrentIndex(row);
        // Emitted by hand as in inspectorHidesPart, since setCurrentIndex alone does not emit
        // activated.
        emit list->activated(row);
    }
    QCOMPARE(valueOf(edit.part(index), property), expected);
    QCOMPARE(edit.undoStack()->count(), steps + 1);

    // The whole file carries it, and the panel shows it again after reading.
    QVERIFY(editor.at_saveExecute());
    SceneDocument read;
    QVERIFY(readSceneFile(m_file, read).ok());
    QCOMPARE(valueOf(read.part(index), property), expected);

    // Undo takes back only the property change and leaves the part as set at the start. The file
    // still holds the saved value for the second editor.
    edit.undoStack()->undo();
    QCOMPARE(edit.part(index), start);
    TFdesignedt again(m_folder->data(), m_folder->prompter(), m_file);
    again.SelectPart(index);
    again.inspector()->refresh();
    // Only properties shown in a list box are checked after reading.
    if (auto* list = again.inspector()->listBox(property.toLatin1().constData()))
        QCOMPARE(list->currentData().toInt(), expected);
}

// The font button takes the family, size and style from the chooser's QFont; italic alone gives
// fontStyle 2. The charset and colour are set beforehand to values the chooser must leave alone.
void TestDesignEdt::fontChooser()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.SelectPart(Prize);
    editor.inspector()->refresh();
    ScenePart before = editor.edit().part(Prize);
    before.fontCharset = 136;
    before.fontColor = 0x00FF00;
    editor.edit().changePart(Prize, before, QStringLiteral("start"));
    QFont chosen(QStringLiteral("Noto Serif CJK TC"));
    chosen.setPointSize(31);
    chosen.setItalic(true);
    m_folder->prompter().answerFont(chosen);
    editor.inspector()->fontButton()->click();
    const ScenePart& p = editor.edit().part(Prize);
    QCOMPARE(p.fontName, QByteArray("Noto Serif CJK TC"));
    QCOMPARE(p.fontSize, 31);
    QCOMPARE(p.fontStyle, 2);
    // The character set and colour are not the chooser's.
    QCOMPARE(p.fontCharset, 136);
    QCOMPARE(p.fontColor, 0x00FF00);
    QCOMPARE(editor.inspector()->fontButton()->text(), QStringLiteral("Noto Serif CJK TC"));
    editor.edit().undoStack()->undo();
    QCOMPARE(editor.edit().part(Prize), before);

    // Cancelling the chooser changes nothing.
    m_folder->prompter().answerFont(std::nullopt);
    editor.inspector()->fontButton()->click();
    QCOMPARE(editor.edit().part(Prize), before);
}

void TestDesignEdt::effectDialogChangesFont()
{
    {
        TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
        editor.show();
        editor.SelectPart(Prize);
        editor.inspector()->refresh();
        QFont chosen(QStringLiteral("Noto Serif CJK TC"));
        chosen.setPointSize(27);
        chosen.setBold(true);
        m_folder->prompter().answerFont(chosen);
        whenShown<TFeffectfont>([](TFeffectfont* dialog) {
            qobject_cast<QCheckBox*>(dialog->editor(TextEffect::Field::ShadowEnabled))->setChecked(true);
            dialog->findChild<QPushButton*>(QStringLiteral("eft_font"))->click();
            auto* colour = dialog->findChild<ColourList*>(QStringLiteral("eft_fontcolor"));
            // The colour list holds colours as item data, so red is found by its value.
            const int red = colour->findData(0x0000FF);
            colour->setCurrentIndex(red);
            emit colour->activated(red);
            dialog->accept();
        });
        editor.inspector()->effectButton()->click();
        const ScenePart& p = editor.edit().part(Prize);
        QVERIFY(p.effect.shadowEnabled);
        QCOMPARE(p.fontName, QByteArray("Noto Serif CJK TC"));
        QCOMPARE(p.fontSize, 27);
        QCOMPARE(p.fontStyle, 1);
        QCOMPARE(p.fontColor, 0x0000FF);
        // Shadow, font and colour together make a single step on the editor's stack.
        QCOMPARE(editor.edit().undoStack()->count(), 1);
        QVERIFY(editor.at_saveExecute());
    }
    // The board shows the label in that font, colour and effect, on a screen of the size the
    // scene was saved for (another size grows or shrinks the scene with its fonts).
    SceneDocument saved;
    QVERIFY(readSceneFile(m_file, saved).ok());
    QWidget panmain;
    panmain.resize(saved.screenWidth, saved.screenHeight);
    DrawPanel board(&panmain);
    QVERIFY(board.ApplyScene(m_file, panmain.size(), m_folder->data().codePage()));
    // The board's label for the prize part is found by its object name.
    auto* label = panmain.findChild<EffectLabel*>(QStringLiteral("lblltyjangpin"));
    QVERIFY(label);
    QCOMPARE(label->font().family(), QStringLiteral("Noto Serif CJK TC"));
    QCOMPARE(label->font().pointSize(), 27);
    QVERIFY(label->font().bold());
    QCOMPARE(label->textColor(), QColor(255, 0, 0));
    QVERIFY(label->effect().shadow.enabled);
}

void TestDesignEdt::backgroundAsOnTheBoard()
{
    // The main window's background picture, chosen in the display settings.
    QImage green(64, 48, QImage::Format_RGB32);
    green.fill(QColor(0, 160, 0));
    QDir(m_folder->path()).mkpath(QStringLiteral("imgbg"));
    QVERIFY(green.save(m_folder->file(QStringLiteral("imgbg/green.jpg")), "JPG", 95));
    // The editor reads its background from the bg value under the desgin section of the display
    // settings. The value is the picture's name without its extension.
    QVERIFY(DisplaySettings::open(m_folder->data())->writeString(QStringLiteral("desgin"), QStringLiteral("bg"),
                                                                 QStringLiteral("green")));
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QCOMPARE(QFileInfo(editor.backgroundFile()).fileName(), QStringLiteral("green.jpg"));
    // A point of the window that no part covers shows the picture.
    QWidget* canvas = editor.findChild<QWidget*>(QStringLiteral("canvas"));
    QVERIFY(canvas);
    const QImage shot = canvas->grab().toImage();
    QPoint free(-1, -1);
    // Samples every 7th pixel from (2, 2) and takes the first one no visible part view covers,
    // with each view grown by 2 pixels on every side.
    for (int y = 2; y < shot.height() && free.x() < 0; y += 7)
        for (int x = 2; x < shot.width() && free.x() < 0; x += 7) {
            bool covered = false;
            for (int i = 0; i < ScenePartCount && !covered; ++i) {
                PartView* view = editor.partView(i);
                covered = view->isVisibleTo(canvas)
                       && QRect(view->mapTo(canvas, QPoint(0, 0)), view->size()).adjusted(-2, -2, 2, 2).contains(x, y);
            }
            if (!covered)
                free = QPoint(x, y);
        }
    QVERIFY(free.x() >= 0);
    const QColor seen = shot.pixelColor(free);
    // Loose bounds, since the picture was saved as a JPEG.
    QVERIFY2(seen.red() < 30 && seen.green() > 130 && seen.blue() < 30, qPrintable(seen.name()));

    // The board plate is painted as on the board, not left empty.
    const QImage plate = editor.partView(3)->grab().toImage();
    // Part 3 is the board plate; its centre must not show the background colour seen above.
    QVERIFY(plate.pixelColor(plate.width() / 2, plate.height() / 2) != seen);
}

// A couplet column's view fades while its part is visible. changeScene starts the fade for the
// shown left column and stops it for the hidden right one.
void TestDesignEdt::coupletsFadeWhenShown()
{
    constexpr int Left = 13;
    constexpr int Right = 14;
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    SceneEdit& edit = editor.edit();
    // After reading, each column fades exactly when it is visible.
    for (int column : {Left, Right})
        QCOMPARE(editor.partView(column)->isFading(), edit.part(column).visible);

    SceneDocument scene = edit.scene();
    scene.part(Left).visible = true;
    scene.part(Right).visible = false;
    scene.leftLines = {"a", "b"};
    edit.changeScene(scene, QStringLiteral("one shown"));
    QVERIFY(editor.partView(Left)->isFading());
    QVERIFY(!editor.partView(Right)->isFading());
    // Moving it does not restart or stop the fade; the mouse leaving stops it, entering runs it.
    editor.SelectPart(Left);
    edit.moveBy(1, 0);
    QVERIFY(editor.partView(Left)->isFading());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(editor.partView(Left), &leave);
    QVERIFY(!editor.partView(Left)->isFading());
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(editor.partView(Left), &enter);
    QVERIFY(editor.partView(Left)->isFading());
    // The two undos take back the move and then the scene change, so the right column returns to
    // the file's visibility and its fade follows.
    edit.undoStack()->undo();
    edit.undoStack()->undo();
    QCOMPARE(editor.partView(Right)->isFading(), edit.part(Right).visible);
}

// Each Ctrl+Left is its own undo step of one design pixel. One Ctrl+Z leaves the part one pixel
// left of where it started, and the view's x follows through viewScale. Ctrl+Y redoes a single
// step.
void TestDesignEdt::undoRedoKeys()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.SelectPart(Name);
    const ScenePart before = editor.edit().part(Name);
    QTest::keyClick(&editor, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(editor.edit().part(Name).left, before.left - 2);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.partView(Name)->x(), editor.viewScale().toView(before.left - 1));
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.edit().part(Name), before);
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.edit().part(Name).left, before.left - 1);
    QCOMPARE(editor.partView(Name)->x(), editor.viewScale().toView(before.left - 1));
}

// With the sample project, the part list has one entry per part, each with the catalogue prefix
// set here. Entry 12 shows the same title in both lists, bare in the part list and bracketed in
// the comparison list. Parts 0 and 1 take their captions from the project.
void TestDesignEdt::listsAndProjectTitles()
{
    SampleProject::create(m_folder->data());
    m_folder->setCatalogueText(QStringLiteral("0133"), QStringLiteral("Part: "));
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    QCOMPARE(editor.inspector()->partList()->count(), ScenePartCount);
    QCOMPARE(editor.inspector()->partList()->itemText(12), QStringLiteral("Part: 抽獎區域"));
    QCOMPARE(editor.comparisonList()->itemText(12), QStringLiteral("[抽獎區域]"));
    QCOMPARE(editor.edit().part(0).caption, QByteArray("Sample draw"));
    QCOMPARE(editor.edit().part(1).caption, QByteArray("Sample subtitle"));
}

// The picture button is disabled for the prize label and enabled for the logo. A chosen PNG is
// stored as a TBitmap of the same size, and undo changes the logo back.
void TestDesignEdt::pictureForLogo()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.SelectPart(Prize);
    editor.inspector()->refresh();
    QVERIFY(!editor.inspector()->pictureButton()->isEnabled());
    editor.SelectPart(2); // imglogo
    editor.inspector()->refresh();
    QVERIFY(editor.inspector()->pictureButton()->isEnabled());

    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString png = m_folder->file(QStringLiteral("logo.png"));
    QVERIFY(image.save(png));
    m_folder->prompter().answerPath(png);
    editor.inspector()->pictureButton()->click();
    const ScenePicture logo = editor.edit().scene().logo;
    QCOMPARE(logo.kind, QByteArray("TBitmap"));
    QCOMPARE(QImage::fromData(logo.data).size(), QSize(30, 20));
    editor.edit().undoStack()->undo();
    QVERIFY(editor.edit().scene().logo != logo);

    // A file that is no picture changes nothing and says so.
    m_folder->writeFile(QStringLiteral("bad.jpg"), "not a picture");
    m_folder->prompter().answerPath(m_folder->file(QStringLiteral("bad.jpg")));
    // The prompter expects an error naming the file, and the logo must stay as it was.
    m_folder->prompter().expectError(QStringLiteral("bad.jpg"));
    const ScenePicture before = editor.edit().scene().logo;
    editor.inspector()->pictureButton()->click();
    QCOMPARE(editor.edit().scene().logo, before);
}

void TestDesignEdt::unnamedPartKeepsBuiltInPlace()
{
    SceneDocument scene;
    QVERIFY(readSceneFile(m_file, scene).ok());
    QByteArray file = writeScene(scene);
    // The prize label's element loses its name and gets an odd place.
    const qsizetype at = file.indexOf("<name>lblltyjangpin</name>");
    QVERIFY(at > 0);
    file.replace(at, qstrlen("<name>lblltyjangpin</name>"), "<name></name>");
    const qsizetype left = file.indexOf("<left>", at);
    // Inserting 9 right after <left> puts a 9 in front of the saved left value, giving the unnamed
    // element a place the editor must not use.
    file.insert(left + 6, "9");
    QFile out(m_file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    out.close();

    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    // A part whose element has no name takes its place from the built-in seed scene instead, and
    // its view gets no outline; the part list still has every part.
    QVERIFY(!editor.hasOutline(Prize));
    QVERIFY(editor.hasOutline(Name));
    const SceneDocument seed = festiveSeedScene(m_folder->data().codePage());
    const ScenePart& builtIn = seed.part(Prize);
    QCOMPARE(placeOf(editor.edit().part(Prize)), placeOf(builtIn));
    QCOMPARE(editor.inspector()->partList()->count(), ScenePartCount);
}

// Two saves, the second with a part selected, must give the same file apart from the preview
// image. The preview is a 205 by 168 JPEG.
void TestDesignEdt::savesTwiceAlike()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QVERIFY(editor.at_saveExecute());
    // The file is read back by its folder and the name default.qxt.
    const QByteArray first = m_folder->readFile(QFileInfo(m_file).dir().dirName() + QStringLiteral("/default.qxt"));
    editor.SelectPart(Name); // a selection frame must not show in the preview nor change the file
    QVERIFY(editor.at_saveExecute());
    const QByteArray second = m_folder->readFile(QFileInfo(m_file).dir().dirName() + QStringLiteral("/default.qxt"));
    QVERIFY(first.contains("<fullimg>"));
    QCOMPARE(withoutPreview(first), withoutPreview(second));
    QVERIFY(editor.saved());
    // Saving leaves the editor marked saved, and the save command stays enabled.
    QVERIFY(editor.action(QStringLiteral("at_save"))->isEnabled());

    SceneDocument read;
    QVERIFY(readSceneFile(m_file, read).ok());
    const QImage preview = QImage::fromData(read.preview, "JPG");
    QCOMPARE(preview.size(), QSize(205, 168));
    // Pictures never given one keep the placeholder bitmap.
    QCOMPARE(read.logo.kind, QByteArray("TBitmap"));
    QVERIFY(!QImage::fromData(read.logo.data).isNull());
}

// A part moved by (3, -2) and given a blur and shadow is saved. A second editor must read the same
// part and place its view at the part's shown place.
void TestDesignEdt::savedSceneReadsBack()
{
    ScenePart moved;
    {
        TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
        editor.show();
        editor.SelectPart(Prize);
        editor.edit().moveBy(3, -2);
        ScenePart p = editor.edit().part(Prize);
        p.effect.blur = 12;
        p.effect.shadowEnabled = true;
        editor.edit().changePart(Prize, p, QStringLiteral("effect"));
        moved = editor.edit().part(Prize);
        QVERIFY(editor.at_saveExecute());
    }
    TFdesignedt again(m_folder->data(), m_folder->prompter(), m_file);
    QCOMPARE(again.edit().part(Prize), moved);
    QCOMPARE(again.partView(Prize)->geometry(), shownPlace(again, Prize));
}

// At 1920x1080 the scene is shown at its own size, so the view moves by exactly the mouse's
// distance.
void TestDesignEdt::aTrembleIsNoDragAndEscPutsADragBack()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.resize(1920, 1080);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    SceneEdit& edit = editor.edit();
    editor.SelectPart(Prize);
    const QRect before = placeOf(edit.part(Prize));
    PartView* view = editor.partView(Prize);
    const QRect shown = view->geometry();
    // A click with a one-pixel tremble: nothing moves, no undo step.
    drag(view, QPoint(20, 20), QPoint(21, 20));
    QCOMPARE(placeOf(edit.part(Prize)), before);
    QVERIFY(!edit.undoStack()->canUndo());

    // Esc in the middle of a drag: the part goes back, nothing is recorded, the editor stays.
    auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    // While the button is held, the view follows the mouse by the full 60 by 40.
    send(QEvent::MouseMove, QPoint(80, 60), Qt::LeftButton);
    QCOMPARE(view->geometry(), shown.translated(60, 40));
    QTest::keyClick(&editor, Qt::Key_Escape);
    QVERIFY(editor.isVisible());
    QVERIFY(m_folder->prompter().records.isEmpty());
    QCOMPARE(view->geometry(), shown);
    QCOMPARE(editor.selectionFrame()->geometry(), shown.adjusted(1, 1, -1, -1));
    // The release after Esc must not complete the cancelled drag or record a step.
    send(QEvent::MouseButtonRelease, QPoint(80, 60), Qt::NoButton);
    QCOMPARE(placeOf(edit.part(Prize)), before);
    QVERIFY(!edit.undoStack()->canUndo());
}

// Esc with unsaved changes asks a three-way question. Cancel keeps the editor open, No closes it
// without writing, and Yes on close saves.
void TestDesignEdt::leaving()
{
    // The file's bytes before editing, to show that the No answer writes nothing.
    const QByteArray original = QFileInfo(m_file).isFile() ? [this] {
        QFile f(m_file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }() : QByteArray();
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.SelectPart(Name);
    editor.edit().moveBy(5, 0);

    m_folder->prompter().expect(QStringLiteral("0112"), Prompter::Answer::Cancel);
    QTest::keyClick(&editor, Qt::Key_Escape);
    QVERIFY(editor.isVisible());
    QCOMPARE(m_folder->prompter().last()->caption, QStringLiteral("013"));
    QCOMPARE(m_folder->prompter().last()->kind, Prompter::BoxKind::ThreeWay);

    m_folder->prompter().expect(QStringLiteral("0112"), Prompter::Answer::No);
    QTest::keyClick(&editor, Qt::Key_Escape);
    QVERIFY(!editor.isVisible());
    QVERIFY(!editor.saved());
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), original);
    f.close();

    TFdesignedt second(m_folder->data(), m_folder->prompter(), m_file);
    second.show();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    second.SelectPart(Name);
    second.edit().moveBy(5, 0);
    m_folder->prompter().expect(QStringLiteral("0112"), Prompter::Answer::Yes);
    second.close();
    QVERIFY(!second.isVisible());
    QVERIFY(second.saved());
    SceneDocument read;
    QVERIFY(readSceneFile(m_file, read).ok());
    QCOMPARE(read.part(Name).left, second.edit().part(Name).left);
}

// 工具->> opens the toolbar's commands as a menu, and its entries run them.
void TestDesignEdt::toolsCaptionListsTheCommands()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Triggering at_stp_cj shows the toolsmenu popup. The check below finds the listed commands by
    // their action texts, separators skipped.
    editor.action(QStringLiteral("at_stp_cj"))->trigger();
    auto* menu = editor.findChild<QMenu*>(QStringLiteral("toolsmenu"));
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QStringList shown;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            shown << a->text();
    for (const char* name : {"at_stp_dl", "at_stp_bu", "at_objright", "at_fullcenter", "at_save", "at_exit"})
        QVERIFY2(shown.contains(editor.action(QLatin1String(name))->text()), name);
    // Hidden again before its entry is triggered directly.
    menu->hide();

    // A key command in the menu moves the selected part as its key does.
    editor.SelectPart(Prize);
    const int left = editor.edit().part(Prize).left;
    // The menu holds its own move entry, and triggering it moves the selected part one design
    // pixel right.
    auto* entry = menu->findChild<QAction*>(QStringLiteral("at_move_right_menu"));
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(editor.edit().part(Prize).left, left + 1);
}

QTEST_MAIN(TestDesignEdt)
#include "test_designedt.moc"
