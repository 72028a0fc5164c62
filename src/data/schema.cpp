/*
 * Defines the program's database layout and brings a database up to it: the table and view
 * definitions, the indexes, the audit and check-in tables, and the demo data. create builds
 * everything on an empty database. upgrade adds what each older version lacks. mendAuditTriggers
 * restores the row-keeping triggers of the audit tables, and mismatch reports the first listed
 * table, view or column that is absent. seed writes the first user and, optionally, a demo
 * project. Engine differences are left to Dialect. Each of create, upgrade, mendAuditTriggers and
 * seed opens a transaction level and commits it only after its last statement.
 */
#include "schema.h"

#include "dberror.h"
#include "dialect.h"
#include "statement.h"
#include "transactions.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace Schema {

namespace {

using T = ColumnType;
constexpr OverLong Cut = OverLong::Cut;

// Labels are the built-in Traditional-Chinese captions; the language pack may replace them.
const QVector<Table> kTables = {
    {"cj_item",
     {{"lt_file", T::Text, 20, "項目文件"},
      {"lt_name", T::Text, 50, "項目名稱", Cut},
      {"lt_title", T::Text, 50, "項目標題", Cut},
      {"lt_mode", T::Text, 10, ""},
      {"lt_sort", T::Text, 10, ""},
      {"lt_sumpsn", T::Long, 0, ""},
      {"lt_sumjx", T::Long, 0, ""},
      {"lt_sumwin", T::Long, 0, ""},
      {"lt_createname", T::Text, 20, "制表人員", Cut},
      {"lt_createdate", T::Date, 0, "制表日期"},
      {"lt_currflag", T::YesNo, 0, "標誌"},
      {"lt_run_lvidx", T::Text, 4, ""},
      {"lt_run_count", T::Short, 0, ""},
      {"lt_run_result", T::Text, 255, "", Cut},
      {"lt_remark", T::Text, 50, "摘要", Cut},
      {"lt_subtitle1", T::Memo, 0, ""},
      {"lt_subtitle2", T::Memo, 0, ""},
      {"lt_subtitle3", T::Memo, 0, ""},
      {"lt_subckb1", T::YesNo, 0, ""},
      {"lt_subckb2", T::YesNo, 0, ""},
      {"lt_subckb3", T::YesNo, 0, ""}},
     "lt_file",
     false},
    {"cj_jianpin",
     {{"jx_file", T::Text, 20, ""},
      {"jx_index", T::Text, 4, "編號"},
      {"jx_level", T::Text, 20, "獎項等級", Cut},
      {"jx_md", T::Text, 6, "名單組別"},
      {"jx_caption", T::Text, 50, "獎品名稱", Cut},
      {"jx_jiabin", T::Text, 80, "嘉賓", Cut},
      {"jx_qty", T::Short, 0, "獎品數量"},
      {"jx_per", T::Short, 0, "每次抽取"},
      {"jx_mod", T::Short, 0, "餘數"},
      {"jx_count", T::Short, 0, "抽取次數"},
      {"jx_lvltm", T::Short, 0, "第幾次"},
      {"jx_lvlwin", T::Short, 0, "已抽數量"},
      {"jx_fontsize", T::Short, 0, "字體"},
      {"jx_lock", T::Text, 1, "鎖定"},
      {"jx_remark", T::Text, 50, "", Cut},
      {"jx_photoname", T::Text, 50, "獎品圖片"},
      {"jx_photopath", T::Text, 200, ""}},
     "jx_file,jx_index",
     false},
    {"cj_person",
     {{"pn_file", T::Text, 20, ""},
      {"pn_team", T::Text, 6, ""},
      {"pn_num", T::Text, 20, "號碼"},
      {"pn_verify", T::Text, 30, "檢驗號"},
      {"pn_tel", T::Text, 20, "電話"},
      {"pn_lock", T::Text, 1, "鎖定"},
      {"pn_remark", T::Text, 20, "", Cut},
      {"pn_photoname", T::Text, 50, "圖片名稱"},
      {"pn_photopath", T::Text, 200, ""}},
     "pn_file,pn_num",
     false},
    {"cj_psnteam",
     {{"ct_file", T::Text, 20, ""}, {"ct_team", T::Text, 20, "名單組別", Cut}, {"ct_index", T::Text, 6, ""}},
     "ct_file,ct_index",
     false},
    {"win_rut",
     {{"jw_file", T::Text, 20, ""},
      {"jw_num", T::Text, 20, "號碼"},
      {"jw_level", T::Text, 20, "獎項等級", Cut},
      {"jw_idxtime", T::Short, 0, "抽取批次"},
      {"jw_idxsort", T::Short, 0, "次序"},
      {"jw_createname", T::Text, 20, "制表", Cut},
      {"jw_createdate", T::Date, 0, "抽取時間"},
      {"jw_lvidx", T::Text, 4, ""},
      {"jw_invalid", T::Text, 1, ""}},
     "jw_file,jw_idxsort",
     false},
    {"sys_user",
     {{"ur_no", T::Text, 20, "賬號"},
      {"ur_name", T::Text, 50, "姓名", Cut},
      {"ur_pw", T::Text, 128, "密碼"},
      {"ur_remark", T::Text, 50, "摘要", Cut},
      {"ur_flaglty", T::YesNo, 0, "抽獎"},
      {"ur_flagnote", T::YesNo, 0, "通告"},
      {"ur_stop", T::YesNo, 0, "停用"}},
     "ur_no",
     false},
    {"sys_msg", {{"msg_index", T::Text, 10, ""}, {"msg_destion", T::Text, 255, "", Cut}}, "", false},
    {"dl_direct", {{"dr_index", T::Text, 3, ""}, {"dr_value", T::Text, 30, "", Cut}}, "", false},
    {"dl_message", {{"dm_direct", T::Text, 30, ""}, {"dm_index", T::Text, 4, ""}, {"dm_msg", T::Text, 80, "", Cut}}, "",
     false},
    {"win_qry",
     {{"jw_file", T::Text, 20, ""},
      {"jw_num", T::Text, 20, "號碼"},
      {"sil", T::Text, 30, "獎項等級"},
      {"jw_lvidx", T::Text, 4, "序號"},
      {"jw_level", T::Text, 20, "獎項等級"},
      {"pn_verify", T::Text, 30, "校驗"},
      {"jw_idxtime", T::Short, 0, "批次"},
      {"jw_idxsort", T::Short, 0, "次序"},
      {"jw_createdate", T::Date, 0, "抽取時間"},
      {"jw_invalid", T::Text, 1, "無效"},
      {"pn_photoname", T::Text, 50, ""},
      {"pn_photopath", T::Text, 200, ""}},
     "",
     true},
    {"psn_state",
     {{"pn_file", T::Text, 20, ""},
      {"pn_num", T::Text, 20, "號碼(姓名)"},
      {"pn_verify", T::Text, 30, "檢驗"},
      {"ct_team", T::Text, 20, "名單組別"},
      {"pn_tel", T::Text, 20, "電話"},
      {"pn_lock", T::Text, 1, "中獎"},
      {"jw_level", T::Text, 20, "獎項等級"},
      {"jw_idxtime", T::Short, 0, "批次"},
      {"jw_idxsort", T::Short, 0, "次序"},
      {"jw_createdate", T::Date, 0, "抽取時間"},
      {"jw_invalid", T::Text, 1, "無效"},
      {"pn_ti", T::Text, 20, "名單分組"},
      {"pn_team", T::Text, 6, ""}},
     "",
     true},
};

// `sil` sorts and groups winners by prize: index and level ("A01 一等獎").
// `pn_ti` names the participant's group with its code ("01 員工").
const char* const kViews[] = {
    "create view win_qry as select w.jw_file, w.jw_num, substr(w.jw_lvidx || ' ' || w.jw_level, 1, 30) as sil, "
    "w.jw_lvidx, w.jw_level, p.pn_verify, w.jw_idxtime, w.jw_idxsort, w.jw_createdate, w.jw_invalid, "
    "p.pn_photoname, p.pn_photopath from win_rut w left join cj_person p "
    "on p.pn_file = w.jw_file and p.pn_num = w.jw_num",
    "create view psn_state as select p.pn_file, p.pn_num, p.pn_verify, t.ct_team, p.pn_tel, p.pn_lock, "
    "w.jw_level, w.jw_idxtime, w.jw_idxsort, w.jw_createdate, w.jw_invalid, "
    "substr(p.pn_team || ' ' || coalesce(t.ct_team, ''), 1, 20) as pn_ti, p.pn_team "
    "from cj_person p left join cj_psnteam t on t.ct_file = p.pn_file and t.ct_index = p.pn_team "
    "left join win_rut w on w.jw_file = p.pn_file and w.jw_num = p.pn_num and w.jw_idxsort = "
    "(select max(w2.jw_idxsort) from win_rut w2 where w2.jw_file = p.pn_file and w2.jw_num = p.pn_num)",
};

// These match the join columns of the views: participants by project and group for psn_state, and
// winners by project and number for both views.
const char* const kIndexes[] = {
    "create index ix_person_team on cj_person(pn_file, pn_team)",
    "create index ix_win_num on win_rut(jw_file, jw_num)",
};

// The audit log: one entry per recorded draw, invalidation and restart, chained by hashes. It is
// only ever appended to; the triggers refuse any change or removal of an entry.
const char* const kAuditLogTable =
    "create table audit_log (au_file varchar(20) not null, au_seq integer not null, au_kind varchar(16) not null, "
    "au_time varchar(40) not null, au_entry text not null, au_hash varchar(64) not null, unique(au_file, au_seq))";

// The verifiable mode of a project: 0 off, 1 on, 2 revealed; the secret seed (hex) and its
// SHA-256, the commitment shown to the audience. One row per project that ever used the mode.
const char* const kVerifyModeTable =
    "create table verify_mode (vm_file varchar(20) not null, vm_state integer not null, "
    "vm_seed varchar(64) not null, vm_commit varchar(64) not null, unique(vm_file))";

// Maps each project to the id its audit chain is kept under. Both columns are unique, so no two
// projects share a chain and no project has two.
const char* const kAuditChainTable =
    "create table audit_chain (ac_file varchar(20) not null, ac_uid varchar(20) not null, unique(ac_file), "
    "unique(ac_uid))";

// The pools of the draws, each once: ap_data is a JSON object, either {"pool":[...]} or
// {"base":"<sha256>","removed":[...],"added":[...]} against the pool ap_base names.
const char* const kAuditPoolTable =
    "create table audit_pool (ap_sha256 varchar(64) not null, ap_base varchar(64) not null, "
    "ap_data text not null, unique(ap_sha256))";

// Guests present: one row per participant checked in (by phone or by hand), with the time and a
// hint of the device (the phone's address). A check-out removes the row.
const char* const kCheckinTable =
    "create table checkin (ci_file varchar(20) not null, ci_num varchar(20) not null, ci_time varchar(40) not null, "
    "ci_device varchar(64) not null, unique(ci_file, ci_num))";

// The prizes drawn among the guests present only, and the projects whose new prizes are so by
// default.
const char* const kCheckinPrizeTable =
    "create table checkin_prize (cp_file varchar(20) not null, cp_index varchar(4) not null, "
    "unique(cp_file, cp_index))";
const char* const kCheckinProjectTable =
    "create table checkin_project (cq_file varchar(20) not null, cq_present integer not null, unique(cq_file))";

// Makes each check-in table that `present` does not name, comparing without case. create passes an
// empty list to make all three; upgrade passes the tables already there, so only the rest are
// made.
void createCheckinTables(const QSqlDatabase& db, const QStringList& present)
{
    for (auto [name, sql] : {std::pair{"checkin", kCheckinTable}, std::pair{"checkin_prize", kCheckinPrizeTable},
                             std::pair{"checkin_project", kCheckinProjectTable}})
        if (!present.contains(QLatin1String(name), Qt::CaseInsensitive))
            Statement::exec(db, QString::fromLatin1(sql));
}

// The key condition names the entry an insert would hit, matching the table's unique pair
// (au_file, au_seq). On SQLite this also refuses an INSERT OR REPLACE over an existing entry.
QList<Dialect::NamedStatement> auditTriggers(const QSqlDatabase& db)
{
    return Dialect::keepRowsTriggers(db, QStringLiteral("audit_log"),
                                     QStringLiteral("au_file = new.au_file and au_seq = new.au_seq"));
}

// The pool's key is ap_sha256, its unique column.
QList<Dialect::NamedStatement> poolTriggers(const QSqlDatabase& db)
{
    return Dialect::keepRowsTriggers(db, QStringLiteral("audit_pool"), QStringLiteral("ap_sha256 = new.ap_sha256"));
}

// The table is made first, then the triggers that keep its rows, since they need the table to
// exist.
void createAuditLog(const QSqlDatabase& db)
{
    Statement::exec(db, QString::fromLatin1(kAuditLogTable));
    for (const Dialect::NamedStatement& trigger : auditTriggers(db))
        Statement::exec(db, trigger.sql);
}

QString sqlType(const QSqlDatabase& db, const Column& c)
{
    return Dialect::columnType(db, c.type, c.size);
}

void exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    Statement::exec(db, sql, binds);
}

} // namespace

// Follows the same order as the log: the table, then its triggers. create calls it, and upgrade
// does only when audit_pool is absent.
void createAuditPools(const QSqlDatabase& db)
{
    Statement::exec(db, QString::fromLatin1(kAuditPoolTable));
    for (const Dialect::NamedStatement& trigger : poolTriggers(db))
        Statement::exec(db, trigger.sql);
}

// `fromProjectIds` is true only on upgrade, where each project already in cj_item gets a chain
// whose uid is its own lt_file. For example, project 2024001 keeps chain 2024001.
void createAuditChains(const QSqlDatabase& db, bool fromProjectIds)
{
    Statement::exec(db, QString::fromLatin1(kAuditChainTable));
    // The projects there are keep the chains they have: under their id.
    if (fromProjectIds)
        Statement::exec(db, QStringLiteral("insert into audit_chain(ac_file, ac_uid) select lt_file, lt_file from cj_item"));
}

// Returns the definitions of both tables and views, in kTables order; isView tells them apart.
const QVector<Table>& tables()
{
    return kTables;
}

// A case-insensitive linear search of the definitions. The pointer stays valid, since kTables is a
// constant with static lifetime. Returns nullptr for an unknown name.
const Table* table(const QString& name)
{
    for (const Table& t : kTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Counts characters, not UTF-16 units, so a surrogate pair counts once and a cut never splits one.
// Asking for 2 characters of "a", a character outside the BMP, then "b": i passes 'a' (count 1),
// then both halves of the pair (count 2), and left(3) keeps "a" and the whole pair.
QString firstCharacters(const QString& text, qsizetype characters)
{
    qsizetype i = 0;
    for (qsizetype count = 0; i < text.size() && count < characters; ++i, ++count)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return text.left(i);
}

// Returns nullptr when either the table or the column is unknown; both names are compared without
// case.
const Column* column(const QString& tableName, const QString& columnName)
{
    const Table* t = table(tableName);
    if (!t)
        return nullptr;
    for (const Column& c : t->columns)
        if (columnName.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Builds the whole schema in one transaction level. The order is: tables with their unique keys,
// indexes, views over those tables, then the audit log, verify_mode, audit_chain, audit_pool and
// the check-in tables. The version is written last, and on SQLite the application id follows it.
void create(TransactionStack& transactions)
{
    const QSqlDatabase db = transactions.database();
    TransactionStack::Level level(transactions);
    {
        // Views listed in kTables carry their columns only for labels and for mismatch; their SQL
        // comes from kViews.
        for (const Table& t : kTables) {
            if (t.isView)
                continue;
            QStringList cols;
            for (const Column& c : t.columns)
                cols << QString::fromLatin1(c.name) + QLatin1Char(' ') + sqlType(db, c);
            // An empty key string means no unique constraint, as for sys_msg, dl_direct and
            // dl_message.
            if (*t.keyColumns)
                cols << QStringLiteral("unique(%1)").arg(QLatin1String(t.keyColumns));
            // For sys_msg this gives "create table sys_msg (msg_index <type>, msg_destion
            // <type>)", with each type taken from Dialect for the engine.
            exec(db, QStringLiteral("create table %1 (%2)").arg(QLatin1String(t.name), cols.join(QStringLiteral(", "))));
        }
        for (const char* sql : kIndexes)
            exec(db, QString::fromLatin1(sql));
        // Views come after win_rut, cj_person and cj_psnteam, the tables they join.
        for (const char* sql : kViews)
            exec(db, QString::fromLatin1(sql));
        createAuditLog(db);
        Statement::exec(db, QString::fromLatin1(kVerifyModeTable));
        // A new database has no projects yet, so no chain rows are copied.
        createAuditChains(db, false);
        createAuditPools(db);
        // With an empty list none of the check-in tables count as present, so all three are made.
        createCheckinTables(db, {});
        Dialect::setVersion(db, Version);
        if (!Dialect::isServer(db))
            Statement::exec(db, QStringLiteral("pragma application_id = %1").arg(ApplicationId));
    }
    level.commit();
}

int version(QSqlDatabase& db)
{
    return Dialect::version(db);
}

// Each step is keyed by the version the database had, and is also guarded by whether its table is
// present, so a table that is already there is not made again. A database at Version or above is
// left untouched.
void upgrade(TransactionStack& transactions)
{
    QSqlDatabase db = transactions.database();
    // The version is read before the level is opened, so an up-to-date database opens no
    // transaction at all.
    const int from = version(db);
    if (from >= Version)
        return;
    TransactionStack::Level level(transactions);
    {
        // The table list is read once, before any step, so tables this upgrade makes are not in
        // it; each step checks only its own table.
        const QStringList present = Dialect::tables(db, QSql::Tables);
        if (from < 2 && !present.contains(QStringLiteral("audit_log"), Qt::CaseInsensitive))
            createAuditLog(db);
        if (from < 3 && !present.contains(QStringLiteral("verify_mode"), Qt::CaseInsensitive))
            Statement::exec(db, QString::fromLatin1(kVerifyModeTable));
        // From version 3 or earlier, audit_chain is made and filled with one row per project,
        // keyed by its lt_file.
        if (from < 4 && !present.contains(QStringLiteral("audit_chain"), Qt::CaseInsensitive))
            createAuditChains(db, true);
        // The log's triggers of this version (an insert over an entry, a truncation) join those
        // it had: not a fault to report.
        if (from < 4)
            mendAuditTriggers(transactions);
        if (from < 5 && !present.contains(QStringLiteral("audit_pool"), Qt::CaseInsensitive))
            createAuditPools(db);
        // createCheckinTables skips the tables already present itself, so this step needs no check
        // of its own.
        if (from < 6)
            createCheckinTables(db, present);
        // The version is written last, in the same level, so it changes only together with all the
        // steps.
        Dialect::setVersion(db, Version);
    }
    level.commit();
}

// Compares the trigger names Dialect gives for each audit table that exists with the triggers in
// force, and remakes only the missing ones. It returns their names; when none are missing it
// returns an empty list and opens no transaction level. The unnamed statement, the server's shared
// function, is never checked itself, but it is run again for every guarded table whenever anything
// is remade, before the triggers that use it.
QStringList mendAuditTriggers(TransactionStack& transactions)
{
    const QSqlDatabase db = transactions.database();
    const QStringList tablesThere = Dialect::tables(db, QSql::Tables);
    struct Guarded
    {
        QString table;
        QList<Dialect::NamedStatement> triggers;
    };
    QList<Guarded> guarded;
    // An audit table that does not exist has nothing to guard and is left out.
    for (const QString& table : {QStringLiteral("audit_log"), QStringLiteral("audit_pool")})
        if (tablesThere.contains(table, Qt::CaseInsensitive))
            guarded.append({table, table == QStringLiteral("audit_log") ? auditTriggers(db) : poolTriggers(db)});
    QStringList missing;
    for (const Guarded& g : guarded) {
        const QStringList inForce = Dialect::triggersInForce(db, g.table);
        for (const Dialect::NamedStatement& trigger : g.triggers)
            if (!trigger.name.isEmpty() && !inForce.contains(trigger.name, Qt::CaseInsensitive))
                missing << trigger.name;
    }
    if (missing.isEmpty())
        return {};
    TransactionStack::Level level(transactions);
    for (const Guarded& g : guarded) {
        for (const Dialect::NamedStatement& trigger : g.triggers) {
            if (trigger.name.isEmpty()) {
                Statement::exec(db, trigger.sql); // the server's shared function, made again
            } else if (missing.contains(trigger.name)) {
                // A disabled one on a server is still there: it goes before it is made again.
                if (Dialect::isServer(db))
                    Statement::exec(db, QStringLiteral("drop trigger if exists %1 on %2").arg(trigger.name, g.table));
                // On SQLite a missing trigger does not exist at all, so it is made without a drop
                // first.
                Statement::exec(db, trigger.sql);
            }
        }
    }
    level.commit();
    return missing;
}

// Returns a description of the first difference found, such as "no table cj_item", "no view
// win_qry" or "no column jx_qty in cj_jianpin", or an empty string when every table, view and
// column listed in kTables exists. Extra tables or columns and column types are not reported, and
// the audit and check-in tables are not checked.
QString mismatch(const QSqlDatabase& db)
{
    const QStringList tablesThere = Dialect::tables(db, QSql::Tables);
    const QStringList viewsThere = Dialect::tables(db, QSql::Views);
    auto find = [](const QStringList& names, const char* name) {
        for (const QString& n : names)
            if (n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return n;
        return QString();
    };
    for (const Table& t : kTables) {
        // The name as the database spells it is passed to record(), since its case may differ from
        // the definition.
        const QString there = find(t.isView ? viewsThere : tablesThere, t.name);
        if (there.isEmpty())
            return QStringLiteral("no %1 %2").arg(t.isView ? QStringLiteral("view") : QStringLiteral("table"),
                                                  QLatin1String(t.name));
        const QSqlRecord record = db.record(there);
        for (const Column& c : t.columns)
            if (record.indexOf(QLatin1String(c.name)) < 0)
                return QStringLiteral("no column %1 in %2").arg(QLatin1String(c.name), QLatin1String(t.name));
    }
    return {};
}

namespace {

// The demo project's texts in the two scripts an installation can have.
struct DemoTexts
{
    const char* admin;
    const char* name;
    const char* title;
    const char* remark;
    const char* subtitles[3];
    const char* levels[3];
    const char* captions[3];
    const char* groups[2];
};

const DemoTexts kTraditionalDemo = {
    "系統管理員",
    "年終晚會幸運大抽獎",
    "感謝一年來的辛勤付出",
    "示範項目",
    {"歡迎各位同仁與嘉賓蒞臨年終晚會！", "祝大家新年快樂，萬事如意！", "抽獎即將開始，請準備好您的號碼牌。"},
    {"一等獎", "二等獎", "三等獎"},
    {"筆記型電腦", "平板電腦", "藍牙耳機"},
    {"員工", "嘉賓"},
};

const DemoTexts kSimplifiedDemo = {
    "系统管理员",
    "年终晚会幸运大抽奖",
    "感谢一年来的辛勤付出",
    "示范项目",
    {"欢迎各位同仁与嘉宾莅临年终晚会！", "祝大家新年快乐，万事如意！", "抽奖即将开始，请准备好您的号码牌。"},
    {"一等奖", "二等奖", "三等奖"},
    {"笔记型电脑", "平板电脑", "蓝牙耳机"},
    {"员工", "嘉宾"},
};

} // namespace

// Fills a new database. It always writes the ADMIN user with drawing and notice rights and the
// given password hash. With `demoProject` it also writes one project with three prizes, two groups
// and 200 participants. The texts follow `language`: "gb", in any case, picks the Simplified set,
// and anything else the Traditional one.
void seed(TransactionStack& transactions, const QString& passwordHash, const QString& language, bool demoProject)
{
    const DemoTexts& texts =
        language.compare(QLatin1String("gb"), Qt::CaseInsensitive) == 0 ? kSimplifiedDemo : kTraditionalDemo;
    auto u = [](const char* text) { return QString::fromUtf8(text); };
    const QSqlDatabase db = transactions.database();
    TransactionStack::Level level(transactions);
    {
        exec(db,
             QStringLiteral("insert into sys_user(ur_no,ur_name,ur_pw,ur_remark,ur_flaglty,ur_flagnote,ur_stop) "
                            "values('ADMIN',?,?,'',1,1,0)"),
             {u(texts.admin), passwordHash});
        // Without a demo project the level is committed here, so the user row is kept.
        if (!demoProject) {
            level.commit();
            return;
        }

        const QDate today = QDate::currentDate();
        // The project id is the year's four digits followed by 001, seven characters in all.
        const QString id = QString::number(today.year()) + QStringLiteral("001");
        // lt_sumpsn 200 and lt_sumjx 3 match the participants and prizes inserted below, and
        // lt_sumwin starts at 0.
        exec(db,
             QStringLiteral("insert into cj_item(lt_file,lt_name,lt_title,lt_mode,lt_sort,lt_sumpsn,lt_sumjx,lt_sumwin,"
                            "lt_createname,lt_createdate,lt_currflag,lt_run_lvidx,lt_run_count,lt_run_result,lt_remark,"
                            "lt_subtitle1,lt_subtitle2,lt_subtitle3,lt_subckb1,lt_subckb2,lt_subckb3) "
                            "values(?,?,?,'1','2',200,3,0,?,?,1,'',0,'',?,?,?,?,1,1,1)"),
             {id, u(texts.name), u(texts.title), u(texts.admin), today.toString(QStringLiteral("yyyy-MM-dd")),
              u(texts.remark), u(texts.subtitles[0]), u(texts.subtitles[1]), u(texts.subtitles[2])});

        struct Prize
        {
            const char* index;
            int qty, per, mod, count;
        };
        // The fields are quantity, drawn each time, remainder and number of draws. A03's 10 prizes
        // go 5 at a time in 2 draws with no remainder, while A01 and A02 are drawn in one draw
        // each.
        const Prize prizes[] = {{"A01", 1, 1, 0, 1}, {"A02", 3, 3, 0, 1}, {"A03", 10, 5, 0, 2}};
        for (int i = 0; i < 3; ++i) {
            const Prize& p = prizes[i];
            // Each prize has group '00', jx_lvltm 1 and jx_lvlwin 0.
            exec(db,
                 QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_caption,jx_jiabin,jx_qty,jx_per,"
                                "jx_mod,jx_count,jx_lvltm,jx_lvlwin,jx_fontsize,jx_lock,jx_remark,jx_photoname,"
                                "jx_photopath) values(?,?,?,'00',?,'',?,?,?,?,1,0,0,'','','','')"),
                 {id, QString::fromLatin1(p.index), u(texts.levels[i]), u(texts.captions[i]), p.qty, p.per, p.mod,
                  p.count});
        }

        exec(db, QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,?,'01')"),
             {id, u(texts.groups[0])});
        exec(db, QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,?,'02')"),
             {id, u(texts.groups[1])});

        // One Statement is reused for all 200 participant rows.
        Statement person(db, QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,"
                                            "pn_remark,pn_photoname,pn_photopath) values(?,?,?,'','','','','','')"));
        for (int i = 1; i <= 200; ++i) {
            // Numbers 1 to 150 go to group 01 as 0001 to 0150. Numbers 151 to 200 go to group 02
            // as G001 to G050, since 151 - 150 gives G001.
            const bool staff = i <= 150;
            person.run({id, staff ? QStringLiteral("01") : QStringLiteral("02"),
                        staff ? QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))
                              : QStringLiteral("G%1").arg(i - 150, 3, 10, QLatin1Char('0'))});
        }
    }
    level.commit();
}

} // namespace Schema
