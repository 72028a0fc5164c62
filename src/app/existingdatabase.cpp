/*
 * Decides whether the program folder already holds a database. It reads cntcj.ini, follows the
 * link file named under Setup/UDLCJ (lumo.udl by default), and names whatever is missing; a link
 * to a server always passes.
 */
#include "existingdatabase.h"

#include "data/codepage.h"
#include "data/databaselink.h"
#include "data/inifile.h"
#include "data/paths.h"

#include <QDir>
#include <QFileInfo>

namespace ExistingDatabase {

QString missing()
{
    const QString folder = Paths::withTrailingSlash(Paths::programFolder());
    const IniFile settings(Paths::findNoCase(folder, QStringLiteral("cntcj.ini")));
    if (!settings.exists())
        return QStringLiteral("No database in %1").arg(QDir::toNativeSeparators(folder));
    const QString linkName =
        settings.readString(QStringLiteral("Setup"), QStringLiteral("UDLCJ"), QStringLiteral("lumo.udl")).trimmed();
    // A UDLCJ entry that is present but blank falls back to lumo.udl, just as an absent entry
    // does.
    const DatabaseLink link = DatabaseLink::read(
        Paths::findNoCase(folder, linkName.isEmpty() ? QStringLiteral("lumo.udl") : linkName), folder, CodePage::Big5);
    // QFileInfo gives size 0 for a file that does not exist, so this one test covers both a
    // missing file and an empty one.
    if (!link.isServer() && QFileInfo(link.file).size() == 0)
        return QStringLiteral("No database: %1").arg(QDir::toNativeSeparators(link.file));
    return {};
}

} // namespace ExistingDatabase
