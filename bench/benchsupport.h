/*
 * Sets up what the benchmarks share: one offscreen Qt application, a prompter that answers every
 * box without showing anything, and BigProject, which builds a project with one group of numbered
 * participants and one prize. When BELMOR_BENCH_PG is set, BigProject first writes a data link
 * file into its temporary folder, so TFdata works in a fresh server schema that the destructor
 * drops. Construct a BigProject, then call open() before reading its record sets.
 */
#pragma once

#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/statements.h"
#include "i18n/messagecatalogue.h"
#include "prompt/prompter.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QUuid>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

// Benchmarks paint and lay out widgets offscreen: one application for the whole run.
inline QApplication& benchApplication()
{
    // Set only when unset, so a platform the caller chose stands; it must be set before the
    // QApplication below is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QApplication keeps references to them for its whole life.
    static int argc = 1;
    static char name[] = "belmor-bench";
    static char* argv[] = {name, nullptr};
    // Built on the first call and shared by every benchmark after it.
    static QApplication app(argc, argv);
    return app;
}

// Answers every question with Yes, every other box with OK and every chooser with nothing;
// remembers the last box's code (or error text).
class SilentPrompter final : public Prompter
{
public:
    Answer message(BoxKind kind, const QString&, const QString& code, const QVariantList&) override
    {
        lastCode = code;
        // Warning and Information boxes get Ok; any other kind gets Yes.
        return kind == BoxKind::Warning || kind == BoxKind::Information ? Answer::Ok : Answer::Yes;
    }
    Answer plainMessage(BoxKind, const QString&, const QString&) override { return Answer::Ok; }
    // Keeps the error text in lastCode so a benchmark can see what failed.
    void error(const QString& text) override { lastCode = text; }
    std::optional<QString> input(const QString&, const QString&, const QVariantList&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&, QString*) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> font(const QFont&) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
    QString lastCode;
};

// "000001", "000002", ...
inline QStringList benchNumbers(int count)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
    return out;
}

// The benchmarks run against a PostgreSQL server when BELMOR_BENCH_PG holds its connection
// ("host=127.0.0.1;port=5432;user=belmor;name=belmor_bench", as scripts/pgtest.sh writes it):
// every project then lives in a schema of its own, dropped at the end.
inline QHash<QString, QString> benchServer()
{
    QHash<QString, QString> parts;
    for (const QString& part : qEnvironmentVariable("BELMOR_BENCH_PG").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            parts.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return parts;
}

// A project with `persons` participants in one group and one prize drawing `perDraw` at a time.
struct BigProject
{
    // Members are destroyed in reverse order, so data goes before the prompter it points to and
    // before this folder is removed.
    QTemporaryDir dir;
    SilentPrompter prompter;
    std::unique_ptr<TFdata> data;
    QString id = QStringLiteral("2030001");
    QString schema;

    // Only a server project has a schema; the lowered message level hides the notices the cascade
    // prints for each dropped object.
    ~BigProject()
    {
        if (schema.isEmpty() || !data)
            return;
        data->exec(QStringLiteral("set client_min_messages = warning"));
        data->exec(QStringLiteral("drop schema %1 cascade").arg(schema));
    }

    BigProject(int persons, int perDraw)
    {
        const QHash<QString, QString> server = benchServer();
        if (!server.isEmpty()) {
            // "bench_" plus the first 12 hex digits of a new UUID, so runs sharing one database do
            // not collide.
            schema = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            // Written before TFdata is constructed below with this folder.
            QFile link(dir.path() + QStringLiteral("/lumo.udl"));
            if (link.open(QIODevice::WriteOnly))
                link.write(QStringLiteral("[Database]\r\nEngine=PostgreSQL\r\nHost=%1\r\nPort=%2\r\nName=%3\r\n"
                                          "User=%4\r\nSchema=%5\r\n")
                               .arg(server.value(QStringLiteral("host")), server.value(QStringLiteral("port")),
                                    server.value(QStringLiteral("name")), server.value(QStringLiteral("user")), schema)
                               .toUtf8());
        }
        data = std::make_unique<TFdata>(dir.path() + QLatin1Char('/'), &prompter, &Passwords::hash);
        LoadCatalogue(*data);
        data->currentProject = id;
        // Every insert runs in this one transaction, committed after the last person.
        Transaction t(*data);
        data->exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_sort,lt_run_count,lt_sumwin,lt_sumjx) "
                                  "values(?,'Bench','1',0,0,1)"),
                   {id});
        // perDraw is bound to both jx_qty and jx_per.
        data->exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_qty,jx_per,jx_count,"
                                  "jx_lvltm,jx_lvlwin,jx_lock) values(?,'A01','L','00',?,?,1,1,0,'')"),
                   {id, perDraw, perDraw});
        // Prepared once; each pass binds the project id and one number, then inserts one row.
        QSqlQuery q(data->database());
        q.prepare(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_lock,pn_photoname) "
                                 "values(?,'01',?,'','')"));
        for (const QString& n : benchNumbers(persons)) {
            q.addBindValue(id);
            q.addBindValue(n);
            q.exec();
        }
        t.commit();
    }

    // Each record set is opened with the project id as its only parameter.
    void open()
    {
        data->qy_cj_item->open(Statements::project, {id});
        data->qy_jianpin->open(Statements::prizes, {id});
        data->qy_person->open(Statements::persons, {id});
        data->qy_win_rut->open(Statements::winners, {id});
    }
};
