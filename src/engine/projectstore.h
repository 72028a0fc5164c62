#pragma once

#include <QDate>
#include <QString>

class TFdata;

// Creating and deleting projects in the database. Each runs in one transaction: a failure
// leaves nothing behind.
namespace ProjectStore {

// What the operator entered on the project panel.
struct ProjectFields
{
    QString name;   // lt_name
    QString title;  // lt_title
    QString remark; // lt_remark
    QString mode = QStringLiteral("1"); // "1" number draw, "2" photo draw
    QString sort = QStringLiteral("2"); // "1" from A01 upwards, "2" from the last formal prize down
};

// The id of a new project created on `day`: the year and one more than that year's highest
// serial ("2026001" for the first of the year).
QString nextProjectId(TFdata& data, const QDate& day = QDate::currentDate());

// Creates the project row with `id`, clears leftovers of that id, and copies the formal prizes
// and/or the groups and participants of the current project. A project without a copied group
// gets the single "default" group. The new project is marked current and the others lose the
// mark. Throws DbError after rolling everything back.
void createProject(TFdata& data, const QString& id, const ProjectFields& fields, bool copyPrizes, bool copyLists);

// Deletes every row of the project in one transaction; its folder stays on disk.
void deleteProject(TFdata& data, const QString& id);

// Four random digits, each 0 to 8, for the confirmation of destructive operations.
QString confirmationCode();

} // namespace ProjectStore
