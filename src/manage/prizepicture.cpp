/*
 * Brings a chosen prize picture into the project: a file already inside the project folder is used
 * in place, any other is copied into the "jianpin" folder, and a name in that folder is recorded
 * in the data module's picture list. A failed copy is reported in Stored::error, with file and
 * name left empty.
 */
#include "manage/prizepicture.h"

#include "data/datamodule.h"
#include "data/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrizePicture {

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool insideFolder(const QString& file, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    // The added slash keeps a sibling such as "proj2" from matching "proj"; a path that does not
    // exist has no canonical form and counts as outside.
    return !canonicalFolder.isEmpty() && canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

Stored bringIn(TFdata& data, const QString& chosen)
{
    Stored out;
    const QFileInfo picture(chosen);
    const QString folder = Paths::findNoCase(data.projectFolder(), QStringLiteral("jianpin")) + QLatin1Char('/');
    QString target = picture.absoluteFilePath();
    if (!insideFolder(chosen, data.projectFolder())) {
        QDir().mkpath(folder);
        const QByteArray bytes = contents(chosen);
        target = folder + picture.fileName();
        // A name taken by another picture gets a number; the same picture is used again.
        for (int n = 2; QFileInfo::exists(target) && contents(target) != bytes; ++n)
            target = folder + picture.completeBaseName() + QStringLiteral("(%1)").arg(n)
                     + (picture.suffix().isEmpty() ? QString() : QLatin1Char('.') + picture.suffix());
        QFile source(chosen);
        // An existing target here holds the same bytes, so no copy is made.
        if (!QFileInfo::exists(target) && !source.copy(target)) {
            out.error = data.CatalogueFormat(QStringLiteral("0466"), {QDir::toNativeSeparators(chosen),
                                                                      QDir::toNativeSeparators(folder),
                                                                      source.errorString()});
            return out;
        }
    }
    out.file = target;
    out.name = QFileInfo(target).fileName();
    if (insideFolder(target, folder) && !data.prizePictureNames.contains(out.name)) {
        // An empty list first gets an empty entry before the first name.
        if (data.prizePictureNames.isEmpty())
            data.prizePictureNames << QString();
        data.prizePictureNames << out.name;
    }
    return out;
}

} // namespace PrizePicture
