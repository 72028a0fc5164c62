#pragma once

// What must hold for any data link file: the database it names is an absolute path, and a
// link that cannot be used names lumo.mdb in the program folder. Shared by the fuzz target and
// the test that replays its kept inputs. Returns what went wrong, empty when nothing did.

#include "data/codepage.h"
#include "data/databaselink.h"
#include "data/paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace HostileInput {

// `input` is the link file; `folder` (ending with '/') a scratch program folder.
inline QString checkDataLink(const QByteArray& input, const QString& folder, int codePage)
{
    {
        QFile file(folder + QStringLiteral("lumo.udl"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return QStringLiteral("cannot write the scratch file");
    }
    const DatabaseLink link =
        DatabaseLink::read(Paths::findNoCase(folder, QStringLiteral("LUMO.UDL")), folder, codePage);
    if (link.isServer())
        return link.name.isEmpty() && link.fault.isEmpty() ? QStringLiteral("a server link without a database is accepted")
                                                           : QString();
    const QString database = link.file;
    if (!database.startsWith(QLatin1Char('/')))
        return QStringLiteral("the database \"%1\" is not an absolute path").arg(database);
    if (database.contains(QLatin1Char('\\')))
        return QStringLiteral("the database \"%1\" keeps a backslash").arg(database);
    if (database.contains(QChar(0)))
        return QStringLiteral("the database path holds a zero character");
    if (!input.toLower().contains("file") && database != folder + QStringLiteral("lumo.mdb"))
        return QStringLiteral("a link without a file names \"%1\"").arg(database);
    return {};
}

} // namespace HostileInput
