/*
 * Keeps the scene files of the current language and the data module's scene list in step: each
 * command asks through the prompter, touches the file, then updates sceneNames, sceneInHand or
 * sceneChanged. New and copied scenes go through addScene, which copies a source file (the seed or
 * another scene) into place before the name is listed; import and export use the same copy. apply
 * later reads sceneInHand and sceneChanged to decide whether the main window reapplies the scene,
 * places the chosen background in imgbg and writes the display settings.
 */
#include "scenemanager/scenelibrary.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "prompt/prompter.h"
#include "scene/scenefile.h"
#include "settings/displaysettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kNameCaption = QStringLiteral("011");

// Copies `source` over `target` through a temporary file beside it that replaces the target in
// one rename, so that a copy that fails half way leaves the target as it was. Empty when the copy
// went through, else the reason.
QString copyOver(const QString& source, const QString& target)
{
    // Source and target naming the same file: nothing is copied, and only a missing file is
    // reported.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return QFileInfo::exists(source) ? QString() : QStringLiteral("%1: not found").arg(source);
    QFile in(source);
    // A source that is not a plain file or cannot be opened ends here, with the file's error text
    // as the reason.
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(target);
    // With the fallback off, a folder where no temporary file can be made makes open fail instead
    // of writing straight into the target.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    char block[64 * 1024];
    for (;;) {
        const qint64 got = in.read(block, sizeof block);
        // A read error drops the temporary file, so the target is left as it was.
        if (got < 0) {
            out.cancelWriting();
            return in.errorString();
        }
        if (got == 0)
            break;
        if (out.write(block, got) != got)
            return out.errorString();
    }
    // commit puts the temporary file in place of the target; until then the target is unchanged.
    if (!out.commit())
        return out.errorString();
    return {};
}

} // namespace

SceneLibrary::SceneLibrary(TFdata& data, Prompter& prompter)
    : m_data(data)
    , m_prompter(prompter)
{
}

const QStringList& SceneLibrary::scenes() const
{
    return m_data.sceneNames;
}

bool SceneLibrary::contains(const QString& name) const
{
    return m_data.sceneNames.contains(name, Qt::CaseInsensitive);
}

QString SceneLibrary::cutName(const QString& text, int codePage)
{
    return CodePage::leftText(text, NameBytes, codePage);
}

QString SceneLibrary::filePath(const QString& name) const
{
    return SceneFilePath(m_data.programFolder, m_data.language, name);
}

QString SceneLibrary::seedPath() const
{
    return SceneSeedPath(m_data.programFolder, m_data.language);
}

QString SceneLibrary::backgroundFolder() const
{
    return Paths::findNoCase(m_data.programFolder, QStringLiteral("imgbg"));
}

QString SceneLibrary::backgroundPath(const QString& name) const
{
    return Paths::findNoCase(m_data.programFolder, QStringLiteral("imgbg/") + name + QStringLiteral(".jpg"));
}

QString SceneLibrary::askNewName(const QString& promptCode, const QString& initial)
{
    const auto answer = m_prompter.input(kNameCaption, promptCode, {}, initial);
    if (!answer)
        return {};
    // Names become file names: no folder separators and no surrounding spaces.
    QString name = cutName(*answer, m_data.codePage()).trimmed();
    name.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    // A name made only of spaces and slashes ends empty and counts as cancelled.
    if (name.isEmpty())
        return {};
    return name;
}

QString SceneLibrary::addScene(const QString& name, const QString& source)
{
    const QString target = filePath(name);
    // The language's scene folder is created first so the copy has somewhere to go.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // A scene without a file would only fail later: the name is listed only with its file.
    if (!copied(source, target))
        return {};
    // Appended at the end; the manager window adds the same name at the end of its combo box, so
    // both lists keep the same order.
    m_data.sceneNames.append(name);
    sceneChanged = true;
    return name;
}

QString SceneLibrary::newScene()
{
    const QString name = askNewName(QStringLiteral("0126"));
    if (name.isEmpty())
        return {};
    // The check ignores case, so "Gold" is refused while "gold" is listed.
    if (contains(name)) {
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0128"));
        return {};
    }
    // A new scene starts as a copy of the language's seed file.
    return addScene(name, seedPath());
}

QString SceneLibrary::copyScene(const QString& selected)
{
    // The source is the scene selected when the command started, taken before the question.
    const QString source = filePath(selected);
    const QString name = askNewName(QStringLiteral("0151"));
    if (name.isEmpty())
        return {};
    if (contains(name)) {
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0128"));
        return {};
    }
    return addScene(name, source);
}

QString SceneLibrary::renameScene(const QString& selected)
{
    // The protected scene is never renamed or deleted, in any letter case.
    if (selected.isEmpty() || selected.compare(protectedScene(), Qt::CaseInsensitive) == 0)
        return {};
    const QString name = askNewName(QStringLiteral("0130"), selected);
    // An answer equal to the old name is no change and returns empty, so the list is not touched.
    if (name.isEmpty() || name == selected)
        return {};
    // Another spelling of the same name is allowed; any other scene's name is not.
    if (name.compare(selected, Qt::CaseInsensitive) != 0 && contains(name)) {
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0128"));
        return {};
    }
    const QString oldFile = filePath(selected);
    // The new file stays in the old file's folder with the .qxt extension.
    const QString newFile = QFileInfo(oldFile).absolutePath() + QLatin1Char('/') + name + QStringLiteral(".qxt");
    QFile file(oldFile);
    if (!file.rename(newFile)) {
        m_prompter.error(m_data.CatalogueFormat(QStringLiteral("0461"), {QDir::toNativeSeparators(oldFile), name,
                                                                         file.errorString()}));
        return {};
    }
    // The old name is looked up with case; if it is not listed, the new one is appended so the
    // list still names the renamed file.
    const qsizetype at = m_data.sceneNames.indexOf(selected);
    if (at >= 0)
        m_data.sceneNames[at] = name;
    else
        m_data.sceneNames.append(name);
    // The scene in hand follows the rename so that Apply does not name a file that is gone.
    if (sceneInHand == selected)
        sceneInHand = name;
    return name;
}

QString SceneLibrary::deleteScene(const QString& selected)
{
    if (selected.isEmpty() || selected.compare(protectedScene(), Qt::CaseInsensitive) == 0)
        return {};
    // Anything but a Yes answer leaves the file and the list alone.
    if (m_prompter.message(Prompter::BoxKind::QuestionNoFirst, kNameCaption, QStringLiteral("0129"), {selected})
        != Prompter::Answer::Yes)
        return {};
    QFile::remove(filePath(selected));
    m_data.sceneNames.removeAll(selected);
    sceneChanged = true;
    // The first remaining scene becomes the scene in hand; value(0) gives an empty string when no
    // scene is left, which the caller tells apart from a cancel by checking the list.
    sceneInHand = m_data.sceneNames.value(0);
    return sceneInHand;
}

bool SceneLibrary::importScene(const QString& selected, const QString& title)
{
    if (selected.isEmpty())
        return false;
    // The picked file replaces the selected scene's file; the list keeps its names.
    const QString picked = m_prompter.openFile(title, QStringLiteral("QXT File (*.qxt *.QXT)"));
    if (picked.isEmpty())
        return false;
    if (m_prompter.message(Prompter::BoxKind::QuestionNoFirst, kNameCaption, QStringLiteral("0152"))
        != Prompter::Answer::Yes)
        return false;
    if (!copied(picked, filePath(selected)))
        return false;
    // Marked changed so that Apply reapplies the scene even when it is already the one in use.
    sceneChanged = true;
    return true;
}

bool SceneLibrary::exportScene(const QString& selected, const QString& title)
{
    if (selected.isEmpty())
        return false;
    const QString chosen = m_prompter.saveFile(title, QStringLiteral("QXT File (*.qxt *.QXT)"),
                                               QStringLiteral("QXT"), selected + QStringLiteral(".qxt"));
    if (chosen.isEmpty())
        return false;
    // An existing target needs a Yes before it is overwritten.
    if (QFileInfo::exists(chosen)
        && m_prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("010"), QStringLiteral("0026"),
                              {QFileInfo(chosen).fileName()})
               != Prompter::Answer::Yes)
        return false;
    return copied(filePath(selected), chosen);
}

bool SceneLibrary::copied(const QString& source, const QString& target)
{
    const QString why = copyOver(source, target);
    if (why.isEmpty())
        return true;
    // Every copy failure is reported here with both paths and copyOver's reason, so callers only
    // check the result.
    m_prompter.error(m_data.CatalogueFormat(QStringLiteral("0460"), {QDir::toNativeSeparators(source),
                                                                     QDir::toNativeSeparators(target), why}));
    return false;
}

SceneLibrary::Preview SceneLibrary::preview(const QString& name) const
{
    Preview result;
    const QString file = filePath(name);
    // A missing file is an error, unlike a file with no preview, which gives a null image and no
    // error.
    if (!QFileInfo(file).isFile()) {
        result.error = m_data.CatalogueFormat(QStringLiteral("0228"), {QDir::toNativeSeparators(file)});
        return result;
    }
    SceneDocument scene;
    const SceneReadResult read = readSceneFile(file, scene, {}, m_data.codePage());
    if (!read.ok()) {
        result.error = read.error;
        return result;
    }
    // The stored bytes are decoded as JPEG; nothing stored leaves a null image and no error.
    if (!scene.preview.isEmpty() && !result.image.loadFromData(scene.preview, "JPG"))
        result.error = m_data.CatalogueFormat(QStringLiteral("0229"), {name});
    return result;
}

SceneLibrary::Applied SceneLibrary::apply(const Choices& choices)
{
    Applied result;
    // Example: sceneInHand equal to sceneName with the mark clear gives applyScene false, so the
    // main window is not asked to apply the scene again; the mark is cleared once it is applied.
    if (sceneInHand != m_data.sceneName || sceneChanged) {
        sceneChanged = false;
        m_data.sceneName = sceneInHand;
        result.applyScene = true;
    }

    const QFileInfo picture(choices.backgroundFile);
    // The background is stored by base name: a chosen /pics/Sky.jpg gives "Sky", looked for as
    // imgbg/Sky.jpg.
    result.backgroundName = picture.completeBaseName();
    const QString inFolder = backgroundPath(result.backgroundName);
    // Only a picture whose name has no file in imgbg is copied; an imgbg file of that name is used
    // instead, and a chosen file that does not exist is not copied while its name is still stored.
    if (!QFileInfo(inFolder).isFile() && picture.isFile()) {
        QDir().mkpath(backgroundFolder());
        const QString why = copyOver(picture.absoluteFilePath(), inFolder);
        result.backgroundCopied = why.isEmpty();
        // Listed only after a successful copy, and only once, ignoring case.
        if (result.backgroundCopied && !m_data.backgroundNames.contains(result.backgroundName, Qt::CaseInsensitive))
            m_data.backgroundNames.append(result.backgroundName);
        // A picture that is not in imgbg cannot be named there: the background stays as it was.
        if (!result.backgroundCopied) {
            result.error = m_data.CatalogueFormat(QStringLiteral("0462"), {QDir::toNativeSeparators(picture.absoluteFilePath()),
                                                                           QDir::toNativeSeparators(inFolder), why});
            result.backgroundName = m_data.backgroundName;
        }
    }
    // The next opening of the manager within this session starts from it.
    m_data.backgroundName = result.backgroundName;

    DisplaySettings settings;
    settings.desgin.bg = result.backgroundName;
    settings.desgin.skip = sceneInHand;
    settings.winbutton = choices.winbutton;
    settings.fonts.num = choices.num;
    settings.fonts.win = choices.win;
    const auto ini = DisplaySettings::open(m_data);
    // Each save runs even after an earlier one failed, because the call comes before && ok; one
    // message covers them all.
    bool ok = settings.saveDesign(*ini);
    ok = settings.savePosition(*ini) && ok;
    ok = settings.saveBoardFonts(*ini, m_data.language) && ok;
    // A picture copy error is kept in preference to the settings error, since only one is
    // returned.
    if (!ok && result.error.isEmpty())
        result.error = m_data.CatalogueFormat(QStringLiteral("0225"),
                                              {QDir::toNativeSeparators(DisplaySettings::filePath(m_data.programFolder))});
    return result;
}
