#pragma once

#include "manage/importplan.h"

#include <functional>

class TFdata;

// The import's one write, for the preview and the command line alike: the new groups, the
// persons and the project's count through ImportPlan::write, and the list-change entry of the
// audit log once the project has been drawn, all in one transaction. Throws DbError.
namespace ImportWrite {

void write(TFdata& data, const QString& project, const QString& group, const QString& photoPath,
           const QList<ImportPlan::Person>& persons, int projectTotal, const std::function<void(int)>& progress,
           const QList<ImportPlan::Group>& newGroups);

} // namespace ImportWrite
