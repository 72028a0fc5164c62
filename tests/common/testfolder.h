#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TFdata;
class ScriptedPrompter;

// A fresh program folder with the shipped files, and a data module created in it.
class TestFolder final
{
public:
    // `withAssets` copies the shipped program folder (catalogues, scenes, sounds) first.
    explicit TestFolder(bool withAssets = true);
    ~TestFolder();

    QString path() const; // ends with '/'
    QString file(const QString& name) const { return path() + name; }
    void writeFile(const QString& name, const QByteArray& content) const;
    QByteArray readFile(const QString& name) const;

    // Creates (or recreates) the data module in the folder, with the scripted prompter, and
    // loads the catalogue as start-up does. A test that expects the database failure box
    // declares it on prompter() first.
    TFdata& createData();
    TFdata& data() { return *m_data; }
    ScriptedPrompter& prompter() { return *m_prompter; }
    // Gives a catalogue code the text a test needs, whatever the shipped catalogue says.
    void setCatalogueText(const QString& code, const QString& text);
    void destroyData();

    // The tests run against a PostgreSQL server when BELMOR_TEST_PG holds its connection
    // ("host=...;port=...;user=...;name=...") or BELMOR_TEST_PG_FILE names a file holding it.
    // Every test folder then links to a schema of its own on that server, dropped at the end.
    static bool onServer();
    static QString serverConnection();
    // The folder's schema on the server; empty on SQLite.
    QString serverSchema() const { return m_schema; }
    // Writes a link file naming the test server with `schema` into `folder`.
    static void writeServerLink(const QString& folder, const QString& schema);
    // Drops `schema` on the test server with everything in it.
    static void dropServerSchema(const QString& schema);

private:
    QTemporaryDir m_dir;
    QString m_schema;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<TFdata> m_data;
};
