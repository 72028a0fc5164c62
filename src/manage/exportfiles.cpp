/*
 * Asks the operator for a save path and writes a one-sheet Excel workbook with libxlsxwriter.
 * askFile returns an empty string on cancel or on a declined overwrite, so a caller goes on to
 * writeWorkbook only with a non-empty path. writeWorkbook writes a scratch file in the target's
 * folder and renames it over the target only after libxlsxwriter has finished, so an existing file
 * is either replaced in one step or left alone.
 */
#include "manage/exportfiles.h"

#include "prompt/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

namespace ExportFiles {

namespace {

// Swaps or adds the last suffix only: "list.old.csv" with ".xlsx" gives "list.old.xlsx", "list"
// gives "list.xlsx", and the folder is kept.
QString withExtension(const QString& file, const QString& extension)
{
    const QFileInfo info(file);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + extension);
}

} // namespace

QString askFile(Prompter& prompter, const QString& title, const QString& filter, const QString& suffix,
                const QString& proposed)
{
    QString file = prompter.saveFile(title, filter, suffix, proposed);
    if (file.isEmpty())
        return {};
    // Compared without case, so "Report.XLSX" is kept as chosen; any other suffix is replaced, not
    // appended to.
    if (QFileInfo(file).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        file = withExtension(file, QLatin1Char('.') + suffix);
    // The overwrite question defaults to No, and any answer but Yes cancels the whole export.
    if (QFileInfo::exists(file) &&
        prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("010"), QStringLiteral("0026"),
                         {QFileInfo(file).fileName()}) != Prompter::Answer::Yes)
        return {};
    return file;
}

bool writeWorkbook(const QString& file, const QList<Column>& columns, const QList<QStringList>& rows,
                   QString* error)
{
    // The scratch file goes in the target's folder so the final rename stays on one file system;
    // QTemporaryFile fills the X's to make the name unique.
    QTemporaryFile scratch(QFileInfo(file).dir().filePath(QStringLiteral("XXXXXX.xlsx.part")));
    if (!scratch.open()) {
        *error = scratch.errorString();
        return false;
    }
    const QByteArray scratchName = QFile::encodeName(scratch.fileName());
    // Closed so libxlsxwriter can create the reserved name itself, while this object still holds
    // the name.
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

    for (int c = 0; c < columns.size(); ++c) {
        const Column& column = columns.at(c);
        const auto col = static_cast<lxw_col_t>(c);
        // The column-wide format leaves numeric columns in Excel's general format and gives the
        // others the text format.
        worksheet_set_column(sheet, col, col, column.width, column.numeric ? nullptr : text);
        worksheet_write_string(sheet, 0, col, column.header.toUtf8().constData(), head);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& values = rows.at(r);
        for (int c = 0; c < columns.size(); ++c) {
            const auto row = static_cast<lxw_row_t>(r + 1);
            const auto col = static_cast<lxw_col_t>(c);
            const QString value = values.value(c);
            bool isNumber = false;
            const double number = columns.at(c).numeric ? value.toDouble(&isNumber) : 0.0;
            // A value in a numeric column that does not convert, such as an empty one, is written
            // as text rather than as a number.
            if (isNumber)
                worksheet_write_number(sheet, row, col, number, nullptr);
            else
                worksheet_write_string(sheet, row, col, value.toUtf8().constData(), text);
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // workbook_close writes the file and releases the workbook, so book needs no other cleanup on
    // either path.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(scratch.fileName());
        *error = QStringLiteral("%1: %2").arg(file, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    // Replaces the target in one step: it is either the old file or the new one.
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(scratch.fileName()).toStdString(),
                            QFile::encodeName(file).toStdString(), failed);
    if (failed) {
        QFile::remove(scratch.fileName());
        *error = QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(failed.message()));
        return false;
    }
    // After the rename the scratch name no longer exists, and turning auto-removal off keeps the
    // destructor from acting on it.
    scratch.setAutoRemove(false);
    return true;
}

} // namespace ExportFiles
