/*
 * Helpers for paths kept in the stored Windows form, and for finding files whose case on disk
 * differs from the stored name. findNoCase walks a relative name one part at a time from a folder,
 * replacing each part that does not exist as written with the first directory entry that matches
 * it without regard to case. existingNoCase applies the same walk to an absolute path, starting
 * from the root.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Paths {

QString withTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("BELMOR_HOME");
    if (!home.isEmpty())
        return withTrailingSlash(QDir(home).absolutePath());
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

bool isAbsoluteStored(const QString& stored)
{
    // Any colon counts, so "C:\x" is absolute and so is "a:b". A leading backslash does not count,
    // since it means the project folder.
    return stored.contains(QLatin1Char(':')) || stored.startsWith(QLatin1Char('/'));
}

QString toFileSystem(const QString& stored)
{
    QString out = stored;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString toStored(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return out;
}

QString findNoCase(const QString& folder, const QString& name)
{
    QString current = withTrailingSlash(folder);
    const QStringList parts = toFileSystem(name).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        QString match = part;
        // A part that exists as written is kept, so the folder is listed only for parts whose case
        // differs. A part with no match is appended as given, and the parts after it are looked
        // for under a folder that may not exist, whose listing is empty.
        if (!QFileInfo::exists(current + part)) {
            const QStringList entries =
                QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
            }
        }
        current += match;
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
    }
    return current;
}

QString existingNoCase(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path) || !QDir::isAbsolutePath(path))
        return path;
    // The leading '/' is dropped because findNoCase starts at the root and splits the name on '/'.
    // The trailing slash lost by that split is put back. When no matching variant exists either,
    // the path comes back unchanged.
    QString found = findNoCase(QStringLiteral("/"), path.mid(1));
    if (path.endsWith(QLatin1Char('/')) && !found.endsWith(QLatin1Char('/')))
        found += QLatin1Char('/');
    return QFileInfo::exists(found) ? found : path;
}

} // namespace Paths
