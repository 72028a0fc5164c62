/*
 * Finds the database file named by a link file in the program folder, reading only the File key.
 */
#include "datalink.h"

#include "data/inifile.h"
#include "data/paths.h"

#include <QFileInfo>

namespace DataLink {

QString databaseFile(const QString& programFolder, const QString& linkName, int codePage)
{
    QString file = QStringLiteral("lumo.mdb");
    const QString linkPath = Paths::findNoCase(programFolder, linkName);
    if (QFileInfo(linkPath).isFile()) {
        const IniFile link(linkPath, codePage);
        // An empty File value falls back to lumo.mdb.
        file = link.readString(QStringLiteral("Database"), QStringLiteral("File"), file).trimmed();
        if (file.isEmpty())
            file = QStringLiteral("lumo.mdb");
    }
    const QString fsPath = Paths::toFileSystem(file);
    // An absolute path is returned unchanged; a relative one is matched in the program folder
    // without regard to case.
    if (fsPath.startsWith(QLatin1Char('/')))
        return fsPath;
    return Paths::findNoCase(programFolder, fsPath);
}

} // namespace DataLink
