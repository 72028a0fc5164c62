#include "drawrecord.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statements.h"
#include "engine/eligiblepool.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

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

// Values joined for the server's string_to_array: the unit separator is no part of a number.
QString joined(const QStringList& values)
{
    return values.join(QChar(0x1f));
}

// The stop's entry in the audit log, written inside the recording's transaction. Returns the
// chain's head.
QString appendAuditEntry(TFdata& data, const QString& project, const Stop& stop)
{
    AuditLog::Entry entry;
    entry.kind = stop.kind;
    entry.project = project;
    entry.prize = stop.prizeIndex;
    entry.level = stop.level;
    entry.drawNumber = stop.newDrawNumber - 1;
    entry.quantity = stop.quantity;
    entry.drawnBefore = stop.newDrawn - static_cast<int>(stop.winners.size());
    entry.pool = stop.pool;
    entry.winners = stop.winners;
    entry.seedSha256 = stop.seedSha256;
    entry.round = stop.round;
    return AuditLog::append(data, entry);
}

bool recordShared(TFdata& data, const Stop& given, Recorded* recorded)
{
    const QString id = data.currentProject;
    Stop stop = given;
    bool finished = false;
    QString head;
    try {
        Transaction transaction(data);
        QSqlQuery projectRow = data.exec(Statements::lockProjectRun, {id});
        if (!projectRow.next())
            throw DbError(QStringLiteral("No project %1").arg(id));
        const int runCount = projectRow.value(0).toInt();
        const int sumWin = projectRow.value(1).toInt();

        // The prize as the database has it now, not as this station's board showed it: another
        // station may have drawn on it since. What is left decides; a stop never gives the
        // prize more winners than it has items.
        QSqlQuery prizeRow = data.exec(Statements::lockPrizeRun, {id, stop.prizeIndex});
        if (!prizeRow.next())
            throw DbError(QStringLiteral("No prize %1").arg(stop.prizeIndex));
        const int drawNumber = prizeRow.value(0).toInt();
        const int drawnBefore = prizeRow.value(1).toInt();
        const int draws = prizeRow.value(2).toInt();
        const QString lock = prizeRow.value(3).toString().trimmed();
        const int quantity = prizeRow.value(4).toInt();
        const int left = quantity - drawnBefore;
        if (lock == QLatin1String("Y") || drawNumber > draws || left <= 0)
            throw NotEnoughLeft(stop.prizeIndex, 0, drawNumber);
        const bool verifiableMovedOn = !stop.seedSha256.isEmpty() && drawNumber != given.newDrawNumber - 1;
        if (stop.winners.size() > left || verifiableMovedOn)
            throw NotEnoughLeft(stop.prizeIndex, std::min<int>(left, stop.winners.size()), drawNumber);
        stop.newDrawNumber = drawNumber + 1;
        stop.newDrawn = drawnBefore + static_cast<int>(stop.winners.size());
        stop.quantity = quantity;
        const int n = static_cast<int>(stop.winners.size());

        // Only winners nobody has locked meanwhile are locked here; the others went elsewhere.
        QSqlQuery locked = data.exec(Statements::lockWinners, {id, joined(stop.winners)});
        QSet<QString> lockedNow;
        while (locked.next())
            lockedNow.insert(locked.value(0).toString());
        if (lockedNow.size() != n) {
            QStringList taken;
            for (const QString& num : stop.winners)
                if (!lockedNow.contains(num))
                    taken << num;
            throw WinnersTaken(taken);
        }

        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute()));
        const int lastOrder = data.scalar(Statements::lastWinnerOrder, {id}).toInt();
        data.exec(Statements::appendWinners, {id, stop.level, runCount + 1, lastOrder, Dataset::storable(now),
                                              stop.prizeIndex, joined(stop.winners)});

        finished = draws < stop.newDrawNumber || stop.newDrawn >= quantity;
        data.exec(Statements::setPrizeRun, {stop.newDrawNumber, stop.newDrawn,
                                            finished ? QStringLiteral("Y") : lock, id, stop.prizeIndex});

        data.exec(Statements::setProjectRun, {stop.formalIndex.isEmpty() ? QVariant() : QVariant(stop.formalIndex),
                                              runCount + 1, sumWin + n, cutRunResult(stop.winnersLine), id});

        head = appendAuditEntry(data, id, stop);

        transaction.commit();
    } catch (const DbError&) {
        try {
            reloadAfterRollback(data);
        } catch (const DbError&) {
        }
        throw;
    }
    if (recorded)
        *recorded = {finished, stop.newDrawNumber - 1, stop.newDrawn, head};
    // What the other stations recorded comes with this station's own. The stop is recorded
    // whatever happens here: a list not read now is read at the next draw.
    try {
        for (Dataset* d : {data.qy_win_rut, data.qy_jianpin, data.qy_cj_item})
            d->cancelUpdates();
        data.qy_win_rut->open(Statements::winners, {id});
        data.qy_jianpin->open(Statements::prizes, {id});
        data.qy_cj_item->open(Statements::project, {id});
        rereadParticipants(data);
    } catch (const DbError&) {
    }
    return finished;
}

} // namespace

bool recordWinners(TFdata& data, const Stop& stop, Recorded* recorded)
{
    if (data.isOnServer())
        return recordShared(data, stop, recorded);

    Dataset& win = *data.qy_win_rut;
    Dataset& person = *data.qy_person;
    Dataset& prize = *data.qy_jianpin;
    Dataset& project = *data.qy_cj_item;

    bool finished = false;
    QString head;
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

        head = appendAuditEntry(data, data.currentProject, stop);

        transaction.commit();
    } catch (const DbError&) {
        try {
            reloadAfterRollback(data);
        } catch (const DbError&) {
        }
        throw;
    }
    if (recorded)
        *recorded = {finished, stop.newDrawNumber - 1, stop.newDrawn, head};
    return finished;
}

bool writeWinnersFile(const QString& path, const QString& level, const QStringList& winners, int codePage,
                      const QString& chainHead)
{
    QDir().mkpath(QFileInfo(path).path());
    QByteArray out;
    for (const QString& num : winners)
        out += CodePage::encode(level + QLatin1Char(' ') + num, codePage) + "\r\n";
    if (!chainHead.isEmpty())
        out += "#audit " + chainHead.toLatin1() + "\r\n";
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}

} // namespace DrawRecord
