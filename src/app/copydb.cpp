/*
 * Runs the whole-database copy from the command line. Both arguments are resolved against the
 * current directory and turned into database links with the Big5 code page. The copy reports
 * progress per table, and afterwards each table's source and target row counts are printed side by
 * side. A DbError ends the run with exit code 1.
 */
#include "copydb.h"

#include "data/codepage.h"
#include "data/databasecopy.h"
#include "data/databaselink.h"
#include "data/dberror.h"

#include <QDir>

#include <cstdio>

namespace CopyDb {

namespace {

void print(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int runFromCommandLine(const QString& fromArgument, const QString& toArgument)
{
    const DatabaseLink from =
        DatabaseLink::fromArgument(QDir::current().absoluteFilePath(fromArgument), CodePage::Big5);
    const DatabaseLink to = DatabaseLink::fromArgument(QDir::current().absoluteFilePath(toArgument), CodePage::Big5);
    std::printf("Copying %s to %s\n", from.describe().toLocal8Bit().constData(),
                to.describe().toLocal8Bit().constData());
    try {
        const QList<DatabaseCopy::TableCount> counts =
            DatabaseCopy::copy(from, to, [](const QString& table, qint64 done, qint64 total) {
                // The \r rewrites one line as a table's rows are copied. A newline follows only
                // when done reaches total, for example "500 / 500 rows".
                std::printf("\r%-14s %lld / %lld rows", table.toLocal8Bit().constData(), static_cast<long long>(done),
                            static_cast<long long>(total));
                if (done == total)
                    std::printf("\n");
                std::fflush(stdout);
            });
        std::printf("Row counts (source = copy):\n");
        for (const DatabaseCopy::TableCount& c : counts)
            std::printf("  %-14s %lld = %lld\n", c.table.toLocal8Bit().constData(), static_cast<long long>(c.source),
                        static_cast<long long>(c.target));
        std::printf("Done.\n");
    } catch (const DbError& e) {
        // This closes a progress line left open by \r before the error goes to standard error.
        std::printf("\n");
        print(QStringLiteral("The copy failed, nothing was kept: %1").arg(e.message()));
        return 1;
    }
    return 0;
}

} // namespace CopyDb
