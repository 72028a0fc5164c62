#include "data/codepage.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "board/checkincode.h"
#include "board/drawpanel.h"
#include "board/effectlabel.h"
#include "board/fadetext.h"
#include "settings/hiddenparts.h"
#include "board/numbercells.h"
#include "settings/wincolor.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QSize FullHd(1920, 1080);

// The draw panel on a full-HD panel, with a scene file written from `scene`.
struct Panel
{
    QTemporaryDir dir;
    QWidget window;
    QWidget* panmain = nullptr;
    DrawPanel* panel = nullptr;
    QString file;

    explicit Panel(const SceneDocument& scene = festiveSeedScene(CodePage::Big5))
    {
        panmain = new QWidget(&window);
        panmain->setObjectName(QStringLiteral("panmain"));
        panmain->resize(FullHd);
        window.resize(FullHd);
        panel = new DrawPanel(panmain);
        file = dir.filePath(QStringLiteral("scene.qxt"));
        writeSceneFile(file, scene);
    }

    QWidget* part(const char* name) const { return panmain->findChild<QWidget*>(QLatin1String(name)); }
    template <typename T>
    T* part(const char* name) const
    {
        return panmain->findChild<T*>(QLatin1String(name));
    }
    bool apply(QSize screen = FullHd) { return panel->ApplyScene(file, screen, CodePage::Big5); }
    void hide(const char* name, bool lineOpen = true)
    {
        HiddenParts hidden;
        hidden.setHidden(QString::fromLatin1(name), true);
        panel->ApplyHiddenParts(hidden, lineOpen);
    }
    bool shown(const char* name) const { return !part(name)->isHidden(); }
};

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
    // The seed is designed on 1024x768. On full HD every part grows by 1080/768 = 1.40625 (the
    // smaller of the two ratios), then the decorations' centres share out the width that is left
    // (1920 - 1440), one pixel less; board parts keep their grown offsets from the template.
    void aSmallDesignMovesDecorationCentresOnALargeScreen_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QRect>("expected");
        // lblltyname 112,14 800x84 grows to 158,20 1125x118: centre 720 of 1440 -> 960 - 562 - 1.
        QTest::newRow("title") << QByteArray("lblltyname") << QRect(397, 20, 1125, 118);
        // panmb 162,152 700x520 grows to 228,214 984x731: centre 720 -> 960 - 492 - 1.
        QTest::newRow("board template") << QByteArray("imgmb") << QRect(467, 214, 984, 731);
        // Inside the board: 175,8 350x60 grown to 246,11 492x84 from the template.
        QTest::newRow("prize title") << QByteArray("lblltylevel") << QRect(467 + 246, 214 + 11, 492, 84);
        QTest::newRow("number area") << QByteArray("Numshow") << QRect(467 + 42, 214 + 360, 900, 253);
        QTest::newRow("start button") << QByteArray("btnsas") << QRect(467 + 731, 214 + 627, 211, 62);
    }

    void aSmallDesignMovesDecorationCentresOnALargeScreen()
    {
        QFETCH(QByteArray, name);
        QFETCH(QRect, expected);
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
        b.panel->setPrizeLevel(QStringLiteral("二等獎"));
        b.panel->setStartCaption(QStringLiteral("停止"));
        QVERIFY(b.panel->ApplyScene(b.panel->sceneFile(), QSize(1280, 1024), CodePage::Big5, false));
        QCOMPARE(b.panel->sceneScreen(), QSize(1280, 1024));
        QCOMPARE(b.panel->partText(QStringLiteral("lblltylevel")), QStringLiteral("二等獎"));
        QCOMPARE(b.panel->partText(QStringLiteral("btnsas")), QStringLiteral("停止"));
        // 1280 x 1024 grows the scene by 1.25 (the width's ratio): 800 wide at 112 becomes 1000 at
        // 140, and no width is left to share out.
        QCOMPARE(b.part("lblltyname")->x(), 140);
    }

    void numbersOnTheCellsDelayTheNewPlaces()
    {
        Panel b;
        QVERIFY(b.apply());
        b.panel->showBoard(true);
        b.hide("lblltymsg");
        ::Board::CellLayout layout;
        layout.count = 2;
        b.panel->layoutCells(layout);
        b.panel->setCell(0, QStringLiteral("0001"), QString(), true);
        b.panel->flushCells();
        const QRect before = b.part("lblltyname")->geometry();
        b.panel->fitSceneTo(QSize(1280, 1024), false);
        QCOMPARE(b.part("lblltyname")->geometry(), before);
        b.panel->clearCells();
        QCOMPARE(b.part("lblltyname")->x(), 140);
        QCOMPARE(b.panel->sceneScreen(), QSize(1280, 1024));
        QVERIFY(!b.shown("lblltymsg"));
        QVERIFY(b.shown("btnsas"));
    }

    // A screen smaller than the design shrinks the whole scene to fit (here by 800/1024).
    void aSmallerScreenShrinksTheScene()
    {
        const SceneDocument scene = festiveSeedScene(CodePage::Big5);
        Panel b(scene);
        QVERIFY(b.apply(QSize(800, 600)));
        QCOMPARE(b.part("lblltyname")->geometry(), QRect(88, 11, 625, 66));
        QCOMPARE(b.part("imgmb")->geometry(), QRect(127, 119, 547, 406));
        QCOMPARE(b.part("lblltylevel")->geometry(), QRect(127 + 137, 119 + 6, 273, 47));
        for (const char* name : {"lblltyname", "lbltitle", "fttltyleft", "fttltyright", "imgmb", "btnsas", "Numshow"})
            QVERIFY2(QRect(0, 0, 800, 600).contains(b.part(name)->geometry()), name);
    }

    // The number cells take the draw area's look from the scene: where the value lies, the
    // plate's colour or none, in number and photo draws alike; the cells stay as large as fits.
    void theCellsLookAsTheDrawAreaSays_data()
    {
        QTest::addColumn<int>("alignment"); // 0 left, 1 right, 2 centre
        QTest::addColumn<int>("layout");    // 0 top, 1 centre, 2 bottom
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("photos");
        QTest::newRow("left, top, green plates") << 0 << 0 << false << false;
        QTest::newRow("right, bottom, green plates") << 1 << 2 << false << false;
        QTest::newRow("centred, no plates") << 2 << 1 << true << false;
        QTest::newRow("photo cells in green") << 2 << 1 << false << true;
        QTest::newRow("photo cells without a background") << 0 << 1 << true << true;
    }

    void theCellsLookAsTheDrawAreaSays()
    {
        QFETCH(int, alignment);
        QFETCH(int, layout);
        QFETCH(bool, transparent);
        QFETCH(bool, photos);
        SceneDocument scene = festiveSeedScene(CodePage::Big5);
        ScenePart& area = *scene.part(u"Numshow");
        area.alignment = alignment;
        area.layout = layout;
        area.backColor = WinColor::fromQColor(QColor(0, 200, 0));
        area.transparent = transparent;
        Panel b(scene);
        QVERIFY(b.apply());
        b.panel->showBoard(true);
        ::Board::CellLayout cells;
        cells.count = 2;
        cells.photos = photos;
        cells.widest = QStringLiteral("00000000");
        b.panel->layoutCells(cells);
        b.panel->setCell(0, QStringLiteral("0001"), QString(), true);
        b.panel->setCell(1, QStringLiteral("0002"), QString(), true);
        b.panel->flushCells();
        auto* numbers = b.panmain->findChild<NumberCells*>();
        QVERIFY(numbers);
        const QRect cell = numbers->cellRect(0);
        QVERIFY(cell.width() > 200); // still as large as the area allows

        QImage shot(numbers->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        {
            QPainter painter(&shot);
            numbers->paintCells(painter);
        }
        // The plate near the top of the cell, away from the value.
        const QColor plate = shot.pixelColor(cell.center().x(), cell.top() + cell.height() / 16);
        if (transparent)
            QCOMPARE(plate.alpha(), 0);
        else
            QCOMPARE(plate, QColor(0, 200, 0));

        // Where the value is inked (the value's light colour, not its shadow nor the plate).
        QRect ink;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.alpha() > 200 && c.red() > 200 && c.blue() > 100)
                    ink |= QRect(x, y, 1, 1);
            }
        QVERIFY(!ink.isEmpty());
        QVERIFY2(cell.contains(ink), "the value stays in its cell");
        // Values narrower than the widest one show where they lie in the cell.
        const int leftGap = ink.left() - cell.left();
        const int rightGap = cell.right() - ink.right();
        const QString gaps = QStringLiteral("%1 | %2").arg(leftGap).arg(rightGap);
        switch (alignment) {
        case 0:
            QVERIFY2(leftGap < rightGap / 2 && leftGap >= cell.width() / 40, qPrintable(gaps));
            break;
        case 1:
            QVERIFY2(rightGap < leftGap / 2 && rightGap >= cell.width() / 40, qPrintable(gaps));
            break;
        default:
            QVERIFY2(std::abs(leftGap - rightGap) <= cell.width() / 25, qPrintable(gaps));
        }
        const int topGap = ink.top() - cell.top();
        const int bottomGap = cell.bottom() - ink.bottom();
        const QString heights = QStringLiteral("%1 | %2").arg(topGap).arg(bottomGap);
        if (photos) // the name lies in its strip under the photo
            QVERIFY2(bottomGap < topGap / 4, qPrintable(heights));
        else if (layout == 0)
            QVERIFY2(topGap < bottomGap / 2 && topGap >= cell.height() / 40, qPrintable(heights));
        else if (layout == 2)
            QVERIFY2(bottomGap < topGap / 2 && bottomGap >= cell.height() / 40, qPrintable(heights));
        else
            QVERIFY2(std::abs(topGap - bottomGap) <= cell.height() / 10, qPrintable(heights));
    }

    void eachKindTakesItsProperties()
    {
        SceneDocument scene = festiveSeedScene(CodePage::Big5);
        ScenePart& level = *scene.part("lblltylevel");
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
        level.fontStyle = 1 | 2;
        level.fontColor = WinColor::fromRgb(10, 20, 30);
        level.fontSize = 21;
        level.effect.alpha = 70;
        level.effect.blur = 12;
        level.effect.angle = -30;
        level.effect.textureEnabled = true;
        level.effect.textureMode = 2;
        level.effect.gradualStyle = 5;
        ScenePart& button = *scene.part("btnsas");
        button.caption = QStringLiteral("開獎").toUtf8();
        button.fontSize = 19;
        ScenePart& picture = *scene.part("imgltypic");
        picture.proportional = false;
        picture.stretch = true;
        scene.leftLines = {QStringLiteral("春風得意").toUtf8(), QByteArray("Happy")};
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        logo.setPixel(0, 19, qRgb(255, 0, 0)); // the transparent colour of a transparent picture
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        scene.logo = {QByteArrayLiteral("TPNGObject"), png};
        scene.part("imglogo")->visible = true;

        Panel b(scene);
        QVERIFY(b.apply(QSize(1024, 768))); // the design size: fonts as stored
        auto* label = b.part<EffectLabel>("lblltylevel");
        QCOMPARE(label->text(), QStringLiteral("特別獎 & <驚喜>"));
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignBottom);
        QCOMPARE(label->quality(), TextQuality::Low);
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
        QCOMPARE(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
        QCOMPARE(shown.width(), 2 * shown.height());
        QCOMPARE(shown.toImage().pixelColor(0, shown.height() - 1).alpha(), 0);
        QVERIFY(b.panel->hasScene());
    }

    void aSceneWithoutPicturesOrLinesKeepsThoseItHad()
    {
        SceneDocument first = festiveSeedScene(CodePage::Big5);
        Panel b(first);
        QVERIFY(b.apply());
        const QStringList lines = b.part<FadeText>("fttltyright")->lines();
        QVERIFY(!lines.isEmpty());
        SceneDocument second = first;
        second.rightLines.clear(); // written without DefinedProperties
        writeSceneFile(b.file, second);
        QVERIFY(b.apply());
        QCOMPARE(b.part<FadeText>("fttltyright")->lines(), lines);
    }

    // A part the scene hides stays hidden whatever the list says, and the reverse.
    // The check-in's code and count show only while check-in is open and where the scene shows
    // them; the count shows the count, not the scene's sample caption; the code grows with its
    // part, in whole pixels per module.
    void theCheckinPartsShowWhileCheckinIsOpen_data()
    {
        QTest::addColumn<bool>("inScene");
        QTest::addColumn<bool>("open");
        QTest::newRow("open, shown by the scene") << true << true;
        QTest::newRow("open, hidden by the scene") << false << true;
        QTest::newRow("closed, shown by the scene") << true << false;
        QTest::newRow("closed, hidden by the scene") << false << false;
    }

    void theCheckinPartsShowWhileCheckinIsOpen()
    {
        QFETCH(bool, inScene);
        QFETCH(bool, open);
        SceneDocument scene = festiveHdScene(CodePage::Big5, SceneTheme::RedGold);
        scene.part("qrcheckin")->visible = inScene;
        scene.part("lblcheckin")->visible = inScene;
        Panel b(scene);
        QImage modules(41, 41, QImage::Format_RGB32);
        modules.fill(Qt::white);
        const QString url = QStringLiteral("http://192.168.1.20:8080/0123456789abcdef0123456789abcdef/");
        b.panel->setCheckinCode(modules, url);
        b.panel->setCheckinCount(QStringLiteral("已簽到 12 / 200"));
        b.panel->setCheckinOpen(open);
        QVERIFY(b.apply());
        QCOMPARE(b.shown("qrcheckin"), inScene && open);
        QCOMPARE(b.shown("lblcheckin"), inScene && open);
        QCOMPARE(b.part<EffectLabel>("lblcheckin")->text(), QStringLiteral("已簽到 12 / 200"));
        // Closing and opening check-in again keeps to the scene.
        b.panel->setCheckinOpen(!open);
        QCOMPARE(b.shown("qrcheckin"), inScene && !open);
        b.panel->setCheckinOpen(true);
        QCOMPARE(b.shown("lblcheckin"), inScene);

        // The scene's size of the code: 380 pixels on full HD, 9 pixels a module (41 modules).
        const int large = b.panel->checkinCode().moduleSize();
        QCOMPARE(b.part("qrcheckin")->size(), QSize(380, 380));
        QCOMPARE(large, 380 / 41);
        b.part("qrcheckin")->resize(190, 190);
        QCOMPARE(b.panel->checkinCode().moduleSize(), 190 / 41);
        // A taller part gives the address room under the code.
        QVERIFY(!b.panel->checkinCode().addressShown());
        b.part("qrcheckin")->resize(420, 480);
        QVERIFY(b.panel->checkinCode().addressShown());
        QCOMPARE(b.panel->checkinCode().moduleSize(), 420 / 41);
    }

    void sceneAndHiddenListBothHaveToShowAPart_data()
    {
        QTest::addColumn<bool>("inScene");
        QTest::addColumn<bool>("hiddenInList");
        QTest::newRow("shown by both") << true << false;
        QTest::newRow("hidden by the scene") << false << false;
        QTest::newRow("hidden by the list") << true << true;
        QTest::newRow("hidden by both") << false << true;
    }

    void sceneAndHiddenListBothHaveToShowAPart()
    {
        QFETCH(bool, inScene);
        QFETCH(bool, hiddenInList);
        SceneDocument scene = festiveSeedScene(CodePage::Big5);
        scene.part("lblltymsg")->visible = inScene;
        scene.part("fttltyleft")->visible = inScene;
        Panel b(scene);
        b.panel->showBoard(true);
        QVERIFY(b.apply());
        HiddenParts hidden;
        hidden.setHidden(QStringLiteral("lblltymsg"), hiddenInList);
        hidden.setHidden(QStringLiteral("fttltyleft"), hiddenInList);
        b.panel->ApplyHiddenParts(hidden, true);
        const bool expected = inScene && !hiddenInList;
        QCOMPARE(b.shown("lblltymsg"), expected);
        QCOMPARE(b.shown("fttltyleft"), expected);
        QCOMPARE(b.part<FadeText>("fttltyleft")->isActive(), expected);
        // Closing and opening the board again keeps to the same flags.
        b.panel->showBoard(false);
        b.panel->showBoard(true);
        QCOMPARE(b.shown("lblltymsg"), expected);
    }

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

    void closingTheBoardLeavesDecorationsCoupletsAndTheLine()
    {
        Panel b;
        QVERIFY(b.apply());
        b.panel->ApplyHiddenParts(HiddenParts(), true);
        b.panel->showBoard(true);
        ::Board::CellLayout layout;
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
        QVERIFY(!b.panel->ApplyScene(b.dir.filePath(QStringLiteral("missing.qxt")), FullHd, CodePage::Big5));
        QCOMPARE(b.part("lblltyname")->geometry(), before);
        b.panel->showBoard(true);

        QFile broken(b.file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<root><screen><width>1024");
        broken.close();
        QVERIFY(!b.apply());
        QCOMPARE(b.part("lblltyname")->geometry(), before);
        QVERIFY(b.window.updatesEnabled());

        // Without the title's element and with a design size of 0: the title keeps its place,
        // the others are placed as stored, without adaptation.
        QByteArray content = writeScene(festiveSeedScene(CodePage::Big5));
        content.replace("<width>1024</width>", "<width>0</width>");
        content.replace("<height>768</height>", "<height>0</height>");
        const qsizetype from = content.indexOf("<lblltyname>");
        const qsizetype to = content.indexOf("</lblltyname>") + int(qstrlen("</lblltyname>"));
        content.remove(from, to - from);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(content);
        broken.close();
        QVERIFY(b.apply());
        QVERIFY(b.window.updatesEnabled());
        QCOMPARE(b.part("lblltyname")->geometry(), before);
        QCOMPARE(b.part("lbltitle")->geometry(), stored(festiveSeedScene(CodePage::Big5), "lbltitle"));
        QVERIFY(b.shown("btnsas"));
    }

    void theWinnersLineSitsAboveTheBottomGap()
    {
        Panel b;
        QVERIFY(b.apply());
        b.panel->setLineGap(12);
        auto* line = b.part<QLabel>("lblwinhint");
        QVERIFY(line->text().isEmpty());
        b.panel->PlaceWinnersLine();
        // An empty line is measured with a stand-in, then cleared again.
        QVERIFY(line->text().isEmpty());
        QVERIFY(line->height() > 5);
        QCOMPARE(line->y(), b.panmain->height() - line->height() - 12);
        b.panel->setLineGap(30);
        QCOMPARE(line->y(), b.panmain->height() - line->height() - 30);
    }
};

QTEST_MAIN(TestSceneApply)
#include "test_sceneapply.moc"
