/*
 * Tests the scene manager window (TFdesignmana) against a MainFixture that supplies the data, a
 * prompter with scripted answers and a panel that stands for the board. Before each test, init
 * loads the fixture, writes a "default" scene whose lblby1 part carries a caption, copies it to
 * the seed path, saves a 16×16 "plain" background picture and opens the window. Each test queues
 * the prompter's answers before the call that asks for them, drives the window through its slot
 * methods or through children found by object name, and then checks the scene files, the ini read
 * through settings() and the board. Modal dialogs are handled by single-shot timers that are
 * queued before the click that opens them.
 */
#include "app/mainfixture.h"
#include "common/whenshown.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "scenemanager/scenemanager.h"
#include "sceneeditor/sceneeditorwindow.h"
#include "sceneeditor/sceneedit.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "settings/displaysettings.h"
#include "ui/panelhost.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Answer = Prompter::Answer;

// The scene manager over the main window: what it does to the files, cjstp.ini and the board.
class TestSceneManager final : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainFixture> f;
    // Replaced by each open(), which destroys the window built before it.
    std::unique_ptr<TFdesignmana> window;

    // Scene files are kept per language, so the same name under another language is another file.
    QString scenePath(const QString& name) { return SceneFilePath(f->data->programFolder, f->data->language, name); }
    // Each call builds a new IniFile on the display settings path with the data's code page, so
    // every read starts from the file as it is then.
    IniFile settings() { return IniFile(DisplaySettings::filePath(f->data->programFolder), f->data->codePage()); }
    // Starts from the seed scene and makes only lblby1 differ, so a test can tell scenes apart by
    // that part's text on the board; a failing QVERIFY here returns from this helper only, not
    // from the calling test.
    void writeScene(const QString& name, const QByteArray& spareText)
    {
        SceneDocument scene = festiveSeedScene(f->data->codePage());
        ScenePart* spare = scene.part("lblby1");
        QVERIFY(spare);
        spare->caption = spareText;
        spare->visible = true;
        QVERIFY(writeSceneFile(scenePath(name), scene));
    }
    // The two hooks make the window's Apply reach the main window (ApplyScene(true), then
    // ApplyHiddenParts); tests call this again after changing the data, the ini or the pack so the
    // new window is built from them.
    void open()
    {
        window = std::make_unique<TFdesignmana>(*f->data, f->prompter(), f->panel(),
                                                TFdesignmana::Hooks{[this] { f->main->ApplyScene(true); },
                                                                    [this] { f->main->ApplyHiddenParts(); }});
    }
    QComboBox* scenes() { return window->findChild<QComboBox*>(QStringLiteral("ccbcjmodel")); }

private slots:
    // The order matters: the scene folder must exist before writeScene, and the seed copy needs
    // the written "default" file, since QFile::copy does not overwrite an existing file.
    void init()
    {
        f = std::make_unique<MainFixture>();
        f->load();
        QDir().mkpath(SceneFolderPath(f->data->programFolder, f->data->language));
        writeScene(QStringLiteral("default"), "seed");
        QVERIFY(QFile::copy(scenePath(QStringLiteral("default")), SceneSeedPath(f->data->programFolder, f->data->language)));
        // The picture's base name matches backgroundNames, so "plain" is a background that has a
        // file.
        QDir().mkpath(f->data->programFolder + QStringLiteral("imgbg"));
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QVERIFY(picture.save(f->data->programFolder + QStringLiteral("imgbg/plain.jpg"), "JPG"));
        f->data->backgroundNames = {QStringLiteral("plain")};
        f->data->backgroundName = QStringLiteral("plain");
        f->data->sceneNames = {QStringLiteral("default")};
        f->data->sceneName = QStringLiteral("default");
        open();
    }
    // verifyDone runs while the window still exists, and the window goes before the fixture
    // because it holds references to the fixture's data, prompter and panel.
    void cleanup()
    {
        f->prompter().verifyDone();
        window.reset();
        f.reset();
    }

    // Copied, renamed, exported, deleted, imported over "default" again: Apply puts it on the board.
    void roundTripReachesTheBoard()
    {
        // The copy prompts for a name; the queued answer names the copy "party", which then
        // becomes the current scene.
        f->prompter().answerInput(QStringLiteral("party"));
        window->at_newcopyExecute();
        QCOMPARE(scenes()->currentText(), QStringLiteral("party"));
        // Rewritten after the copy so that "party" shows "Party time" while "default" keeps
        // "seed".
        writeScene(QStringLiteral("party"), "Party time");

        f->prompter().answerInput(QStringLiteral("gala"));
        window->at_mbrenameExecute();
        QCOMPARE(scenes()->currentText(), QStringLiteral("gala"));
        // The rename also moves the library's scene in hand to the new name.
        QCOMPARE(window->library().sceneInHand, QStringLiteral("gala"));

        QTemporaryDir outside;
        const QString exported = outside.filePath(QStringLiteral("gala.qxt"));
        // Exports outside the program folder so the file survives the delete below.
        f->prompter().answerPath(exported);
        window->at_leadoutExecute();
        QVERIFY(QFileInfo(exported).isFile());

        // The delete asks once (catalogue key 0129); with Yes only "default" is left and becomes
        // current.
        f->prompter().expect(QStringLiteral("0129"), Answer::Yes);
        window->btncjdelClick();
        QCOMPARE(scenes()->count(), 1);
        QCOMPARE(scenes()->currentText(), QStringLiteral("default"));

        // The import reads the exported file, and the prompt keyed 0152 is answered Yes; the board
        // check below shows that "default" then holds the gala content.
        f->prompter().answerPath(exported);
        f->prompter().expect(QStringLiteral("0152"), Answer::Yes);
        window->at_leadinExecute();

        // Apply puts the imported "Party time" on the board and writes the scene under "skip" and
        // the background under "bg" in the "desgin" section.
        window->btnapplyClick();
        QCOMPARE(f->panel().partText(QStringLiteral("lblby1")), QStringLiteral("Party time"));
        QCOMPARE(settings().readString(QStringLiteral("desgin"), QStringLiteral("skip")), QStringLiteral("default"));
        QCOMPARE(settings().readString(QStringLiteral("desgin"), QStringLiteral("bg")), QStringLiteral("plain"));
    }

    // The edit button opens the scene editor on the selected scene; what it saves is previewed
    // and reaches the board on Apply.
    void editedSceneReachesTheBoard()
    {
        QString partName;
        int editedLeft = -1;
        QString modalClass;
        // Queued before the click so it runs inside the modal dialog's event loop; any other modal
        // is closed so the test cannot hang, and modalClass then shows what opened.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            modalClass = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
            auto* editor = qobject_cast<TFdesignedt*>(modal);
            if (!editor) {
                if (modal)
                    modal->close();
                return;
            }
            // Moves the first part 3 px to the right and saves before accepting, so the file on
            // disk holds the moved left.
            editor->edit().select(0);
            partName = QString::fromLatin1(editor->edit().part(0).name);
            // The editor's keys and mouse have their own tests; here the move and the save.
            editor->edit().moveBy(3, 0);
            editedLeft = editor->edit().part(0).left;
            editor->at_saveExecute();
            editor->done(QDialog::Accepted);
        });
        // The board first shows this pre-edit scene, and its bytes are kept to prove the editor
        // rewrote the file.
        writeScene(QStringLiteral("default"), "Edited");
        f->main->ApplyScene(false); // the board shows the scene as it was before the edit
        const QByteArray before = [&] {
            QFile file(scenePath(QStringLiteral("default")));
            // An unreadable file gives empty bytes, which then differ from any saved scene.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        window->findChild<QPushButton*>(QStringLiteral("btncjedt"))->click();
        QCOMPARE(modalClass, QStringLiteral("TFdesignedt"));
        QVERIFY(!partName.isEmpty());
        // The editor's save marks the library as changed.
        QVERIFY(window->library().sceneChanged);
        QFile file(scenePath(QStringLiteral("default")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() != before);

        // The board's widget for a part has the part's name as its object name.
        QWidget* boardPart = f->main->findChild<QWidget*>(partName);
        QVERIFY(boardPart);
        const int boardLeftBefore = boardPart->x();
        window->btnapplyClick();
        SceneDocument saved;
        readSceneFile(scenePath(QStringLiteral("default")), saved, {}, f->data->codePage());
        QCOMPARE(saved.part(0).left, editedLeft);
        // The board shows the saved scene fitted to its display: the part where that puts it.
        Q_UNUSED(boardLeftBefore);
        // Falls back to the primary screen when the main window has none yet.
        const QScreen* display = f->main->screen() ? f->main->screen() : QGuiApplication::primaryScreen();
        SceneDocument fitted = saved;
        // Apply fits the scene to the display, so the board's x is the fitted left, not the saved
        // one.
        fitSceneToScreen(fitted, display->geometry().size());
        QCOMPARE(boardPart->x(), fitted.part(0).left);
    }

    // The hide list has one checkable item per hideable part, checked from the ini's bu_hide
    // section, and OK writes the checks back and tells the panel.
    void hideListShowsAndWritesTheParts()
    {
        {
            // The inner scope ends this IniFile before the window is opened and reads the section.
            IniFile ini = settings();
            QVERIFY(ini.writeBool(QStringLiteral("bu_hide"), QStringLiteral("lblltymsg"), true));
        }
        open();
        auto* list = window->findChild<QListWidget*>(QStringLiteral("cklbu"));
        // Items are numbered [01] to [13]; the first carries catalogue text 0125 and the last the
        // part's quoted caption.
        QCOMPARE(list->count(), 13);
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("[01]") + f->data->CatalogueText(QStringLiteral("0125"))));
        QVERIFY(list->item(12)->text().startsWith(QStringLiteral("[13]")));
        QVERIFY(list->item(12)->text().contains(QStringLiteral("\"滾動中獎\"")));
        for (int i = 0; i < 13; ++i)
            QCOMPARE(list->item(i)->checkState() == Qt::Checked, i == 8); // lblltymsg is the ninth

        list->item(8)->setCheckState(Qt::Unchecked);
        list->item(1)->setCheckState(Qt::Checked); // lblltystate
        window->findChild<QPushButton*>(QStringLiteral("btnbuok"))->click();
        // Each default passed to readBool is the opposite of the expected value, so a missing key
        // fails.
        QVERIFY(!settings().readBool(QStringLiteral("bu_hide"), QStringLiteral("lblltymsg"), true));
        QVERIFY(settings().readBool(QStringLiteral("bu_hide"), QStringLiteral("lblltystate"), false));
        // OK also clears the panel's shown flag of the newly hidden part.
        QVERIFY(!f->panel().isPartShownFlag(QStringLiteral("lblltystate")));
    }

    // A scene that cannot be read shows a message naming it in the preview label instead of a
    // picture.
    void unreadableSceneShowsWhy()
    {
        // With "%s: %s" the message carries both of its arguments, so the scene name must appear
        // in the text.
        f->folder.setCatalogueText(QStringLiteral("0227"), QStringLiteral("%s: %s"));
        f->prompter().answerInput(QStringLiteral("broken"));
        // Creates the scene "broken" from the queued name; its file is then overwritten with text
        // that is not a scene.
        window->btncjinsClick();
        QFile file(scenePath(QStringLiteral("broken")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("this is not a scene");
        file.close();
        window->ShowScenePreview();
        const QString shown = window->findChild<QLabel*>(QStringLiteral("imgcjshow"))->text();
        QVERIFY2(shown.contains(QStringLiteral("broken")), qPrintable(shown));
    }

    // Once the window is in the language pack, its texts come from there: the labels, the
    // buttons, the menu and the hide panel, and the titles taken from the buttons.
    void packTextsAreShown_data()
    {
        // Each row names a child object and the text the pack gives it under the key object +
        // "_cap".
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        QTest::newRow("label") << QStringLiteral("lblcjpic") << QStringLiteral("背景圖片:");
        QTest::newRow("font label") << QStringLiteral("lblwinfont") << QStringLiteral("中獎滾動:");
        QTest::newRow("gap label") << QStringLiteral("lblwinbutton") << QStringLiteral("中獎滾動部件底部距離:");
        QTest::newRow("scene label") << QStringLiteral("lblcjmodel") << QStringLiteral("場景模板:");
        QTest::newRow("hint") << QStringLiteral("lblcjtip") << QStringLiteral("系統內置靈活的場景編輯器.");
        QTest::newRow("hide panel") << QStringLiteral("lblbutip") << QStringLiteral("打勾部件最終隱藏.");
        QTest::newRow("button") << QStringLiteral("btncjedt") << QStringLiteral("編輯場景(&E)");
        QTest::newRow("menu") << QStringLiteral("at_leadin") << QStringLiteral("導入模板");
    }
    void packTextsAreShown()
    {
        QFETCH(QString, object);
        QFETCH(QString, text);
        IniFile* pack = f->data->localisationPack();
        QVERIFY(pack);
        // The pack's Formname section maps this window to the section Fdesignmana, which the
        // writes below fill.
        QCOMPARE(pack->readString(QStringLiteral("Formname"), QStringLiteral("Fdesignmana")), QStringLiteral("Fdesignmana"));
        // These two captions are given in every row so the dialog titles below can be checked
        // whatever the row's object is.
        pack->writeString(QStringLiteral("Fdesignmana"), QStringLiteral("btncjpiccust_cap"), QStringLiteral("自定圖片"));
        pack->writeString(QStringLiteral("Fdesignmana"), QStringLiteral("at_leadout_cap"), QStringLiteral("導出模板"));
        pack->writeString(QStringLiteral("Fdesignmana"), object + QStringLiteral("_cap"), text);
        open();
        QObject* shown = window->findChild<QObject*>(object);
        QVERIFY2(shown, qPrintable(object));
        // Labels, buttons and actions keep their text in different places; any other class fails
        // with its name.
        if (auto* l = qobject_cast<QLabel*>(shown))
            QCOMPARE(l->text(), text);
        else if (auto* b = qobject_cast<QPushButton*>(shown))
            QCOMPARE(b->text(), text);
        else if (auto* a = qobject_cast<QAction*>(shown))
            QCOMPARE(a->text(), text);
        else
            QFAIL(shown->metaObject()->className());

        // An empty path is the answer; last() is the prompt just made, whose caption comes from
        // the pack's caption of the button or action that opened it.
        f->prompter().answerPath({});
        window->btncjpiccustClick();
        QCOMPARE(f->prompter().last()->caption, QStringLiteral("自定圖片"));
        f->prompter().answerPath({});
        window->at_leadoutExecute();
        QCOMPARE(f->prompter().last()->caption, QStringLiteral("導出模板"));
    }

    // The list shows the background in use, even one it does not hold (the stored "default" with
    // no picture of that name, or a picture added after start-up); OK then stores it unchanged
    // and says nothing about a picture the board does not have either.
    void okKeepsTheBackgroundInUse_data()
    {
        // inUse is the stored background name; pictureExists says whether imgbg holds a picture of
        // that name.
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<bool>("pictureExists");
        QTest::newRow("listed") << QStringLiteral("plain") << true;
        QTest::newRow("default without a picture") << QStringLiteral("default") << false;
        QTest::newRow("picture added later") << QStringLiteral("later") << true;
    }
    void okKeepsTheBackgroundInUse()
    {
        QFETCH(QString, inUse);
        QFETCH(bool, pictureExists);
        // "plain" already exists from init; "later" is copied from it, and "default" gets no file.
        const QString picture = f->data->programFolder + QStringLiteral("imgbg/") + inUse + QStringLiteral(".jpg");
        if (pictureExists && !QFileInfo(picture).isFile())
            QVERIFY(QFile::copy(f->data->programFolder + QStringLiteral("imgbg/plain.jpg"), picture));
        // Only the name in use changes; backgroundNames stays {"plain"}, so "default" and "later"
        // are not in the list the window is given.
        f->data->backgroundName = inUse;
        open();
        auto* backgrounds = window->findChild<QComboBox*>(QStringLiteral("ccbcjpic"));
        QCOMPARE(backgrounds->currentText(), inUse);
        QCOMPARE(QFileInfo(window->chosenBackgroundFile()).completeBaseName(), inUse);
        window->btnokClick();
        QCOMPARE(settings().readString(QStringLiteral("desgin"), QStringLiteral("bg")), inUse);
        // OK stores the name in use but does not add it to the data's list of backgrounds.
        QCOMPARE(f->data->backgroundNames, QStringList{QStringLiteral("plain")});
    }

    // A background chosen and applied is the one the next opening shows (within the session),
    // and OK there keeps it.
    void chosenBackgroundIsRememberedWithinTheSession()
    {
        // "gold" is a second real picture, listed before the window opens.
        QVERIFY(QFile::copy(f->data->programFolder + QStringLiteral("imgbg/plain.jpg"),
                            f->data->programFolder + QStringLiteral("imgbg/gold.jpg")));
        f->data->backgroundNames << QStringLiteral("gold");
        open();
        auto* backgrounds = window->findChild<QComboBox*>(QStringLiteral("ccbcjpic"));
        backgrounds->setCurrentIndex(backgrounds->findText(QStringLiteral("gold")));
        window->btnokClick();
        // A new window shows the background chosen by the previous one's OK.
        open();
        backgrounds = window->findChild<QComboBox*>(QStringLiteral("ccbcjpic"));
        QCOMPARE(backgrounds->currentText(), QStringLiteral("gold"));
        window->btnokClick();
        QCOMPARE(settings().readString(QStringLiteral("desgin"), QStringLiteral("bg")), QStringLiteral("gold"));
    }

    // With no scene selected (no scene listed) the edit button opens "default".
    void editWithoutSelectionOpensDefault()
    {
        // With no scenes listed the scene box has no current item, which is the case the edit
        // button handles by opening "default".
        f->data->sceneNames.clear();
        open();
        QCOMPARE(scenes()->currentIndex(), -1);
        QString opened;
        // Records the editor's scene file and rejects, so nothing is saved.
        QTimer::singleShot(0, this, [&] {
            if (auto* editor = qobject_cast<TFdesignedt*>(QApplication::activeModalWidget())) {
                opened = editor->sceneFile();
                editor->done(QDialog::Rejected);
            } else if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        window->findChild<QPushButton*>(QStringLiteral("btncjedt"))->click();
        QCOMPARE(opened, scenePath(QStringLiteral("default")));
    }

    // The window moves with the mouse held on its background, and the hide panel moves its host.
    void draggedByTheBackground()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Sends press, one move and release straight to the widget with sendEvent, so each event
        // is handled before the next is sent; global positions come from mapToGlobal.
        const auto drag = [](QWidget* surface, QPoint by) {
            const QPoint at(2, 2);
            const auto send = [surface](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
                QMouseEvent e(type, local, surface->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
                QApplication::sendEvent(surface, &e);
            };
            send(QEvent::MouseButtonPress, at, Qt::LeftButton);
            send(QEvent::MouseMove, at + by, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, at + by, Qt::NoButton);
        };
        const QPoint before = window->pos();
        drag(window.get(), QPoint(30, 20));
        // E.g. a move of (30, 20) from the press point moves the window by exactly (30, 20).
        QCOMPARE(window->pos(), before + QPoint(30, 20));

        QPoint hostMoved;
        // Runs when the hide panel's host TFtemp is shown; dragging the panel panbu inside it
        // moves the host, and reject closes it so btncjhideClick returns.
        whenShown<TFtemp>([&](TFtemp* host) {
            const QPoint start = host->pos();
            drag(window->findChild<QWidget*>(QStringLiteral("panbu")), QPoint(-15, 25));
            hostMoved = host->pos() - start;
            host->reject();
        });
        window->btncjhideClick();
        QCOMPARE(hostMoved, QPoint(-15, 25));
    }

    // With the ini removed, every key read below must have been written by this OK.
    void okWithoutChangesRewritesTheKeys()
    {
        QFile::remove(DisplaySettings::filePath(f->data->programFolder));
        // The bottom gap is stored as winbutton in the "position" section.
        window->setBottomGap(21);
        window->btnokClick();
        IniFile ini = settings();
        QCOMPARE(ini.readString(QStringLiteral("desgin"), QStringLiteral("bg")), QStringLiteral("plain"));
        QCOMPARE(ini.readString(QStringLiteral("desgin"), QStringLiteral("skip")), QStringLiteral("default"));
        QCOMPARE(ini.readInteger(QStringLiteral("position"), QStringLiteral("winbutton"), 0), 21);
        // Board fonts live in a section per language; the values written are the panel's current
        // number and winners-line fonts.
        const QString fonts = DisplaySettings::boardFontSection(f->data->language);
        QCOMPARE(ini.readInteger(fonts, QStringLiteral("num_size"), 0), f->panel().numberFont().size);
        QCOMPARE(ini.readString(fonts, QStringLiteral("win_name")), f->panel().winnersLineFont().name);
        // OK also hides the window.
        QVERIFY(!window->isVisible());
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test, with init before and
// cleanup after each.
QTEST_MAIN(TestSceneManager)
#include "test_scenemanager.moc"
