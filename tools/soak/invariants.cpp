/*
 * Checks a project's stored draws against one another through SQL on win_rut, cj_person,
 * cj_jianpin, cj_item and audit_log, and checks the winners files in the project's win folder
 * against files rebuilt from the records. violations runs the checks in a fixed order and adds one
 * line per finding; it stops early only when the project row is missing, which skips the
 * duplicate-winner and file checks. checkFiles builds the expected files through recordedFiles
 * with WinnersFiles's own naming and content functions, so a file matches only if its bytes are
 * exactly what the records produce.
 */
#include "invariants.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "engine/winnersfiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>

namespace SoakInvariants {

namespace {

// The recorded draws by file name: each draw has its own file, named by the project's draw
// sequence, the prize and the prize's own draw count.
QMap<QString, QByteArray> recordedFiles(TFdata& data, const QString& project)
{
    QMap<QString, QByteArray> files;
    // Ordering by jw_idxtime then jw_idxsort keeps each batch's rows together and its winners in
    // their sort order, so each change of jw_idxtime starts the next file.
    QSqlQuery q = data.exec(QStringLiteral("select jw_idxtime, jw_lvidx, jw_level, jw_num from win_rut "
                                           "where jw_file=? order by jw_idxtime, jw_idxsort"),
                            {project});
    // Counts the batches of each prize seen so far, which gives the prize's own draw count in the
    // name: the third batch of A03 gets 3.
    QHash<QString, int> stopsOfPrize;
    // -1 means no batch read yet, so the first row opens a group.
    int batch = -1;
    QString name;
    QString level;
    QStringList winners;
    // The empty check keeps the first call, made before any row, and a project without records
    // from inserting anything. Contents are built in UTF-8.
    auto flush = [&] {
        if (!winners.isEmpty())
            files.insert(name, WinnersFiles::content(level, winners, CodePage::Utf8));
        winners.clear();
    };
    while (q.next()) {
        if (q.value(0).toInt() != batch) {
            flush();
            batch = q.value(0).toInt();
            const QString prize = q.value(1).toString();
            // Pre-incremented, so a prize's first batch is numbered 1. The level is taken from the
            // batch's first row.
            name = WinnersFiles::fileName(batch, prize, ++stopsOfPrize[prize]);
            level = q.value(2).toString();
        }
        winners << q.value(3).toString();
    }
    flush();
    return files;
}

void checkFiles(TFdata& data, const QString& project, Files rule, QStringList& out)
{
    const QMap<QString, QByteArray> recorded = recordedFiles(data, project);
    const QDir win(data.programFolder + project + QStringLiteral("/win"));
    // Files kept aside carry a time stamp after the name, and files of earlier versions other
    // names: neither is a draw's file.
    static const QRegularExpression drawFile(QStringLiteral("^\\d{3,}-[A-Z]\\d+-\\d+\\.txt$"));
    QMap<QString, QByteArray> onDisk;
    for (const QString& name : win.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        if (!drawFile.match(name).hasMatch())
            continue;
        QFile file(win.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            out << QStringLiteral("winners file %1 cannot be read").arg(name);
            continue;
        }
        // Kept with WinnersFiles::withoutChainHead applied, so the comparison below sees what that
        // returns, not the raw file.
        onDisk.insert(name, WinnersFiles::withoutChainHead(file.readAll()));
    }
    // Runs under both rules, so a file with no matching record, or with different bytes, is
    // reported even right after a crash.
    for (auto it = onDisk.cbegin(); it != onDisk.cend(); ++it) {
        const auto draw = recorded.constFind(it.key());
        if (draw == recorded.cend())
            out << QStringLiteral("winners file %1 holds a draw that is not recorded").arg(it.key());
        else if (*draw != it.value())
            out << QStringLiteral("winners file %1 holds no recorded draw of its name").arg(it.key());
    }
    // Only the Exact rule reports files that are missing; MayLag accepts them.
    if (rule == Files::Exact)
        for (auto it = recorded.cbegin(); it != recorded.cend(); ++it)
            if (!onDisk.contains(it.key()))
                out << QStringLiteral("winners file %1 of a recorded draw is missing").arg(it.key());
}

} // namespace

QStringList violations(TFdata& data, const QString& project, Files files)
{
    QStringList out;

    // Every winner is locked out of later draws.
    QSqlQuery q = data.exec(QStringLiteral("select w.jw_num, w.jw_lvidx, p.pn_num from win_rut w left join cj_person p "
                                           "on p.pn_file = w.jw_file and p.pn_num = w.jw_num "
                                           "where w.jw_file=? and (p.pn_num is null or coalesce(p.pn_lock,'') <> 'Y')"),
                            {project});
    // The left join leaves pn_num null when the winner has no participant row. coalesce makes a
    // null lock count as unlocked. Invalidated wins are included here.
    while (q.next())
        out << (q.value(2).isNull()
                    ? QStringLiteral("winner %1 of %2 is not in the participant list").arg(q.value(0).toString(), q.value(1).toString())
                    : QStringLiteral("winner %1 of %2 is not locked").arg(q.value(0).toString(), q.value(1).toString()));

    // Each prize's counters against its winner records.
    q = data.exec(QStringLiteral("select j.jx_index, j.jx_lvlwin, j.jx_lvltm, "
                                 "(select count(*) from win_rut w where w.jw_file = j.jx_file and w.jw_lvidx = j.jx_index), "
                                 "(select count(distinct w.jw_idxtime) from win_rut w "
                                 " where w.jw_file = j.jx_file and w.jw_lvidx = j.jx_index) "
                                 "from cj_jianpin j where j.jx_file=? order by j.jx_index"),
                  {project});
    while (q.next()) {
        const QString prize = q.value(0).toString();
        if (q.value(1).toInt() != q.value(3).toInt())
            out << QStringLiteral("prize %1: jx_lvlwin %2, winner records %3")
                       .arg(prize)
                       .arg(q.value(1).toInt())
                       .arg(q.value(3).toInt());
        // jx_lvltm must be one more than the number of recorded draws: a prize with two draws
        // needs 3, and a prize with none needs 1.
        if (q.value(2).toInt() != q.value(4).toInt() + 1)
            out << QStringLiteral("prize %1: jx_lvltm %2 after %3 recorded draws")
                       .arg(prize)
                       .arg(q.value(2).toInt())
                       .arg(q.value(4).toInt());
    }
    // Finds records whose prize has no cj_jianpin row in the same project.
    q = data.exec(QStringLiteral("select distinct jw_lvidx from win_rut w where jw_file=? and not exists "
                                 "(select 1 from cj_jianpin j where j.jx_file = w.jw_file and j.jx_index = w.jw_lvidx)"),
                  {project});
    while (q.next())
        out << QStringLiteral("winner records of %1, a prize the project does not have").arg(q.value(0).toString());

    // The project's run fields.
    q = data.exec(QStringLiteral("select i.lt_sumwin, i.lt_run_count, "
                                 "(select count(*) from win_rut w where w.jw_file = i.lt_file), "
                                 "(select coalesce(max(w.jw_idxtime), 0) from win_rut w where w.jw_file = i.lt_file), "
                                 "i.lt_sumpsn, (select count(*) from cj_person p where p.pn_file = i.lt_file) "
                                 "from cj_item i where i.lt_file=?"),
                  {project});
    // Without the project row there is nothing to compare the run fields with. The remaining
    // checks are skipped.
    if (!q.next()) {
        out << QStringLiteral("project %1 is missing").arg(project);
        return out;
    }
    // Counts every record of the project, invalidated ones included.
    if (q.value(0).toInt() != q.value(2).toInt())
        out << QStringLiteral("lt_sumwin %1, winner records %2").arg(q.value(0).toInt()).arg(q.value(2).toInt());
    // coalesce makes the highest batch 0 when there are no records, so a fresh project needs
    // lt_run_count 0.
    if (q.value(1).toInt() != q.value(3).toInt())
        out << QStringLiteral("lt_run_count %1, highest batch %2").arg(q.value(1).toInt()).arg(q.value(3).toInt());
    // A list save stores the participants and their number together.
    if (q.value(4).toInt() != q.value(5).toInt())
        out << QStringLiteral("lt_sumpsn %1, participants %2").arg(q.value(4).toInt()).arg(q.value(5).toInt());

    // Nobody wins twice: a restart deletes the records, and an invalidated win does not count.
    q = data.exec(QStringLiteral("select jw_num, count(*) from win_rut where jw_file=? and coalesce(jw_invalid,'') <> 'Y' "
                                 "group by jw_num having count(*) > 1"),
                  {project});
    while (q.next())
        out << QStringLiteral("participant %1 won %2 times").arg(q.value(0).toString()).arg(q.value(1).toInt());

    // The files are checked last.
    checkFiles(data, project, files, out);
    return out;
}

int recordedStops(TFdata& data)
{
    // Counts across the whole database, not only one project.
    return data
        .scalar(QStringLiteral("select count(*) from audit_log where au_kind in ('formal','temporary','supplementary')"))
        .toInt();
}

} // namespace SoakInvariants
