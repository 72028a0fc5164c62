/*
 * Turns the link file or a command-line name into a DatabaseLink and sets up a QSqlDatabase from
 * it. read does not throw: it records the first problem in fault, so a faulty link can still be
 * returned and described. configure throws that fault when a connection is set up. The server
 * password is read only there, by password(). Relative file names are looked up in a base folder
 * without regard to case.
 */
#include "databaselink.h"

#include "data/dberror.h"
#include "data/inifile.h"
#include "data/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>

namespace {

// The link file's only section.
const QString kDatabase = QStringLiteral("Database");

bool isValidIdentifier(const QString& name)
{
    // Lowercase letter or underscore first, then up to 62 more letters, digits or underscores. For
    // example, "event2026" passes, while "2026event" and "my-schema" fail. The name goes unquoted
    // into search_path.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

} // namespace

QString DatabaseLink::driver() const
{
    return isServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

QString DatabaseLink::describe() const
{
    if (!isServer())
        return QDir::toNativeSeparators(file);
    QString out = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(name);
    if (!schema.isEmpty())
        out += QLatin1Char('?') + schema;
    return out;
}

DatabaseLink DatabaseLink::read(const QString& linkPath, const QString& programFolder, int codePage)
{
    DatabaseLink link;
    // Used when there is no link file, or it has no usable File key.
    QString file = QStringLiteral("lumo.mdb");
    if (QFileInfo(linkPath).isFile()) {
        const IniFile ini(linkPath, codePage);
        const QString engine = ini.readString(kDatabase, QStringLiteral("Engine")).trimmed();
        // Either engine name is accepted, in any case.
        if (engine.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0 ||
            engine.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0) {
            link.engine = Engine::PostgreSQL;
            // A missing key keeps the struct's default (localhost, 5432, prefer).
            link.host = ini.readString(kDatabase, QStringLiteral("Host"), link.host).trimmed();
            link.port = ini.readInteger(kDatabase, QStringLiteral("Port"), link.port);
            link.name = ini.readString(kDatabase, QStringLiteral("Name")).trimmed();
            link.user = ini.readString(kDatabase, QStringLiteral("User")).trimmed();
            link.passwordFile = ini.readString(kDatabase, QStringLiteral("PasswordFile")).trimmed();
            link.passwordVariable =
                ini.readString(kDatabase, QStringLiteral("PasswordVariable"), link.passwordVariable).trimmed();
            // Lowercased before the identifier check, so "Event2026" is accepted as "event2026".
            link.schema = ini.readString(kDatabase, QStringLiteral("Schema")).trimmed().toLower();
            link.sslMode = ini.readString(kDatabase, QStringLiteral("SslMode"), link.sslMode).trimmed().toLower();
            link.sslRootCert = ini.readString(kDatabase, QStringLiteral("SslRootCert")).trimmed();
            static const QStringList sslModes = {QStringLiteral("disable"), QStringLiteral("allow"),
                                                 QStringLiteral("prefer"),  QStringLiteral("require"),
                                                 QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
            const bool verifies = link.sslMode.startsWith(QLatin1String("verify-"));
            // Checked in order, and only the first problem is kept. A Password key is refused
            // whatever its value and whatever else is wrong.
            if (ini.valueExists(kDatabase, QStringLiteral("Password")))
                link.fault = QStringLiteral("The link file %1 holds a password in plain text; name a password file "
                                            "or an environment variable instead")
                                 .arg(QDir::toNativeSeparators(linkPath));
            else if (link.name.isEmpty())
                link.fault = QStringLiteral("The link file %1 names no database").arg(QDir::toNativeSeparators(linkPath));
            else if (!link.schema.isEmpty() && !isValidIdentifier(link.schema))
                link.fault = QStringLiteral("The schema name %1 is not a plain name").arg(link.schema);
            else if (!sslModes.contains(link.sslMode))
                link.fault = QStringLiteral("The link file names an unknown SslMode: %1 (one of %2)")
                                 .arg(link.sslMode, sslModes.join(QStringLiteral(", ")));
            else if (verifies && link.sslRootCert.isEmpty())
                link.fault = QStringLiteral("SslMode %1 checks the server against a root certificate: name its file "
                                            "in SslRootCert")
                                 .arg(link.sslMode);
            else if (link.sslRootCert.contains(QLatin1Char(';')))
                link.fault = QStringLiteral("The SslRootCert path may not hold a semicolon");
            // Relative certificate and password paths are resolved in the program folder even when
            // a fault was recorded.
            if (!link.passwordFile.isEmpty() && !QFileInfo(link.passwordFile).isAbsolute())
                link.passwordFile = Paths::findNoCase(programFolder, link.passwordFile);
            if (!link.sslRootCert.isEmpty() && !QFileInfo(link.sslRootCert).isAbsolute())
                link.sslRootCert = Paths::findNoCase(programFolder, link.sslRootCert);
            // A server link returns with file left empty.
            return link;
        }
        // An unknown engine is recorded, but the SQLite file is still read so the link can name
        // something. An empty Engine or "SQLite" is no fault.
        if (!engine.isEmpty() && engine.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
            link.fault = QStringLiteral("The link file names an unknown engine: %1").arg(engine);
        // An empty File value falls back to the default name.
        file = ini.readString(kDatabase, QStringLiteral("File"), file).trimmed();
        if (file.isEmpty())
            file = QStringLiteral("lumo.mdb");
    }
    const QString fsPath = Paths::toFileSystem(file);
    // A path that is absolute after conversion is kept; anything else is found in programFolder.
    link.file = fsPath.startsWith(QLatin1Char('/')) ? fsPath : Paths::findNoCase(programFolder, fsPath);
    return link;
}

DatabaseLink DatabaseLink::fromArgument(const QString& argument, int codePage)
{
    const QFileInfo info(argument);
    // The suffix is compared without regard to case, so "LUMO.UDL" counts as a link file.
    if (info.suffix().compare(QLatin1String("udl"), Qt::CaseInsensitive) == 0) {
        if (!info.isFile()) {
            DatabaseLink link;
            link.fault = QStringLiteral("No link file %1").arg(QDir::toNativeSeparators(argument));
            return link;
        }
        // Relative names inside this link file are resolved in the link file's own folder, not the
        // program folder.
        return read(info.absoluteFilePath(), Paths::withTrailingSlash(info.absolutePath()), codePage);
    }
    DatabaseLink link;
    // Any other name is an SQLite file relative to the current directory, whether or not it exists
    // yet.
    link.file = info.absoluteFilePath();
    return link;
}

// A password file takes precedence over the variable; with neither, the password is empty.
QString DatabaseLink::password() const
{
    if (!passwordFile.isEmpty()) {
        const QFileInfo info(passwordFile);
        if (!info.isFile())
            throw DbError(QStringLiteral("No password file %1").arg(QDir::toNativeSeparators(passwordFile)));
        // Any group or other permission bit refuses the file, so mode 600 or 400 passes and 640
        // fails.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        if (info.permissions() & others)
            throw DbError(QStringLiteral("The password file %1 can be read by others than its owner; "
                                         "allow its owner alone (chmod 600)")
                              .arg(QDir::toNativeSeparators(passwordFile)));
        QFile f(passwordFile);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read the password file %1").arg(QDir::toNativeSeparators(passwordFile)));
        const QByteArray first = f.readLine();
        // Only the first line counts. CR and LF are stripped, so Windows line endings work, but
        // other spaces stay part of the password.
        return QString::fromUtf8(first).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    }
    if (!passwordVariable.isEmpty())
        return qEnvironmentVariable(passwordVariable.toLocal8Bit().constData());
    return {};
}

void DatabaseLink::configure(QSqlDatabase& db) const
{
    // The fault recorded by read is raised here, before any connection attempt.
    if (!fault.isEmpty())
        throw DbError(fault);
    if (!isServer()) {
        db.setDatabaseName(file);
        // SQLite waits up to 10000 ms for another writer's lock before failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        return;
    }
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(name);
    db.setUserName(user);
    // May throw, so a bad password file stops the configuration here.
    db.setPassword(password());
    // A station whose server has gone finds out in seconds, not minutes.
    QString options = QStringLiteral("connect_timeout=5;application_name=belmor-lottery;options='-cclient_min_messages=warning");
    // The search path goes inside the quoted options value. With schema event2026 it gives
    // options='-cclient_min_messages=warning -csearch_path=event2026'.
    if (!schema.isEmpty())
        options += QStringLiteral(" -csearch_path=%1").arg(schema);
    options += QLatin1Char('\'');
    // sslMode has already been checked against libpq's six modes in read.
    options += QStringLiteral(";sslmode=") + sslMode;
    if (!sslRootCert.isEmpty()) {
        // Quoted for libpq: a path may hold spaces; a quote or backslash in it is escaped.
        QString quoted = sslRootCert;
        // Backslashes are doubled first so the escapes added for quotes are not doubled again. For
        // example, /etc/a'b.crt becomes /etc/a\'b.crt.
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        // The path is quoted but cannot contain ';', which read refuses because ';' separates Qt's
        // connect options.
        options += QStringLiteral(";sslrootcert='") + quoted + QLatin1Char('\'');
    }
    db.setConnectOptions(options);
}
