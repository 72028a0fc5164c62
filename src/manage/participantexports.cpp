// Exports of the participant list: text and Excel.
#include "manage/participantlistsinternal.h"

#include "manage/exportfiles.h"

using namespace MdmanaInternal;

// ---------------------------------------------------------------- exports

QString TFmdmana::askExportFile(const QString& title, const QString& filter, const QString& suffix,
                                const QString& proposed)
{
    return ExportFiles::askFile(m_prompter, title, filter, suffix, proposed);
}

QStringList TFmdmana::shownColumnValues(const QString& field) const
{
    QStringList values;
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
    m_ui->cgpsn->postEditor();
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
    QList<ExportFiles::Column> columns;
    QList<QStringList> values;
    for (int c = 0; c < fields.size(); ++c) {
        columns.append({persons().displayLabel(fields.at(c)), c == 3 ? 28.0 : 20.0, false});
        values.append(shownColumnValues(fields.at(c)));
    }
    const int count = m_personModel->rowCount();
    QList<QStringList> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QStringList row;
        for (const QStringList& column : std::as_const(values))
            row.append(column.at(r));
        rows.append(row);
    }
    return ExportFiles::writeWorkbook(file, columns, rows, error);
}

void TFmdmana::btnexporttxtClick()
{
    if (!persons().isOpen())
        return;
    m_ui->cgpsn->postEditor();
    const QString file = askExportFile(m_ui->btnexporttxt->text().remove(QLatin1Char('&')),
                                       QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"), QString());
    if (file.isEmpty())
        return;
    QByteArray content;
    for (const QString& number : shownColumnValues(kNum)) {
        content += CodePage::encode(number, m_data.codePage());
        content += "\r\n";
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        reportError(QStringLiteral("%1: %2").arg(file, out.errorString()));
        return;
    }
    persons().first();
}
