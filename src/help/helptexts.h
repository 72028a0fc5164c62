#pragma once

#include <QList>
#include <QString>

// The lines of the help window, group by group: each line has the object name its label gets
// (the language packs know it by that name), its text, and whether it continues the line above.
namespace HelpTexts {

struct Line
{
    const char* name;
    QString text;
    bool indented = false;
    bool heading = false;
};

// How to run a draw and what to mind, shown at the top.
QList<Line> summary();
// What every menu offers and how to bring a backup back, shown below it.
QList<Line> reference();

} // namespace HelpTexts
