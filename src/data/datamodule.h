#pragma once

#include "data/databaselink.h"
#include "data/dataset.h"
#include "data/textcatalogue.h"
#include "data/transactions.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class IniFile;
class Prompter;
class DatabaseLock;

// The one object through which the program reaches its database and its settings: the
// connection, one dataset per table or stored query, the application state (who is logged in,
// which project is current, which language is active), cntcj.ini, the path helpers and the
// event rules that fill the generated columns of new rows. Created once before the main window.
class TFdata final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFdata)

public:
    // The stored form of a password (the auth room's hash); the data module needs it only to
    // create the ADMIN account of a new database.
    using PasswordHasher = std::function<QString(const QString& password)>;

    // Reads the settings and opens (or creates) the database at once. `programFolder` ends with
    // '/'. The catalogue is not loaded here: the creator loads it next (LoadCatalogue of i18n).
    TFdata(const QString& programFolder, Prompter* prompter, PasswordHasher hashPassword, QObject* parent = nullptr);
    ~TFdata() override;

    // The single instance the windows reach (the last one created).
    static TFdata* instance();

    // --- application state ---
    QString programFolder;  // with a trailing '/'
    QString dateFormat;     // Qt notation, "yyyy/MM/dd" with the system's separator
    QString language;       // cntcj.ini [Setup] Language as stored
    QString account;        // ur_no of the logged-in user
    QString userName;       // first 20 characters of ur_name
    bool drawRight = false; // ur_flaglty
    bool noticeRight = false; // ur_flagnote
    QString currentProject; // lt_file; empty when none
    QStringList prizePictureNames; // files of the project's jianpin folder, first entry empty
    QStringList backgroundNames;
    QStringList sceneNames;
    QString backgroundName = QStringLiteral("default"); // cjstp.ini [desgin] bg
    QString sceneName = QStringLiteral("default");      // cjstp.ini [desgin] skip

    void setUserName(const QString& name) { userName = name.left(20); }

    // --- settings ---
    IniFile& settings() { return *m_settings; } // cntcj.ini
    // The language's code page (Big5 or GBK): how files of an older install are read, and what an
    // export offers besides UTF-8. What the program writes itself is UTF-8.
    int codePage() const { return m_codePage; }
    QByteArray catalogueKey() const;

    // --- database ---
    bool isConnected() const { return m_connected; }
    // Why the database could not be opened; empty when connected.
    QString connectionError() const { return m_connectionError; }

    // What kept the database closed at creation. Missing, Damaged and Locked are left to the
    // creator to explain (see DatabaseFaults); Failed has shown the fixed failure box.
    // LockStuck: the lock names a copy that has ended, but it cannot be replaced (a full disk, a
    // folder not writable).
    enum class OpenFault { None, Missing, Damaged, Locked, LockStuck, Failed };
    enum class Damage { None, NotADatabase, CheckFailed, PartMissing };
    OpenFault openFault() const { return m_openFault; }
    Damage damage() const { return m_damage; }
    // The database file the link names (absolute), whether or not it could be opened.
    QString databaseFile() const { return m_databaseFile; }
    // The engine and place the link file names: an SQLite file or a shared server.
    const DatabaseLink& databaseLink() const { return m_link; }
    bool isOnServer() const { return m_link.isServer(); }
    // The copy of the program holding the database's lock, when the fault is Locked.
    struct LockOwner
    {
        qint64 pid = 0;
        QString host;
        QString application;
        bool alive = false;       // on this computer: the process runs
        bool windowShown = false; // it has shown its first window
        qint64 ageSeconds = 0;    // since it took the lock
    };
    LockOwner lockOwner() const { return m_lockOwner; }
    // The lock file of the database (beside its canonical path); empty on a server.
    QString lockFile() const;
    // After a Locked fault whose holder is a live process of this computer that never showed a
    // window: ends it and opens the database again. False, with the fault, when it cannot.
    bool takeOverFromHungHolder();
    // The program's first window is up: later starts see that this copy did not hang.
    void markWindowShown();
    // After a Missing fault: creates a new, empty database (the tables and the ADMIN account, no
    // project) at the file the link names and connects. False, with connectionError(), when
    // that fails.
    bool createEmptyDatabase();
    // Closes every dataset and the connection; the lock on the database stays held.
    void Disconnect();
    // Opens the same database file again (never creating one). False, with connectionError(),
    // when it cannot be opened or is not a sound database of this program.
    bool Reconnect();
    // On a shared server: checks the connection with a round trip and connects again when the
    // server has dropped it. False, with connectionError(), while the server cannot be reached.
    // Always true on SQLite and inside a transaction.
    bool checkConnection();
    // The audit log's protecting triggers found missing (or disabled) when the database was
    // opened, and made again then: somebody changed the database outside the program.
    QStringList restoredAuditTriggers;
    // The language cntcj.ini names when the program folder has no catalogue for it (the default
    // language is used instead); empty otherwise.
    QString languageFallback;
    // True when the program folder holds no database and no project folder: the very first start.
    bool isFirstStart() const;
    QSqlDatabase database() const;
    QString connectionName() const { return m_connectionName; }
    // Runs a statement with bound values; throws DbError. Returns the executed query.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row, or an invalid variant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // The transactions of the connection. A level begun inside another is a savepoint of it;
    // the datasets' batch updates join whatever is open. Throws DbError (see TransactionStack).
    TransactionStack& transactions() { return m_transactions; }
    void beginTransaction() { m_transactions.begin(); }
    void commit() { m_transactions.commit(); }
    void rollback() { m_transactions.rollback(); }
    int transactionDepth() const { return m_transactions.depth(); }
    bool inTransaction() const { return m_transactions.depth() > 0; }

    // --- datasets ---
    Dataset* const qy_tmp;
    Dataset* const qy_cj_item;
    Dataset* const qy_itemmana;
    Dataset* const qy_jianpin;
    Dataset* const qy_psnteam;
    Dataset* const qy_person;
    Dataset* const qy_win_rut;
    Dataset* const qy_user;
    Dataset* const qy_win_qry;
    Dataset* const qy_md_qry;
    Dataset* const qy_msg;
    Dataset* const qy_dl_direct;
    Dataset* const qy_dl_msg;
    QList<Dataset*> datasets() const;

    // --- paths (mode '1' program folder, mode '2' current project's folder) ---
    // Stored path -> file-system path. A path with a colon or a leading '/' is already absolute.
    QString AbsolutePath(QChar mode, const QString& path) const;
    // AbsolutePath of a file to open: when it does not exist as written, the file whose name
    // differs only in case ("sound\x.mp3" finds "Sound/X.mp3"), as names are matched on Windows.
    QString ExistingPath(QChar mode, const QString& path) const;
    // File-system path -> stored path: removes the folder prefix (case matters) and stores the
    // rest with backslashes. A path outside the folder is returned unchanged.
    QString RelativePath(QChar mode, const QString& path) const;
    // The folder of the current project (program folder + id + '/').
    QString projectFolder() const { return programFolder + currentProject + QLatin1Char('/'); }
    // A file or folder of the program folder, found without regard to case.
    QString programFile(const QString& name) const;

    // --- catalogue and localisation ---
    // The texts of the active language; until one is set every code shows itself.
    void setCatalogue(std::unique_ptr<TextCatalogue> catalogue) { m_catalogue = std::move(catalogue); }
    TextCatalogue* catalogue() const { return m_catalogue.get(); }
    QString CatalogueText(const QString& code) const { return m_catalogue ? m_catalogue->text(code) : code; }
    QString CatalogueFormat(const QString& code, const QVariantList& args) const
    {
        return m_catalogue ? m_catalogue->format(code, args) : code;
    }
    IniFile* localisationPack() const { return m_pack.get(); }
    bool IsFormListed(const QString& windowName) const;
    void LocaliseDataModule();

    Prompter* prompter() const { return m_prompter; }
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    // Display format of the date fields of winner records.
    QString dateTimeFormat() const { return dateFormat + QStringLiteral(" HH:mm"); }

private:
    void DataModuleCreate();
    void createSettingsFile();
    void openConnection();
    QString databaseFileFromLink(const QString& linkName) const;
    // Takes the lock file beside the database; false with lockOwner() set when another running
    // copy holds it. A lock left by a copy that no longer runs is taken over.
    bool lockDatabase(const QString& file);
    // Opens `file` on the connection and checks it; throws DbError for a plain failure. Sets
    // the Damaged fault and returns false for a file that is not a sound database of ours.
    // `mayCreate`: an empty or new file gets the tables (and, `demo`, the demo project).
    bool attach(const QString& file, bool mayCreate, bool demo);
    bool attachServer(bool mayCreate, bool demo);
    // Makes again the audit log's triggers found missing, into restoredAuditTriggers.
    void mendAuditLog();
    void closeConnection();
    void installEventRules();
    void applySchemaLabels();
    // The datasets grids show, with the table or stored query their captions come from.
    QList<QPair<Dataset*, QString>> gridSources() const;
    void openCatalogueSets();

    Prompter* m_prompter;
    PasswordHasher m_hashPassword;
    std::unique_ptr<IniFile> m_settings;
    std::unique_ptr<IniFile> m_pack;
    std::unique_ptr<TextCatalogue> m_catalogue;
    QString m_connectionName;
    TransactionStack m_transactions;
    bool m_connected = false;
    bool m_ranBefore = false; // cntcj.ini was there before this start
    QString m_connectionError;
    OpenFault m_openFault = OpenFault::None;
    Damage m_damage = Damage::None;
    QString m_databaseFile;
    DatabaseLink m_link;
    LockOwner m_lockOwner;
    std::unique_ptr<DatabaseLock> m_lock;
    int m_codePage = 950;
};

// Begins a level of the data module's transactions (the transaction itself, or a savepoint
// inside an open one) and rolls it back unless commit() is reached.
class Transaction final : public TransactionStack::Level
{
public:
    explicit Transaction(TFdata& data)
        : Level(data.transactions())
    {
    }
};
