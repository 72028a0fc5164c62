// The data module's link to its database file: finding the file, the lock that keeps a second
// copy of the program away, the checks a file must pass before anything is written to it, and
// closing and reopening the connection around maintenance work.
#include "datamodule.h"

#include "prompt/prompter.h"
#include "data/databaselock.h"
#include "data/dberror.h"
#include "data/dialect.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "data/schema.h"
#include "data/statement.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

namespace {

const QString kSetup = QStringLiteral("Setup");

bool isProjectFolderName(const QString& name)
{
    static const QRegularExpression id(QStringLiteral("^\\d{7}$"));
    return id.match(name).hasMatch();
}

bool hasProjectFolders(const QString& programFolder)
{
    const QStringList folders = QDir(programFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : folders)
        if (isProjectFolderName(name))
            return true;
    return false;
}

} // namespace

bool TFdata::isFirstStart() const
{
    if (m_link.isServer())
        return !hasProjectFolders(programFolder);
    return !QFileInfo::exists(m_databaseFile) && !hasProjectFolders(programFolder);
}

bool TFdata::lockDatabase(const QString& file)
{
    if (m_lock && m_lock->isHeld())
        return m_lock->holdFile();
    m_lock = std::make_unique<DatabaseLock>(file);
    const DatabaseLock::Result result = m_lock->take();
    const DatabaseLock::Owner owner = m_lock->owner();
    m_lockOwner = {owner.pid, owner.host, owner.application, owner.alive, owner.windowShown, owner.ageSeconds};
    switch (result) {
    case DatabaseLock::Result::Taken:
        return true;
    case DatabaseLock::Result::NoLockFile:
        // A folder where no lock file can be made (read-only media) cannot hold a database that
        // is written to either; opening goes on and meets that at the first write.
        m_lock.reset();
        return true;
    case DatabaseLock::Result::Stuck:
        m_lock.reset();
        m_openFault = OpenFault::LockStuck;
        m_connectionError = QStringLiteral("The lock of process %1, which has ended, cannot be replaced").arg(owner.pid);
        return false;
    case DatabaseLock::Result::HeldByOther:
        break;
    }
    m_lock.reset();
    m_openFault = OpenFault::Locked;
    m_connectionError =
        QStringLiteral("The database is in use by process %1 on %2").arg(m_lockOwner.pid).arg(m_lockOwner.host);
    return false;
}

QString TFdata::lockFile() const
{
    return m_link.isServer() ? QString() : DatabaseLock(m_databaseFile).lockFile();
}

bool TFdata::takeOverFromHungHolder()
{
    if (m_openFault != OpenFault::Locked || !m_lockOwner.alive || m_lockOwner.windowShown ||
        !DatabaseLock::endProcess(m_lockOwner.pid))
        return false;
    openConnection();
    return m_connected;
}

void TFdata::markWindowShown()
{
    if (m_lock)
        m_lock->markWindowShown();
}

void TFdata::closeConnection()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

bool TFdata::attach(const QString& file, bool mayCreate, bool demo)
{
    if (m_link.isServer())
        return attachServer(mayCreate, demo);
    const bool fresh = !QFileInfo::exists(file);
    if (fresh && !mayCreate)
        throw DbError(QStringLiteral("The database file %1 does not exist").arg(QDir::toNativeSeparators(file)));
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName) ? QSqlDatabase::database(m_connectionName, false)
                                                               : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                                                           m_connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw DbError(db.lastError().text());

    auto damaged = [this](Damage kind, const QString& why) {
        m_damage = kind;
        m_connectionError = why;
        closeConnection();
        return false;
    };
    // A file that is not a database opens fine and fails at the first statement.
    int tables = 0;
    try {
        QSqlQuery probe = Statement::exec(db, QStringLiteral("select count(*) from sqlite_master"));
        if (!probe.next())
            return damaged(Damage::NotADatabase, QStringLiteral("no catalogue of tables"));
        tables = probe.value(0).toInt();
    } catch (const DbError& e) {
        return damaged(Damage::NotADatabase, e.message());
    }
    const bool empty = tables == 0;
    // The program's databases carry its mark; a file of another program is never written to,
    // not even an empty one (it has a mark or a schema version of its own).
    int applicationId = 0;
    int userVersion = 0;
    try {
        QSqlQuery mark = Statement::exec(db, QStringLiteral("pragma application_id"));
        applicationId = mark.next() ? mark.value(0).toInt() : 0;
        QSqlQuery version = Statement::exec(db, QStringLiteral("pragma user_version"));
        userVersion = version.next() ? version.value(0).toInt() : 0;
    } catch (const DbError& e) {
        return damaged(Damage::NotADatabase, e.message());
    }
    if (applicationId != 0 && applicationId != Schema::ApplicationId)
        return damaged(Damage::NotADatabase, QStringLiteral("the database of another program (application id %1)")
                                                 .arg(applicationId));
    if (!fresh && empty && userVersion != 0)
        return damaged(Damage::NotADatabase,
                       QStringLiteral("the empty database of another program (schema version %1)").arg(userVersion));
    if (!fresh && !empty) {
        // Only reads: a damaged file is left exactly as it is.
        try {
            QSqlQuery check = Statement::exec(db, QStringLiteral("pragma quick_check"));
            QStringList problems;
            while (check.next())
                problems << check.value(0).toString();
            if (problems != QStringList{QStringLiteral("ok")})
                return damaged(Damage::CheckFailed, problems.mid(0, 3).join(QStringLiteral("; ")));
        } catch (const DbError& e) {
            return damaged(Damage::CheckFailed, e.message());
        }
        const QString mismatch = Schema::mismatch(db);
        if (!mismatch.isEmpty())
            return damaged(Damage::PartMissing, mismatch);
    }
    exec(QStringLiteral("pragma foreign_keys = on"));
    // A draw the audience has seen must survive a crash or a power cut. The rollback journal
    // keeps every commit in the database file itself (the journal beside it lives only while a
    // transaction is open, and a crash's hot journal is rolled back at the next open), so the one
    // file is always whole: for an operator's copy of it and for the compaction's swap. WAL would
    // keep committed draws in a second file that such a copy misses. Synchronous FULL syncs the
    // journal and the database before a commit returns: a recorded stop is on the disk before its
    // winners are shown.
    exec(QStringLiteral("pragma journal_mode = delete"));
    exec(QStringLiteral("pragma synchronous = full"));
    if (fresh || empty) {
        if (!mayCreate)
            return damaged(Damage::PartMissing, QStringLiteral("no table cj_item"));
        if (!m_hashPassword)
            throw DbError(QStringLiteral("No password hashing for the accounts of a new database"));
        Schema::create(m_transactions);
        Schema::seed(m_transactions, m_hashPassword(QString()), language, demo);
    } else {
        // A database that cannot be written to (read-only media) still opens for reading; its
        // first write meets the same refusal.
        try {
            Schema::upgrade(m_transactions);
            // A database of ours from before the mark gets it.
            if (applicationId == 0)
                exec(QStringLiteral("pragma application_id = %1").arg(Schema::ApplicationId));
        } catch (const DbError&) {
        }
        mendAuditLog();
    }
    m_damage = Damage::None;
    return true;
}

void TFdata::mendAuditLog()
{
    // A read-only database keeps what it has; the next start that can write mends it.
    try {
        restoredAuditTriggers = Schema::mendAuditTriggers(m_transactions);
    } catch (const DbError&) {
    }
}

// The server is shared: no lock file, no file checks. An empty database (or schema) gets the
// tables on the first connection, by one station while the others wait for it.
bool TFdata::attachServer(bool mayCreate, bool demo)
{
    if (QSqlDatabase::contains(m_connectionName) &&
        QSqlDatabase::database(m_connectionName, false).driverName() != m_link.driver())
        QSqlDatabase::removeDatabase(m_connectionName);
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(m_link.driver(), m_connectionName);
    m_link.configure(db);
    if (!db.open())
        throw DbError(QStringLiteral("Cannot reach the database server %1: %2")
                          .arg(m_link.describe(), db.lastError().text().trimmed()));
    Dialect::ensureSchema(db, m_link.schema);

    auto damaged = [this](Damage kind, const QString& why) {
        m_damage = kind;
        m_connectionError = why;
        closeConnection();
        return false;
    };
    if (Dialect::tables(db, QSql::Tables).contains(QStringLiteral("cj_item"))) {
        const QString mismatch = Schema::mismatch(db);
        if (!mismatch.isEmpty())
            return damaged(Damage::PartMissing, mismatch);
        try {
            Schema::upgrade(m_transactions);
        } catch (const DbError&) {
        }
        mendAuditLog();
        m_damage = Damage::None;
        return true;
    }
    if (!mayCreate)
        return damaged(Damage::PartMissing, QStringLiteral("no table cj_item"));
    if (!m_hashPassword)
        throw DbError(QStringLiteral("No password hashing for the accounts of a new database"));
    Transaction creation(*this);
    Dialect::lockSchemaCreation(db);
    // Another station may have created the tables while this one waited for the lock.
    if (!Dialect::tables(db, QSql::Tables).contains(QStringLiteral("cj_item"))) {
        const bool empty = Dialect::tables(db, QSql::Tables).isEmpty();
        if (!empty) {
            const QString mismatch = Schema::mismatch(db);
            return damaged(Damage::PartMissing, mismatch);
        }
        Schema::create(m_transactions);
        Schema::seed(m_transactions, m_hashPassword(QString()), language, demo);
    }
    creation.commit();
    m_damage = Damage::None;
    return true;
}

void TFdata::openConnection()
{
    const QString linkName =
        m_settings->readString(kSetup, QStringLiteral("UDLCJ"), QStringLiteral("lumo.udl")).trimmed().left(30);
    m_connected = false;
    m_openFault = OpenFault::None;
    m_damage = Damage::None;
    m_connectionError.clear();
    try {
        m_link = DatabaseLink::read(programFile(linkName.isEmpty() ? QStringLiteral("lumo.udl") : linkName),
                                    programFolder, m_codePage);
        if (m_link.isServer()) {
            m_databaseFile = m_link.describe();
            // A new database gets the demo project only where no project folder could clash with it.
            if (!attach(m_databaseFile, true, !hasProjectFolders(programFolder))) {
                m_openFault = OpenFault::Damaged;
                return;
            }
            m_connected = true;
            return;
        }
        m_databaseFile = m_link.file;
        if (!m_link.fault.isEmpty())
            throw DbError(m_link.fault);
        if (!lockDatabase(m_databaseFile))
            return;
        // A new database with the demo project only on the very first start: a database that
        // has gone missing beside existing projects is the operator's to decide about, and a
        // new demo project would take an old project's id and folder. So is one that a link file
        // names in a folder where the program has run before.
        const QFileInfo info(m_databaseFile);
        const bool missing = !info.exists() || (info.isFile() && info.size() == 0);
        const bool linked = QFileInfo(programFile(linkName.isEmpty() ? QStringLiteral("lumo.udl") : linkName)).isFile();
        if (missing && (hasProjectFolders(programFolder) || (m_ranBefore && linked))) {
            m_openFault = OpenFault::Missing;
            m_connectionError = QStringLiteral("The database file is missing");
            m_lock.reset();
            return;
        }
        if (!attach(m_databaseFile, true, true)) {
            m_openFault = OpenFault::Damaged;
            m_lock.reset();
            return;
        }
        // A database made just now is held like one that was there.
        lockDatabase(m_databaseFile);
        m_connected = true;
    } catch (const std::exception& e) {
        m_connected = false;
        m_openFault = OpenFault::Failed;
        m_connectionError = QString::fromStdString(e.what());
        m_lock.reset();
        // Nothing reaches a file that was refused.
        closeConnection();
        if (m_prompter)
            m_prompter->plainMessage(Prompter::BoxKind::Warning, QStringLiteral("System tip"),
                                     QStringLiteral("Open the basic database failure!"));
    }
}

bool TFdata::createEmptyDatabase()
{
    if (m_connected)
        return true;
    m_connectionError.clear();
    try {
        if (!m_link.isServer() && !lockDatabase(m_databaseFile))
            return false;
        if (!attach(m_databaseFile, true, false)) {
            m_openFault = OpenFault::Damaged;
            m_lock.reset();
            return false;
        }
        if (!m_link.isServer())
            lockDatabase(m_databaseFile);
        m_connected = true;
        m_openFault = OpenFault::None;
        return true;
    } catch (const std::exception& e) {
        m_connectionError = QString::fromStdString(e.what());
        m_lock.reset();
        closeConnection();
        return false;
    }
}

void TFdata::Disconnect()
{
    if (inTransaction())
        throw DbError(QStringLiteral("The database cannot be closed while a transaction is open"));
    // The catalogue and couplet sets live in memory and stay.
    for (Dataset* d : datasets())
        if (d != qy_msg && d != qy_dl_direct && d != qy_dl_msg)
            d->close();
    closeConnection();
    m_connected = false;
}

bool TFdata::Reconnect()
{
    closeConnection();
    m_connected = false;
    m_connectionError.clear();
    try {
        if (!attach(m_databaseFile, false, false))
            return false;
        // Compaction puts a new file in place of the old one: the new one is held now.
        if (!m_link.isServer())
            lockDatabase(m_databaseFile);
        m_connected = true;
        return true;
    } catch (const std::exception& e) {
        m_connectionError = QString::fromStdString(e.what());
        closeConnection();
        return false;
    }
}

bool TFdata::checkConnection()
{
    if (!m_link.isServer() || inTransaction())
        return true;
    if (m_connected) {
        try {
            exec(QStringLiteral("select 1"));
            return true;
        } catch (const DbError&) {
        }
    }
    return Reconnect();
}
