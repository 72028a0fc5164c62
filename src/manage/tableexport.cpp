/*
 * Asks for target files and writes tables into them. askFile and askTextFile use the Prompter's
 * save dialog, force the suffix and confirm overwriting. askTextFile also offers UTF-8 or the
 * language code page, and if the lines hold characters that code page cannot store, it asks again
 * and loops back to the dialog when the operator declines. writeWorkbook builds an .xlsx with
 * libxlsxwriter in a scratch file next to the target and renames it over the target. writeLines
 * encodes each line, ends it with CRLF and commits the result through QSaveFile.
 */
#include "manage/tableexport.h"

#include "data/codepage.h"
#include "prompt/prompter.h"

#include <filesystem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace TableExport {

namespace {

QString withSuffix(const QString& file, const QString& suffix)
{
    const QFileInfo info(file);
    // The comparison ignores case. "a.TXT" with "txt" is kept, "report" becomes "report.txt", and
    // "a.b.csv" becomes "a.b.txt", because completeBaseName keeps every part but the last.
    if (info.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return file;
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QLatin1Char('.') + suffix);
}

QString codePageName(int codePage)
{
    // Any code page other than UTF-8 and GBK is named Big5.
    switch (codePage) {
    case CodePage::Utf8:
        return QStringLiteral("UTF-8");
    case CodePage::Gbk:
        return QStringLiteral("GBK");
    default:
        return QStringLiteral("Big5");
    }
}

// "Text File (*.txt)" as "Text File, UTF-8 (*.txt)".
QString fileType(const QString& filter, int codePage)
{
    // The last " (" separates the name from the pattern, so GBK turns "Text File (*.txt)" into
    // "Text File, GBK (*.txt)". A filter without " (" gets the name appended instead.
    const qsizetype open = filter.lastIndexOf(QLatin1String(" ("));
    const QString name = codePageName(codePage);
    if (open < 0)
        return filter + QStringLiteral(", ") + name;
    return filter.left(open) + QStringLiteral(", ") + name + filter.mid(open);
}

// The lines the code page cannot hold, each once, and their characters.
std::pair<QStringList, QString> unholdable(const QStringList& lines, int codePage)
{
    QStringList texts;
    QString characters;
    for (const QString& line : lines) {
        // Lines the code page holds in full contribute nothing, and a repeated line is listed
        // once.
        const QString lost = CodePage::lostCharacters(line, codePage);
        if (lost.isEmpty())
            continue;
        if (!texts.contains(line))
            texts << line;
        for (qsizetype i = 0; i < lost.size(); ++i) {
            // A high surrogate followed by another unit is taken as a two-unit pair, so a
            // character outside the BMP is compared and added whole. The step below then skips its
            // low half.
            const qsizetype length = lost.at(i).isHighSurrogate() && i + 1 < lost.size() ? 2 : 1;
            if (!characters.contains(lost.mid(i, length)))
                characters += lost.mid(i, length);
            i += length - 1;
        }
    }
    return {texts, characters};
}

// The texts as the message names them: the first ten, joined as a list.
QString named(const QStringList& texts)
{
    // With twelve texts, the first ten are joined by 」、「 and 」、「… is added after them.
    constexpr qsizetype shown = 10;
    QString out = texts.mid(0, shown).join(QStringLiteral("」、「"));
    if (texts.size() > shown)
        out += QStringLiteral("」、「…");
    return out;
}

} // namespace

QString askFile(Prompter& prompter, const QString& title, const QString& filter, const QString& suffix,
                const QString& proposed)
{
    const QString chosen = prompter.saveFile(title, filter, suffix, proposed);
    // An empty result means the dialog was cancelled, and the caller gets an empty name.
    if (chosen.isEmpty())
        return {};
    const QString file = withSuffix(chosen, suffix);
    if (QFileInfo::exists(file) &&
        prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("010"), QStringLiteral("0026"),
                         {QFileInfo(file).fileName()}) != Prompter::Answer::Yes)
        return {};
    return file;
}

TextTarget askTextFile(Prompter& prompter, const QString& title, const QString& filter, const QString& suffix,
                       const QString& proposed, const QStringList& lines, int languageCodePage)
{
    // Both types come from the same filter; UTF-8 is listed first, and the chosen type text tells
    // which one was picked.
    const QString utf8 = fileType(filter, CodePage::Utf8);
    const QString types = utf8 + QStringLiteral(";;") + fileType(filter, languageCodePage);
    for (;;) {
        QString chosenType;
        const QString chosen = prompter.saveFile(title, types, suffix, proposed, &chosenType);
        if (chosen.isEmpty())
            return {};
        TextTarget target;
        // An empty type also counts as UTF-8; any other choice is the language code page.
        target.codePage = chosenType.isEmpty() || chosenType == utf8 ? int(CodePage::Utf8) : languageCodePage;
        if (target.codePage != CodePage::Utf8) {
            const auto [texts, characters] = unholdable(lines, target.codePage);
            // Declining goes back to the save dialog, while declining the overwrite question below
            // ends with an empty target.
            if (!texts.isEmpty() &&
                prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, QStringLiteral("010"), QStringLiteral("0292"),
                                 {named(texts), characters}) != Prompter::Answer::Yes)
                continue;
        }
        target.file = withSuffix(chosen, suffix);
        if (QFileInfo::exists(target.file) &&
            prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("010"), QStringLiteral("0026"),
                             {QFileInfo(target.file).fileName()}) != Prompter::Answer::Yes)
            return {};
        return target;
    }
}

bool writeWorkbook(const QString& file, const Sheet& sheet, QString* error)
{
    // The scratch file sits in the target's folder so the final rename stays within one file
    // system. It is opened only to create its name, then closed so libxlsxwriter can write to it.
    QTemporaryFile scratch(QFileInfo(file).dir().filePath(QStringLiteral("XXXXXX.xlsx.part")));
    if (!scratch.open()) {
        *error = QStringLiteral("%1: %2").arg(file, scratch.errorString());
        return false;
    }
    const QByteArray scratchName = QFile::encodeName(scratch.fileName());
    scratch.close();

    lxw_workbook* book = workbook_new(scratchName.constData());
    // The scratch file is still set to auto-remove, so leaving here deletes it.
    if (!book) {
        *error = QStringLiteral("%1: cannot create the workbook").arg(file);
        return false;
    }
    lxw_worksheet* page = workbook_add_worksheet(book, nullptr);
    // head is bold with a thin bottom border. text uses the "@" text format, so cells such as
    // "007" keep their leading zeros. heading is text format plus bold.
    lxw_format* head = workbook_add_format(book);
    format_set_bold(head);
    format_set_bottom(head, LXW_BORDER_THIN);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format* heading = workbook_add_format(book);
    format_set_num_format(heading, "@");
    format_set_bold(heading);

    for (int c = 0; c < sheet.headers.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        // A column with no width in sheet.widths gets 20; numeric columns get no column format.
        worksheet_set_column(page, column, column, sheet.widths.value(c, 20),
                             sheet.numericColumns.contains(c) ? nullptr : text);
        // Headers fill row 0, so data row r is written to row r + 1.
        worksheet_write_string(page, 0, column, sheet.headers.at(c).toUtf8().constData(), head);
    }
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QStringList& cells = sheet.rows.at(r);
        lxw_format* format = sheet.headingRows.contains(r) ? heading : text;
        for (int c = 0; c < cells.size(); ++c) {
            const auto row = static_cast<lxw_row_t>(r + 1);
            const auto column = static_cast<lxw_col_t>(c);
            bool isNumber = false;
            // Only numeric columns are parsed. "12.5" is written as a number, while "n/a" or an
            // empty cell is written as a string in the row's format.
            const double number = sheet.numericColumns.contains(c) ? cells.at(c).toDouble(&isNumber) : 0.0;
            if (isNumber)
                worksheet_write_number(page, row, column, number, nullptr);
            else
                worksheet_write_string(page, row, column, cells.at(c).toUtf8().constData(), format);
        }
    }
    // Freezing one row keeps the header visible while scrolling.
    worksheet_freeze_panes(page, 1, 0);
    // workbook_close writes the file and frees the book, whether or not it succeeds.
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
    // After the rename the scratch name no longer exists, so the destructor must not try to remove
    // it.
    scratch.setAutoRemove(false);
    return true;
}

bool writeLines(const QString& file, const QStringList& lines, int codePage, QString* error)
{
    QByteArray content;
    // Only UTF-8 gets a byte order mark; the other code pages are written without one.
    if (codePage == CodePage::Utf8)
        content += "\xef\xbb\xbf";
    for (const QString& line : lines) {
        content += CodePage::encode(line, codePage);
        // Every line ends with CRLF, the last one included.
        content += "\r\n";
    }
    QSaveFile out(file);
    // commit replaces the file only when every step succeeded; otherwise the old file stays and
    // errorString is reported.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        *error = QStringLiteral("%1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

// The texts as the message names them: the first ten, joined as a list.
QString named(const QStringList& texts)
{
    constexpr qsizetype shown = 10;
    QString out = texts.mid(0, shown).join(QStringLiteral("」、「"));
    if (texts.size() > shown)
        out += QStringLiteral("」、「…");
    return out;
}

} // namespace TableExport
