#pragma once

#include "data/datamodule.h"
#include "manage/prizechoices.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// A small project written by the test itself. A fresh database comes with a demo project; it is
// removed first, so that no test depends on what the demo holds.
struct FixtureGroup
{
    QString code;
    QString name;
    QStringList numbers;
};

struct FixturePrize
{
    QString index;
    QString level;
    QString caption;
    int qty = 1;
    int per = 1;
    QString group = QStringLiteral("00");
};

struct FixtureProject
{
    QString id = QStringLiteral("2001001");
    QString name = QStringLiteral("Test project");
    QList<FixtureGroup> groups;
    QList<FixturePrize> prizes;

    // Numbers 0001, 0002 … `count` with `prefix`, zero-filled to `width` digits.
    static QStringList numbers(int count, const QString& prefix = {}, int width = 4)
    {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << prefix + QString::number(i).rightJustified(width, QLatin1Char('0'));
        return out;
    }

    int personCount() const
    {
        int total = 0;
        for (const FixtureGroup& g : groups)
            total += static_cast<int>(g.numbers.size());
        return total;
    }

    // Replaces every project of the database with this one and makes it current.
    void install(TFdata& data) const
    {
        for (const char* table : {"win_rut", "cj_person", "cj_psnteam", "cj_jianpin", "cj_item"})
            data.exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        data.exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_title,lt_mode,lt_sort,lt_sumpsn,lt_sumjx,"
                                 "lt_sumwin,lt_currflag,lt_run_lvidx,lt_run_count,lt_run_result,lt_remark) "
                                 "values(?,?,'Title','1','2',?,?,0,1,'',0,'','')"),
                  {id, name, personCount(), prizes.size()});
        for (const FixtureGroup& g : groups) {
            data.exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,?,?)"),
                      {id, g.name, g.code});
            for (const QString& number : g.numbers)
                data.exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,"
                                         "pn_remark,pn_photoname,pn_photopath) values(?,?,?,'','','','','','')"),
                          {id, g.code, number});
        }
        for (const FixturePrize& p : prizes) {
            const PrizeChoices::DrawCount draws = PrizeChoices::drawCount(p.qty, p.per);
            data.exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_caption,jx_jiabin,"
                                     "jx_qty,jx_per,jx_mod,jx_count,jx_lvltm,jx_lvlwin,jx_fontsize,jx_lock,jx_remark,"
                                     "jx_photoname,jx_photopath) values(?,?,?,?,?,'',?,?,?,?,1,0,0,'','','','')"),
                      {id, p.index, p.level, p.group, p.caption, p.qty, p.per, draws.mod, draws.count});
        }
        data.currentProject = id;
    }
};

// Makes the next statement of `event` ("insert", "update" or "delete") on `table` fail, the way a
// broken or locked database refuses it, until liftFailure() is called.
inline void injectFailure(TFdata& data, const QString& event, const QString& table)
{
    if (data.isOnServer()) {
        data.exec(QStringLiteral("create or replace function injected_failure() returns trigger language plpgsql as "
                                 "$body$ begin raise exception 'injected failure'; end $body$"));
        data.exec(QStringLiteral("create trigger injected_failure before %1 on %2 for each row "
                                 "execute function injected_failure()")
                      .arg(event, table));
        return;
    }
    data.exec(QStringLiteral("create temp trigger injected_failure before %1 on %2 "
                             "begin select raise(abort, 'injected failure'); end")
                  .arg(event, table));
}

inline void liftFailure(TFdata& data)
{
    if (data.isOnServer()) {
        data.exec(QStringLiteral("drop function if exists injected_failure() cascade"));
        return;
    }
    data.exec(QStringLiteral("drop trigger if exists injected_failure"));
}
