// Exports of the participant list: text and Excel.
#include "manage/participantlistsinternal.h"
#include "manage/tableexport.h"

using namespace MdmanaInternal;

// ---------------------------------------------------------------- exports

QString TFmdmana::askExportFile(const QString& title, const QString& filter, const QString& suffix,
                                const QString& proposed)
{
    return TableExport::askFile(m_prompter, title, filter, suffix, proposed);
}

QStringList TFmdmana::shownColumnValues(const QString& field) const
{
    QStringList values;
    // Rows follow the grid's shown order through datasetRow, so the export keeps the grid's filter
    // and sort.
    const int rows = m_personModel->rowCount();
    values.reserve(rows);
    for (int r = 0; r < rows; ++r)
        values.append(persons().valueAt(m_personModel->datasetRow(r), field).toString());
    return values;
}

void TFmdmana::btnexportexcelClick()
{
    if (!persons().isOpen())
        return;
    // Posting first makes text still being typed in a cell part of the export.
    m_ui->cgpsn->postEditor();
    // The title is the button caption with its '&' mnemonic markers removed, and the proposed file
    // name is the window title.
    const QString file = askExportFile(m_ui->btnexportexcel->text().remove(QLatin1Char('&')),
                                       QStringLiteral("EXCEL File (*.xlsx)"), QStringLiteral("xlsx"), windowTitle());
    if (file.isEmpty())
        return;
    QString error;
    if (!writeExcel(file, &error))
        reportError(error);
}

bool TFmdmana::writeExcel(const QString& file, QString* error) const
{
    const QStringList fields = {kNum, kVerify, kTel, kPhotoName};
    TableExport::Sheet sheet;
    QList<QStringList> columns;
    for (const QString& field : fields) {
        sheet.headers << persons().displayLabel(field);
        // The photo-name column is 28 wide, and every other column is 20.
        sheet.widths << (field == kPhotoName ? 28 : 20);
        columns.append(shownColumnValues(field));
    }
    const int rows = m_personModel->rowCount();
    // Every column has one value per shown row, so the r-th values together form row r.
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (const QStringList& column : std::as_const(columns))
            cells << column.at(r);
        sheet.rows << cells;
    }
    return TableExport::writeWorkbook(file, sheet, error);
}

void TFmdmana::btnexporttxtClick()
{
    if (!persons().isOpen())
        return;
    m_ui->cgpsn->postEditor();
    // Only the number column goes into the text file, one number per line.
    const QStringList lines = shownColumnValues(kNum);
    const TableExport::TextTarget target =
        TableExport::askTextFile(m_prompter, m_ui->btnexporttxt->text().remove(QLatin1Char('&')),
                                 QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"), QString(), lines,
                                 m_data.codePage());
    if (target.file.isEmpty())
        return;
    QString error;
    // The lines are written in the code page returned with the chosen file, which may differ from
    // the project's code page passed in as the default.
    if (!TableExport::writeLines(target.file, lines, target.codePage, &error)) {
        reportError(error);
        return;
    }
    persons().first();
}
