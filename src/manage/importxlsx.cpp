/*
 * Reads one sheet of an .xlsx workbook by streaming its XML parts out of the zip archive with
 * libzip and QXmlStreamReader. A Reader holds the archive, the limits, the progress callback and
 * the refusal, and feeds each part to a token callback. It keeps a running total of expanded bytes
 * across all parts, so the size limit covers the whole workbook. read() calls, in order, readBook
 * for the sheet names, the active tab, the date system and the relationship targets; readStyles
 * for each cell style's NumberFormat; readShared for the shared strings; and then the sheet
 * itself. In the sheet, a small state machine gathers each cell's text and places it at its column
 * and row. formatOf and formatted turn stored numbers into the text their number format shows.
 */
#include "manage/importxlsx.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ImportXlsx {

namespace {

using ImportFile::Refusal;

struct ZipCloser
{
    // zip_discard closes an archive opened read-only without writing anything back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The refusal code used for every "cannot be read" reason given to fail().
const QString kUnreadable = QStringLiteral("0439");

// The parts of one workbook as they are read, with what they have cost so far.
class Reader
{
public:
    Reader(const QString& file, const ImportFile::Limits& limits, const ImportFile::Progress& progress,
           Refusal* refusal)
        : m_file(file), m_limits(limits), m_progress(progress), m_refusal(refusal)
    {
    }

    bool open()
    {
        int code = 0;
        const QByteArray name = QFile::encodeName(m_file);
        // On failure zip_open leaves a libzip error code in `code`, and that code is turned into a
        // message for the refusal.
        m_archive.reset(zip_open(name.constData(), ZIP_RDONLY, &code));
        if (m_archive)
            return true;
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        fail(QString::fromUtf8(zip_error_strerror(&why)));
        zip_error_fini(&why);
        return false;
    }

    // Member names are looked up without regard to case, as are those in stream().
    bool exists(const QString& member) const
    {
        return zip_name_locate(m_archive.get(), member.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // Streams the member through `token`, called for every token of the XML; it returns false
    // to stop with the refusal it set. `report` makes the member's bytes the progress.
    template <typename Token> bool stream(const QString& member, bool report, Token&& token)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const QByteArray name = member.toUtf8();
        if (zip_stat(m_archive.get(), name.constData(), ZIP_FL_NOCASE, &stat) != 0)
            return fail(QStringLiteral("%1 is missing").arg(member));
        // A size the archive does not declare counts as 0 here. Only the bytes actually read can
        // then stop the member, in the loop below.
        const qint64 declared = (stat.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(stat.size) : 0;
        // m_expanded holds what earlier members have already produced, so the limit applies to the
        // workbook as a whole and not to each member.
        if (m_expanded + declared > m_limits.expandedBytes)
            return tooLarge();
        std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen(m_archive.get(), name.constData(), ZIP_FL_NOCASE));
        if (!in)
            return fail(QStringLiteral("%1 cannot be opened").arg(member));
        QXmlStreamReader xml;
        // The archive is read in 256 KiB chunks, so memory use does not grow with the member's
        // size.
        std::vector<char> chunk(256 * 1024);
        qint64 done = 0;
        bool ended = false;
        for (;;) {
            const QXmlStreamReader::TokenType type = xml.readNext();
            if (type == QXmlStreamReader::Invalid) {
                // The reader is incremental: it reports a premature end whenever its buffered data
                // runs out, and the loop answers that by reading another chunk. Once the archive
                // has returned 0 bytes (`ended`), the same error means the XML really is cut
                // short, and the member is refused.
                if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended)
                    return fail(QStringLiteral("%1: %2").arg(member, xml.errorString()));
                const zip_int64_t got = zip_fread(in.get(), chunk.data(), chunk.size());
                if (got < 0)
                    return fail(QStringLiteral("%1 cannot be read").arg(member));
                // After the end of the data one more readNext runs, so a document that is complete
                // still reaches EndDocument.
                if (got == 0) {
                    ended = true;
                    continue;
                }
                done += got;
                m_expanded += got;
                // The declared size may lie: what counts is what comes out.
                if (m_expanded > m_limits.expandedBytes)
                    return tooLarge();
                // The total passed is never less than `done`, so a declared size that is too small
                // or missing still gives a progress of at most 100%.
                if (report && m_progress && !m_progress(done, std::max(done, declared)))
                    return refuse(ImportFile::kCancelled, {});
                xml.addData(QByteArray::fromRawData(chunk.data(), static_cast<qsizetype>(got)));
                continue;
            }
            if (type == QXmlStreamReader::EndDocument)
                return true;
            if (!token(xml))
                return false;
        }
    }

    bool refuse(const QString& code, const QVariantList& args)
    {
        m_refusal->code = code;
        // The file name always comes first in the refusal's arguments, ahead of the caller's own.
        m_refusal->args = QVariantList{m_file} + args;
        return false;
    }
    bool fail(const QString& why) { return refuse(kUnreadable, {why}); }
    // The limit is shown in whole MiB, for example 104857600 bytes becomes 100.
    bool tooLarge() { return refuse(QStringLiteral("0434"), {m_limits.expandedBytes / (1024 * 1024)}); }

    const QString& file() const { return m_file; }
    const ImportFile::Limits& limits() const { return m_limits; }
    Refusal* refusal() const { return m_refusal; }

private:
    QString m_file;
    ImportFile::Limits m_limits;
    ImportFile::Progress m_progress;
    Refusal* m_refusal;
    Archive m_archive;
    qint64 m_expanded = 0;
};

// Compares local names only, so elements match whatever namespace prefix the writer used.
bool is(const QXmlStreamReader& xml, const char* name)
{
    return xml.name() == QLatin1String(name);
}

// The relationship id of a sheet, whatever prefix the writer gave its namespace.
QString relationId(const QXmlStreamAttributes& attributes)
{
    // The first choice is a namespaced attribute whose local name is "id".
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    // The fallback is any attribute whose qualified name ends in ":id", for a prefix the reader
    // did not resolve to a namespace.
    for (const QXmlStreamAttribute& a : attributes)
        if (a.qualifiedName().endsWith(QLatin1String(":id")))
            return a.value().toString();
    return {};
}

// names and ids are filled together from each sheet element, so the same index refers to the same
// sheet in both.
struct Book
{
    QStringList names;
    QStringList ids;
    int active = 0;
    bool date1904 = false;
    QHash<QString, QString> targets; // relationship id -> member
};

// Reads the workbook part and then, if it is present, its relationships. Without the
// relationships, read() falls back to the sheetN.xml member names.
bool readBook(Reader& reader, Book* book)
{
    const bool ok = reader.stream(QStringLiteral("xl/workbook.xml"), false, [&](QXmlStreamReader& xml) {
        if (xml.tokenType() != QXmlStreamReader::StartElement)
            return true;
        const QXmlStreamAttributes a = xml.attributes();
        if (is(xml, "sheet")) {
            book->names << a.value(QLatin1String("name")).toString();
            book->ids << relationId(a);
        } else if (is(xml, "workbookView")) {
            // An activeTab value that is missing or not a number gives 0. read() range-checks this
            // value before using it.
            book->active = a.value(QLatin1String("activeTab")).toInt();
        } else if (is(xml, "workbookPr")) {
            const auto v = a.value(QLatin1String("date1904"));
            book->date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        }
        return true;
    });
    if (!ok)
        return false;
    if (!reader.exists(QStringLiteral("xl/_rels/workbook.xml.rels")))
        return true;
    // Each relationship maps its Id to an archive member, so a sheet's r:id can be resolved into
    // the part that holds its cells.
    return reader.stream(QStringLiteral("xl/_rels/workbook.xml.rels"), false, [&](QXmlStreamReader& xml) {
        if (xml.tokenType() == QXmlStreamReader::StartElement && is(xml, "Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            QString target = a.value(QLatin1String("Target")).toString();
            // Targets are relative to xl/, except those starting with '/', which are taken from
            // the archive root. So "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and
            // "/xl/ws.xml" becomes "xl/ws.xml".
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            book->targets.insert(a.value(QLatin1String("Id")).toString(), target);
        }
        return true;
    });
}

// The number format of each cell style, by the style's index.
bool readStyles(Reader& reader, QList<NumberFormat>* styles)
{
    const QString member = QStringLiteral("xl/styles.xml");
    if (!reader.exists(member))
        return true;
    QHash<int, QString> codes;
    bool inCellXfs = false;
    return reader.stream(member, false, [&](QXmlStreamReader& xml) {
        // The end of cellXfs is checked before the start-element filter below, because that filter
        // returns early on any other token type.
        if (xml.tokenType() == QXmlStreamReader::EndElement && is(xml, "cellXfs"))
            inCellXfs = false;
        if (xml.tokenType() != QXmlStreamReader::StartElement)
            return true;
        const QXmlStreamAttributes a = xml.attributes();
        if (is(xml, "numFmt")) {
            // Format codes are collected as they appear, so an xf sees only the numFmt elements
            // read before it.
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (is(xml, "cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && is(xml, "xf")) {
            // The style list is capped at the cell limit, so a styles part with endless xf
            // elements is refused rather than held.
            if (styles->size() >= reader.limits().cells)
                return reader.refuse(QStringLiteral("0435"), {reader.limits().cells});
            // The position in cellXfs is the style index that cells name in their s attribute. A
            // numFmtId that is missing or not a number becomes id 0.
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            styles->append(formatOf(id, codes.value(id)));
        }
        return true;
    });
}

bool readShared(Reader& reader, QStringList* shared)
{
    const QString member = QStringLiteral("xl/sharedStrings.xml");
    if (!reader.exists(member))
        return true;
    QString text;
    bool inItem = false;
    bool inText = false;
    // The nesting depth of rPh elements: text counts only while no reading hint is open.
    int phonetic = 0;
    const int cellChars = reader.limits().cellChars;
    return reader.stream(member, false, [&](QXmlStreamReader& xml) {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement:
            if (is(xml, "si")) {
                inItem = true;
                text.clear();
            } else if (is(xml, "rPh")) {
                ++phonetic; // reading hints are not part of the text
            } else if (is(xml, "t")) {
                inText = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (is(xml, "si")) {
                // Each si element becomes exactly one entry, even an empty one, so the list index
                // matches the index that cells give.
                if (shared->size() >= reader.limits().cells)
                    return reader.refuse(QStringLiteral("0435"), {reader.limits().cells});
                shared->append(text);
                inItem = false;
            } else if (is(xml, "rPh")) {
                --phonetic;
            } else if (is(xml, "t")) {
                inText = false;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inItem && inText && phonetic == 0) {
                // A string no cell may hold is cut here; a cell that uses it is refused.
                text.append(xml.text().left(cellChars + 1 - text.size()));
            }
            break;
        default:
            break;
        }
        return true;
    });
}

// A shared string's index: digits only.
int indexOf(QStringView text)
{
    // Nine digits at most, so the value always fits in an int without overflow.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int index = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        // For example, "407" gives ((0·10+4)·10+0)·10+7 = 407.
        index = index * 10 + (c.unicode() - '0');
    }
    return index;
}

// The 0-based column of a cell reference ("B12" -> 1); -1 when there is none. Beyond the
// widest sheet it stops counting.
qint64 columnOf(QStringView reference)
{
    // Letters are read in base 26 with A counted as 1: "AB3" gives 1, then 1·26+2 = 28, and stops
    // at '3', so the result is column 27.
    qint64 column = 0;
    bool any = false;
    for (const QChar c : reference) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            column = column * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            column = column * 26 + (u - 'a' + 1);
        else
            break;
        any = true;
        // Once the value passes 2^24 the counting stops, so a long run of letters cannot overflow;
        // such a column is then refused by the budget.
        if (column > (1 << 24))
            break;
    }
    // A reference that does not start with a letter gives -1, and the caller then puts the cell in
    // the next free column.
    return any ? column - 1 : -1;
}

// A section of a format code as it shows, without quoted texts, escaped characters and
// bracketed colours or locales.
QString shownPart(const QString& code)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after a backslash, '_' or '*' is skipped, as it is a literal, a space
            // width or a fill character.
            ++i;
        } else if (c == QLatin1Char('[')) {
            // Brackets are dropped, except that elapsed time such as "[h]" keeps its letter:
            // "[h]:mm" shows as "h:mm", while "[Red]0.00" shows as "0.00".
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // Elapsed hours, minutes or seconds are times.
            if (!inside.isEmpty() && (inside.at(0) == QLatin1Char('h') || inside.at(0) == QLatin1Char('m') ||
                                      inside.at(0) == QLatin1Char('s')))
                out += inside;
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char(';')) {
            // Only the first section counts, the one for positive numbers.
            break;
        } else {
            out += c.toLower();
        }
    }
    return out;
}

} // namespace

NumberFormat formatOf(int id, const QString& code)
{
    // Built-in ids are classed by id alone. These ranges give dates, 22 gives date and time, the
    // next ranges give times, and 49 gives text.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
        return {Look::Date, 0};
    if (id == 22)
        return {Look::DateTime, 0};
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47))
        return {Look::Time, 0};
    if (id == 49)
        return {Look::Text, 0};
    // Any other id below 164, and any format with no code, is General.
    if (id < 164 || code.isEmpty())
        return {};
    const QString shown = shownPart(code);
    if (shown == QLatin1String("@"))
        return {Look::Text, 0};
    // A bare 'm' is counted as a month only when no hour or second appears; in "h:mm" it means
    // minutes.
    const bool time = shown.contains(QLatin1Char('h')) || shown.contains(QLatin1Char('s'));
    const bool date = shown.contains(QLatin1Char('y')) || shown.contains(QLatin1Char('d')) ||
                      shown.contains(QLatin1Char('e')) || (shown.contains(QLatin1Char('m')) && !time);
    // A digit placeholder makes the format a number even when it contains date letters.
    if (date && !shown.contains(QLatin1Char('0')) && !shown.contains(QLatin1Char('#')))
        return {time ? Look::DateTime : Look::Date, 0};
    if (time && !shown.contains(QLatin1Char('#')))
        return {Look::Time, 0};
    // Only zeros, at least two of them, means padding: a code "00000" gives Zeros with width 5.
    if (shown.size() > 1 && shown.count(QLatin1Char('0')) == shown.size())
        return {Look::Zeros, static_cast<int>(shown.size())};
    return {};
}

QString formatted(const QString& stored, const NumberFormat& format, bool date1904)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // A value that is not a finite number, such as a stored error text, is kept exactly as stored.
    if (!ok || !std::isfinite(value))
        return stored;
    switch (format.look) {
    case Look::General:
    case Look::Text:
        return ImportFile::numberText(value);
    case Look::Zeros:
        // Only whole numbers from 0 up to below 1e15 are padded: 42 with width 5 gives "00042".
        // Fractions and negative numbers stay plain.
        if (value >= 0 && value == std::trunc(value) && value < 1e15)
            return QString::number(static_cast<qint64>(value)).rightJustified(format.width, QLatin1Char('0'));
        return ImportFile::numberText(value);
    case Look::Date:
    case Look::DateTime:
    case Look::Time:
        break;
    }
    // Days since the workbook's epoch; the 1900 system counts a 29 February 1900 that never was.
    if (value < 0 || value > 2958466)
        return ImportFile::numberText(value);
    qint64 days = static_cast<qint64>(std::floor(value));
    // The fraction of the day becomes seconds; 0.5 gives 43200, which is 12:00:00.
    const qint64 seconds = std::llround((value - static_cast<double>(days)) * 86400.0);
    QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // In the 1900 system, serials below 61 move up one day. So serial 1 lands on 1900-01-01,
    // serial 61 on 1900-03-01, and the non-existent serial 60 on 1900-02-28.
    if (!date1904 && days < 61)
        ++days;
    // The seconds are capped at 86399, so a fraction that rounds up to a full day stays on the
    // same date at 23:59:59.
    const QDateTime at(epoch.addDays(days), QTime(0, 0).addSecs(static_cast<int>(std::min<qint64>(seconds, 86399))));
    switch (format.look) {
    case Look::Date:
        return at.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Look::Time:
        return at.time().toString(QStringLiteral("HH:mm:ss"));
    default:
        return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

bool read(const QString& file, int sheet, const ImportFile::Limits& limits, const ImportFile::Progress& progress,
          Result* result, Refusal* refusal)
{
    Reader reader(file, limits, progress, refusal);
    if (!reader.open())
        return false;
    Book book;
    if (!readBook(reader, &book))
        return false;
    result->sheets = book.names;
    result->rows.clear();
    // The sheet names are stored before this refusal, so the result lists them even when it is an
    // empty list.
    if (book.names.isEmpty())
        return reader.fail(QStringLiteral("the workbook has no sheet"));
    // Any index out of range, -1 included, falls back to the tab that was active on save, or to
    // the first sheet if that tab is out of range as well.
    if (sheet < 0 || sheet >= book.names.size())
        sheet = book.active >= 0 && book.active < book.names.size() ? book.active : 0;
    result->sheet = sheet;
    // The sheet's relationship id is resolved to its archive member; if there is no target, the
    // member is taken to be sheetN.xml, where N is the 1-based index.
    QString member = book.targets.value(book.ids.at(sheet));
    if (member.isEmpty())
        member = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet + 1);
    if (!reader.exists(member))
        return reader.fail(QStringLiteral("the workbook has no sheet %1").arg(book.names.at(sheet)));

    QList<NumberFormat> styles;
    QStringList shared;
    // Styles and shared strings are read before the sheet, since the cells refer to both by index.
    if (!readStyles(reader, &styles) || !readShared(reader, &shared))
        return false;

    ImportFile::Budget budget(limits, refusal, file);
    ImportFile::Rows& rows = result->rows;
    QStringList cells;
    QString value;
    QString type;
    qint64 column = -1;
    int style = 0;
    bool inValue = false;
    bool inInline = false;
    bool inText = false;
    int phonetic = 0;
    // The number of empty cells placed before a cell that skips columns; the budget charges it
    // together with that cell.
    qint64 padding = 0;
    const auto tooLongCell = [&] {
        return budget.refuse(QStringLiteral("0432"), {rows.size() + 1, limits.cellChars});
    };
    // Called at each end of a c element: it turns the gathered value into text according to the
    // cell's type, then puts it at the cell's column in the current row.
    const auto endCell = [&]() -> bool {
        QString text;
        if (type == QLatin1String("s")) {
            const int index = indexOf(value);
            // A shared index that is not made of digits, or lies beyond the list, is refused with
            // at most 40 characters of the value.
            if (index < 0 || index >= shared.size())
                return budget.refuse(QStringLiteral("0437"), {rows.size() + 1, value.left(40)});
            text = shared.at(index);
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                   type == QLatin1String("e") || type == QLatin1String("d")) {
            text = value;
        } else if (type == QLatin1String("b")) {
            text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (!value.isEmpty()) {
            if (!ImportFile::isStoredNumber(value))
                return budget.refuse(QStringLiteral("0436"), {rows.size() + 1, value.left(40)});
            // A style index that lies beyond the list gives the default NumberFormat, which is
            // General.
            text = formatted(value, styles.value(style), book.date1904);
        }
        if (column < cells.size()) {
            // A cell given twice, or out of order: the later one counts.
            if (column >= 0 && !budget.cell(rows.size(), column, text.size(), 0))
                return false;
            if (column >= 0)
                cells[column] = text;
            return true;
        }
        // For example, with one cell held and a cell at column 3, the padding is 2: two empty
        // strings are added, then the text goes at index 3.
        padding = column - cells.size();
        if (!budget.cell(rows.size(), column, text.size(), padding))
            return false;
        // Empty cells before it cost nothing more than their place in the row.
        while (cells.size() < column)
            cells.append(QString());
        cells.append(text);
        return true;
    };

    return reader.stream(member, true, [&](QXmlStreamReader& xml) {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement:
            if (is(xml, "row")) {
                // Rows the sheet leaves out are empty rows.
                const QXmlStreamAttributes a = xml.attributes();
                bool numbered = false;
                const qint64 number = a.value(QLatin1String("r")).toLongLong(&numbered);
                // The r attribute is 1-based. A row numbered beyond the rows held so far jumps
                // ahead: with 2 rows held, r="5" gives index 4 and two empty rows are added. A row
                // without a number, or with a number that is not ahead, is simply appended.
                qint64 index = numbered && number > rows.size() ? number - 1 : rows.size();
                // The target index is checked before the empty rows are added, so a huge row
                // number is refused before it fills memory.
                if (!budget.row(index))
                    return false;
                while (rows.size() < index)
                    rows.append(QStringList());
                // The row is started with no cells; it is appended to rows only at its end
                // element.
                cells.clear();
            } else if (is(xml, "c")) {
                const QXmlStreamAttributes a = xml.attributes();
                column = columnOf(a.value(QLatin1String("r")));
                if (column < 0)
                    column = cells.size();
                type = a.value(QLatin1String("t")).toString();
                // A missing s attribute gives style 0. The type and the value are reset here, so
                // nothing carries over from the previous cell.
                style = a.value(QLatin1String("s")).toInt();
                value.clear();
            } else if (is(xml, "v")) {
                inValue = true;
            } else if (is(xml, "is")) {
                inInline = true;
            } else if (is(xml, "rPh")) {
                ++phonetic;
            } else if (is(xml, "t")) {
                inText = true;
            }
            return true;
        case QXmlStreamReader::EndElement:
            if (is(xml, "row")) {
                // Unlike .xls rows, trailing empty cells are not cut here; a row holds every cell
                // up to the last one the sheet gives.
                rows.append(cells);
                cells.clear();
            } else if (is(xml, "c")) {
                return endCell();
            } else if (is(xml, "v")) {
                inValue = false;
            } else if (is(xml, "is")) {
                inInline = false;
            } else if (is(xml, "rPh")) {
                --phonetic;
            } else if (is(xml, "t")) {
                inText = false;
            }
            return true;
        case QXmlStreamReader::Characters:
            // The text of a v element counts, and the text of an inline string's t elements counts
            // unless it is inside a reading hint.
            if (inValue || (inInline && inText && phonetic == 0)) {
                // The length is checked before appending, so a value never grows past
                // limits.cellChars. The row number given in the refusal is 1-based: rows.size()+1
                // is the row being read.
                if (value.size() + xml.text().size() > limits.cellChars)
                    return tooLongCell();
                value.append(xml.text());
            }
            return true;
        default:
            return true;
        }
    });
}

} // namespace ImportXlsx
