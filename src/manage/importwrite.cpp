#include "manage/importwrite.h"

#include "data/datamodule.h"
#include "engine/auditlog.h"

namespace ImportWrite {

void write(TFdata& data, const QString& project, const QString& group, const QString& photoPath,
           const QList<ImportPlan::Person>& persons, int projectTotal, const std::function<void(int)>& progress,
           const QList<ImportPlan::Group>& newGroups)
{
    Transaction transaction(data);
    ImportPlan::write(data, project, group, photoPath, persons, projectTotal, progress, newGroups);
    AuditLog::appendChangeIfDrawn(data, AuditLog::Kind::ListChange);
    transaction.commit();
}

} // namespace ImportWrite
