#include "common/sampleproject.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "sceneeditor/designedt.h"
#include "sceneeditor/propertypanel.h"
#include "sceneeditor/partview.h"
#include "sceneeditor/sceneedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr int Name = 0;   // lblltyname
constexpr int Prize = 7;  // lblltyjangpin, on the board

QRect placeOf(const ScenePart& p)
{
    return QRect(p.left, p.top, p.width, p.height);
}

void drag(QWidget* w, QPoint from, QPoint to)
{
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The file without its preview element.
QByteArray withoutPreview(const QByteArray& file)
{
    QByteArray out = file;
    const qsizetype start = out.indexOf("<fullimg>");
    const qsizetype end = out.indexOf("</fullimg>");
    if (start >= 0 && end > start)
        out.remove(start, end - start);
    return out;
}

} // namespace

class TestDesignEdt : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keysMoveLockedPartsMouseDoesNot();
    void effectButtonOnlyForLabels();
    void inspectorHidesPart();
    void undoRedoKeys();
    void listsAndProjectTitles();
    void pictureForLogo();
    void unnamedPartKeepsBuiltInPlace();
    void savesTwiceAlike();
    void savedSceneReadsBack();
    void leaving();

private:
    std::unique_ptr<TestFolder> m_folder;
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

void TestDesignEdt::keysMoveLockedPartsMouseDoesNot()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    SceneEdit& edit = editor.edit();
    edit.setLocked(Prize, true);
    editor.SelectPart(Prize);
    const QRect before = placeOf(edit.part(Prize));
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(placeOf(edit.part(Prize)), before.translated(1, 0).adjusted(0, 0, 0, 1));
    PartView* view = editor.partView(Prize);
    QCOMPARE(view->geometry(), placeOf(edit.part(Prize)));
    // The selection frame follows the part.
    QCOMPARE(editor.selectionFrame()->geometry(), view->geometry().adjusted(1, 1, -1, -1));

    const QRect locked = placeOf(edit.part(Prize));
    drag(view, QPoint(5, 5), QPoint(25, 15));
    QCOMPARE(placeOf(edit.part(Prize)), locked);
    QCOMPARE(view->geometry(), locked);

    edit.setLocked(Prize, false);
    drag(view, QPoint(5, 5), QPoint(25, 15));
    QCOMPARE(placeOf(edit.part(Prize)), locked.translated(20, 10));
    QCOMPARE(editor.selectionFrame()->geometry(), view->geometry().adjusted(1, 1, -1, -1));
    // A press on the bottom-right corner changes the size.
    const QPoint corner(view->width() - 2, view->height() - 2);
    drag(view, corner, corner + QPoint(7, 3));
    QCOMPARE(placeOf(edit.part(Prize)).size(), locked.size() + QSize(7, 3));
}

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

void TestDesignEdt::inspectorHidesPart()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QTimer::singleShot(0, &editor, [&editor] {
        // Inside the host window: the width box and the visibility of the part.
        PropertyPanel* inspector = editor.inspector();
        inspector->partList()->setCurrentIndex(Prize);
        emit inspector->partList()->activated(Prize);
        inspector->valueBox("Width")->setValue(77);
        inspector->visibleBox()->setChecked(false);
        inspector->window()->close();
    });
    editor.openInspector();
    QCOMPARE(editor.edit().part(Prize).width, 77);
    QVERIFY(!editor.edit().part(Prize).visible);
    QVERIFY(!editor.partView(Prize)->isVisible());
    QCOMPARE(editor.edit().selected(), -1);
    QVERIFY(!editor.selectionFrame()->isVisible());
    QCOMPARE(editor.inspector()->parentWidget(), &editor);
}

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
    QCOMPARE(editor.partView(Name)->x(), before.left - 1);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.edit().part(Name), before);
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.edit().part(Name).left, before.left - 1);
    QCOMPARE(editor.partView(Name)->x(), before.left - 1);
}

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
    m_folder->prompter().expectError(QStringLiteral("bad.jpg"));
    const ScenePicture before = editor.edit().scene().logo;
    editor.inspector()->pictureButton()->click();
    QCOMPARE(editor.edit().scene().logo, before);
}

void TestDesignEdt::unnamedPartKeepsBuiltInPlace()
{
    SceneDocument scene;
    QVERIFY(readSceneFile(m_file, scene).ok());
    QByteArray file = writeScene(scene, m_folder->data().codePage());
    // The prize label's element loses its name and gets an odd place.
    const qsizetype at = file.indexOf("<name>lblltyjangpin</name>");
    QVERIFY(at > 0);
    file.replace(at, qstrlen("<name>lblltyjangpin</name>"), "<name></name>");
    const qsizetype left = file.indexOf("<left>", at);
    file.insert(left + 6, "9");
    QFile out(m_file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    out.close();

    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    QVERIFY(!editor.hasOutline(Prize));
    QVERIFY(editor.hasOutline(Name));
    const SceneDocument seed = festiveSeedScene(m_folder->data().codePage());
    const ScenePart& builtIn = seed.part(Prize);
    QCOMPARE(placeOf(editor.edit().part(Prize)), placeOf(builtIn));
    QCOMPARE(editor.inspector()->partList()->count(), ScenePartCount);
}

void TestDesignEdt::savesTwiceAlike()
{
    TFdesignedt editor(m_folder->data(), m_folder->prompter(), m_file);
    editor.show();
    QVERIFY(editor.at_saveExecute());
    const QByteArray first = m_folder->readFile(QFileInfo(m_file).dir().dirName() + QStringLiteral("/default.qxt"));
    editor.SelectPart(Name); // a selection frame must not show in the preview nor change the file
    QVERIFY(editor.at_saveExecute());
    const QByteArray second = m_folder->readFile(QFileInfo(m_file).dir().dirName() + QStringLiteral("/default.qxt"));
    QVERIFY(first.contains("<fullimg>"));
    QCOMPARE(withoutPreview(first), withoutPreview(second));
    QVERIFY(editor.saved());
    QVERIFY(editor.action(QStringLiteral("at_save"))->isEnabled());

    SceneDocument read;
    QVERIFY(readSceneFile(m_file, read).ok());
    const QImage preview = QImage::fromData(read.preview, "JPG");
    QCOMPARE(preview.size(), QSize(205, 168));
    // Pictures never given one keep the placeholder bitmap.
    QCOMPARE(read.logo.kind, QByteArray("TBitmap"));
    QVERIFY(!QImage::fromData(read.logo.data).isNull());
}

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
    QCOMPARE(again.partView(Prize)->geometry(), placeOf(moved));
}

void TestDesignEdt::leaving()
{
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

QTEST_MAIN(TestDesignEdt)
#include "test_designedt.moc"
