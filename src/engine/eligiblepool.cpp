#include "eligiblepool.h"

#include "data/datamodule.h"

void buildEligiblePool(TFdata& data, const QString& group, QStringList& pool, QStringList& photos)
{
    Dataset& persons = *data.qy_person;
    if (group != QLatin1String("00") && !group.isEmpty())
        persons.setFilter(DatasetFilter::equal(QStringLiteral("pn_team"), group));
    else
        persons.clearFilter();
    pool.clear();
    photos.clear();
    const int count = persons.recordCount();
    pool.reserve(count);
    photos.reserve(count);
    const QString lock = QStringLiteral("pn_lock");
    const QString num = QStringLiteral("pn_num");
    const QString photoName = QStringLiteral("pn_photoname");
    const QString photoPath = QStringLiteral("pn_photopath");
    for (int i = 0; i < count; ++i) {
        if (!persons.valueAt(i, lock).toString().trimmed().isEmpty())
            continue;
        pool << persons.valueAt(i, num).toString();
        const QString name = persons.valueAt(i, photoName).toString();
        photos << (name.isEmpty() ? QString()
                                  : data.AbsolutePath(QLatin1Char('2'), persons.valueAt(i, photoPath).toString() + name));
    }
}
