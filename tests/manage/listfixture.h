#pragma once

#include "prompt/prompter.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/statements.h"
#include "manage/participantlists.h"
#include "projectfixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTableView>

#include <functional>
#include <memory>

// A fresh program folder whose database holds a small project of its own (the default: group
// 01 "員工" with persons 0001…0012 and group 02 "嘉賓" with G001…G005, prizes A01 and A02), its
// datasets opened as the project loader opens them, and the list dialog over them.
class ListFixture final
{
public:
    static constexpr int Staff = 12;
    static constexpr int Guests = 5;

    static FixtureProject defaultProject()
    {
        FixtureProject p;
        p.groups = {{QStringLiteral("01"), QStringLiteral("員工"), FixtureProject::numbers(Staff)},
                    {QStringLiteral("02"), QStringLiteral("嘉賓"),
                     FixtureProject::numbers(Guests, QStringLiteral("G"), 3)}};
        p.prizes = {{QStringLiteral("A01"), QStringLiteral("一等獎"), QStringLiteral("電視"), 1, 1},
                    {QStringLiteral("A02"), QStringLiteral("二等獎"), QStringLiteral("耳機"), 3, 3}};
        return p;
    }

    // `prepare` runs on the database after the project is written and before the datasets are
    // opened.
    explicit ListFixture(const std::function<void(TFdata&)>& prepare = {},
                         const FixtureProject& project = defaultProject())
        : m_folder(false)
        , m_project(project.id)
    {
        TFdata& data = m_folder.createData();
        project.install(data);
        if (prepare)
            prepare(data);
        data.qy_cj_item->open(Statements::project, {m_project});
        data.qy_psnteam->open(Statements::groups, {m_project});
        data.qy_person->open(Statements::persons, {m_project});
        data.qy_jianpin->open(Statements::prizes, {m_project});
        m_dialog = std::make_unique<TFmdmana>(data, m_folder.prompter());
        m_dialog->show();
    }

    TFdata& data() { return m_folder.data(); }
    ScriptedPrompter& prompter() { return m_folder.prompter(); }
    TestFolder& folder() { return m_folder; }
    TFmdmana& dialog() { return *m_dialog; }
    QString project() const { return m_project; }
    QString projectFolder() { return data().projectFolder(); }

    template <typename T> T* widget(const char* name)
    {
        return m_dialog->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* button)
    {
        auto* b = widget<QAbstractButton>(button);
        Q_ASSERT(b);
        b->click();
    }

    static void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    // Selects a group by clicking its row in the group grid.
    void selectGroup(int row)
    {
        auto* grid = widget<QTableView>("cxGridteam");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }
    // Focuses a row of the person grid.
    void focusPerson(int gridRow)
    {
        auto* grid = widget<QTableView>("cgpsn");
        grid->setCurrentIndex(grid->model()->index(gridRow, 0));
    }

    // The values the person view shows, in dataset order.
    QStringList shown(const QString& field = QStringLiteral("pn_num"))
    {
        QStringList out;
        Dataset& persons = *data().qy_person;
        for (int i = 0; i < persons.recordCount(); ++i)
            out << persons.valueAt(i, field).toString();
        return out;
    }
    // The numbers stored in the database, optionally of one group, in number order.
    QStringList stored(const QString& group = {})
    {
        QSqlQuery q = group.isEmpty()
                          ? data().exec(QStringLiteral("select pn_num from cj_person where pn_file=? order by pn_num"),
                                        {m_project})
                          : data().exec(QStringLiteral("select pn_num from cj_person where pn_file=? and pn_team=? "
                                                       "order by pn_num"),
                                        {m_project, group});
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QString storedGroupName(const QString& code)
    {
        return data()
            .scalar(QStringLiteral("select ct_team from cj_psnteam where ct_file=? and ct_index=?"), {m_project, code})
            .toString();
    }
    int storedGroupCount()
    {
        return data().scalar(QStringLiteral("select count(*) from cj_psnteam where ct_file=?"), {m_project}).toInt();
    }
    int storedPersonTotal()
    {
        return data().scalar(QStringLiteral("select lt_sumpsn from cj_item where lt_file=?"), {m_project}).toInt();
    }

    void failOn(const QString& event, const QString& table) { injectFailure(data(), event, table); }
    void lift() { liftFailure(data()); }

private:
    TestFolder m_folder;
    QString m_project;
    std::unique_ptr<TFmdmana> m_dialog;
};
