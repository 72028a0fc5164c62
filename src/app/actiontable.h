#pragma once

#include <QKeySequence>
#include <QString>
#include <QVector>

// The main window's actions: name, category, built-in caption and shortcut. The handler of an
// action is the slot named after it with "Execute" appended.
namespace ActionTable {

struct Entry
{
    const char* name;
    const char* category;
    const char* caption;
    QKeySequence shortcut;
    bool checkable;
};

const QVector<Entry>& entries();

// The menu bar: per menu its header action and items; "|" starts a new group.
struct Menu
{
    const char* header;
    QVector<const char*> items;
};
const QVector<Menu>& menus();

} // namespace ActionTable
