#pragma once

#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/statements.h"
#include "i18n/messagecatalogue.h"
#include "prompt/prompter.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

// Benchmarks paint and lay out widgets offscreen: one application for the whole run.
inline QApplication& benchApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "belmor-bench";
    static char* argv[] = {name, nullptr};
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
        return kind == BoxKind::Warning || kind == BoxKind::Information ? Answer::Ok : Answer::Yes;
    }
    Answer plainMessage(BoxKind, const QString&, const QString&) override { return Answer::Ok; }
    void error(const QString& text) override { lastCode = text; }
    std::optional<QString> input(const QString&, const QString&, const QVariantList&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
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

// A project with `persons` participants in one group and one prize drawing `perDraw` at a time.
struct BigProject
{
    QTemporaryDir dir;
    SilentPrompter prompter;
    std::unique_ptr<TFdata> data;
    QString id = QStringLiteral("2030001");

    BigProject(int persons, int perDraw)
    {
        data = std::make_unique<TFdata>(dir.path() + QLatin1Char('/'), &prompter, &Passwords::hash);
        LoadCatalogue(*data);
        data->currentProject = id;
        Transaction t(*data);
        data->exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_sort,lt_run_count,lt_sumwin,lt_sumjx) "
                                  "values(?,'Bench','1',0,0,1)"),
                   {id});
        data->exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_qty,jx_per,jx_count,"
                                  "jx_lvltm,jx_lvlwin,jx_lock) values(?,'A01','L','00',?,?,1,1,0,'')"),
                   {id, perDraw, perDraw});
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

    void open()
    {
        data->qy_cj_item->open(Statements::project, {id});
        data->qy_jianpin->open(Statements::prizes, {id});
        data->qy_person->open(Statements::persons, {id});
        data->qy_win_rut->open(Statements::winners, {id});
    }
};
