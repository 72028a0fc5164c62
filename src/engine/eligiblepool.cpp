#include "eligiblepool.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statements.h"

#include <QSqlQuery>

namespace {

const char* const kStampProperty = "belmorServerStamp";

QString participantsStamp(TFdata& data)
{
    QSqlQuery q = data.exec(Statements::participantsStamp, {data.currentProject});
    return q.next() ? q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() : QString();
}

// The stamp of the list as the dataset holds it: the database's stamp and the project. A list
// read again since with the same statement is at least as new as the stamp.
QString heldStamp(const QString& stamp, const QString& project)
{
    return stamp + QLatin1Char('@') + project;
}

void readParticipants(TFdata& data, const QString& stamp)
{
    Dataset& persons = *data.qy_person;
    const DatasetFilter filter = persons.filter();
    persons.cancelUpdates();
    persons.open(Statements::persons, {data.currentProject});
    persons.setFilter(filter);
    persons.setProperty(kStampProperty, heldStamp(stamp, data.currentProject));
}

} // namespace

void refreshParticipants(TFdata& data)
{
    if (!data.isOnServer() || data.currentProject.isEmpty())
        return;
    if (!data.checkConnection())
        throw DbError(data.connectionError());
    Dataset& persons = *data.qy_person;
    // Changes not yet saved here stay; the list is read again at the next draw.
    if (persons.hasPendingChanges())
        return;
    // Taken before the list is read: a change in between reads the list once more next time.
    const QString stamp = participantsStamp(data);
    if (persons.isOpen() && persons.sql() == Statements::persons &&
        persons.property(kStampProperty).toString() == heldStamp(stamp, data.currentProject))
        return;
    readParticipants(data, stamp);
}

void rereadParticipants(TFdata& data)
{
    if (data.currentProject.isEmpty())
        return;
    readParticipants(data, data.isOnServer() ? participantsStamp(data) : QString());
}

bool isPresentOnly(TFdata& data, const QString& index)
{
    return data.scalar(Statements::presentOnlyPrize, {data.currentProject, index}).toInt() > 0;
}

QSet<QString> presentNumbers(TFdata& data)
{
    QSet<QString> numbers;
    QSqlQuery q = data.exec(Statements::presentNumbers, {data.currentProject});
    while (q.next())
        numbers.insert(q.value(0).toString());
    return numbers;
}

void buildEligiblePool(TFdata& data, const QString& group, QStringList& pool, QStringList& photos,
                       QVector<int>& rows, const QSet<QString>* present)
{
    Dataset& persons = *data.qy_person;
    if (group != QLatin1String("00") && !group.isEmpty())
        persons.setFilter(DatasetFilter::equal(QStringLiteral("pn_team"), group));
    else
        persons.clearFilter();
    pool.clear();
    photos.clear();
    rows.clear();
    const int count = persons.recordCount();
    pool.reserve(count);
    photos.reserve(count);
    rows.reserve(count);
    // The columns are looked up once, not once a row.
    const int lock = persons.fieldIndex(QStringLiteral("pn_lock"));
    const int num = persons.fieldIndex(QStringLiteral("pn_num"));
    const int photoName = persons.fieldIndex(QStringLiteral("pn_photoname"));
    const int photoPath = persons.fieldIndex(QStringLiteral("pn_photopath"));
    for (int i = 0; i < count; ++i) {
        if (!persons.valueAt(i, lock).toString().trimmed().isEmpty())
            continue;
        const QString number = persons.valueAt(i, num).toString();
        if (present && !present->contains(number))
            continue;
        pool << number;
        rows << i;
        const QString name = persons.valueAt(i, photoName).toString();
        photos << (name.isEmpty() ? QString()
                                  : data.AbsolutePath(QLatin1Char('2'), persons.valueAt(i, photoPath).toString() + name));
    }
}
