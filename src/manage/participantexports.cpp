// Exports of the participant list: text and Excel.
#include "manage/participantlistsinternal.h"

using namespace MdmanaInternal;

// ---------------------------------------------------------------- exports

QString TFmdmana::askExportFile(const QString& title, const QString& filter, const QString& suffix,
                                const QString& proposed)
{
    QString file = m_prompter.saveFile(title, filter, suffix, proposed);
    if (file.isEmpty())
        return {};
    if (QFileInfo(file).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        file = withExtension(file, QLatin1Char('.') + suffix);
    if (QFileInfo::exists(file) &&
        m_prompter.message(Kind::QuestionNoFirst, kCaptionTip, QStringLiteral("0026"), {QFileInfo(file).fileName()}) !=
            Answer::Yes)
        return {};
    return file;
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
    // The workbook is written next to the target and renamed over it when complete.
    QTemporaryFile scratch(QFileInfo(file).dir().filePath(QStringLiteral("XXXXXX.xlsx.part")));
    if (!scratch.open()) {
        *error = scratch.errorString();
        return false;
    }
    const QByteArray scratchName = QFile::encodeName(scratch.fileName());
    scratch.close();

    lxw_workbook* book = workbook_new(scratchName.constData());
    if (!book) {
        *error = QStringLiteral("%1: cannot create the workbook").arg(file);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* head = workbook_add_format(book);
    format_set_bold(head);
    format_set_bottom(head, LXW_BORDER_THIN);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@"); // numbers such as "0012" stay text

    const QStringList fields = {kNum, kVerify, kTel, kPhotoName};
    QList<QStringList> columns;
    for (int c = 0; c < fields.size(); ++c) {
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), c == 3 ? 28 : 20, text);
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                               persons().displayLabel(fields.at(c)).toUtf8().constData(), head);
        columns.append(shownColumnValues(fields.at(c)));
    }
    const int rows = m_personModel->rowCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < fields.size(); ++c) {
            const QByteArray value = columns.at(c).at(r).toUtf8();
            worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), value.constData(),
                                   text);
        }
    worksheet_freeze_panes(sheet, 1, 0);
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(scratch.fileName());
        *error = QStringLiteral("%1: %2").arg(file, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    QFile::remove(file);
    if (!QFile::rename(scratch.fileName(), file)) {
        QFile::remove(scratch.fileName());
        *error = QStringLiteral("%1: cannot be written").arg(file);
        return false;
    }
    scratch.setAutoRemove(false);
    return true;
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
