#include "eligiblepool.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statements.h"

void refreshParticipants(TFdata& data)
{
    if (!data.isOnServer() || data.currentProject.isEmpty())
        return;
    if (!data.checkConnection())
        throw DbError(data.connectionError());
    Dataset& persons = *data.qy_person;
    const DatasetFilter filter = persons.filter();
    persons.cancelUpdates();
    persons.open(Statements::persons, {data.currentProject});
    persons.setFilter(filter);
}

void buildEligiblePool(TFdata& data, const QString& group, QStringList& pool, QStringList& photos,
                       QVector<int>& rows)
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
        pool << persons.valueAt(i, num).toString();
        rows << i;
        const QString name = persons.valueAt(i, photoName).toString();
        photos << (name.isEmpty() ? QString()
                                  : data.AbsolutePath(QLatin1Char('2'), persons.valueAt(i, photoPath).toString() + name));
    }
}
