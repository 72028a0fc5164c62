#pragma once

#include <QString>

class QSqlDatabase;

// Where the database lives, as the link file (lumo.udl) names it: an SQLite file (the default)
// or a PostgreSQL server shared by several stations.
//
//   [Database]                      [Database]
//   File=lumo.mdb                   Engine=PostgreSQL
//                                   Host=192.168.1.10
//                                   Port=5432
//                                   Name=lottery
//                                   User=lottery
//                                   PasswordFile=/etc/belmor/db.pass   (readable by its owner only)
//                                   PasswordVariable=BELMOR_DB_PASSWORD
//                                   Schema=event2026                   (optional)
//                                   SslMode=verify-full                (optional, libpq's modes)
//                                   SslRootCert=/etc/belmor/root.crt   (for verify-ca, verify-full)
//
// A password is never kept in the link file itself: a Password key there is refused.
struct DatabaseLink
{
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    QString file; // SQLite: the database file, absolute
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString name;
    QString user;
    QString passwordFile;
    QString passwordVariable = QStringLiteral("BELMOR_DB_PASSWORD");
    QString schema; // empty: the user's default schema
    // TLS to the server, in libpq's terms: disable, allow, prefer (the default), require,
    // verify-ca or verify-full; the last two check the server against the root certificate file.
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;
    // Why the link cannot be used (an unknown engine, a password in plain text); empty when it can.
    QString fault;

    bool isServer() const { return engine == Engine::PostgreSQL; }
    // The Qt driver of the engine.
    QString driver() const;
    // "postgresql://user@host:port/name[?schema]" for a server, the file otherwise: what the
    // messages name.
    QString describe() const;

    // Reads the link file `linkPath` (a missing file means lumo.mdb); relative SQLite files are
    // found without regard to case in `programFolder` (ending with '/').
    static DatabaseLink read(const QString& linkPath, const QString& programFolder, int codePage);
    // A link from a command-line name: a .udl file is read, anything else is an SQLite file.
    static DatabaseLink fromArgument(const QString& argument, int codePage);

    // The server password: the file's first line, or the environment variable's value. Throws
    // DbError when the file can be read by anyone but its owner, or cannot be read at all.
    QString password() const;

    // Gives `db` (of driver()) the file or the server's address, user and password, and the
    // schema as the search path. Throws DbError (fault(), password()).
    void configure(QSqlDatabase& db) const;
};
