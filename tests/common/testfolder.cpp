/*
 * Builds a throwaway program folder for one test. The constructor fills a temporary directory with
 * the build's shipped files and, when a PostgreSQL connection is configured, writes a link file to
 * a schema of the folder's own. createData then builds the data module in that folder with the
 * scripted prompter and loads the catalogue. The destructor destroys the data module before it
 * drops the schema. The server settings come from one semicolon-separated text, which is read once
 * per process.
 */
#include "testfolder.h"

#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/paths.h"
#include "i18n/messagecatalogue.h"
#include "scriptedprompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Copies the shipped files of the build's program folder, but not the executables.
void copyAssets(const QString& from, const QString& to)
{
    // Walks every file below `from`, subfolders included, and decides file by file what to skip.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info(source);
        // A lock file there belongs to a copy of the program running in the build folder.
        if (info.isExecutable() || info.fileName() == QLatin1String("lumo.mdb") ||
            info.fileName() == QLatin1String("lumo.mdb.lock") ||
            info.fileName() == QLatin1String("cntcj.ini") || info.fileName() == QLatin1String("cjstp.ini"))
            continue;
        // Paths are relative to `from` with '/' separators: "backup/a.txt" is skipped, and so is
        // "x/win/y.dll".
        const QString rel = QDir(from).relativeFilePath(source);
        if (rel.startsWith(QLatin1String("backup/")) || rel.contains(QLatin1String("/win/")))
            continue;
        // The target folder is made first because QFile::copy creates no directories; a copy that
        // fails, such as one onto an existing file, is ignored.
        QDir(to).mkpath(QFileInfo(to + QLatin1Char('/') + rel).path());
        QFile::copy(source, to + QLatin1Char('/') + rel);
    }
}

} // namespace

TestFolder::TestFolder(bool withAssets)
    : m_prompter(std::make_unique<ScriptedPrompter>())
{
    // Copies into the temporary directory before any link file is written, so a link file from the
    // shipped files cannot replace the one written below.
    if (withAssets)
        copyAssets(QStringLiteral(BELMOR_ASSETS_DIR), m_dir.path());
    if (onServer()) {
        // "t_" plus the first 16 hex digits of a random UUID, so test folders running at the same
        // time get different schemas.
        m_schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        writeServerLink(path(), m_schema);
    }
}

TestFolder::~TestFolder()
{
    destroyData();
    if (!m_schema.isEmpty())
        dropServerSchema(m_schema);
}

QString TestFolder::serverConnection()
{
    // The variable takes precedence; the file is read only when the variable is empty, and an
    // unreadable file leaves the text empty, so onServer reports false.
    QString text = qEnvironmentVariable("BELMOR_TEST_PG");
    const QString file = qEnvironmentVariable("BELMOR_TEST_PG_FILE");
    if (text.isEmpty() && !file.isEmpty()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.readAll()).trimmed();
    }
    return text;
}

bool TestFolder::onServer()
{
    // A function-local static: the environment is read on the first call only, and later changes
    // to it are not seen.
    static const bool server = !serverConnection().isEmpty();
    return server;
}

namespace {

QHash<QString, QString> connectionParts()
{
    QHash<QString, QString> parts;
    // "Host = h;port=5432" gives {host: "h", port: "5432"}; a part with no '=' or starting with
    // '=' is dropped, and a repeated key keeps its last value.
    for (const QString& part : TestFolder::serverConnection().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            parts.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return parts;
}

} // namespace

void TestFolder::writeServerLink(const QString& folder, const QString& schema)
{
    const QHash<QString, QString> parts = connectionParts();
    // The file uses CRLF line ends; a key missing from the connection text gives an empty value,
    // such as "Port=".
    QByteArray link = "[Database]\r\nEngine=PostgreSQL\r\n";
    link += "Host=" + parts.value(QStringLiteral("host")).toUtf8() + "\r\n";
    link += "Port=" + parts.value(QStringLiteral("port")).toUtf8() + "\r\n";
    link += "Name=" + parts.value(QStringLiteral("name")).toUtf8() + "\r\n";
    link += "User=" + parts.value(QStringLiteral("user")).toUtf8() + "\r\n";
    link += "Schema=" + schema.toUtf8() + "\r\n";
    QFile f(Paths::withTrailingSlash(folder) + QStringLiteral("lumo.udl"));
    if (f.open(QIODevice::WriteOnly))
        f.write(link);
}

void TestFolder::dropServerSchema(const QString& schema)
{
    const QHash<QString, QString> parts = connectionParts();
    // One connection name per schema: stations in other threads drop theirs at the same moment.
    const QString name = QStringLiteral("belmor_test_cleanup_") + schema;
    {
        // Braces end every QSqlDatabase copy before removeDatabase, which Qt needs in order to
        // release the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(parts.value(QStringLiteral("host")));
        db.setPort(parts.value(QStringLiteral("port")).toInt());
        db.setDatabaseName(parts.value(QStringLiteral("name")));
        db.setUserName(parts.value(QStringLiteral("user")));
        // A server that cannot be reached leaves the schema in place, with no report.
        if (db.open()) {
            // Keeps the cascade drop from reporting a notice for each object it removes.
            QSqlQuery(db).exec(QStringLiteral("set client_min_messages = warning"));
            QSqlQuery(db).exec(QStringLiteral("drop schema if exists %1 cascade").arg(schema));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString TestFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void TestFolder::writeFile(const QString& name, const QByteArray& content) const
{
    const QString full = path() + name;
    // Parent folders are created, so `name` may hold subfolders such as "scenes/a.txt".
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

QByteArray TestFolder::readFile(const QString& name) const
{
    QFile f(path() + name);
    // A missing or unreadable file reads as empty bytes, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TFdata& TestFolder::createData()
{
    // The old module is destroyed before the new one is built, so the two never exist together
    // over the same folder.
    m_data.reset();
    m_data = std::make_unique<TFdata>(path(), m_prompter.get(), &Passwords::hash);
    LoadCatalogue(*m_data);
    return *m_data;
}

void TestFolder::setCatalogueText(const QString& code, const QString& text)
{
    // Needs createData first, because m_data is dereferenced without a check.
    MessageCatalogue::of(*m_data).setText(code, text);
}

void TestFolder::destroyData()
{
    // Calling it again, or before createData, does nothing.
    m_data.reset();
}
