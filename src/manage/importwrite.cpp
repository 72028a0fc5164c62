#include "manage/importwrite.h"

#include "data/datamodule.h"

namespace ImportWrite {

void write(TFdata& data, const QString& project, const QString& group, const QString& photoPath,
           const QList<ImportPlan::Person>& persons, int projectTotal, const std::function<void(int)>& progress,
           const QList<ImportPlan::Group>& newGroups)
{
    Transaction transaction(data);
    // The write logs the list change itself (once the project has been drawn), in this transaction.
    ImportPlan::write(data, project, group, photoPath, persons, projectTotal, progress, newGroups);
    transaction.commit();
}

} // namespace ImportWrite
