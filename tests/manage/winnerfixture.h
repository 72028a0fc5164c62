#pragma once

#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/statements.h"
#include "projectfixture.h"

#include <QAbstractButton>
#include <QSqlQuery>
#include <QWidget>

// A fresh program folder with a small project of its own: group 01 "員工" (0001…0010), group 02
// "嘉賓" (G001…G003), the prizes A01 一等獎, A02 二等獎 and C01 一等獎補抽, and the datasets
// opened as the project loader opens them. Draws are written straight into the database with
// record(), as the draw would have left them.
class WinnerFixture final
{
public:
    WinnerFixture()
        : m_folder(false)
    {
        FixtureProject p;
        p.groups = {{QStringLiteral("01"), QStringLiteral("員工"), FixtureProject::numbers(10)},
                    {QStringLiteral("02"), QStringLiteral("嘉賓"), FixtureProject::numbers(3, QStringLiteral("G"), 3)}};
        p.prizes = {{QStringLiteral("A01"), QStringLiteral("一等獎"), QStringLiteral("電視"), 1, 1},
                    {QStringLiteral("A02"), QStringLiteral("二等獎"), QStringLiteral("耳機"), 6, 3},
                    {QStringLiteral("C01"), QStringLiteral("一等獎補抽"), QStringLiteral("電視"), 1, 1}};
        m_project = p.id;
        TFdata& data = m_folder.createData();
        data.account = QStringLiteral("ADMIN");
        data.drawRight = true;
        p.install(data);
    }

    TFdata& data() { return m_folder.data(); }
    ScriptedPrompter& prompter() { return m_folder.prompter(); }
    TestFolder& folder() { return m_folder; }
    QString project() const { return m_project; }

    // One draw: winner records of the prize for the numbers, the numbers locked, the project's
    // draw count raised.
    void record(const QString& prizeIndex, const QString& level, const QStringList& numbers)
    {
        TFdata& d = data();
        const int draw = d.scalar(QStringLiteral("select lt_run_count from cj_item where lt_file=?"), {m_project}).toInt() + 1;
        for (const QString& number : numbers) {
            const int sort = d.scalar(QStringLiteral("select count(*) from win_rut where jw_file=?"), {m_project}).toInt() + 1;
            d.exec(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_level,jw_idxtime,jw_idxsort,jw_createname,"
                                  "jw_createdate,jw_lvidx,jw_invalid) values(?,?,?,?,?,'','2026-12-13T20:15:00',?,'')"),
                   {m_project, number, level, draw, sort, prizeIndex});
            d.exec(QStringLiteral("update cj_person set pn_lock='Y' where pn_file=? and pn_num=?"), {m_project, number});
        }
        d.exec(QStringLiteral("update cj_item set lt_run_count=?, lt_sumwin=lt_sumwin+? where lt_file=?"),
               {draw, numbers.size(), m_project});
    }

    // Three draws: 二等獎 0003 0005 0007, 一等獎 0001, 二等獎 G001 0005 (0005 wins twice).
    void recordThreeDraws()
    {
        record(QStringLiteral("A02"), QStringLiteral("二等獎"),
               {QStringLiteral("0003"), QStringLiteral("0005"), QStringLiteral("0007")});
        record(QStringLiteral("A01"), QStringLiteral("一等獎"), {QStringLiteral("0001")});
        record(QStringLiteral("A02"), QStringLiteral("二等獎"), {QStringLiteral("G001"), QStringLiteral("0005")});
    }

    // The datasets of the current project, as loading it opens them.
    void load()
    {
        TFdata& d = data();
        d.qy_cj_item->open(Statements::project, {m_project});
        d.qy_jianpin->open(Statements::prizes, {m_project});
        d.qy_psnteam->open(Statements::groups, {m_project});
        d.qy_person->open(Statements::persons, {m_project});
        d.qy_win_rut->open(Statements::winners, {m_project});
    }

    // jw_invalid of every record, in draw order, as "number:flag".
    QStringList storedFlags()
    {
        QSqlQuery q = data().exec(
            QStringLiteral("select jw_num, jw_invalid from win_rut where jw_file=? order by jw_idxtime,jw_idxsort"),
            {m_project});
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return out;
    }

    template <typename T> static T* child(QWidget* window, const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    static void click(QWidget* window, const char* button)
    {
        auto* b = child<QAbstractButton>(window, button);
        Q_ASSERT(b);
        b->click();
    }

private:
    TestFolder m_folder;
    QString m_project;
};
