#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Prompter;

// What the list dialogs share for their exports: asking for the file and writing a workbook.
namespace ExportFiles {

// Asks where to save: `suffix` is added when the chosen name lacks it, and an existing file asks
// question 0026 first. Empty when the operator cancelled or declined.
QString askFile(Prompter& prompter, const QString& title, const QString& filter, const QString& suffix,
                const QString& proposed);

struct Column
{
    QString header;
    double width = 20;    // in characters
    bool numeric = false; // written as numbers (summable) instead of text
};

// Writes one sheet: a bold header row, then `rows` (one value per column) under it. The workbook
// is written beside the target and renamed over it when complete, so a failure leaves an
// existing file as it was. False with `error` set when the file cannot be written.
bool writeWorkbook(const QString& file, const QList<Column>& columns, const QList<QStringList>& rows,
                   QString* error);

} // namespace ExportFiles
