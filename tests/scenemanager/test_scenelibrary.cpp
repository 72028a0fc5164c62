/*
 * Tests SceneLibrary, the scene manager's file commands (new, copy, rename, delete, import,
 * export), Apply, and previews, over a TestFolder made afresh for each test with only the default
 * scene listed. User dialogs go through the folder's ScriptedPrompter: a test queues typed names,
 * picked paths and expected messages with their answers before the call. Cleanup has the prompter
 * check its script before the library and then the folder are destroyed. A command that is refused
 * or fails returns an empty name or false, and the tests check that the scene list, the files and
 * sceneChanged stay as they were. Apply is checked both through the returned Applied and through
 * the settings file read back from disk.
 */
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "scenemanager/scenelibrary.h"
#include "scene/scenefile.h"
#include "settings/displaysettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Answer = Prompter::Answer;

// The scene manager's file commands and Apply over a fresh program folder with the shipped
// seed scenes.
class TestSceneLibrary final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Built in init over the folder's data and prompter, and destroyed before the folder in
    // cleanup.
    std::unique_ptr<SceneLibrary> m_lib;

    TFdata& data() { return m_folder->data(); }
    ScriptedPrompter& prompter() { return m_folder->prompter(); }
    QString sceneFile(const QString& name) const { return m_lib->filePath(name); }
    // A file that cannot be opened reads as an empty array, so comparing with a missing file
    // compares with empty bytes.
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed open is recorded as a test failure, but QVERIFY returns only from this helper, so
    // the calling test carries on.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A new IniFile is made on each call, so every read sees what Apply last wrote to disk, in the
    // data's code page.
    IniFile settings() { return IniFile(DisplaySettings::filePath(data().programFolder), data().codePage()); }
    // Choices that match the seeded state: the default background plus fixed font values, which
    // applyWithoutChangesRewritesTheKeys reads back key by key.
    SceneLibrary::Choices currentChoices()
    {
        SceneLibrary::Choices c;
        c.backgroundFile = m_lib->backgroundPath(QStringLiteral("default"));
        c.num.name = QStringLiteral("Sans");
        c.num.size = 40;
        c.num.color = 255;
        c.win.name = QStringLiteral("Serif");
        c.win.size = 20;
        c.win.style = FontSetting::Bold;
        c.winbutton = 12;
        return c;
    }
    // A second scene, different from the seed, made by copying "default".
    void addScene(const QString& name)
    {
        // The queued name is the one the copy dialog receives, and copyScene returns it as the new
        // scene's name.
        prompter().answerInput(name);
        QCOMPARE(m_lib->copyScene(QStringLiteral("default")), name);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->createData();
        // The scene list and current name are set before the library is constructed from the data.
        data().sceneNames = QStringList{QStringLiteral("default")};
        data().sceneName = QStringLiteral("default");
        m_lib = std::make_unique<SceneLibrary>(data(), prompter());
        m_lib->sceneInHand = QStringLiteral("default");
        // Every test starts with both the default scene file and the seed file on disk.
        QVERIFY(QFileInfo(sceneFile(QStringLiteral("default"))).isFile());
        QVERIFY(QFileInfo(m_lib->seedPath()).isFile());
    }
    void cleanup()
    {
        // Checking the prompter first lets the script be verified while the library that used it
        // still exists.
        prompter().verifyDone();
        m_lib.reset();
        m_folder.reset();
    }

    void newSceneNames_data()
    {
        // An empty optional stands for a cancelled input dialog, while an empty string is a name
        // typed as empty.
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<QString>("created"); // empty: refused
        QTest::addColumn<bool>("taken");
        QTest::newRow("plain") << std::optional<QString>(QStringLiteral("Spring")) << QStringLiteral("Spring") << false;
        // "Default" is refused as taken even though only "default" exists, so name comparison
        // ignores case; only this row expects a message.
        QTest::newRow("other case of default") << std::optional<QString>(QStringLiteral("Default")) << QString() << true;
        // 60 ASCII letters keep 50, and 30 copies of U+6625 keep 25, so each such character takes
        // two bytes of the same byte limit in the data's code page.
        QTest::newRow("60 ASCII keep 50") << std::optional<QString>(QString(60, QLatin1Char('a')))
                                          << QString(50, QLatin1Char('a')) << false;
        QTest::newRow("30 Chinese keep 25") << std::optional<QString>(QString(30, QChar(0x6625)))
                                            << QString(25, QChar(0x6625)) << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString() << false;
        QTest::newRow("cancelled") << std::optional<QString>() << QString() << false;
    }
    void newSceneNames()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(QString, created);
        QFETCH(bool, taken);
        prompter().answerInput(typed);
        if (taken)
            prompter().expect(QStringLiteral("0128"));
        // The folder listing is taken before the call so that a refused name can be shown to have
        // created no file.
        const QStringList before = QDir(QFileInfo(sceneFile(QStringLiteral("default"))).absolutePath()).entryList(QDir::Files);

        QCOMPARE(m_lib->newScene(), created);
        if (created.isEmpty()) {
            QCOMPARE(m_lib->scenes(), QStringList{QStringLiteral("default")});
            QVERIFY(!m_lib->sceneChanged);
            QCOMPARE(QDir(QFileInfo(sceneFile(QStringLiteral("default"))).absolutePath()).entryList(QDir::Files), before);
            return;
        }
        // The kept name must fit NameBytes once encoded in the data's code page, not just count
        // characters.
        QVERIFY(CodePage::encode(created, data().codePage()).size() <= SceneLibrary::NameBytes);
        QCOMPARE(m_lib->scenes(), (QStringList{QStringLiteral("default"), created}));
        // A new scene starts as a byte-for-byte copy of the seed file.
        QCOMPARE(contents(sceneFile(created)), contents(m_lib->seedPath()));
        QVERIFY(m_lib->sceneChanged);
    }

    void nameCutNeverSplitsACharacter()
    {
        // 49 ASCII bytes then a two-byte character: the character does not fit and is dropped whole.
        const QString text = QString(49, QLatin1Char('x')) + QChar(0x6625) + QStringLiteral("yy");
        // The cut must hold in both double-byte code pages: the 49 single bytes stay and the
        // two-byte character that would pass the limit is dropped whole.
        for (int codePage : {CodePage::Big5, CodePage::Gbk})
            QCOMPARE(SceneLibrary::cutName(text, codePage), QString(49, QLatin1Char('x')));
    }

    void copyTakesTheSelectedScene()
    {
        // Appending a marker makes default differ from the seed, so the copy is shown to come from
        // the chosen scene.
        write(sceneFile(QStringLiteral("default")), contents(sceneFile(QStringLiteral("default"))) + "<!-- mine -->");
        addScene(QStringLiteral("copy"));
        QCOMPARE(contents(sceneFile(QStringLiteral("copy"))), contents(sceneFile(QStringLiteral("default"))));
        QVERIFY(contents(sceneFile(QStringLiteral("copy"))) != contents(m_lib->seedPath()));
    }

    void defaultCannotBeDeletedOrRenamed()
    {
        // An empty result means refused; no prompt is shown for either command, and the file
        // stays.
        QVERIFY(m_lib->deleteScene(QStringLiteral("default")).isEmpty());
        QVERIFY(m_lib->renameScene(QStringLiteral("default")).isEmpty());
        QVERIFY(QFileInfo(sceneFile(QStringLiteral("default"))).isFile());
        QCOMPARE(prompter().records.size(), 0);
    }

    void deleteAnsweredNoKeepsTheFile()
    {
        addScene(QStringLiteral("keep"));
        // Answering No to the delete question keeps both the file and the list entry.
        prompter().expect(QStringLiteral("0129"), Answer::No);
        QVERIFY(m_lib->deleteScene(QStringLiteral("keep")).isEmpty());
        QVERIFY(QFileInfo(sceneFile(QStringLiteral("keep"))).isFile());
        // The question's first argument is the scene's name.
        QCOMPARE(prompter().last()->args.value(0).toString(), QStringLiteral("keep"));
    }

    void deletingTheSceneInUseThenApplyUsesTheFirst()
    {
        addScene(QStringLiteral("party"));
        data().sceneName = QStringLiteral("party");
        m_lib->sceneInHand = QStringLiteral("party");
        // Cleared so that what Apply does later follows from the delete alone.
        m_lib->sceneChanged = false;

        prompter().expect(QStringLiteral("0129"), Answer::Yes);
        // Deleting the scene in hand returns the first listed scene, default, as the new scene in
        // hand.
        QCOMPARE(m_lib->deleteScene(QStringLiteral("party")), QStringLiteral("default"));
        QVERIFY(!QFileInfo::exists(sceneFile(QStringLiteral("party"))));
        QCOMPARE(m_lib->scenes(), QStringList{QStringLiteral("default")});

        const SceneLibrary::Applied applied = m_lib->apply(currentChoices());
        QVERIFY(applied.error.isEmpty());
        // Apply reports the scene as changed and writes default as the current scene to both the
        // data and the settings file under desgin/skip.
        QVERIFY(applied.applyScene);
        QCOMPARE(data().sceneName, QStringLiteral("default"));
        QCOMPARE(settings().readString(QStringLiteral("desgin"), QStringLiteral("skip")), QStringLiteral("default"));
    }

    void renameThenApplyApplies()
    {
        addScene(QStringLiteral("old"));
        const QByteArray before = contents(sceneFile(QStringLiteral("old")));
        m_lib->sceneInHand = QStringLiteral("old");
        // Applying makes old the current scene and clears sceneChanged.
        m_lib->apply(currentChoices());
        QCOMPARE(data().sceneName, QStringLiteral("old"));
        QVERIFY(!m_lib->sceneChanged);

        prompter().answerInput(QStringLiteral("new"));
        QCOMPARE(m_lib->renameScene(QStringLiteral("old")), QStringLiteral("new"));
        // The rename moves the file unchanged and carries sceneInHand to the new name, yet
        // sceneChanged stays false.
        QVERIFY(!m_lib->sceneChanged);
        QCOMPARE(contents(sceneFile(QStringLiteral("new"))), before);
        QVERIFY(!QFileInfo::exists(sceneFile(QStringLiteral("old"))));
        QCOMPARE(m_lib->scenes(), (QStringList{QStringLiteral("default"), QStringLiteral("new")}));
        QCOMPARE(m_lib->sceneInHand, QStringLiteral("new"));

        const SceneLibrary::Applied applied = m_lib->apply(currentChoices());
        // Apply still reports the scene as applied and stores the new name, even though
        // sceneChanged was false.
        QVERIFY(applied.applyScene);
        QCOMPARE(data().sceneName, QStringLiteral("new"));
        QCOMPARE(settings().readString(QStringLiteral("desgin"), QStringLiteral("skip")), QStringLiteral("new"));
    }

    void renameRefusesTakenAndUnchangedNames()
    {
        addScene(QStringLiteral("one"));
        addScene(QStringLiteral("two"));
        // TWO differs from two only in case and counts as taken, so a message is expected.
        prompter().answerInput(QStringLiteral("TWO"));
        prompter().expect(QStringLiteral("0128"));
        QVERIFY(m_lib->renameScene(QStringLiteral("one")).isEmpty());
        // Renaming to the same name is refused with no message.
        prompter().answerInput(QStringLiteral("one"));
        QVERIFY(m_lib->renameScene(QStringLiteral("one")).isEmpty());
        QVERIFY(QFileInfo(sceneFile(QStringLiteral("one"))).isFile());
        QVERIFY(QFileInfo(sceneFile(QStringLiteral("two"))).isFile());
    }

    void importOverDefault_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("yes") << Answer::Yes;
        QTest::newRow("no") << Answer::No;
    }
    void importOverDefault()
    {
        QFETCH(Answer, answer);
        QTemporaryDir outside;
        // The picked file lies outside the program folder; its contents are a minimal XML
        // document.
        const QString picked = outside.filePath(QStringLiteral("brought.QXT"));
        write(picked, "<?xml version=\"1.0\" encoding=\"utf-8\"?><root/>");
        const QByteArray before = contents(sceneFile(QStringLiteral("default")));
        prompter().answerPath(picked);
        prompter().expect(QStringLiteral("0152"), answer);

        // Import returns true and overwrites default only when the question is answered Yes;
        // sceneChanged follows the same answer.
        QCOMPARE(m_lib->importScene(QStringLiteral("default")), answer == Answer::Yes);
        QCOMPARE(contents(sceneFile(QStringLiteral("default"))), answer == Answer::Yes ? contents(picked) : before);
        QCOMPARE(m_lib->sceneChanged, answer == Answer::Yes);
    }

    void exportAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<Answer>("answer");
        // For a new file no question is scripted, so this row's answer is never used.
        QTest::newRow("new file") << false << Answer::Ok;
        QTest::newRow("replace yes") << true << Answer::Yes;
        QTest::newRow("replace no") << true << Answer::No;
    }
    void exportAsksBeforeReplacing()
    {
        QFETCH(bool, exists);
        QFETCH(Answer, answer);
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("out.qxt"));
        if (exists) {
            write(target, "old");
            prompter().expect(QStringLiteral("0026"), answer);
        }
        prompter().answerPath(target);
        // The file is written when it did not exist, or when replacing it was answered Yes.
        const bool written = !exists || answer == Answer::Yes;

        QCOMPARE(m_lib->exportScene(QStringLiteral("default")), written);
        QCOMPARE(contents(target), written ? contents(sceneFile(QStringLiteral("default"))) : QByteArray("old"));
        if (exists)
            QCOMPARE(prompter().last()->args.value(0).toString(), QStringLiteral("out.qxt"));
    }

    void customBackgroundIsCopiedAndListed()
    {
        QTemporaryDir outside;
        const QString picture = outside.filePath(QStringLiteral("mybackdrop.jpg"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture, "JPG"));
        SceneLibrary::Choices choices = currentChoices();
        choices.backgroundFile = picture;

        const SceneLibrary::Applied applied = m_lib->apply(choices);
        QVERIFY(applied.backgroundCopied);
        // The background is stored under the picture's base name without the extension, both in
        // the imgbg copy and in the data's background list.
        QCOMPARE(applied.backgroundName, QStringLiteral("mybackdrop"));
        QCOMPARE(contents(m_lib->backgroundPath(QStringLiteral("mybackdrop"))), contents(picture));
        QVERIFY(data().backgroundNames.contains(QStringLiteral("mybackdrop")));
        // Apply also records it in the settings file under desgin/bg and as the data's current
        // background.
        QCOMPARE(settings().readString(QStringLiteral("desgin"), QStringLiteral("bg")), QStringLiteral("mybackdrop"));
        QCOMPARE(data().backgroundName, QStringLiteral("mybackdrop"));
    }

    void applyWithoutChangesRewritesTheKeys()
    {
        // With the settings file gone, every key read below must have been written by this Apply.
        QFile::remove(DisplaySettings::filePath(data().programFolder));
        const SceneLibrary::Applied applied = m_lib->apply(currentChoices());
        QVERIFY(applied.error.isEmpty());
        // Applying with nothing changed reports no scene change and no background copy, yet writes
        // all keys.
        QVERIFY(!applied.applyScene);
        QVERIFY(!applied.backgroundCopied);

        IniFile ini = settings();
        const QString fonts = DisplaySettings::boardFontSection(data().language);
        QCOMPARE(ini.readString(QStringLiteral("desgin"), QStringLiteral("bg")), QStringLiteral("default"));
        QCOMPARE(ini.readString(QStringLiteral("desgin"), QStringLiteral("skip")), QStringLiteral("default"));
        QCOMPARE(ini.readInteger(QStringLiteral("position"), QStringLiteral("winbutton"), -1), 12);
        QCOMPARE(ini.readString(fonts, QStringLiteral("num_name")), QStringLiteral("Sans"));
        QCOMPARE(ini.readInteger(fonts, QStringLiteral("num_size"), -1), 40);
        QCOMPARE(ini.readInteger(fonts, QStringLiteral("num_color"), -1), 255);
        QCOMPARE(ini.readString(fonts, QStringLiteral("win_name")), QStringLiteral("Serif"));
        QCOMPARE(ini.readInteger(fonts, QStringLiteral("win_style"), -1), int(FontSetting::Bold));
        // Keys that the choices leave at their defaults are written as well.
        for (const char* key : {"num_charset", "num_style", "win_charset", "win_color", "win_size"})
            QVERIFY2(ini.valueExists(fonts, QString::fromLatin1(key)), key);
    }

    // A copy whose source cannot be read (here a link to a file that fails every read) leaves the
    // target as it was: the scene imported over, the file exported over. The reason is shown.
    void failedCopyKeepsTheTarget_data()
    {
        QTest::addColumn<bool>("import");
        QTest::newRow("import over default") << true;
        QTest::newRow("export over a file") << false;
    }
    void failedCopyKeepsTheTarget()
    {
        QFETCH(bool, import);
        QTemporaryDir outside;
        const QString unreadable = outside.filePath(QStringLiteral("broken.qxt"));
        // Each read of this link's target fails.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));
        const QString exported = outside.filePath(QStringLiteral("out.qxt"));
        write(exported, "kept");
        const QString target = import ? sceneFile(QStringLiteral("default")) : exported;
        const QByteArray before = contents(target);
        if (import) {
            prompter().answerPath(unreadable);
            prompter().expect(QStringLiteral("0152"), Answer::Yes);
            prompter().expectError();
            QVERIFY(!m_lib->importScene(QStringLiteral("default")));
            QVERIFY(!m_lib->sceneChanged);
        } else {
            addScene(QStringLiteral("gone"));
            QFile::remove(sceneFile(QStringLiteral("gone")));
            // The export source, the scene file of gone, is swapped for the unreadable link, while
            // the list still holds gone.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), sceneFile(QStringLiteral("gone"))));
            prompter().answerPath(exported);
            prompter().expect(QStringLiteral("0026"), Answer::Yes);
            prompter().expectError();
            QVERIFY(!m_lib->exportScene(QStringLiteral("gone")));
        }
        QCOMPARE(contents(target), before);
        QVERIFY(!before.isEmpty());
        // Nothing is left beside it.
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".qxt.")),
                 QStringList());
    }

    void copyOfAMissingFileIsNotListed()
    {
        addScene(QStringLiteral("fileless"));
        QFile::remove(sceneFile(QStringLiteral("fileless")));
        // Cleared so that the check after the failed copy shows the copy itself did not set it.
        m_lib->sceneChanged = false;
        prompter().answerInput(QStringLiteral("second"));
        prompter().expectError();
        // Copying a scene whose file is gone shows an error and returns an empty name, and the
        // typed name is never listed.
        QVERIFY(m_lib->copyScene(QStringLiteral("fileless")).isEmpty());
        QVERIFY(!m_lib->scenes().contains(QStringLiteral("second")));
        QVERIFY(!m_lib->sceneChanged);
    }

    // A rename the file system refuses (a folder of the new name is in the way) changes no list.
    void failedRenameKeepsTheName()
    {
        addScene(QStringLiteral("old"));
        m_lib->sceneInHand = QStringLiteral("old");
        // A folder at the new scene file's path makes the file system refuse the rename.
        QVERIFY(QDir().mkpath(sceneFile(QStringLiteral("new"))));
        prompter().answerInput(QStringLiteral("new"));
        prompter().expectError();
        QVERIFY(m_lib->renameScene(QStringLiteral("old")).isEmpty());
        QCOMPARE(m_lib->scenes(), (QStringList{QStringLiteral("default"), QStringLiteral("old")}));
        // After the refused rename the scene in hand and the list keep the old name, and its file
        // stays.
        QCOMPARE(m_lib->sceneInHand, QStringLiteral("old"));
        QVERIFY(QFileInfo(sceneFile(QStringLiteral("old"))).isFile());
    }

    // A chosen picture that cannot be copied into imgbg is not stored as the background: the one
    // before stays, in cjstp.ini and for the next opening of the manager.
    void uncopiedBackgroundIsNotStored()
    {
        // The background in use before Apply, which must survive the failed copy.
        data().backgroundName = QStringLiteral("plain");
        QTemporaryDir outside;
        const QString picture = outside.filePath(QStringLiteral("blocked.jpg"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture, "JPG"));
        // A folder at the copy's destination in imgbg blocks the copy.
        QVERIFY(QDir().mkpath(data().programFolder + QStringLiteral("imgbg/blocked.jpg")));
        SceneLibrary::Choices choices = currentChoices();
        choices.backgroundFile = picture;

        const SceneLibrary::Applied applied = m_lib->apply(choices);
        QVERIFY(!applied.backgroundCopied);
        // The error message names the picture that could not be copied.
        QVERIFY(applied.error.contains(QStringLiteral("blocked")));
        QCOMPARE(applied.backgroundName, QStringLiteral("plain"));
        QCOMPARE(settings().readString(QStringLiteral("desgin"), QStringLiteral("bg")), QStringLiteral("plain"));
        QCOMPARE(data().backgroundName, QStringLiteral("plain"));
        QVERIFY(!data().backgroundNames.contains(QStringLiteral("blocked")));
        // The rest of Apply is done.
        QCOMPARE(settings().readInteger(QStringLiteral("position"), QStringLiteral("winbutton"), -1), 12);
    }

    void previewReportsUnreadableFiles()
    {
        // The seed scene previews without an error.
        SceneLibrary::Preview seed = m_lib->preview(QStringLiteral("default"));
        QVERIFY2(seed.error.isEmpty(), qPrintable(seed.error));

        addScene(QStringLiteral("broken"));
        write(sceneFile(QStringLiteral("broken")), "not a scene");
        // Both a file with arbitrary text and a scene with no file give a preview error.
        QVERIFY(!m_lib->preview(QStringLiteral("broken")).error.isEmpty());
        QVERIFY(!m_lib->preview(QStringLiteral("missing")).error.isEmpty());

        // A stored preview comes back as its picture.
        SceneDocument scene;
        QVERIFY(readSceneFile(sceneFile(QStringLiteral("default")), scene).ok());
        QImage shot(40, 30, QImage::Format_RGB32);
        shot.fill(Qt::blue);
        // A JPG image is written into the scene's preview bytes and saved into the broken scene's
        // file, which replaces the arbitrary text written earlier.
        QBuffer buffer(&scene.preview);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(shot.save(&buffer, "JPG"));
        buffer.close();
        QVERIFY(writeSceneFile(sceneFile(QStringLiteral("broken")), scene));
        const SceneLibrary::Preview shown = m_lib->preview(QStringLiteral("broken"));
        QVERIFY(shown.error.isEmpty());
        // The preview comes back decoded at its stored size of 40 x 30.
        QCOMPARE(shown.image.size(), QSize(40, 30));
    }
};

QTEST_MAIN(TestSceneLibrary)
#include "test_scenelibrary.moc"
