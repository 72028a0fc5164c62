/*
 * Builds a fixed sample project inside one transaction. It empties the five project tables, then
 * inserts the draw's header row, its three prizes, two groups and 200 people, all under
 * SampleProject::Id. Only after the commit does it make that id the data module's current project.
 */
#include "sampleproject.h"

#include "data/datamodule.h"

namespace SampleProject {

QString create(TFdata& data)
{
    Transaction transaction(data);
    // The delete has no where clause, so it removes the rows of every project in these tables, not
    // only an earlier copy of the sample.
    for (const char* table : {"win_rut", "cj_person", "cj_psnteam", "cj_jianpin", "cj_item"})
        data.exec(QStringLiteral("delete from ") + QLatin1String(table));
    data.exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_title,lt_mode,lt_sort,lt_sumpsn,lt_sumjx,lt_sumwin,"
                             "lt_createname,lt_createdate,lt_currflag,lt_run_lvidx,lt_run_count,lt_run_result,lt_remark,"
                             "lt_subtitle1,lt_subtitle2,lt_subtitle3,lt_subckb1,lt_subckb2,lt_subckb3) "
                             "values(?,?,?,'1','2',200,3,0,'test','2030-01-01',1,'',0,'','','','','',1,1,1)"),
              {Id, QStringLiteral("Sample draw"), QStringLiteral("Sample subtitle")});
    struct Prize
    {
        const char* index;
        const char* level;
        // qty is the prize's total of winners, per the winners drawn at once and count the number
        // of draws; A03 gives 10 = 5 × 2.
        int qty, per, count;
    };
    const Prize prizes[] = {{"A01", "一等獎", 1, 1, 1}, {"A02", "二等獎", 3, 3, 1}, {"A03", "三等獎", 10, 5, 2}};
    for (const Prize& p : prizes)
        data.exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_caption,jx_jiabin,jx_qty,"
                                 "jx_per,jx_mod,jx_count,jx_lvltm,jx_lvlwin,jx_fontsize,jx_lock,jx_remark,"
                                 "jx_photoname,jx_photopath) values(?,?,?,'00','Goods','',?,?,0,?,1,0,0,'','','','')"),
                  {Id, QLatin1String(p.index), QString::fromUtf8(p.level), p.qty, p.per, p.count});
    data.exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,'Staff','01')"), {Id});
    data.exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,'Guests','02')"), {Id});
    // People 1..150 go to group "01" and 151..200 to "02", which matches the 200 written to
    // lt_sumpsn.
    for (int i = 1; i <= 200; ++i) {
        const bool staff = i <= 150;
        // Staff get four-digit zero-padded numbers, so 7 becomes "0007". Guests are counted again
        // from 1, so person 151 becomes "G001" and person 200 becomes "G050".
        const QString number = staff ? QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))
                                     : QStringLiteral("G%1").arg(i - 150, 3, 10, QLatin1Char('0'));
        data.exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,pn_remark,"
                                 "pn_photoname,pn_photopath) values(?,?,?,'','','','','','')"),
                  {Id, staff ? QStringLiteral("01") : QStringLiteral("02"), number});
    }
    transaction.commit();
    // The current project is set only once the rows are committed, so nothing reads it before the
    // sample exists.
    data.currentProject = Id;
    return Id;
}

} // namespace SampleProject
