/*
 * Tests how the draw panel applies a scene file. It checks proportional placement on a larger
 * screen, the properties each part kind takes, how the scene's own visibility flags combine with
 * the hidden-parts list and the open or closed board, and that a missing or broken file leaves the
 * panel usable. The Panel fixture writes a scene into a temporary folder and builds a full-HD
 * "panmain" host holding a DrawPanel, then finds parts under that host by object name. Tests call
 * apply() before reading any geometry. Hidden-parts lists, board opening and cell contents are
 * applied afterwards, so their order against the scene can be checked.
 */
#include "data/codepage.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "screen/drawpanel.h"
#include "screen/effectlabel.h"
#include "screen/fadetext.h"
#include "screen/hiddenparts.h"
#include "screen/numbercells.h"
#include "screen/wincolor.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Used both as the host's size and as apply()'s default screen, so the expected rectangles in the
// first data table are worked out against 1920x1080.
const QSize FullHd(1920, 1080);

// The draw panel on a full-HD panel, with a scene file written from `scene`.
struct Panel
{
    // Holds the scene file. QTemporaryDir deletes the folder when the fixture is destroyed, so
    // each test gets its own file.
    QTemporaryDir dir;
    // Top-level widget that owns panmain through Qt parenting. Its updatesEnabled flag is checked
    // after failed applies.
    QWidget window;
    // Parented to window, so Qt deletes it with the fixture. Every part lookup searches under it.
    QWidget* panmain = nullptr;
    DrawPanel* panel = nullptr;
    QString file;

    // The scene is written to disk before anything is applied. A test that rewrites `file`
    // afterwards therefore changes what the next apply() reads.
    explicit Panel(const SceneDocument& scene = festiveSeedScene(CodePage::Big5))
    {
        panmain = new QWidget(&window);
        panmain->setObjectName(QStringLiteral("panmain"));
        // The host and the window both take the full-HD size, so the host matches the screen
        // apply() passes. The winners-line test measures against this height.
        panmain->resize(FullHd);
        window.resize(FullHd);
        panel = new DrawPanel(panmain);
        file = dir.filePath(QStringLiteral("scene.qxt"));
        writeSceneFile(file, scene);
    }

    // findChild searches all descendants by object name and returns null when nothing matches.
    // Callers dereference the result, so the name must exist in the scene.
    QWidget* part(const char* name) const { return panmain->findChild<QWidget*>(QLatin1String(name)); }
    template <typename T>
    T* part(const char* name) const
    {
        return panmain->findChild<T*>(QLatin1String(name));
    }
    // Returns the panel's result, which is false for a missing or unreadable file. The Big5 code
    // page is always passed.
    bool apply(QSize screen = FullHd) { return panel->ApplyScene(file, screen, CodePage::Big5); }
    // Applies a list in which only `name` is hidden. lineOpen defaults to true, so the winners
    // line is hidden only when the list itself names it.
    void hide(const char* name, bool lineOpen = true)
    {
        HiddenParts hidden;
        hidden.setHidden(QString::fromLatin1(name), true);
        panel->ApplyHiddenParts(hidden, lineOpen);
    }
    // Uses isHidden rather than isVisible because the window is never shown, so isVisible would be
    // false for every part.
    bool shown(const char* name) const { return !part(name)->isHidden(); }
};

// Reads the part's left, top, width and height straight from the document. The part is
// dereferenced without a check, so `name` must exist in the scene.
QRect stored(const SceneDocument& scene, const char* name)
{
    const ScenePart& p = *scene.part(QLatin1String(name));
    return QRect(p.left, p.top, p.width, p.height);
}

} // namespace

// A scene file applied to the draw panel: places, looks, the hidden-parts list, the board.
class TestSceneApply : public QObject
{
    Q_OBJECT

private slots:
    // The seed is designed on 1024x768. On full HD the decorations keep their size and their
    // centres move to the same proportional place, one pixel less; board parts keep their
    // offsets from the template.
    void aSmallDesignMovesDecorationCentresOnALargeScreen_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QRect>("expected");
        // lblltyname 112,14 800x84: centre 512 -> 960 - 400 - 1; centre 56 -> 78.75 - 42 -> 36 - 1.
        QTest::newRow("title") << QByteArray("lblltyname") << QRect(559, 35, 800, 84);
        // panmb 162,152 700x520: centre 512 -> 960 - 350 - 1; centre 412 -> 579.375 - 260 -> 319 - 1.
        QTest::newRow("board template") << QByteArray("imgmb") << QRect(609, 318, 700, 520);
        // Inside the board: 175,8 from the template, not scaled.
        QTest::newRow("prize title") << QByteArray("lblltylevel") << QRect(609 + 175, 318 + 8, 350, 60);
        // Like the prize title, these keep their stored offsets from the template's placed
        // top-left corner (609,318) and their stored sizes.
        QTest::newRow("number area") << QByteArray("Numshow") << QRect(609 + 30, 318 + 256, 640, 180);
        QTest::newRow("start button") << QByteArray("btnsas") << QRect(609 + 520, 318 + 446, 150, 44);
    }

    void aSmallDesignMovesDecorationCentresOnALargeScreen()
    {
        QFETCH(QByteArray, name);
        QFETCH(QRect, expected);
        // A fresh fixture per row, so each part is checked right after a single apply on full HD.
        Panel b;
        QVERIFY(b.apply());
        QCOMPARE(b.part(name.constData())->geometry(), expected);
    }

    // Full screen on a display of another size places the same scene again, keeping the texts
    // the draw wrote.
    void theSameSceneForAnotherDisplayKeepsTheTexts()
    {
        Panel b;
        QVERIFY(b.apply());
        // Texts written by the draw after the scene is applied. They must survive the second
        // ApplyScene below.
        b.panel->setPrizeLevel(QStringLiteral("二等獎"));
        b.panel->setStartCaption(QStringLiteral("停止"));
        // Reapplies the file the panel already holds, taken from sceneFile(), for a 1280x1024
        // display.
        QVERIFY(b.panel->ApplyScene(b.panel->sceneFile(), QSize(1280, 1024), CodePage::Big5, false));
        // sceneScreen() reports the size the scene was last placed for.
        QCOMPARE(b.panel->sceneScreen(), QSize(1280, 1024));
        QCOMPARE(b.panel->partText(QStringLiteral("lblltylevel")), QStringLiteral("二等獎"));
        QCOMPARE(b.panel->partText(QStringLiteral("btnsas")), QStringLiteral("停止"));
        // 200 wide at 100 on 1024 goes to 149 on 1280; here 800 wide at 112: 640 - 400 - 1.
        QCOMPARE(b.part("lblltyname")->x(), 239);
    }

    // While a cell shows a number, fitSceneTo records the new size but leaves every part where it
    // is. clearCells() then places them for 1280x1024: the title moves to x = 640 - 400 - 1 = 239.
    // The hidden list applied earlier still holds afterwards, and the open board's start button
    // stays shown.
    void numbersOnTheCellsDelayTheNewPlaces()
    {
        Panel b;
        QVERIFY(b.apply());
        b.panel->showBoard(true);
        b.hide("lblltymsg");
        ::Board::CellLayout layout;
        // Two cells are laid out and only cell 0 gets a number. flushCells() puts it on screen
        // before the resize is tried.
        layout.count = 2;
        b.panel->layoutCells(layout);
        b.panel->setCell(0, QStringLiteral("0001"), QString(), true);
        b.panel->flushCells();
        const QRect before = b.part("lblltyname")->geometry();
        b.panel->fitSceneTo(QSize(1280, 1024), false);
        QCOMPARE(b.part("lblltyname")->geometry(), before);
        b.panel->clearCells();
        QCOMPARE(b.part("lblltyname")->x(), 239);
        QCOMPARE(b.panel->sceneScreen(), QSize(1280, 1024));
        QVERIFY(!b.shown("lblltymsg"));
        QVERIFY(b.shown("btnsas"));
    }

    // At 800x600 nothing is adapted. Decorations take their stored rectangles, board parts are
    // offset by the stored top-left of panmb, and the board picture takes panmb's stored
    // rectangle.
    void aSmallerScreenLeavesThePartsAsStored()
    {
        const SceneDocument scene = festiveSeedScene(CodePage::Big5);
        Panel b(scene);
        QVERIFY(b.apply(QSize(800, 600)));
        QCOMPARE(b.part("lblltyname")->geometry(), stored(scene, "lblltyname"));
        QCOMPARE(b.part("fttltyright")->geometry(), stored(scene, "fttltyright"));
        const QPoint board = stored(scene, "panmb").topLeft();
        QCOMPARE(b.part("lblltylevel")->geometry(), stored(scene, "lblltylevel").translated(board));
        QCOMPARE(b.part("imgmb")->geometry(), stored(scene, "panmb"));
    }

    void eachKindTakesItsProperties()
    {
        SceneDocument scene = festiveSeedScene(CodePage::Big5);
        ScenePart& level = *scene.part("lblltylevel");
        // The caption holds '&' and angle brackets. The label must return it exactly as written,
        // with nothing read as markup or a shortcut.
        level.caption = QStringLiteral("特別獎 & <驚喜>").toUtf8();
        level.alignment = 1; // right
        level.layout = 2;    // bottom
        level.quality = 2;   // low
        level.orientation = 1;
        level.border = 3;
        level.borderColor = WinColor::fromRgb(0, 255, 0);
        level.backColor = WinColor::fromRgb(0, 0, 128);
        level.transparent = false;
        level.fontName = "Noto Sans CJK TC";
        // Bits 1 and 2 come back as bold and italic, with underline off.
        level.fontStyle = 1 | 2;
        level.fontColor = WinColor::fromRgb(10, 20, 30);
        level.fontSize = 21;
        level.effect.alpha = 70;
        level.effect.blur = 12;
        level.effect.angle = -30;
        level.effect.textureEnabled = true;
        // Stored code 2 must arrive as TextureMode::Center, and gradual style 5 as
        // CenterToTopBottom.
        level.effect.textureMode = 2;
        level.effect.gradualStyle = 5;
        ScenePart& button = *scene.part("btnsas");
        button.caption = QStringLiteral("開獎").toUtf8();
        button.fontSize = 19;
        ScenePart& picture = *scene.part("imgltypic");
        picture.proportional = false;
        picture.stretch = true;
        // Couplet lines are stored as UTF-8 bytes and come back as QStrings in the FadeText.
        scene.leftLines = {QStringLiteral("春風得意").toUtf8(), QByteArray("Happy")};
        // A 40x20 image, so the 2:1 width-to-height check on the shown pixmap confirms the
        // proportions were kept.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        logo.setPixel(0, 19, qRgb(255, 0, 0)); // the transparent colour of a transparent picture
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        // The logo is stored as a class-name tag paired with the PNG bytes.
        scene.logo = {QByteArrayLiteral("TPNGObject"), png};
        scene.part("imglogo")->visible = true;

        Panel b(scene);
        QVERIFY(b.apply());
        auto* label = b.part<EffectLabel>("lblltylevel");
        QCOMPARE(label->text(), QStringLiteral("特別獎 & <驚喜>"));
        // Alignment 1 and layout 2 combine into a single right-and-bottom alignment flag.
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignBottom);
        QCOMPARE(label->quality(), TextQuality::Low);
        // Orientation 1 comes back as vertical text.
        QVERIFY(label->isVertical());
        QCOMPARE(label->borderWidth(), 3);
        QCOMPARE(label->borderColor(), QColor(0, 255, 0));
        QVERIFY(!label->isTransparent());
        QCOMPARE(label->backgroundColor(), QColor(0, 0, 128));
        QCOMPARE(label->font().family(), QStringLiteral("Noto Sans CJK TC"));
        QVERIFY(label->font().bold() && label->font().italic() && !label->font().underline());
        QCOMPARE(label->font().pointSize(), 21);
        QCOMPARE(label->textColor(), QColor(10, 20, 30));
        QCOMPARE(label->effect().alpha, 70);
        QCOMPARE(label->effect().blur, 12);
        QCOMPARE(label->effect().angle, -30);
        QVERIFY(label->effect().texture.enabled);
        QCOMPARE(label->effect().texture.mode, TextEffect::TextureMode::Center);
        QCOMPARE(label->effect().gradual.style, TextEffect::GradualStyle::CenterToTopBottom);
        QCOMPARE(label->effect().shadow.enabled, true); // from the seed

        auto* start = b.part<QPushButton>("btnsas");
        QCOMPARE(start->text(), QStringLiteral("開獎"));
        QCOMPARE(start->font().pointSize(), 19);
        QCOMPARE(b.part<FadeText>("fttltyleft")->lines(), (QStringList{QStringLiteral("春風得意"), QStringLiteral("Happy")}));
        // Couplets restart, template and number area are hidden, the board picture takes the template.
        QVERIFY(b.part<FadeText>("fttltyleft")->isActive());
        QVERIFY(b.part("panmb")->isHidden());
        QVERIFY(b.part("Numshow")->isHidden());
        QCOMPARE(b.part("imgmb")->geometry(), b.part("panmb")->geometry());
        // The logo shows the scene's picture, kept in proportion, its corner colour see-through
        // (the seed's flags).
        const QPixmap shown = b.part<QLabel>("imglogo")->pixmap();
        QVERIFY(!shown.isNull());
        // The centre pixel is still the fill colour, so the picture was drawn and not replaced.
        QCOMPARE(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
        QCOMPARE(shown.width(), 2 * shown.height());
        QCOMPARE(shown.toImage().pixelColor(0, shown.height() - 1).alpha(), 0);
        // hasScene() is true once an apply has succeeded.
        QVERIFY(b.panel->hasScene());
    }

    // A scene with no right-hand couplet lines must leave the FadeText with the lines the previous
    // apply gave it, rather than emptying it.
    void aSceneWithoutPicturesOrLinesKeepsThoseItHad()
    {
        SceneDocument first = festiveSeedScene(CodePage::Big5);
        Panel b(first);
        QVERIFY(b.apply());
        const QStringList lines = b.part<FadeText>("fttltyright")->lines();
        QVERIFY(!lines.isEmpty());
        SceneDocument second = first;
        second.rightLines.clear(); // written without DefinedProperties
        // Rewrites the same path the fixture applies, so the second apply() reads the reduced
        // scene.
        writeSceneFile(b.file, second);
        QVERIFY(b.apply());
        QCOMPARE(b.part<FadeText>("fttltyright")->lines(), lines);
    }

    // A part the scene hides stays hidden whatever the list says, and the reverse.
    void sceneAndHiddenListBothHaveToShowAPart_data()
    {
        QTest::addColumn<bool>("inScene");
        QTest::addColumn<bool>("hiddenInList");
        QTest::newRow("shown by both") << true << false;
        QTest::newRow("hidden by the scene") << false << false;
        QTest::newRow("hidden by the list") << true << true;
        QTest::newRow("hidden by both") << false << true;
    }

    // A part is shown only when the scene marks it visible and the list does not hide it, i.e.
    // inScene && !hiddenInList. For FadeText parts this also decides whether they run.
    void sceneAndHiddenListBothHaveToShowAPart()
    {
        QFETCH(bool, inScene);
        QFETCH(bool, hiddenInList);
        SceneDocument scene = festiveSeedScene(CodePage::Big5);
        scene.part("lblltymsg")->visible = inScene;
        scene.part("fttltyleft")->visible = inScene;
        Panel b(scene);
        // The board is opened before the scene, so the message label on the board is eligible to
        // show.
        b.panel->showBoard(true);
        QVERIFY(b.apply());
        HiddenParts hidden;
        hidden.setHidden(QStringLiteral("lblltymsg"), hiddenInList);
        hidden.setHidden(QStringLiteral("fttltyleft"), hiddenInList);
        b.panel->ApplyHiddenParts(hidden, true);
        const bool expected = inScene && !hiddenInList;
        QCOMPARE(b.shown("lblltymsg"), expected);
        QCOMPARE(b.shown("fttltyleft"), expected);
        // A couplet that is not shown must also not be running.
        QCOMPARE(b.part<FadeText>("fttltyleft")->isActive(), expected);
        // Closing and opening the board again keeps to the same flags.
        b.panel->showBoard(false);
        b.panel->showBoard(true);
        QCOMPARE(b.shown("lblltymsg"), expected);
    }

    // The winners line shows only when ApplyHiddenParts gets true as its second argument. With an
    // empty list it is hidden under false and shown under true. A list that hides it wins even
    // under true.
    void theLineNeedsItsSwitchWhateverSceneAndListSay()
    {
        Panel b;
        QVERIFY(b.apply());
        b.panel->ApplyHiddenParts(HiddenParts(), false);
        QVERIFY(!b.shown("lblwinhint"));
        b.panel->ApplyHiddenParts(HiddenParts(), true);
        QVERIFY(b.shown("lblwinhint"));
        b.hide("lblwinhint", true);
        QVERIFY(!b.shown("lblwinhint"));
    }

    // Closing the board hides the board picture, the board labels, the prize picture, the start
    // button and the cells. The title, decorations, both couplets and the winners line stay shown,
    // and the couplets keep running.
    void closingTheBoardLeavesDecorationsCoupletsAndTheLine()
    {
        Panel b;
        QVERIFY(b.apply());
        b.panel->ApplyHiddenParts(HiddenParts(), true);
        b.panel->showBoard(true);
        ::Board::CellLayout layout;
        // Three cells are laid out and one gets a number, so cellsVisible() is true before the
        // board closes.
        layout.count = 3;
        b.panel->layoutCells(layout);
        b.panel->setCell(0, QStringLiteral("0001"), QString(), false);
        b.panel->flushCells();
        QVERIFY(b.panel->cells().cellsVisible());
        b.panel->showBoard(false);
        for (const char* part : {"imgmb", "lblltystate", "lblltylevel", "lblltyclose", "lblltyjangpin",
                                 "lblltyjianbin", "lblltyqinkuan", "lblltymsg", "imgltypic", "btnsas"})
            QVERIFY2(!b.shown(part), part);
        QVERIFY(!b.panel->cells().cellsVisible());
        for (const char* part : {"lblltyname", "lbltitle", "fttltyleft", "fttltyright", "lblwinhint"})
            QVERIFY2(b.shown(part), part);
        QVERIFY(b.part<FadeText>("fttltyleft")->isActive());
    }

    // The board starts closed. Board parts stay hidden through apply and the hidden list, and
    // appear only when showBoard(true) is called.
    void aSceneAppliedWhileTheBoardIsClosedWaitsForTheBoard()
    {
        Panel b;
        QVERIFY(!b.panel->isBoardOpen());
        QVERIFY(b.apply());
        b.panel->ApplyHiddenParts(HiddenParts(), true);
        QVERIFY(!b.shown("btnsas"));
        QVERIFY(!b.shown("imgmb"));
        b.panel->showBoard(true);
        QVERIFY(b.shown("btnsas"));
        QVERIFY(b.shown("imgmb"));
    }

    // Files that are not whole scenes: the panel stays usable and painting is never left frozen.
    void incompleteFilesKeepThePanelUsable()
    {
        Panel b;
        const QRect before = b.part("lblltyname")->geometry();
        // A file that does not exist makes ApplyScene return false and leaves the title's geometry
        // unchanged.
        QVERIFY(!b.panel->ApplyScene(b.dir.filePath(QStringLiteral("missing.qxt")), FullHd, CodePage::Big5));
        QCOMPARE(b.part("lblltyname")->geometry(), before);
        b.panel->showBoard(true);

        QFile broken(b.file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // A truncated XML document: apply fails, nothing moves, and window updates are enabled
        // again afterwards.
        broken.write("<root><screen><width>1024");
        broken.close();
        QVERIFY(!b.apply());
        QCOMPARE(b.part("lblltyname")->geometry(), before);
        QVERIFY(b.window.updatesEnabled());

        // Without the title's element and with a design size of 0: the title keeps its place,
        // the others are placed as stored, without adaptation.
        QByteArray content = writeScene(festiveSeedScene(CodePage::Big5));
        // Setting the design width and height to 0 leaves no size to scale from, so parts go to
        // their stored places.
        content.replace("<width>1024</width>", "<width>0</width>");
        content.replace("<height>768</height>", "<height>0</height>");
        const qsizetype from = content.indexOf("<lblltyname>");
        // `to` points just past the closing tag, so the removal drops the whole title element,
        // tags included.
        const qsizetype to = content.indexOf("</lblltyname>") + int(qstrlen("</lblltyname>"));
        content.remove(from, to - from);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(content);
        broken.close();
        // A scene missing one element and with a zero design size still applies successfully.
        QVERIFY(b.apply());
        QVERIFY(b.window.updatesEnabled());
        QCOMPARE(b.part("lblltyname")->geometry(), before);
        // lbltitle lands exactly on its stored rectangle, with no adaptation to full HD.
        QCOMPARE(b.part("lbltitle")->geometry(), stored(festiveSeedScene(CodePage::Big5), "lbltitle"));
        QVERIFY(b.shown("btnsas"));
    }

    void theWinnersLineSitsAboveTheBottomGap()
    {
        Panel b;
        QVERIFY(b.apply());
        // The gap is the space kept below the line, measured from the bottom of panmain.
        b.panel->setLineGap(12);
        auto* line = b.part<QLabel>("lblwinhint");
        QVERIFY(line->text().isEmpty());
        b.panel->PlaceWinnersLine();
        // An empty line is measured with a stand-in, then cleared again.
        QVERIFY(line->text().isEmpty());
        // The empty line still got a real height from the measurement, so its vertical place can
        // be worked out.
        QVERIFY(line->height() > 5);
        // Bottom-aligned: panmain height minus line height minus gap. On 1080 with a line of
        // height h and a gap of 12, y = 1068 - h.
        QCOMPARE(line->y(), b.panmain->height() - line->height() - 12);
        // Changing the gap alone re-places the line, without another PlaceWinnersLine call.
        b.panel->setLineGap(30);
        QCOMPARE(line->y(), b.panmain->height() - line->height() - 30);
    }
};

// Creates the application object and runs each private slot in declaration order. The .moc include
// is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestSceneApply)
#include "test_sceneapply.moc"
