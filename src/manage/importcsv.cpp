/*
 * Turns the bytes of a CSV file into rows of cells: detect guesses the encoding, decode converts
 * the bytes to text, separatorOf picks the separator from the first lines, and parse splits the
 * text. Parsing charges each cell and row against an ImportFile::Budget and stops as soon as a
 * refusal ends it, which is also how a cancelled progress callback ends it.
 */
#include "manage/importcsv.h"

#include "data/codepage.h"

#include <QStringDecoder>

#include <algorithm>

namespace ImportCsv {

namespace {

bool hasBom(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

bool isUtf8(const QByteArray& bytes)
{
    // Any invalid byte sequence sets the error flag; plain ASCII passes as UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

Encoding detect(const QByteArray& bytes)
{
    // Byte-order marks are checked first, so a file starting FF FE is never tested as UTF-8.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16;
    if (hasBom(bytes) || isUtf8(bytes))
        return Encoding::Utf8;
    qsizetype pairs = 0;
    qsizetype lowTrail = 0;
    // Each byte from 0x81 up starts a two-byte pair, and lower bytes are taken as single
    // characters.
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        if (lead < 0x81)
            continue;
        const auto trail = static_cast<unsigned char>(bytes.at(i + 1));
        // With 100 pairs of which 20 have a low second byte, 20 * 5 >= 100 gives Big5; 19 gives
        // GBK, as does text with no pairs at all.
        ++pairs;
        if (trail >= 0x40 && trail <= 0x7E)
            ++lowTrail;
        // Skips the second byte so it is not read as the start of the next pair.
        ++i;
    }
    // Big5 text puts the second byte of roughly every other character in 0x40-0x7E; simplified
    // text in GBK only does so for rare characters outside GB2312.
    return pairs > 0 && lowTrail * 5 >= pairs ? Encoding::Big5 : Encoding::Gbk;
}

QString decode(const QByteArray& bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The three-byte mark is dropped so it does not become a character in the first cell.
        return decoder.decode(hasBom(bytes) ? bytes.mid(3) : bytes);
    }
    case Encoding::Utf16: {
        // The byte-order mark tells the byte order; without one, Windows' little-endian order.
        QStringDecoder decoder(bytes.startsWith("\xFE\xFF") ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                               QStringDecoder::Flag::Stateless);
        // Only a mark is removed; unmarked data is decoded whole.
        const bool bom = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        return decoder.decode(bom ? bytes.mid(2) : bytes);
    }
    case Encoding::Big5:
        return CodePage::decode(bytes, CodePage::Big5);
    case Encoding::Gbk:
        return CodePage::decode(bytes, CodePage::Gbk);
    }
    // Reached only for a value outside the enum.
    return {};
}

QChar separatorOf(const QString& text)
{
    // The first lines are enough, and a long file is not read twice for this.
    constexpr int kLines = 30;
    constexpr qsizetype kChars = 256 * 1024;
    // Comma is the answer when no candidate appears on any line.
    QChar best = QLatin1Char(',');
    int bestScore = 0;
    int bestCount = 0;
    for (const QChar separator : kSeparators) {
        QList<int> counts;
        int count = 0;
        bool quoted = false;
        const qsizetype end = std::min(text.size(), kChars);
        // Quotes toggle the quoted state so separators inside quoted cells are not counted; a
        // doubled quote toggles twice and changes nothing.
        for (qsizetype i = 0; i < end && counts.size() < kLines; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && c == separator)
                ++count;
            else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
                // Lines without this separator are left out, so a CR LF pair counts as one line,
                // not two.
                if (count > 0)
                    counts << count;
                count = 0;
            }
        }
        if (count > 0 && counts.size() < kLines)
            counts << count;
        // The count most lines share, and how many lines share it.
        int score = 0;
        int common = 0;
        for (const int n : counts) {
            const int lines = static_cast<int>(counts.count(n));
            // Ties go to the larger count: counts 3, 3, 5, 5 give common 5 with score 2.
            if (lines > score || (lines == score && n > common)) {
                score = lines;
                common = n;
            }
        }
        // More agreeing lines win, and on a tie more separators per line win: ten lines with 4
        // semicolons each beat commas found 1, 2 or 3 times per line.
        if (score > bestScore || (score == bestScore && score > 0 && common > bestCount)) {
            best = separator;
            bestScore = score;
            bestCount = common;
        }
    }
    return best;
}

bool parse(const QString& text, QChar separator, ImportFile::Budget& budget, ImportFile::Rows* out,
           const ImportFile::Progress& progress)
{
    ImportFile::Rows& rows = *out;
    rows.clear();
    QStringList row;
    QString cell;
    const qsizetype size = text.size();
    const int cellChars = budget.limits().cellChars;
    const int lineChars = budget.limits().lineChars;
    qsizetype i = 0;
    qsizetype rowStart = 0;
    qsizetype nextReport = 0;
    bool rowStarted = false;
    // True only when the row exceeds lineChars and budget.refuse returns false; a true answer from
    // refuse lets parsing go on.
    const auto lineTooLong = [&](qsizetype at) {
        return at - rowStart > lineChars && !budget.refuse(QStringLiteral("0433"), {rows.size() + 1, lineChars});
    };
    const auto endCell = [&] {
        // The budget sees each cell's row, column and length before the cell is kept, and a
        // refusal stops the parse.
        if (!budget.cell(rows.size(), row.size(), cell.size(), 0))
            return false;
        row.append(cell);
        cell.clear();
        return true;
    };
    const auto endRow = [&] {
        // The last cell of a row is ended here, so a blank line still yields a row with one empty
        // cell.
        if (!budget.row(rows.size()) || !endCell())
            return false;
        rows.append(row);
        row.clear();
        rowStarted = false;
        return true;
    };
    while (i < size) {
        // Progress is reported every 64K characters, and a false answer from the callback cancels
        // through the budget.
        if (i >= nextReport) {
            if (progress && !progress(i, size))
                return budget.refuse(ImportFile::kCancelled, {});
            nextReport = i + 64 * 1024;
        }
        // rowStart marks the row's first character for the line-length limit.
        if (!rowStarted)
            rowStart = i;
        const QChar c = text.at(i);
        rowStarted = true;
        // Quoting starts only when the quote opens an empty cell; a quote later in a cell stays a
        // literal character.
        if (c == QLatin1Char('"') && cell.isEmpty()) {
            // A quoted cell: up to the quote not followed by another.
            ++i;
            while (i < size) {
                const QChar q = text.at(i);
                if (q == QLatin1Char('"')) {
                    // A doubled quote inside quotes yields one quote character.
                    if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                        cell.append(q);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Checked before each append, so a quoted cell longer than cellChars ends the
                // parse with the budget's answer.
                if (cell.size() >= cellChars)
                    return budget.refuse(QStringLiteral("0432"), {rows.size() + 1, cellChars});
                if (lineTooLong(i))
                    return false;
                cell.append(q);
                ++i;
            }
            // Anything between the closing quote and the separator is kept as written.
            while (i < size && text.at(i) != separator && text.at(i) != QLatin1Char('\r') &&
                   text.at(i) != QLatin1Char('\n')) {
                if (cell.size() >= cellChars)
                    return budget.refuse(QStringLiteral("0432"), {rows.size() + 1, cellChars});
                cell.append(text.at(i++));
            }
            // Text after the closing quote joins the cell: "ab"c gives abc.
            continue;
        }
        if (c == separator) {
            if (!endCell())
                return false;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!endRow())
                return false;
            // CR LF is one line end, and a lone CR or LF each end a row.
            i += c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
            continue;
        }
        // A plain run of characters up to the next separator, quote or line end.
        qsizetype j = i;
        // The run also takes quote characters, which matter only at a cell's start.
        while (j < size) {
            const QChar d = text.at(j);
            if (d == separator || d == QLatin1Char('\r') || d == QLatin1Char('\n'))
                break;
            ++j;
        }
        if (lineTooLong(j))
            return false;
        // The whole run is checked at once: a 10-character cell plus a 5-character run is refused
        // when cellChars is 14.
        if (cell.size() + (j - i) > cellChars)
            return budget.refuse(QStringLiteral("0432"), {rows.size() + 1, cellChars});
        cell.append(QStringView(text).mid(i, j - i));
        i = j;
    }
    // A last row without a line end is still kept; after a final line end rowStarted is false, so
    // no empty row is added.
    if (rowStarted && !endRow())
        return false;
    // A final report of the full size, whatever the callback answers.
    if (progress)
        progress(size, size);
    return true;
}

ImportFile::Rows parse(const QString& text, QChar separator)
{
    // Default limits and no progress; the result is ignored, so the rows returned are those
    // completed when parsing stopped.
    ImportFile::Budget budget(ImportFile::Limits(), nullptr, QString());
    ImportFile::Rows rows;
    parse(text, separator, budget, &rows);
    return rows;
}

} // namespace ImportCsv
