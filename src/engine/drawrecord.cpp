#include "drawrecord.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statements.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace DrawRecord {

QString cutRunResult(const QString& line)
{
    if (line.size() <= 255)
        return line;
    return line.left(252) + QStringLiteral("...");
}

namespace {

// Reads the project's datasets again after a rollback, keeping the participant filter.
void reloadAfterRollback(TFdata& data)
{
    const QString id = data.currentProject;
    for (Dataset* d : {data.qy_win_rut, data.qy_person, data.qy_jianpin, data.qy_cj_item})
        d->cancelUpdates();
    data.qy_win_rut->open(Statements::winners, {id});
    const DatasetFilter personFilter = data.qy_person->filter();
    data.qy_person->open(Statements::persons, {id});
    data.qy_person->setFilter(personFilter);
    data.qy_jianpin->open(Statements::prizes, {id});
    data.qy_cj_item->open(Statements::project, {id});
}

} // namespace

bool recordWinners(TFdata& data, const Stop& stop)
{
    Dataset& win = *data.qy_win_rut;
    Dataset& person = *data.qy_person;
    Dataset& prize = *data.qy_jianpin;
    Dataset& project = *data.qy_cj_item;

    bool finished = false;
    try {
        Transaction transaction(data);

        // One record per winner, and the winners locked out of later draws.
        win.beginBulk();
        for (const QString& num : stop.winners) {
            win.append();
            win.setValue(QStringLiteral("jw_num"), num);
            win.setValue(QStringLiteral("jw_level"), stop.level);
            win.setValue(QStringLiteral("jw_lvidx"), stop.prizeIndex);
            win.post();
        }
        win.endBulk();
        win.applyUpdates();

        // Each winner's row comes with the stop and is checked; only when a row does not hold
        // its winner are the rows searched, through one index of the whole list.
        const int numColumn = person.fieldIndex(QStringLiteral("pn_num"));
        QHash<QString, int> rowOf;
        auto rowOfWinner = [&](int k, const QString& num) {
            const int given = stop.rows.value(k, -1);
            if (given >= 0 && given < person.recordCount() && person.valueAt(given, numColumn).toString() == num)
                return given;
            if (rowOf.isEmpty()) {
                rowOf.reserve(person.recordCount());
                for (int i = 0; i < person.recordCount(); ++i)
                    rowOf.insert(person.valueAt(i, numColumn).toString(), i);
            }
            return rowOf.value(num, -1);
        };
        person.beginBulk();
        for (int k = 0; k < stop.winners.size(); ++k) {
            const int row = rowOfWinner(k, stop.winners.at(k));
            if (row < 0)
                continue;
            person.setPosition(row);
            person.setValue(QStringLiteral("pn_lock"), QStringLiteral("Y"));
            person.post();
        }
        person.endBulk();
        person.applyUpdates();

        // The prize's counters, and its lock once its last draw is done.
        if (prize.isFiltered())
            prize.clearFilter();
        if (prize.locate(QStringLiteral("jx_index"), stop.prizeIndex)) {
            prize.setValue(QStringLiteral("jx_lvltm"), stop.newDrawNumber);
            prize.setValue(QStringLiteral("jx_lvlwin"), stop.newDrawn);
            finished = stop.draws < stop.newDrawNumber;
            if (finished)
                prize.setValue(QStringLiteral("jx_lock"), QStringLiteral("Y"));
            prize.post();
            prize.applyUpdates();
        }

        // The project's run fields: the prize drawn last, the draw count and the winners line.
        project.first();
        if (!stop.formalIndex.isEmpty())
            project.setValue(QStringLiteral("lt_run_lvidx"), stop.formalIndex);
        project.setValue(QStringLiteral("lt_run_count"), project.asInt(QStringLiteral("lt_run_count")) + 1);
        project.setValue(QStringLiteral("lt_sumwin"),
                         project.asInt(QStringLiteral("lt_sumwin")) + static_cast<int>(stop.winners.size()));
        project.setValue(QStringLiteral("lt_run_result"), cutRunResult(stop.winnersLine));
        project.post();
        project.applyUpdates();

        AuditLog::Entry entry;
        entry.kind = stop.kind;
        entry.project = data.currentProject;
        entry.prize = stop.prizeIndex;
        entry.level = stop.level;
        entry.drawNumber = stop.newDrawNumber - 1;
        entry.pool = stop.pool;
        entry.winners = stop.winners;
        entry.seedSha256 = stop.seedSha256;
        entry.round = stop.round;
        AuditLog::append(data, entry);

        transaction.commit();
    } catch (const DbError&) {
        try {
            reloadAfterRollback(data);
        } catch (const DbError&) {
        }
        throw;
    }
    return finished;
}

bool writeWinnersFile(const QString& path, const QString& level, const QStringList& winners, int codePage)
{
    QDir().mkpath(QFileInfo(path).path());
    QByteArray out;
    for (const QString& num : winners)
        out += CodePage::encode(level + QLatin1Char(' ') + num, codePage) + "\r\n";
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}

} // namespace DrawRecord
