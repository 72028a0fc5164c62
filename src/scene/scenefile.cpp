/*
 * Connects the scene reader and writer to files and finds scene files in a language's folder.
 * Reading checks the file size before loading the whole file into memory. Writing goes through
 * QSaveFile, so the old file stays until the new one is committed.
 */
#include "scenefile.h"

#include "data/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A cap far above any real scene, so a wrong file cannot exhaust memory.
constexpr qint64 kMaxSceneFileSize = 128 * 1024 * 1024;

} // namespace

SceneReadResult readSceneFile(const QString& path, SceneDocument& scene, QSize screen, int codePage)
{
    SceneReadResult result;
    QFile file(path);
    // On any error here readScene is never called, so `scene` stays untouched.
    if (!file.open(QIODevice::ReadOnly))
        result.error = QStringLiteral("Cannot open the scene file %1: %2").arg(path, file.errorString());
    else if (file.size() > kMaxSceneFileSize)
        result.error = QStringLiteral("The file %1 is too large to be a scene.").arg(path);
    else
        result = readScene(file.readAll(), scene, screen, codePage);
    return result;
}

bool writeSceneFile(const QString& path, const SceneDocument& scene, QString* error)
{
    QSaveFile file(path);
    // If any step fails, commit is never reached and QSaveFile discards the new contents, keeping
    // the old file.
    if (file.open(QIODevice::WriteOnly) && file.write(writeScene(scene)) >= 0 && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString SceneFolderPath(const QString& programFolder, const QString& language)
{
    return Paths::findNoCase(programFolder, QStringLiteral("skip_") + language);
}

QString SceneFilePath(const QString& programFolder, const QString& language, const QString& name)
{
    return Paths::findNoCase(programFolder, QStringLiteral("skip_%1/%2.qxt").arg(language, name));
}

bool AdoptOtherLanguageScene(const QString& programFolder, const QString& language, const QString& name)
{
    const QString own = SceneFilePath(programFolder, language, name);
    // An empty name, or a scene already in the own folder, copies nothing.
    if (name.isEmpty() || QFileInfo(own).isFile())
        return false;
    const QString other = SceneFilePath(programFolder, CodePage::otherLanguage(language), name);
    if (!QFileInfo(other).isFile())
        return false;
    // The language folder may not exist yet, and QFile::copy does not create it.
    QDir().mkpath(QFileInfo(own).path());
    return QFile::copy(other, own);
}

QString SceneSeedPath(const QString& programFolder, const QString& language)
{
    return Paths::findNoCase(programFolder, QStringLiteral("skip_%1/default.sys").arg(language));
}
