/*
 * Implements the check-in store in SQL. The checkin table holds one row per project and number
 * present; checkin_prize marks present-only prizes, and checkin_project holds the project's
 * default. The store also reads the list (cj_person) and the wins (win_rut). A check-in first
 * proves the number and second item against the list, then inserts with "on conflict do nothing",
 * so when two stations race the first time stays. Every query goes through run.
 */
#include "checkinstore.h"

#include "data/statement.h"

#include <QSqlQuery>

namespace CheckinStore {

namespace {

// Keeps only the digits, then takes the last `count`: "0912-345-678" with 4 gives "5678". With
// fewer digits than `count` it gives an empty string, which matches() treats as no match.
QString lastDigits(const QString& text, int count)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits.size() >= count ? digits.right(count) : QString();
}

QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return Statement::exec(db, sql, binds);
}

} // namespace

bool matches(SecondItem item, const QString& storedVerify, const QString& storedTel, const QString& second)
{
    // The guest's text is trimmed, and a blank answer never matches, whatever is stored.
    const QString given = second.trimmed();
    if (given.isEmpty())
        return false;
    if (item == SecondItem::PhoneLast4) {
        const QString stored = lastDigits(storedTel, 4);
        // Only the stored phone is stripped to digits, so "5678" and " 5678 " match but "56-78"
        // does not.
        return !stored.isEmpty() && given == stored;
    }
    const QString stored = storedVerify.trimmed();
    // Both sides are trimmed and compared case-insensitively: stored " Ab12" matches "aB12".
    return !stored.isEmpty() && given.compare(stored, Qt::CaseInsensitive) == 0;
}

bool pairMatches(const QSqlDatabase& db, const QString& project, const QString& number, const QString& second,
                 SecondItem item)
{
    QSqlQuery q = run(db, QStringLiteral("select pn_verify, pn_tel from cj_person where pn_file=? and pn_num=?"),
                      {project, number});
    // An unknown number gives false just as a wrong second item does, so callers cannot tell the
    // two apart.
    return q.next() && matches(item, q.value(0).toString(), q.value(1).toString(), second);
}

Outcome checkIn(const QSqlDatabase& db, const QString& project, const QString& number, const QString& second,
                SecondItem item, const QString& time, const QString& device)
{
    // The pair is checked before presence, so a wrong second item is WrongPair even for a guest
    // already in.
    if (!pairMatches(db, project, number, second, item))
        return Outcome::WrongPair;
    if (isPresent(db, project, number))
        return Outcome::AlreadyIn;
    // Another station may have checked the same guest in meanwhile: the first time stays.
    QSqlQuery q = run(db,
                      QStringLiteral("insert into checkin(ci_file, ci_num, ci_time, ci_device) values(?,?,?,?) "
                                     "on conflict(ci_file, ci_num) do nothing"),
                      {project, number, time, device.left(64)});
    // No row inserted means another station's row arrived between isPresent and the insert. The
    // device text is cut to 64 characters.
    return q.numRowsAffected() == 0 ? Outcome::AlreadyIn : Outcome::CheckedIn;
}

void setPresent(const QSqlDatabase& db, const QString& project, const QString& number, bool present,
                const QString& time, const QString& device)
{
    // Marking a present guest present again keeps the first time and device. Marking an absent
    // guest absent deletes nothing.
    if (present)
        run(db,
            QStringLiteral("insert into checkin(ci_file, ci_num, ci_time, ci_device) values(?,?,?,?) "
                           "on conflict(ci_file, ci_num) do nothing"),
            {project, number, time, device.left(64)});
    else
        run(db, QStringLiteral("delete from checkin where ci_file=? and ci_num=?"), {project, number});
}

bool isPresent(const QSqlDatabase& db, const QString& project, const QString& number)
{
    QSqlQuery q = run(db, QStringLiteral("select count(*) from checkin where ci_file=? and ci_num=?"), {project, number});
    return q.next() && q.value(0).toInt() > 0;
}

int presentCount(const QSqlDatabase& db, const QString& project)
{
    // The join leaves out check-ins whose number is not on the project's list.
    QSqlQuery q = run(db,
                      QStringLiteral("select count(*) from checkin c join cj_person p on p.pn_file = c.ci_file and "
                                     "p.pn_num = c.ci_num where c.ci_file=?"),
                      {project});
    // No result row counts as 0.
    return q.next() ? q.value(0).toInt() : 0;
}

int listSize(const QSqlDatabase& db, const QString& project)
{
    QSqlQuery q = run(db, QStringLiteral("select count(*) from cj_person where pn_file=?"), {project});
    return q.next() ? q.value(0).toInt() : 0;
}

QStringList absent(const QSqlDatabase& db, const QString& project)
{
    QSqlQuery q = run(db,
                      QStringLiteral("select p.pn_num from cj_person p where p.pn_file=? and not exists (select 1 "
                                     "from checkin c where c.ci_file = p.pn_file and c.ci_num = p.pn_num) "
                                     "order by p.pn_num"),
                      {project});
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    return numbers;
}

QStringList winsOf(const QSqlDatabase& db, const QString& project, const QString& number)
{
    // The coalesce makes a null jw_invalid count as valid; without it, null <> 'Y' is null and the
    // row would drop out.
    QSqlQuery q = run(db,
                      QStringLiteral("select jw_level from win_rut where jw_file=? and jw_num=? and "
                                     "coalesce(jw_invalid, '') <> 'Y' order by jw_idxsort"),
                      {project, number});
    QStringList levels;
    while (q.next())
        levels << q.value(0).toString();
    return levels;
}

LastDraw lastDraw(const QSqlDatabase& db, const QString& project)
{
    LastDraw last;
    QSqlQuery top = run(db, QStringLiteral("select max(jw_idxtime) from win_rut where jw_file=?"), {project});
    // max() over no rows is null, so a project with no draws returns the default, with draw 0 and
    // no numbers.
    if (!top.next() || top.value(0).isNull())
        return last;
    last.draw = top.value(0).toInt();
    // The left join keeps a winner whose prize has no cj_jianpin row, with an empty caption.
    QSqlQuery q = run(db,
                      QStringLiteral("select w.jw_num, w.jw_level, w.jw_invalid, j.jx_caption from win_rut w left join "
                                     "cj_jianpin j on j.jx_file = w.jw_file and j.jx_index = w.jw_lvidx "
                                     "where w.jw_file=? and w.jw_idxtime=? order by w.jw_idxsort"),
                      {project, last.draw});
    while (q.next()) {
        // Level and caption are overwritten on every row, so they end as those of the last row in
        // jw_idxsort order. Invalid rows still supply them but add no number.
        last.level = q.value(1).toString();
        last.caption = q.value(3).toString();
        if (q.value(2).toString() != QLatin1String("Y"))
            last.numbers << q.value(0).toString();
    }
    return last;
}

bool isPresentOnly(const QSqlDatabase& db, const QString& project, const QString& index)
{
    QSqlQuery q = run(db, QStringLiteral("select count(*) from checkin_prize where cp_file=? and cp_index=?"),
                      {project, index});
    return q.next() && q.value(0).toInt() > 0;
}

void setPresentOnly(const QSqlDatabase& db, const QString& project, const QString& index, bool presentOnly)
{
    // Delete then insert: setting true twice leaves one row, and setting false only deletes.
    run(db, QStringLiteral("delete from checkin_prize where cp_file=? and cp_index=?"), {project, index});
    if (presentOnly)
        run(db, QStringLiteral("insert into checkin_prize(cp_file, cp_index) values(?,?)"), {project, index});
}

QStringList presentOnlyPrizes(const QSqlDatabase& db, const QString& project)
{
    QSqlQuery q = run(db, QStringLiteral("select cp_index from checkin_prize where cp_file=? order by cp_index"), {project});
    QStringList indexes;
    while (q.next())
        indexes << q.value(0).toString();
    return indexes;
}

bool projectPresentOnly(const QSqlDatabase& db, const QString& project)
{
    QSqlQuery q = run(db, QStringLiteral("select cq_present from checkin_project where cq_file=?"), {project});
    // A project with no row defaults to false.
    return q.next() && q.value(0).toInt() != 0;
}

void setProjectPresentOnly(const QSqlDatabase& db, const QString& project, bool presentOnly)
{
    // Replacing by delete and insert keeps this function from adding a second row for the project.
    run(db, QStringLiteral("delete from checkin_project where cq_file=?"), {project});
    run(db, QStringLiteral("insert into checkin_project(cq_file, cq_present) values(?,?)"), {project, presentOnly ? 1 : 0});
}

QSet<QString> presentNumbers(const QSqlDatabase& db, const QString& project)
{
    QSet<QString> numbers;
    // Unlike presentCount, this does not join the list, so it can include numbers no longer on it.
    QSqlQuery q = run(db, QStringLiteral("select ci_num from checkin where ci_file=?"), {project});
    while (q.next())
        numbers.insert(q.value(0).toString());
    return numbers;
}

} // namespace CheckinStore
