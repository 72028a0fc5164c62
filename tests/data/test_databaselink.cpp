// What the link file names: an SQLite file or a shared server, and where the server's password
// may come from.
#include "data/databaselink.h"
#include "data/dberror.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

// Reads link files with DatabaseLink::read and checks the engine, the described place, the fault
// text, the TLS options handed to the driver and the rules for where a password may come from.
class TestDatabaseLink : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves every slot and every data row, so a file written earlier stays
    // until it is removed or overwritten.
    QTemporaryDir m_dir;

    // Ends in a slash so that a file name can be appended directly.
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(folder() + name);
        // QVERIFY returns only from this helper; a failed open is recorded and the calling slot
        // runs on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private slots:
    void readsTheEngineAndPlace_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<bool>("server");
        // Compared with describe(); a file name is expected under folder(), a server as its
        // address.
        QTest::addColumn<QString>("described"); // file name or server address; empty: not checked
        QTest::addColumn<QString>("fault");     // part of the fault; empty: none

        // Without a link file the database defaults to lumo.mdb in the folder.
        QTest::newRow("no link file") << QByteArray() << false << QStringLiteral("lumo.mdb") << QString();
        QTest::newRow("file") << QByteArray("[Database]\r\nFile=event.db\r\n") << false << QStringLiteral("event.db")
                              << QString();
        QTest::newRow("sqlite named") << QByteArray("[Database]\r\nEngine=SQLite\r\nFile=x.db\r\n") << false
                                      << QStringLiteral("x.db") << QString();
        QTest::newRow("server")
            << QByteArray("[Database]\r\nEngine=PostgreSQL\r\nHost=10.0.0.5\r\nPort=5433\r\nName=lottery\r\n"
                          "User=desk\r\n")
            << true << QStringLiteral("postgresql://desk@10.0.0.5:5433/lottery") << QString();
        // With no Host or Port the description shows localhost:5432, and the schema appears
        // lower-cased after a question mark.
        QTest::newRow("server with schema")
            << QByteArray("[Database]\r\nEngine=postgresql\r\nName=lottery\r\nUser=desk\r\nSchema=Event2026\r\n") << true
            << QStringLiteral("postgresql://desk@localhost:5432/lottery?event2026") << QString();
        // A password written in the link itself is reported as a plain-text fault.
        QTest::newRow("password in the link")
            << QByteArray("[Database]\r\nEngine=PostgreSQL\r\nName=lottery\r\nUser=desk\r\nPassword=secret\r\n") << true
            << QString() << QStringLiteral("plain text");
        QTest::newRow("no database name") << QByteArray("[Database]\r\nEngine=PostgreSQL\r\nUser=desk\r\n") << true
                                          << QString() << QStringLiteral("names no database");
        QTest::newRow("schema not a plain name")
            << QByteArray("[Database]\r\nEngine=PostgreSQL\r\nName=x\r\nSchema=a;drop\r\n") << true << QString()
            << QStringLiteral("not a plain name");
        QTest::newRow("unknown engine") << QByteArray("[Database]\r\nEngine=Oracle\r\n") << false << QString()
                                        << QStringLiteral("unknown engine");
        // Verifying against a root certificate is accepted when the certificate is named.
        QTest::newRow("tls verified against a root certificate")
            << QByteArray("[Database]\r\nEngine=PostgreSQL\r\nName=x\r\nSslMode=Verify-Full\r\n"
                          "SslRootCert=/etc/belmor/root.crt\r\n")
            << true << QString() << QString();
        QTest::newRow("unknown tls mode") << QByteArray("[Database]\r\nEngine=PostgreSQL\r\nName=x\r\nSslMode=maybe\r\n")
                                          << true << QString() << QStringLiteral("unknown SslMode");
        // A verifying mode without SslRootCert is refused with a fault naming that key.
        QTest::newRow("verified without a root certificate")
            << QByteArray("[Database]\r\nEngine=PostgreSQL\r\nName=x\r\nSslMode=verify-ca\r\n") << true << QString()
            << QStringLiteral("SslRootCert");
    }

    // The TLS mode reaches the driver as libpq's own option, prefer when the link says nothing.
    void theTlsModeReachesTheDriver_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("options"); // what the driver's options must hold
        QTest::newRow("default") << QByteArray() << "sslmode=prefer";
        QTest::newRow("required") << QByteArray("SslMode=require\r\n") << "sslmode=require";
        // The certificate path is wrapped in single quotes with its own quote escaped by a
        // backslash, so the space and quote survive; options are separated by semicolons.
        QTest::newRow("root certificate with a space and a quote")
            << QByteArray("SslMode=verify-full\r\nSslRootCert=/etc/my certs/it's.crt\r\n")
            << "sslmode=verify-full;sslrootcert='/etc/my certs/it\\'s.crt'";
    }
    void theTlsModeReachesTheDriver()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, options);
        write(QStringLiteral("lumo.udl"),
              "[Database]\r\nEngine=PostgreSQL\r\nName=x\r\nUser=desk\r\nPasswordVariable=BELMOR_NO_SUCH_VARIABLE\r\n" + keys);
        const DatabaseLink link = DatabaseLink::read(folder() + QStringLiteral("lumo.udl"), folder(), 950);
        QCOMPARE(link.fault, QString());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tls"));
        link.configure(db);
        const QString got = db.connectOptions();
        // The handle is emptied first, as QSqlDatabase::removeDatabase warns while any handle to
        // the connection is still alive.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("tls"));
        // contains(), not equality: the driver's options may hold more than the expected part.
        QVERIFY2(got.contains(options), qPrintable(got));
    }

    void readsTheEngineAndPlace()
    {
        QFETCH(QByteArray, link);
        QFETCH(bool, server);
        QFETCH(QString, described);
        QFETCH(QString, fault);
        // Clears a link file left by an earlier row, since the folder is shared; the "no link
        // file" row depends on it.
        QFile::remove(folder() + QStringLiteral("lumo.udl"));
        if (!link.isEmpty())
            write(QStringLiteral("lumo.udl"), link);
        const DatabaseLink read = DatabaseLink::read(folder() + QStringLiteral("lumo.udl"), folder(), 950);
        QCOMPARE(read.isServer(), server);
        if (!described.isEmpty())
            QCOMPARE(read.describe(), server ? described : folder() + described);
        if (fault.isEmpty())
            QCOMPARE(read.fault, QString());
        else
            QVERIFY2(read.fault.contains(fault), qPrintable(read.fault));
    }

    void thePasswordFileMustBeTheOwnersAlone_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("owner read") << int(QFile::ReadOwner) << true;
        QTest::newRow("owner read and write") << int(QFile::ReadOwner | QFile::WriteOwner) << true;
        QTest::newRow("group read") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << false;
        QTest::newRow("others read") << int(QFile::ReadOwner | QFile::ReadOther) << false;
        QTest::newRow("group write") << int(QFile::ReadOwner | QFile::WriteGroup) << false;
    }

    void thePasswordFileMustBeTheOwnersAlone()
    {
        QFETCH(int, permissions);
        QFETCH(bool, accepted);
        const QString file = folder() + QStringLiteral("db.pass");
        QFile::remove(file);
        write(QStringLiteral("db.pass"), "s3cret\r\nsecond line\r\n");
        // ReadUser is added in every row so the test's own user can read the file; only the owner,
        // group and other bits differ between rows.
        QVERIFY(QFile::setPermissions(file, QFile::Permissions(permissions) | QFile::ReadUser));
        DatabaseLink link;
        link.engine = DatabaseLink::Engine::PostgreSQL;
        link.passwordFile = file;
        // Accepted rows must return the password; refused rows must throw a DbError that tells the
        // operator to chmod 600.
        try {
            const QString password = link.password();
            QVERIFY(accepted);
            // Only the first line is the password, without its line ending; "second line" is
            // ignored.
            QCOMPARE(password, QStringLiteral("s3cret"));
        } catch (const DbError& e) {
            QVERIFY2(!accepted, qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("chmod 600")));
        }
    }

    void thePasswordComesFromTheEnvironmentWithoutAFile()
    {
        write(QStringLiteral("lumo.udl"), "[Database]\r\nEngine=PostgreSQL\r\nName=x\r\nPasswordVariable=BELMOR_T_PW\r\n");
        qputenv("BELMOR_T_PW", "from-env");
        const DatabaseLink link = DatabaseLink::read(folder() + QStringLiteral("lumo.udl"), folder(), 950);
        // The variable is read when password() is called, not when the link is read: once it is
        // unset the same link yields an empty string.
        QCOMPARE(link.password(), QStringLiteral("from-env"));
        qunsetenv("BELMOR_T_PW");
        QCOMPARE(link.password(), QString());
    }
};

QTEST_MAIN(TestDatabaseLink)
#include "test_databaselink.moc"
