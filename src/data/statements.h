#pragma once

#include <QString>

// Every statement the program sends, with bound values ('?') in place of pasted ones.
// The class letter of a prize is the first character of jx_index.
namespace Statements {

// --- reading into datasets ---
inline const QString allProjects = QStringLiteral("select * from cj_item order by lt_file desc");
inline const QString project = QStringLiteral("select * from cj_item where lt_file=?");
inline const QString prizes = QStringLiteral("select * from cj_jianpin where jx_file=? order by jx_index");
inline const QString groups = QStringLiteral("select * from cj_psnteam where ct_file=? order by ct_index");
inline const QString persons = QStringLiteral("select * from cj_person where pn_file=? order by pn_num");
inline const QString winners = QStringLiteral("select * from win_rut where jw_file=? order by jw_idxtime,jw_idxsort");
inline const QString users = QStringLiteral("select * from sys_user order by ur_no");
// The winner notice announces valid wins only: a win declared invalid is left out.
inline const QString winnerView = QStringLiteral(
    "select * from win_qry where jw_file=? and coalesce(jw_invalid,'')<>'Y' order by jw_idxsort");
inline const QString winnerViewOfPrize = QStringLiteral(
    "select * from win_qry where jw_file=? and jw_lvidx=? and coalesce(jw_invalid,'')<>'Y' order by jw_idxsort");
inline const QString winnerViewOfDraw = QStringLiteral(
    "select * from win_qry where jw_file=? and jw_idxtime=? and coalesce(jw_invalid,'')<>'Y' order by jw_idxsort");
inline const QString winnerViewByDraw =
    QStringLiteral("select * from win_qry where jw_file=? order by jw_idxtime,jw_idxsort");
inline const QString personStates = QStringLiteral("select * from psn_state where pn_file=? order by pn_team,pn_num");

// --- scalar and scratch reads ---
inline const QString maxPerDraw = QStringLiteral("select max(jx_per) as tmax from cj_jianpin where jx_file=?");
// NULL over a year without projects.
inline const QString lastSerialOfYear =
    QStringLiteral("select substr(max(lt_file),5,3) as tmn from cj_item where substr(lt_file,1,4)=?");
inline const QString userForLogin = QStringLiteral(
    "select ur_no,ur_pw,ur_name,ur_flaglty,ur_flagnote,ur_stop from sys_user where ur_no=?");
inline const QString userPassword = QStringLiteral("select ur_pw from sys_user where ur_no=?");
inline const QString winnersPerLevelOfDraw =
    QStringLiteral("select jw_level,count(*) as tc from win_rut where jw_file=? and jw_idxtime=? "
                   "and coalesce(jw_invalid,'')<>'Y' group by jw_level");
inline const QString groupCount = QStringLiteral("select count(*) as tc from cj_psnteam where ct_file=?");
inline const QString maxGroupCode = QStringLiteral("select max(ct_index) as tmax from cj_psnteam where ct_file=?");
inline const QString personsOfGroup =
    QStringLiteral("select count(*) as tc from cj_person where pn_file=? and pn_team=?");
inline const QString prizesOfGroup =
    QStringLiteral("select count(*) as tc from cj_jianpin where jx_file=? and jx_md=?");
inline const QString prizesOfClass =
    QStringLiteral("select count(*) as tc from cj_jianpin where jx_file=? and substr(jx_index,1,1)=?");
inline const QString prizeCount = QStringLiteral("select count(*) as tc from cj_jianpin where jx_file=?");
inline const QString prizeOfIndex =
    QStringLiteral("select count(*) as tc from cj_jianpin where jx_file=? and jx_index=?");
// Supplementary prizes whose level starts with a formal prize's level, compared character by
// character (no wildcards, case counts): bind the project, then the level twice.
inline const QString supplementaryOfLevel = QStringLiteral(
    "select count(*) as tc from cj_jianpin where jx_file=? and substr(jx_index,1,1)='C' and "
    "substr(jx_level,1,length(?))=?");
inline const QString finishedFormalPrizes =
    QStringLiteral("select jx_level,jx_count,jx_lvltm,jx_index from cj_jianpin where jx_file=? and "
                   "substr(jx_index,1,1)='A' and jx_lock='Y' order by jx_index");

// --- changes ---
inline const QString deleteWinners = QStringLiteral("delete from win_rut where jw_file=?");
inline const QString deletePrizes = QStringLiteral("delete from cj_jianpin where jx_file=?");
inline const QString deleteGroups = QStringLiteral("delete from cj_psnteam where ct_file=?");
inline const QString deletePersons = QStringLiteral("delete from cj_person where pn_file=?");
inline const QString deleteProject = QStringLiteral("delete from cj_item where lt_file=?");
// A deleted project's verifiable mode goes with it: a later project given the same id starts off.
inline const QString deleteVerifyMode = QStringLiteral("delete from verify_mode where vm_file=?");
// A deleted project's check-ins and present-only choices go with it.
inline const QString deleteCheckins = QStringLiteral("delete from checkin where ci_file=?");
inline const QString deleteCheckinPrizes = QStringLiteral("delete from checkin_prize where cp_file=?");
inline const QString deleteCheckinProject = QStringLiteral("delete from checkin_project where cq_file=?");
// The numbers of the guests present.
inline const QString presentNumbers = QStringLiteral("select ci_num from checkin where ci_file=?");
inline const QString presentOnlyPrize =
    QStringLiteral("select count(*) from checkin_prize where cp_file=? and cp_index=?");
// The project's chain in the audit log is closed; its entries stay.
inline const QString deleteAuditChain = QStringLiteral("delete from audit_chain where ac_file=?");
// Binds: new id, model id. Copies are unlocked at draw 1 with nothing drawn.
inline const QString copyFormalPrizes = QStringLiteral(
    "insert into cj_jianpin(jx_file,jx_index,jx_level,jx_caption,jx_md,jx_jiabin,jx_photoname,jx_photopath,jx_qty,"
    "jx_per,jx_mod,jx_count,jx_fontsize,jx_lock,jx_lvltm,jx_lvlwin) select ?,jx_index,jx_level,jx_caption,jx_md,"
    "jx_jiabin,jx_photoname,jx_photopath,jx_qty,jx_per,jx_mod,jx_count,jx_fontsize,'',1,0 from cj_jianpin "
    "where jx_file=? and substr(jx_index,1,1)='A'");
inline const QString setPrizeCount = QStringLiteral("update cj_item set lt_sumjx=? where lt_file=?");
inline const QString copyGroups = QStringLiteral(
    "insert into cj_psnteam(ct_file,ct_team,ct_index) select ?,ct_team,ct_index from cj_psnteam where ct_file=?");
inline const QString copyPersons = QStringLiteral(
    "insert into cj_person(pn_file,pn_num,pn_verify,pn_team,pn_tel,pn_remark,pn_photoname,pn_photopath,pn_lock) "
    "select ?,pn_num,pn_verify,pn_team,pn_tel,pn_remark,pn_photoname,pn_photopath,'' from cj_person where pn_file=?");
inline const QString setPersonCount = QStringLiteral("update cj_item set lt_sumpsn=? where lt_file=?");
// The project's total counted in the database. Binds: the project twice.
inline const QString countPersons = QStringLiteral(
    "update cj_item set lt_sumpsn=(select count(*) from cj_person where pn_file=?) where lt_file=?");
inline const QString insertDefaultGroup =
    QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,'default','01')");
inline const QString deletePrizesOfClass =
    QStringLiteral("delete from cj_jianpin where jx_file=? and substr(jx_index,1,1)=?");
inline const QString resetFormalPrizes = QStringLiteral(
    "update cj_jianpin set jx_lock='',jx_lvltm=1,jx_lvlwin=0 where jx_file=? and substr(jx_index,1,1)='A'");
inline const QString unlockPersons = QStringLiteral("update cj_person set pn_lock='' where pn_file=?");
// A restart: the project's run fields back to a project nobody has drawn in.
inline const QString resetProjectRun = QStringLiteral(
    "update cj_item set lt_run_lvidx='',lt_run_result='',lt_run_count=0,lt_sumwin=0 where lt_file=?");
inline const QString invalidateWinner =
    QStringLiteral("update win_rut set jw_invalid='Y' where jw_file=? and jw_num=?");

// --- recording on a shared server (several stations) ---
// What the project's participants look like now, in two numbers: the list is read again only
// when they change.
inline const QString participantsStamp = QStringLiteral(
    "select count(*), coalesce(sum(hashtext(concat_ws('|', pn_num, pn_team, pn_lock, pn_photoname, pn_photopath))), 0) "
    "from cj_person where pn_file=?");
// The project's run counters, its row locked until the transaction ends: stations record one
// after the other.
inline const QString lockProjectRun =
    QStringLiteral("select lt_run_count, lt_sumwin from cj_item where lt_file=? for update");
// Locks the winners (numbers joined by U+001F) that nobody has locked yet; returns those locked.
inline const QString lockWinners = QStringLiteral(
    "update cj_person set pn_lock='Y' where pn_file=? and pn_num = any(string_to_array(cast(? as text), chr(31))) "
    "and trim(coalesce(pn_lock,''))='' returning pn_num");
inline const QString lastWinnerOrder =
    QStringLiteral("select coalesce(max(jw_idxsort),0) from win_rut where jw_file=?");
// Binds: project, level, draw number, the last order number, time, prize index, numbers joined
// by U+001F.
inline const QString appendWinners = QStringLiteral(
    "insert into win_rut(jw_file,jw_num,jw_level,jw_idxtime,jw_idxsort,jw_createdate,jw_lvidx,jw_invalid) "
    "select cast(? as text), t.num, cast(? as text), cast(? as integer), cast(? as integer) + t.ord, "
    "cast(? as text), cast(? as text), '' "
    "from unnest(string_to_array(cast(? as text), chr(31))) with ordinality as t(num, ord)");
// The prize's run counters and quantity, its row locked until the transaction ends.
inline const QString lockPrizeRun = QStringLiteral("select jx_lvltm, jx_lvlwin, jx_count, jx_lock, jx_qty from cj_jianpin "
                                                   "where jx_file=? and jx_index=? for update");
inline const QString setPrizeRun =
    QStringLiteral("update cj_jianpin set jx_lvltm=?, jx_lvlwin=?, jx_lock=? where jx_file=? and jx_index=?");
inline const QString setProjectRun = QStringLiteral(
    "update cj_item set lt_run_lvidx=coalesce(cast(? as text), lt_run_lvidx), lt_run_count=?, lt_sumwin=?, "
    "lt_run_result=? where lt_file=?");

// Escapes '%', '_' and '\' for a like pattern with escape '\'.
inline QString likeEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace Statements
