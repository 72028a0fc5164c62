/*
 * Checks the participant import from file to database. The reader tests load CSV, other text, xlsx
 * and hand-built xls files through ImportSource and compare the rows read, the encoding and
 * separator detected, and the refusal recorded when a bound is crossed. The plan tests feed rows
 * straight to ImportPlan's guess(), check(), assignGroups() and write(). The dialog tests queue
 * the preview's actions with onPreview before clicking btnimport, because the preview runs modally
 * and only a queued call can act inside it; the prompter supplies file paths and answers each
 * expected message in order. Files are written to m_dir, a temporary directory that lives as long
 * as the test object.
 */
#include "listfixture.h"

#include "data/codepage.h"
#include "data/dataset.h"
#include "engine/auditlog.h"
#include "manage/importcsv.h"
#include "manage/importdialog.h"
#include "manage/importplan.h"
#include "manage/importsource.h"
#include "manage/importxlsx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QSpinBox>

#include <xlsxwriter.h>
#include <zip.h>

using Answer = Prompter::Answer;
using Rows = ImportFile::Rows;

namespace {

// Short for QString::fromUtf8, so Chinese literals read as written.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Builds an expected list from C string literals, each read as UTF-8.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Rows from UTF-8 literals.
Rows R(std::initializer_list<std::initializer_list<const char*>> rows)
{
    Rows out;
    for (const auto& row : rows) {
        QStringList cells;
        for (const char* cell : row)
            cells << QString::fromUtf8(cell);
        out << cells;
    }
    return out;
}

// Writes the bytes as the whole file; a failed open or a short write fails the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A workbook of string rows and, when given, a second sheet that must never be read.
// `inlineStrings` writes in libxlsxwriter's constant-memory mode, which stores inline strings
// instead of shared ones.
void writeWorkbook(const QString& path, const std::function<void(lxw_worksheet*)>& fill, bool inlineStrings)
{
    // constant_memory alone decides shared versus inline strings; every other option stays zeroed.
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    QVERIFY(book);
    // The caller fills the first sheet; the second, added after it, holds one cell that a read of
    // the first sheet must never return.
    fill(workbook_add_worksheet(book, nullptr));
    lxw_worksheet* other = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(other, 0, 0, "second sheet", nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

// ---- a small Excel 97-2003 workbook, written by hand: one compound-file stream "Workbook"
// holding the BIFF8 records of the globals and of two sheets.

void put16(QByteArray& b, quint16 v)
{
    // Low byte first: the BIFF records and the compound file store their integers little-endian.
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

void put32(QByteArray& b, quint32 v)
{
    // Low half first, keeping the little-endian order.
    put16(b, static_cast<quint16>(v & 0xFFFF));
    put16(b, static_cast<quint16>(v >> 16));
}

void record(QByteArray& stream, quint16 type, const QByteArray& body)
{
    // Each record is its type, its body length and its body; the length is 16-bit, so a body must
    // stay under 65536 bytes.
    put16(stream, type);
    put16(stream, static_cast<quint16>(body.size()));
    stream.append(body);
}

QByteArray bof(quint16 kind)
{
    // The body is 16 bytes: four 16-bit fields, the second being `kind`, then two 32-bit fields.
    // Callers pass 0x0005 for the globals and 0x0010 for each sheet.
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

QByteArray utf16(const QString& text)
{
    // Two bytes per UTF-16 code unit, low byte first, with no terminator.
    QByteArray b;
    for (const QChar c : text)
        put16(b, c.unicode());
    return b;
}

// Cells of the first sheet: text cells go to the shared string table, numbers as NUMBER or,
// when whole, as RK records.
QByteArray biffWorkbook(const QList<QList<QVariant>>& rows)
{
    // Strings are collected in the same row-then-column order as the cell loop below, so the n-th
    // text cell gets index n in the table; invalid cells are skipped by both, keeping the indexes
    // aligned.
    QStringList strings;
    for (const auto& row : rows)
        for (const QVariant& v : row)
            if (v.typeId() == QMetaType::QString)
                strings << v.toString();

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 1200);
    record(globals, 0x0042, codepage);
    for (int i = 0; i < 16; ++i) // the style and cell formats Excel always writes
        record(globals, 0x00E0, QByteArray(20, '\0'));
    QByteArray sst;
    // Both counts are the number of strings, since every text cell gets its own entry even when
    // texts repeat.
    put32(sst, static_cast<quint32>(strings.size()));
    put32(sst, static_cast<quint32>(strings.size()));
    for (const QString& text : strings) {
        // Each entry is the character count, a flag byte, then the characters in the two-byte form
        // utf16() writes.
        put16(sst, static_cast<quint16>(text.size()));
        sst.append('\x01');
        sst.append(utf16(text));
    }
    record(globals, 0x00FC, sst);
    // The body holds the sheet's stream offset, two zero bytes, the name's length in characters, a
    // flag byte and the name in UTF-16: for "Sheet1" 4 + 2 + 1 + 1 + 12 = 20 bytes.
    const auto boundSheet = [](quint32 offset, const QString& name) {
        QByteArray b;
        put32(b, offset);
        b.append('\0');
        b.append('\0');
        b.append(static_cast<char>(name.size()));
        b.append('\x01');
        b.append(utf16(name));
        return b;
    };
    // The sheet offsets are known once the globals' length is: the records have fixed sizes.
    const qsizetype bound1 = 4 + boundSheet(0, QStringLiteral("Sheet1")).size();
    const qsizetype bound2 = 4 + boundSheet(0, QStringLiteral("Sheet2")).size();
    // Each bound record is 4 header bytes plus a 20-byte body, so with G bytes of globals so far,
    // sheet 1 starts at G + 24 + 24 + 4, the last 4 being the bodiless end record appended after
    // them.
    const quint32 first = static_cast<quint32>(globals.size() + bound1 + bound2 + 4);

    QByteArray sheet1;
    record(sheet1, 0x0809, bof(0x0010));
    QByteArray dims;
    // The dimensions span rows 0 to rows.size() and columns 0 to the widest row's size: 6 rows and
    // 4 columns for xlsCells' data.
    qsizetype columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    put32(dims, 0);
    put32(dims, static_cast<quint32>(rows.size()));
    put16(dims, 0);
    put16(dims, static_cast<quint16>(columns));
    put16(dims, 0);
    record(sheet1, 0x0200, dims);
    int nextString = 0;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant& v = rows.at(r).at(c);
            // An invalid QVariant is a blank cell and gets no record, as spreadsheet programs
            // leave blank cells out.
            if (!v.isValid())
                continue;
            QByteArray cell;
            put16(cell, static_cast<quint16>(r));
            put16(cell, static_cast<quint16>(c));
            // Format index 15 is the last of the sixteen format records written above, so each
            // cell refers to one that exists.
            put16(cell, 15);
            if (v.typeId() == QMetaType::QString) {
                put32(cell, static_cast<quint32>(nextString++));
                record(sheet1, 0x00FD, cell);
            } else if (v.typeId() == QMetaType::Int) {
                // Whole numbers go as RK: the integer shifted left two bits with flag 0x02 in the
                // low bits, so only ints that fit in 30 bits keep their value; 12345 does.
                put32(cell, static_cast<quint32>(v.toInt()) << 2 | 0x02);
                record(sheet1, 0x027E, cell);
            } else {
                const double d = v.toDouble();
                // Any other number is the double's eight bytes as the host stores them.
                cell.append(reinterpret_cast<const char*>(&d), 8);
                record(sheet1, 0x0203, cell);
            }
        }
    }
    // A record of type 0x000A with no body closes the sheet; the globals and sheet 2 are closed
    // the same way.
    record(sheet1, 0x000A, {});
    QByteArray sheet2;
    record(sheet2, 0x0809, bof(0x0010));
    QByteArray dims2;
    put32(dims2, 0);
    put32(dims2, 0);
    put16(dims2, 0);
    put16(dims2, 0);
    put16(dims2, 0);
    record(sheet2, 0x0200, dims2);
    record(sheet2, 0x000A, {});

    // The bound-sheet records go in only now, once sheet 1's size fixes where sheet 2 starts;
    // their lengths were already counted into `first`.
    record(globals, 0x0085, boundSheet(first, QStringLiteral("Sheet1")));
    record(globals, 0x0085, boundSheet(first + static_cast<quint32>(sheet1.size()), QStringLiteral("Sheet2")));
    record(globals, 0x000A, {});
    return globals + sheet1 + sheet2;
}

// The compound file around one stream: header, one FAT sector, one directory sector, then the
// stream in whole sectors (at least 4096 bytes, so it lives in the normal sectors).
QByteArray compoundFile(QByteArray stream)
{
    // The stream grows to at least 4096 bytes and then to whole 512-byte sectors: 1500 bytes
    // become 4096, eight sectors; 5000 become 5120, ten sectors.
    const quint32 size = static_cast<quint32>(std::max<qsizetype>(stream.size(), 4096));
    stream.append(QByteArray((size + 511) / 512 * 512 - stream.size(), '\0'));
    const quint32 sectors = static_cast<quint32>(stream.size() / 512);
    constexpr quint32 kEnd = 0xFFFFFFFE;
    constexpr quint32 kFree = 0xFFFFFFFF;

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);    // directory sectors (version 3)
    put32(header, 1);    // FAT sectors
    put32(header, 1);    // first directory sector
    put32(header, 0);    // transaction
    put32(header, 4096); // mini stream cutoff
    put32(header, kEnd); // mini FAT
    put32(header, 0);
    put32(header, kEnd); // DIFAT
    put32(header, 0);
    put32(header, 0); // the FAT is sector 0
    while (header.size() < 512)
        put32(header, kFree);

    QByteArray fat;
    // Entries 0 and 1 cover the FAT and directory sectors; entry 1 is kEnd, making the directory a
    // one-sector chain.
    put32(fat, 0xFFFFFFFD);
    put32(fat, kEnd);
    for (quint32 i = 0; i < sectors; ++i)
        put32(fat, i + 1 < sectors ? 3 + i : kEnd);
    // One 512-byte FAT sector holds 128 entries, so this layout fits a stream of at most 126
    // sectors, 64512 bytes.
    while (fat.size() < 512)
        put32(fat, kFree);

    // An entry is 128 bytes: the UTF-16 name padded to 64, its byte length with terminator, type,
    // a flag byte, two sibling links set to none, the child link, 36 zero bytes, the start sector
    // and the size as two 32-bit halves. "Root Entry" has length (10 + 1) * 2 = 22.
    const auto entry = [](const QString& name, char type, quint32 child, quint32 start, quint32 length) {
        QByteArray e = utf16(name);
        put16(e, 0);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, static_cast<quint16>(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(type);
        e.append(name.isEmpty() ? '\0' : '\x01');
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, length);
        put32(e, 0);
        return e;
    };
    // The root's only child is entry 1, the Workbook stream of `size` bytes starting at sector 2;
    // the root's own start is kEnd, as there is no mini stream.
    QByteArray directory =
        entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0) + entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, size);
    // Four 128-byte entries fill a sector, so two empty ones complete it.
    while (directory.size() < 512)
        directory += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    return header + fat + directory + stream;
}

// Joins the name to the directory given by the IMPORT_FILES_DIR macro, where the sample workbooks
// and text files are kept.
QString fixture(const char* name)
{
    return QStringLiteral(IMPORT_FILES_DIR "/") + QString::fromLatin1(name);
}

// A workbook put together by hand, part by part, for what no spreadsheet program writes.
void writeZip(const QString& path, const QList<QPair<const char*, QByteArray>>& members)
{
    QFile::remove(path);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(archive);
    for (const auto& [name, bytes] : members) {
        // With freep 0 libzip does not own the buffer and reads it only at zip_close, so the
        // members' bytes must outlive the close below, which they do as the caller's list.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        QVERIFY(source);
        // ZIP_FL_OVERWRITE replaces a member of the same name instead of failing.
        QVERIFY(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) >= 0);
    }
    QCOMPARE(zip_close(archive), 0);
}

// One sheet holding `cells` (the inside of <sheetData>), and shared strings when given.
void writeSheet(const QString& path, const QByteArray& cells, const QByteArray& shared = {})
{
    // The archive holds only these members: the workbook naming one sheet, its relationships
    // pointing rId1 at worksheets/sheet1.xml, and that sheet wrapped around `cells`.
    QList<QPair<const char*, QByteArray>> members{
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"list\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + cells +
             "</sheetData></worksheet>"}};
    if (!shared.isEmpty())
        members.append({"xl/sharedStrings.xml",
                        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + shared + "</sst>"});
    writeZip(path, members);
}

// Runs `drive` on the import preview as soon as it is shown modally.
void onPreview(const std::function<void(TFmdimport&)>& drive)
{
    // A zero-delay call queued on the application runs once an event loop turns, which is the
    // preview's own modal loop after the caller clicks btnimport; onPreview must therefore be
    // called before that click.
    QTimer::singleShot(0, qApp, [drive] {
        auto* preview = qobject_cast<TFmdimport*>(QApplication::activeModalWidget());
        QVERIFY2(preview, "the preview did not open");
        drive(*preview);
        // Whatever the test left open is cancelled, so the modal loop always ends.
        if (preview->isVisible())
            preview->reject();
    });
}

template <typename T> T* child(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    // Asserts the widget exists, so a changed object name stops the test here in debug builds.
    Q_ASSERT(w);
    return w;
}

} // namespace

// The private slots run in declaration order: readers first, then mapping and checks, then the
// dialog and the writes.
class TestParticipantImport final : public QObject
{
    Q_OBJECT

private slots:
    void csvCells_data();
    void csvCells();
    void encodings_data();
    void encodings();
    void xlsxCells_data();
    void xlsxCells();
    void xlsCells();
    void unreadableFiles_data();
    void unreadableFiles();
    void filesFromSpreadsheetPrograms_data();
    void filesFromSpreadsheetPrograms();
    void numberFormats_data();
    void numberFormats();
    void hostileFilesRefusedWithinBounds_data();
    void hostileFilesRefusedWithinBounds();
    void readingCancels();
    void headerGuess_data();
    void headerGuess();
    void scientificNumbersWarned_data();
    void scientificNumbersWarned();
    void checks_data();
    void checks();

    void importThroughPreview();
    void companyListThroughPreview();
    void groupsAndBoardValueFromColumns();
    void groupLimit_data();
    void groupLimit();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void writeFailureLeavesDatabaseAsItWas();
    void writeReportsProgress();
    void anImportOnceDrawnIsLogged();
    void excelExportImportsBack();

private:
    // One temporary directory for all tests, each picking its own file name inside it;
    // QTemporaryDir removes it with the object.
    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------- readers

void TestParticipantImport::csvCells_data()
{
    // Each row gives the text and the rows expected, each row a list of cells.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    // CR LF, LF and a lone CR each end a row; a final line break adds no empty row, and a missing
    // one still yields the last row.
    QTest::newRow("plain, CR LF, last line ended") << s("1,a\r\n2,b\r\n") << R({{"1", "a"}, {"2", "b"}});
    QTest::newRow("LF and lone CR, last line open") << s("1\n2\r3") << R({{"1"}, {"2"}, {"3"}});
    QTest::newRow("quoted separator and doubled quote")
        << s("\"A,1\",\"say \"\"hi\"\"\"\r\n") << R({{"A,1", "say \"hi\""}});
    QTest::newRow("line break inside quotes") << s("\"two\r\nlines\",x\n") << R({{"two\r\nlines", "x"}});
    // An empty line is a row of one empty cell, not no row, and a quoted "" is an empty cell.
    QTest::newRow("empty cells and empty line") << s(",,\n\n\"\",z\n") << R({{"", "", ""}, {""}, {"", "z"}});
    // With tabs present the tab is the separator, so the comma in the name stays inside its cell.
    QTest::newRow("tab separated") << s("號碼\t姓名\n0001\t王小明,Jr\n")
                                   << R({{"號碼", "姓名"}, {"0001", "王小明,Jr"}});
    // A quote opens a quoted cell only at the cell's start; inside an unquoted cell it is kept as
    // a character.
    QTest::newRow("quote inside an unquoted cell stays") << s("ab\"c,d\n") << R({{"ab\"c", "d"}});
}

void TestParticipantImport::csvCells()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    // The separator is detected from the text first, then the text is split with it.
    QCOMPARE(ImportCsv::parse(text, ImportCsv::separatorOf(text)), rows);
}

void TestParticipantImport::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    // Both texts have a header and three rows, with 王小明 written the same in both scripts, so one
    // check on row 2 fits every encoding.
    const QString traditional = s("號碼,姓名\r\nA001,陳大文\r\nA002,王小明\r\nA003,林美麗\r\n");
    const QString simplified = s("号码,姓名\r\nA001,陈大文\r\nA002,王小明\r\nA003,张国强\r\n");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + traditional.toUtf8()
                                    << static_cast<int>(ImportCsv::Encoding::Utf8);
    QTest::newRow("UTF-8 without BOM") << simplified.toUtf8() << static_cast<int>(ImportCsv::Encoding::Utf8);
    QTest::newRow("Big5") << CodePage::encode(traditional, CodePage::Big5)
                          << static_cast<int>(ImportCsv::Encoding::Big5);
    QTest::newRow("GBK") << CodePage::encode(simplified, CodePage::Gbk) << static_cast<int>(ImportCsv::Encoding::Gbk);
    // FF FE is the UTF-16 little-endian byte-order mark; each character then follows low byte
    // first.
    QByteArray utf16("\xFF\xFE");
    // Tabs replace commas, as in Excel's Unicode text named in the row.
    const QString tabbed = QString(traditional).replace(QLatin1Char(','), QLatin1Char('\t'));
    for (const QChar c : tabbed) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    QTest::newRow("UTF-16, tab separated, as Excel's Unicode text")
        << utf16 << static_cast<int>(ImportCsv::Encoding::Utf16);
}

void TestParticipantImport::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    // Each row writes its own file, named after its data tag with spaces turned to underscores.
    const QString path = m_dir.filePath(
        QStringLiteral("list-%1.csv")
            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
    writeBytes(path, bytes);
    ImportSource source;
    QString error;
    QVERIFY2(source.load(path, &error), qPrintable(error));
    QCOMPARE(static_cast<int>(source.encoding()), encoding);
    QCOMPARE(source.rows().size(), 4);
    // Row 2, the second data line, must split into A002 and 王小明 in every encoding. The first cell,
    // 號碼 or 号码, has two characters, so a size of 2 below proves the mark was dropped.
    QCOMPARE(source.rows().at(2), (QStringList{QStringLiteral("A002"), s("王小明")}));
    // The first cell has no byte-order mark left in it.
    QCOMPARE(source.rows().at(0).at(0).size(), 2);

    // Read in a wrong encoding the names change; choosing the right one again restores them.
    const auto other =
        encoding == static_cast<int>(ImportCsv::Encoding::Big5) ? ImportCsv::Encoding::Gbk : ImportCsv::Encoding::Big5;
    // Big5 files are reread as GBK and all others as Big5, so the name surely decodes differently;
    // value() keeps the check from reading out of range should the rows split differently.
    source.setEncoding(other);
    QVERIFY(source.rows().value(2).value(1) != s("王小明"));
    // Going back to the detected encoding restores the exact text.
    source.setEncoding(static_cast<ImportCsv::Encoding>(encoding));
    QCOMPARE(source.rows().at(2).at(1), s("王小明"));
}

void TestParticipantImport::xlsxCells_data()
{
    QTest::addColumn<bool>("inlineStrings");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings") << true;
}

void TestParticipantImport::xlsxCells()
{
    QFETCH(bool, inlineStrings);
    const QString path = m_dir.filePath(inlineStrings ? QStringLiteral("inline.xlsx") : QStringLiteral("shared.xlsx"));
    writeWorkbook(
        path,
        [](lxw_worksheet* sheet) {
            // Row 0 leaves column 2 blank; the expected rows show such gaps as empty strings up to
            // the last written column.
            worksheet_write_string(sheet, 0, 0, "號碼", nullptr);
            worksheet_write_string(sheet, 0, 1, "姓名", nullptr);
            worksheet_write_string(sheet, 0, 3, "電話", nullptr);
            worksheet_write_number(sheet, 1, 0, 12345, nullptr);
            worksheet_write_string(sheet, 1, 1, "陳大文", nullptr);
            worksheet_write_number(sheet, 1, 3, 912345678, nullptr);
            worksheet_write_string(sheet, 2, 0, "0007", nullptr);
            worksheet_write_number(sheet, 2, 1, 1.5, nullptr);
            // A boolean cell reads as the text TRUE.
            worksheet_write_boolean(sheet, 2, 3, 1, nullptr);
            // Row 4 is left out; row 5 starts in its second column.
            worksheet_write_string(sheet, 4, 1, " 空格 ", nullptr);
            worksheet_write_number(sheet, 5, 0, 100000, nullptr);
        },
        inlineStrings);
    ImportSource source;
    QString error;
    QVERIFY2(source.load(path, &error), qPrintable(error));
    QVERIFY(!source.isText());
    // Whole numbers come back without decimals, 1.5 as written, the skipped row 4 as an empty row
    // and row 5 with an empty first cell; the second sheet's cell appears nowhere.
    const Rows expected{{s("號碼"), s("姓名"), QString(), s("電話")},
                        {QStringLiteral("12345"), s("陳大文"), QString(), QStringLiteral("912345678")},
                        {QStringLiteral("0007"), QStringLiteral("1.5"), QString(), QStringLiteral("TRUE")},
                        {},
                        {QString(), s(" 空格 ")},
                        {QStringLiteral("100000")}};
    QCOMPARE(source.rows(), expected);
}

void TestParticipantImport::xlsCells()
{
    const QString path = m_dir.filePath(QStringLiteral("old.xls"));
    // The same cells as xlsxCells but without the boolean: the int 12345 takes the RK path and the
    // doubles the NUMBER path, and the third row ends after 1.5.
    writeBytes(path, compoundFile(biffWorkbook({{s("號碼"), s("姓名"), QVariant(), s("電話")},
                                                {12345, s("陳大文"), QVariant(), 912345678.0},
                                                {s("0007"), 1.5},
                                                {},
                                                {QVariant(), s(" 空格 ")},
                                                {100000.0}})));
    ImportSource source;
    QString error;
    QVERIFY2(source.load(path, &error), qPrintable(error));
    const Rows expected{{s("號碼"), s("姓名"), QString(), s("電話")},
                        {QStringLiteral("12345"), s("陳大文"), QString(), QStringLiteral("912345678")},
                        {QStringLiteral("0007"), QStringLiteral("1.5")},
                        {},
                        {QString(), s(" 空格 ")},
                        {QStringLiteral("100000")}};
    QCOMPARE(source.rows(), expected);
}

void TestParticipantImport::unreadableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // An empty content leaves the file as the test's branches make it, or absent for the missing
    // file.
    QTest::newRow("text called .xlsx") << QStringLiteral("bad.xlsx") << QByteArray("1,2,3\r\n");
    QTest::newRow("zip without a sheet") << QStringLiteral("empty.xlsx") << QByteArray();
    QTest::newRow("text called .xls") << QStringLiteral("bad.xls") << QByteArray("not a workbook at all");
    QTest::newRow("missing file") << QStringLiteral("missing.csv") << QByteArray();
}

void TestParticipantImport::unreadableFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(name);
    if (name == QLatin1String("empty.xlsx")) {
        // A real zip archive holding something else.
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        QVERIFY(book);
        workbook_add_worksheet(book, nullptr);
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);
        // Break the sheet's name inside the archive's directory so no sheet is found.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // The name appears in both the archive's local header and its central directory, hence at
        // least two copies.
        QVERIFY(bytes.count("worksheets/sheet1.xml") >= 2);
        // sheetX is as long as sheet1, so the archive's offsets and sizes stay valid and only
        // finding the sheet by name fails.
        bytes.replace("worksheets/sheet1.xml", "worksheets/sheetX.xml");
        writeBytes(path, bytes);
    } else if (!content.isEmpty()) {
        writeBytes(path, content);
    }
    ImportSource source;
    QString error;
    // Every case fails, and the message begins with the path so the operator sees which file was
    // refused.
    QVERIFY(!source.load(path, &error));
    QVERIFY(error.startsWith(path));
}

void TestParticipantImport::filesFromSpreadsheetPrograms_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("headerRow");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QStringList>("firstPerson"); // the first data row as read
    QTest::addColumn<int>("headerRepeats");
    // openpyxl: instructions on the first sheet, the list on the second and active one, below
    // an empty row and a merged title, numbers shown with zeros, dates, the header again.
    QTest::newRow("openpyxl, title rows, second sheet") << fixture("title-rows.xlsx") << list({"說明", "名單"}) << 1
                                                         << 2 << list({"0011003", "0011004", "0011005", "0000023"})
                                                         << list({"0011003", "張偉", "業務部", "2019-03-01", "0912000001"})
                                                         << 1;
    // gnumeric.xlsx has a single sheet, its header in row 0 and no repeated header.
    QTest::newRow("gnumeric") << fixture("gnumeric.xlsx") << list({"list"}) << 0 << 0 << list({"A001", "A002", "A003"})
                              << list({"A001", "Anna Müller", "Sales"}) << 0;
    // A comma inside a quoted name does not make the comma the separator.
    QTest::newRow("gnumeric, semicolons") << fixture("semicolon.csv") << QStringList() << 0 << 0
                                          << list({"A001", "A002", "A003"}) << list({"A001", "Anna Müller", "Sales"})
                                          << 0;
}

void TestParticipantImport::filesFromSpreadsheetPrograms()
{
    QFETCH(QString, file);
    QFETCH(QStringList, sheets);
    QFETCH(int, sheet);
    QFETCH(int, headerRow);
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, firstPerson);
    QFETCH(int, headerRepeats);
    ImportSource source;
    QString error;
    QVERIFY2(source.load(file, &error), qPrintable(error));
    QCOMPARE(source.sheets(), sheets);
    QCOMPARE(source.sheet(), sheet);
    // The mapping is guessed from the loaded rows alone, and the data must start right below the
    // header.
    const ImportPlan::Mapping m = ImportPlan::guess(source.rows());
    QCOMPARE(m.headerRow, headerRow);
    QCOMPARE(m.firstRow, headerRow + 1);
    QCOMPARE(source.rows().value(m.firstRow), firstPerson);
    // The numbers only: which names a code page holds is not what this reads.
    ImportPlan::Mapping numbers = m;
    // Only the number column is mapped and the project list is empty, so only empty or repeated
    // numbers could be refused, and none is.
    numbers.column = {m.column[ImportPlan::Number], -1, -1, -1};
    const ImportPlan::Check c = ImportPlan::check(source.rows(), numbers, {}, CodePage::Big5);
    QStringList got;
    for (const ImportPlan::Person& p : c.accepted)
        got << p.number;
    QCOMPARE(got, accepted);
    QCOMPARE(c.headerRepeats, headerRepeats);
    QCOMPARE(c.refused(), 0);
    // A text file has no sheets, so the other branch tests the separator instead.
    if (!sheets.isEmpty()) {
        // The other sheet on request.
        QVERIFY(source.setSheet(0, &error));
        // Sheet 0 is the active one for gnumeric, so rereading it returns the header; for the
        // openpyxl file it is the instructions sheet.
        QCOMPARE(source.rows().value(0).value(0), sheet == 0 ? QStringLiteral("No") : s("請勿修改本表格式，名單在第二個工作表。"));
    } else {
        // The separator can be changed: with commas, the semicolons stay inside the cells.
        QCOMPARE(source.separator(), QLatin1Char(';'));
        // Rereading with a comma splits row 2 only at the comma inside the quoted name, so quotes
        // and semicolons stay in the cells as text.
        QVERIFY(source.setSeparator(QLatin1Char(','), &error));
        QCOMPARE(source.rows().value(2), list({"A002;\"Jean Dupont", " Jr\";R&D"}));
    }
}

void TestParticipantImport::numberFormats_data()
{
    // Each row gives the format id, the code for a custom id, the stored cell text, whether dates
    // count from 1904, and the text the import shows.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("shown");
    QTest::newRow("general") << 0 << QString() << QStringLiteral("12345") << false << QStringLiteral("12345");
    // Zeros in the code pad a whole number to their count: 11003 under 0000000 becomes 0011003.
    QTest::newRow("zeros") << 164 << QStringLiteral("0000000") << QStringLiteral("11003") << false
                           << QStringLiteral("0011003");
    // A fraction is not rounded to the zero pattern: 1.5 stays 1.5.
    QTest::newRow("zeros, fraction kept") << 164 << QStringLiteral("0000") << QStringLiteral("1.5") << false
                                          << QStringLiteral("1.5");
    // Serial 43525 is 1 March 2019 in the 1900 date system.
    QTest::newRow("built-in date") << 14 << QString() << QStringLiteral("43525") << false
                                   << QStringLiteral("2019-03-01");
    // Words in quotes inside a date code do not stop the code being read as a date.
    QTest::newRow("Chinese date, quoted words") << 165 << s("yyyy\"年\"m\"月\"d\"日\"") << QStringLiteral("43525")
                                                << false << QStringLiteral("2019-03-01");
    // The fraction .75 of a day is 18 hours, so 43525.75 gives 2019-03-01 18:00:00.
    QTest::newRow("date and time") << 166 << QStringLiteral("yyyy/mm/dd hh:mm") << QStringLiteral("43525.75")
                                   << false << QStringLiteral("2019-03-01 18:00:00");
    // Half a day is noon.
    QTest::newRow("time") << 21 << QString() << QStringLiteral("0.5") << false << QStringLiteral("12:00:00");
    // In the 1904 system the same day counts 1462 fewer: 43525 - 1462 = 42063.
    QTest::newRow("1904 dates") << 14 << QString() << QStringLiteral("42063") << true << QStringLiteral("2019-03-01");
    // Serial 1 reads as 1900-01-01, while 43525 lands on 2019-03-01: the early serials and the
    // later ones must both match what a spreadsheet shows.
    QTest::newRow("before March 1900") << 14 << QString() << QStringLiteral("1") << false
                                       << QStringLiteral("1900-01-01");
    // The d in [Red] is part of a colour name, not a day letter, so 2.5 is shown as stored rather
    // than as a date.
    QTest::newRow("colour words are not dates") << 167 << QStringLiteral("[Red]0.00") << QStringLiteral("2.5")
                                                << false << QStringLiteral("2.5");
}

void TestParticipantImport::numberFormats()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(QString, stored);
    QFETCH(bool, date1904);
    QFETCH(QString, shown);
    // formatOf resolves id and code to a format; formatted applies it to the stored text.
    QCOMPARE(ImportXlsx::formatted(stored, ImportXlsx::formatOf(id, code), date1904), shown);
}

void TestParticipantImport::hostileFilesRefusedWithinBounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // a text file's bytes, or the cells of a sheet
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<QString>("code");
    // 2000 rows whose only cell lies in column XFD, the last column a sheet can have.
    QByteArray xfd;
    for (int r = 1; r <= 2000; ++r)
        xfd += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
               "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    QTest::newRow("workbook, cells only in column XFD") << QStringLiteral("xfd.xlsx") << xfd << QByteArray()
                                                        << QStringLiteral("0430");
    // Row 1048576 is the last row a sheet can have, far past the 200 rows allowed below.
    QTest::newRow("workbook, a row far down") << QStringLiteral("far.xlsx")
                                              << QByteArray("<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>")
                                              << QByteArray() << QStringLiteral("0431");
    // A shared-string index that is not a number here, and one past the table's single entry in
    // the next row: both get the same code.
    QTest::newRow("workbook, shared string index abc")
        << QStringLiteral("index.xlsx") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>abc</v></c></row>")
        << QByteArray("<si><t>first</t></si>") << QStringLiteral("0437");
    QTest::newRow("workbook, shared string index past the end")
        << QStringLiteral("past.xlsx") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>")
        << QByteArray("<si><t>first</t></si>") << QStringLiteral("0437");
    // A cell without a type is read as a number, and "N 01" is none.
    QTest::newRow("workbook, a number that is none") << QStringLiteral("nan.xlsx")
                                                     << QByteArray("<row r=\"1\"><c r=\"A1\"><v>N 01</v></c></row>")
                                                     << QByteArray() << QStringLiteral("0436");
    QTest::newRow("workbook, a long cell")
        << QStringLiteral("cell.xlsx")
        << "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(5000, 'x') + "</t></is></c></row>"
        << QByteArray() << QStringLiteral("0432");
    // 300000 blanks after the row make the unpacked sheet exceed the 200000-byte expanded bound
    // set below, while the archive itself stays small.
    QTest::newRow("workbook, expanding beyond the bound")
        << QStringLiteral("bomb.xlsx") << "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + QByteArray(300000, ' ')
        << QByteArray() << QStringLiteral("0434");
    // 20000 commas make 20001 columns in one line.
    QTest::newRow("text, 20,000 columns") << QStringLiteral("wide.csv") << QByteArray(20000, ',') + "\n"
                                          << QByteArray() << QStringLiteral("0430");
    QTest::newRow("text, a long cell") << QStringLiteral("cell.csv") << "1," + QByteArray(5000, 'x') + "\n"
                                       << QByteArray() << QStringLiteral("0432");
    QTest::newRow("text, a long quoted cell") << QStringLiteral("quoted.csv") << "\"" + QByteArray(5000, 'x') + "\"\n"
                                              << QByteArray() << QStringLiteral("0432");
    // 200 cells of 3000 characters plus commas make one 600200-character line, over the 500000
    // allowed, while no cell reaches the 5000 characters of the long-cell rows.
    QByteArray longLine;
    for (int c = 0; c < 200; ++c)
        longLine += QByteArray(3000, 'y') + ',';
    QTest::newRow("text, a long line") << QStringLiteral("line.csv") << longLine << QByteArray()
                                       << QStringLiteral("0433");
    // 300 short rows against the 200 allowed below.
    QByteArray manyRows;
    for (int r = 0; r < 300; ++r)
        manyRows += "R" + QByteArray::number(r) + "\n";
    QTest::newRow("text, too many rows") << QStringLiteral("rows.csv") << manyRows << QByteArray()
                                         << QStringLiteral("0431");
    // 1100000 bytes against the 1000000-byte text bound.
    QTest::newRow("text, too large") << QStringLiteral("large.csv") << QByteArray(1100000, '1') << QByteArray()
                                     << QStringLiteral("0434");
}

void TestParticipantImport::hostileFilesRefusedWithinBounds()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, shared);
    QFETCH(QString, code);
    const QString path = m_dir.filePath(name);
    // Workbook rows become a one-sheet archive through writeSheet; text rows are written as raw
    // bytes.
    if (name.endsWith(QLatin1String(".xlsx")))
        writeSheet(path, content, shared);
    else
        writeBytes(path, content);
    // Bounds small enough for small files to show them.
    ImportFile::Limits limits;
    limits.rows = 200;
    limits.textBytes = 1000000;
    limits.expandedBytes = 200000;
    limits.lineChars = 500000;
    ImportSource source;
    source.setLimits(limits);
    QString error;
    QVERIFY(!source.load(path, &error));
    QCOMPARE(source.refusal().code, code);
    // The refusal's first argument is the path, so its message can name the file.
    QCOMPARE(source.refusal().args.value(0).toString(), path);
    // A refused load keeps no partial rows.
    QVERIFY(source.rows().isEmpty());
    QVERIFY(error.startsWith(path));
}

void TestParticipantImport::readingCancels()
{
    const QString path = m_dir.filePath(QStringLiteral("cancel.xlsx"));
    QByteArray cells;
    // 20000 rows, each a single numeric cell holding its row number.
    for (int r = 1; r <= 20000; ++r)
        cells += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                 QByteArray::number(r) + "</v></c></row>";
    writeSheet(path, cells);
    const auto cancelAfter = [](int reports) {
        // Each callback made here counts its own calls: the first returns true, the second false,
        // which asks the read to stop; the two progress values are ignored.
        return [reports, n = 0](qint64, qint64) mutable { return ++n < reports; };
    };
    ImportSource source;
    QString error;
    QVERIFY(!source.load(path, &error, cancelAfter(2)));
    // A cancelled read is recorded as a refusal with code kCancelled and keeps no rows.
    QCOMPARE(source.refusal().code, ImportFile::kCancelled);
    QVERIFY(source.rows().isEmpty());

    // The same off the calling thread: what the read returns comes back.
    bool offThread = false;
    // readWithProgress is given no parent and an empty title; it runs the function it is handed,
    // passes it the progress callback, and returns its result.
    QVERIFY(TFmdimport::readWithProgress(nullptr, QString(), [&](const ImportFile::Progress& progress) {
        offThread = QThread::currentThread() != qApp->thread();
        return source.load(path, &error, progress);
    }));
    // The flag is set inside the read, so it shows where the read ran; with default limits all
    // 20000 rows load.
    QVERIFY(offThread);
    QCOMPARE(source.rows().size(), 20000);
    QCOMPARE(source.rows().constLast(), QStringList{QStringLiteral("20000")});
}

// ---------------------------------------------------------------- mapping and checks

void TestParticipantImport::headerGuess_data()
{
    // Each row gives the line below the title, whether it is a header, and the number, verify,
    // telephone and photo columns, -1 for none.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("our export") << list({"號碼", "檢驗號", "電話", "圖片名稱"}) << true << QList<int>{0, 1, 2, 3};
    // Headings are found in any order: 工号 gives the number column 2, 姓名 the verify column 1, 手機
    // the telephone column 3, and no photo.
    QTest::newRow("HR sheet, other order") << list({"部門", "姓名", "工号", "手機"}) << true << QList<int>{2, 1, 3, -1};
    // Headings match regardless of case and surrounding blanks.
    QTest::newRow("English, any case") << list({"Name", " Phone ", "ID", "Photo"}) << true << QList<int>{2, 0, 1, 3};
    // A header without a number heading still takes its numbers from column 0.
    QTest::newRow("header without numbers") << list({"x", "姓名"}) << true << QList<int>{0, 1, -1, -1};
    // When no heading matches there is no header, data start at row 0, and the numbers come from
    // column 0.
    QTest::newRow("data only") << list({"0001", "王小明"}) << false << QList<int>{0, -1, -1, -1};
}

void TestParticipantImport::headerGuess()
{
    QFETCH(QStringList, first);
    QFETCH(bool, header);
    QFETCH(QList<int>, columns);
    // Below an empty row and a title.
    const ImportPlan::Mapping m = ImportPlan::guess(Rows{{}, {s("2026 年會抽獎名單")}, first, {QStringLiteral("1")}});
    QCOMPARE(m.hasHeader(), header);
    // The header is index 2, after the empty row and the title, and data start at 3; with no
    // header, data start at 0, the title included.
    QCOMPARE(m.headerRow, header ? 2 : -1);
    QCOMPARE(m.firstRow, header ? 3 : 0);
    QCOMPARE((QList<int>{m.column[0], m.column[1], m.column[2], m.column[3]}), columns);
}

void TestParticipantImport::checks_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("accepted");
    // empty, too long, outside the code page, twice in the file, in the project
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("firstProblem");

    // long20 fills the column exactly; one more character is too long.
    const QString long20 = QStringLiteral("12345678901234567890");
    // Cells are trimmed before checking, and a row of blank cells is neither accepted nor refused,
    // so rows is 2 here.
    QTest::newRow("clean, blank rows ignored, values trimmed")
        << R({{" 0001x ", "王"}, {"", " "}, {"0002"}}) << list({"0001x", "0002"}) << QList<int>{0, 0, 0, 0, 0}
        << QString();
    // A blank number is refused as empty; the problem names the row by its non-empty cells joined
    // with commas.
    QTest::newRow("empty number") << R({{" ", "王", "", "x"}, {"0100"}}) << list({"0100"}) << QList<int>{1, 0, 0, 0, 0}
                                  << s("王,x");
    QTest::newRow("over the column") << Rows{{long20 + QLatin1Char('1')}, {long20}} << QStringList{long20}
                                     << QList<int>{0, 1, 0, 0, 0} << long20 + QLatin1Char('1');
    // An emoji in the verify column and rare Han characters in the number are not refused.
    QTest::newRow("any character, as typed")
        << R({{"0100", "😀"}, {"0101", "陳"}, {"凃堃", "x"}}) << list({"0100", "0101", "凃堃"}) << QList<int>{0, 0, 0, 0, 0}
        << QString();
    // The first occurrence stays; the later one is refused as a duplicate in the file.
    QTest::newRow("twice in the file, first kept") << R({{"0100"}, {"0101"}, {"0100"}}) << list({"0100", "0101"})
                                                   << QList<int>{0, 0, 0, 1, 0} << QStringLiteral("0100");
    // Ten double-byte characters fill the 20 bytes numbers are compared by.
    QTest::newRow("same first 20 bytes") << R({{"陳陳陳陳陳陳陳陳陳陳A"}, {"陳陳陳陳陳陳陳陳陳陳B"}})
                                         << list({"陳陳陳陳陳陳陳陳陳陳A"}) << QList<int>{0, 0, 0, 1, 0}
                                         << s("陳陳陳陳陳陳陳陳陳陳B");
    // Only N01 is accepted and no refusal count rises, yet the row holding the NUL is named as the
    // first problem.
    QTest::newRow("a NUL inside a number") << Rows{{QStringLiteral("N") + QChar(0) + QStringLiteral(" 01")}, {QStringLiteral("N01")}}
                                           << list({"N01"}) << QList<int>{0, 0, 0, 0, 0}
                                           << QStringLiteral("N") + QChar(0) + QStringLiteral(" 01");
    // Rows of header words, at the top or repeated below, are skipped: neither accepted nor
    // refused.
    QTest::newRow("header words are no participant")
        << R({{"編號", "姓名"}, {"0100", "王"}, {"No", "Name"}}) << list({"0100"}) << QList<int>{0, 0, 0, 0, 0} << QString();
    // Project numbers are compared trimmed but with case kept: 0001 meets "0001 " and G001 meets
    // G001, both refused, while g001 passes.
    QTest::newRow("in the project, case kept")
        << R({{"0001"}, {"g001"}, {"G001"}}) << list({"g001"}) << QList<int>{0, 0, 0, 0, 2} << QStringLiteral("0001");
}

void TestParticipantImport::scientificNumbersWarned_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("warned");
    QTest::addColumn<QString>("first");
    // A number in the exponent form a spreadsheet shows for a long value is counted, and the first
    // such is reported.
    QTest::newRow("as a spreadsheet shows a long number") << list({"0001", "1.38E+10", "9E+11"}) << 2 << s("1.38E+10");
    // Only a whole cell shaped as mantissa, E and signed exponent counts; an E anywhere else does
    // not.
    QTest::newRow("numbers that merely hold an E") << list({"E+1", "1E", "A1.38E+10", "1.38E-10x"}) << 0 << QString();
}

void TestParticipantImport::scientificNumbersWarned()
{
    QFETCH(QStringList, numbers);
    QFETCH(int, warned);
    QFETCH(QString, first);
    Rows rows;
    for (const QString& n : numbers)
        rows << QStringList{n};
    // A default mapping reads the numbers from column 0.
    const ImportPlan::Check c = ImportPlan::check(rows, ImportPlan::Mapping(), {}, CodePage::Big5);
    // Warned, and imported as they are: the operator decides.
    QCOMPARE(c.scientific, warned);
    QCOMPARE(c.firstScientific, first);
    QCOMPARE(c.accepted.size(), numbers.size());
}

void TestParticipantImport::checks()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, accepted);
    QFETCH(QList<int>, refused);
    QFETCH(QString, firstProblem);
    ImportPlan::Mapping m;
    // Numbers in column 0, verify values in column 1, no telephone or photo.
    m.column = {0, 1, -1, -1};
    // The project's numbers, one with a trailing blank to show the comparison is made after
    // trimming.
    const ImportPlan::Check c =
        ImportPlan::check(rows, m, {QStringLiteral("0001 "), QStringLiteral("G001")}, CodePage::Big5);
    QStringList got;
    for (const ImportPlan::Person& p : c.accepted)
        got << p.number;
    QCOMPARE(got, accepted);
    QCOMPARE((QList<int>{c.emptyNumbers, c.tooLong, c.outsideCodePage, c.duplicatesInFile, c.duplicatesInProject}),
             refused);
    // Every counted row is either accepted or refused.
    QCOMPARE(c.rows, static_cast<int>(accepted.size()) + c.refused());
    QCOMPARE(c.firstProblem, firstProblem);
    // Each refused row is listed with its reason, in file order.
    QCOMPARE(c.refusedRows.size(), c.refused());
    // The first listed refused row is the row firstProblem names.
    if (!c.refusedRows.isEmpty())
        QCOMPARE(c.refusedRows.constFirst().row, c.firstProblemRow);
}

// ---------------------------------------------------------------- the dialog

void TestParticipantImport::importThroughPreview()
{
    ListFixture f;
    // Catalogue texts make the check label and the reason column predictable: 0207 formats the
    // first refused row as "row %d: %s".
    f.folder().setCatalogueText(QStringLiteral("0207"), QStringLiteral("row %d: %s"));
    f.folder().setCatalogueText(QStringLiteral("0457"), s("原因"));
    f.folder().setCatalogueText(QStringLiteral("0447"), s("與專案的號碼重複"));
    const QString refusedPath = m_dir.filePath(QStringLiteral("refused.csv"));
    const QString path = m_dir.filePath(QStringLiteral("guests.csv"));
    // Big5 as Excel on a Traditional-Chinese system saves it; one row repeats a project number.
    writeBytes(path, CodePage::encode(s("姓名,編號,電話\r\n陳大文,G100,0912\r\n王小明,0001,0913\r\n"
                                        "\"林,美麗\",G101,\r\n"),
                                      CodePage::Big5));
    f.prompter().answerPath(path);
    QStringList previewNumbers;
    QString checkText;
    onPreview([&](TFmdimport& p) {
        // The preview guessed Big5, a header, numbers from column 1 (編號), verify values from
        // column 0 (姓名), telephones from column 2 and no photo; the combos' data are column
        // indexes, -1 for none.
        QCOMPARE(child<QComboBox>(p, "cbcbencoding")->currentText(), QStringLiteral("Big5"));
        QVERIFY(child<QCheckBox>(p, "ckbheader")->isChecked());
        QCOMPARE(child<QComboBox>(p, "cbcbnum")->currentData().toInt(), 1);
        QCOMPARE(child<QComboBox>(p, "cbcbverify")->currentData().toInt(), 0);
        QCOMPARE(child<QComboBox>(p, "cbcbtel")->currentData().toInt(), 2);
        QCOMPARE(child<QComboBox>(p, "cbcbphoto")->currentData().toInt(), -1);
        auto* grid = child<QTableWidget>(p, "cgdtvpreview");
        // Column 1 of the grid is read, header row included.
        for (int r = 0; r < grid->rowCount(); ++r)
            previewNumbers << (grid->item(r, 1) ? grid->item(r, 1)->text() : QString());
        // Into the second group.
        auto* team = child<QComboBox>(p, "cbcbteam");
        // The group combo carries each group's code as its data.
        team->setCurrentIndex(team->findData(QStringLiteral("02")));
        checkText = child<QLabel>(p, "lblcheck")->text();
        QCOMPARE(p.lastCheck().rows, 3);
        QCOMPARE(p.lastCheck().duplicatesInProject, 1);
        // The refused row saved with its reason, under the header, to fix and import again.
        f.prompter().answerPath(refusedPath);
        f.prompter().expect(QStringLiteral("0458"));
        child<QPushButton>(p, "btnrefused")->click();
        // OK asks 0204, answered yes to import without the refused row, then reports 0206, after
        // which the preview closes.
        f.prompter().expect(QStringLiteral("0204"), Answer::Yes);
        f.prompter().expect(QStringLiteral("0206"));
        child<QPushButton>(p, "btnok")->click();
        QVERIFY(!p.isVisible());
    });
    f.click("btnimport");
    f.prompter().verifyDone();

    QCOMPARE(previewNumbers, list({"編號", "G100", "0001", "G101"}));
    QFile refused(refusedPath);
    QVERIFY(refused.open(QIODevice::ReadOnly));
    // The refused file is UTF-8 with a byte-order mark whatever the source encoding, holding the
    // header plus a reason column, with CR LF line ends.
    QCOMPARE(refused.readAll(), "\xEF\xBB\xBF" + s("姓名,編號,電話,原因\r\n王小明,0001,0913,與專案的號碼重複\r\n").toUtf8());
    // The label names the first refused row: the third line of the file, a number of the project.
    QVERIFY2(checkText.endsWith(QStringLiteral("row 3: 0001")), qPrintable(checkText));
    // Group 02 holds its earlier G001 to G005 plus G100 and G101, and group 01 is untouched.
    QCOMPARE(f.stored(QStringLiteral("02")), list({"G001", "G002", "G003", "G004", "G005", "G100", "G101"}));
    QCOMPARE(f.stored(QStringLiteral("01")).size(), ListFixture::Staff);
    QCOMPARE(
        f.data()
            .scalar(QStringLiteral("select pn_verify from cj_person where pn_file=? and pn_num='G101'"), {f.project()})
            .toString(),
        s("林,美麗"));
    QCOMPARE(
        f.data()
            .scalar(QStringLiteral("select pn_tel from cj_person where pn_file=? and pn_num='G100'"), {f.project()})
            .toString(),
        QStringLiteral("0912"));
    QCOMPARE(f.storedPersonTotal(), ListFixture::Staff + ListFixture::Guests + 2);
    // The list shows the group the persons went to, as stored, with nothing pending.
    QCOMPARE(f.dialog().selectedGroupCode(), QStringLiteral("02"));
    QCOMPARE(f.shown().size(), ListFixture::Guests + 2);
    QVERIFY(!f.data().qy_person->hasPendingChanges());
    QCOMPARE(f.data().qy_person->asString(QStringLiteral("pn_num")), QStringLiteral("G100"));
    QVERIFY(f.dialog().anythingSaved());
}

void TestParticipantImport::companyListThroughPreview()
{
    ListFixture f;
    f.prompter().answerPath(fixture("title-rows.xlsx"));
    QStringList marks;
    onPreview([&](TFmdimport& p) {
        // The active sheet, the data below the title and the header, the header's words
        // naming the columns.
        QCOMPARE(child<QComboBox>(p, "cbcbsheet")->currentIndex(), 1);
        QVERIFY(child<QComboBox>(p, "cbcbsheet")->isEnabled());
        QVERIFY(!child<QComboBox>(p, "cbcbseparator")->isEnabled());
        // spbstart counts from 1 and shows the first data row: index 3 shows as 4.
        QCOMPARE(child<QSpinBox>(p, "spbstart")->value(), 4);
        QVERIFY(child<QCheckBox>(p, "ckbheader")->isChecked());
        QVERIFY(child<QComboBox>(p, "cbcbverify")->currentText().endsWith(s("姓名")));
        QCOMPARE(p.lastCheck().headerRepeats, 1);
        auto* grid = child<QTableWidget>(p, "cgdtvpreview");
        // Grid row 2 is the header, drawn bold.
        QVERIFY(grid->item(2, 0)->font().bold());
        // The header printed again is greyed as not imported, the data are not.
        QCOMPARE(p.lastCheck().headerRepeatRows, QList<int>{6});
        QCOMPARE(grid->item(6, 0)->foreground().color(), grid->item(2, 0)->foreground().color());
        QVERIFY(grid->item(3, 0)->foreground().color() != grid->item(2, 0)->foreground().color());
        // Starting a row higher makes the title the header, and the header a row that repeats it.
        child<QSpinBox>(p, "spbstart")->setValue(3);
        QCOMPARE(p.mapping().headerRow, 1);
        QCOMPARE(p.lastCheck().headerRepeats, 2);
        QCOMPARE(p.lastCheck().accepted.size(), 4);
        // The first sheet holds no list: its sentence is not a number to import.
        child<QComboBox>(p, "cbcbsheet")->setCurrentIndex(0);
        QCOMPARE(p.lastCheck().accepted.size(), 1);
        // Each sheet change guesses the mapping anew, so going back to sheet 1 restores start row
        // 4.
        child<QComboBox>(p, "cbcbsheet")->setCurrentIndex(1);
        QCOMPARE(child<QSpinBox>(p, "spbstart")->value(), 4);
        // A number of the project is refused and marked in the preview with its reason.
        f.data().exec(QStringLiteral("update cj_person set pn_num='0011004' where pn_num='G001'"));
        p.reject();
    });
    f.click("btnimport");
    f.prompter().verifyDone();

    f.prompter().answerPath(fixture("title-rows.xlsx"));
    onPreview([&](TFmdimport& p) {
        auto* grid = child<QTableWidget>(p, "cgdtvpreview");
        // A row is marked by a tooltip on its vertical header; marks collects 1-based row numbers,
        // here 5, grid index 4, the 0011004 person.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->verticalHeaderItem(r) && !grid->verticalHeaderItem(r)->toolTip().isEmpty())
                marks << QString::number(r + 1);
        // 0204 is asked because one row is refused; yes imports the rest.
        f.prompter().expect(QStringLiteral("0204"), Answer::Yes);
        f.prompter().expect(QStringLiteral("0206"));
        child<QPushButton>(p, "btnok")->click();
    });
    f.click("btnimport");
    f.prompter().verifyDone();
    QCOMPARE(marks, QStringList{QStringLiteral("5")});
    const QStringList stored = f.stored(QStringLiteral("01"));
    for (const char* number : {"0011003", "0011005", "0000023"})
        QVERIFY2(stored.contains(QString::fromLatin1(number)), number);
    // Neither the header nor its repeat became a person.
    QVERIFY(!stored.contains(s("編號")));
}

void TestParticipantImport::groupsAndBoardValueFromColumns()
{
    ListFixture f;
    // Catalogue texts for the new-groups line and the board label, so their content can be
    // matched.
    f.folder().setCatalogueText(QStringLiteral("0454"), QStringLiteral("new groups %d: %s"));
    f.folder().setCatalogueText(QStringLiteral("0456"), QStringLiteral("board shows %s"));
    f.prompter().answerPath(fixture("title-rows.xlsx"));
    QString board;
    onPreview([&](TFmdimport& p) {
        // The name, then the employee number: two people called 張偉 stay apart.
        child<QComboBox>(p, "cbcbnum")->setCurrentIndex(2);
        child<QComboBox>(p, "cbcbnum2")->setCurrentIndex(1);
        child<QComboBox>(p, "cbcbverify")->setCurrentIndex(0);
        child<QComboBox>(p, "cbcbgroupcol")->setCurrentIndex(3);
        board = child<QLabel>(p, "lblboard")->text();
        QVERIFY(child<QLabel>(p, "lblcheck")->text().contains(s("業務部")));
        f.prompter().expect(QStringLiteral("0206"));
        child<QPushButton>(p, "btnok")->click();
    });
    f.click("btnimport");
    f.prompter().verifyDone();
    // The two number columns are joined with a blank, as the board label shows for the first
    // person.
    QVERIFY2(board.contains(s("張偉 0011003")), qPrintable(board));
    // The groups the project lacked were made after its own, and each person went to theirs.
    QCOMPARE(f.storedGroupName(QStringLiteral("03")), s("業務部"));
    QCOMPARE(f.storedGroupName(QStringLiteral("04")), s("研發部"));
    QCOMPARE(f.storedGroupName(QStringLiteral("05")), s("總務部"));
    QCOMPARE(f.stored(QStringLiteral("03")), list({"張偉 0011003"}));
    QCOMPARE(f.stored(QStringLiteral("04")), list({"張偉 0011005", "王芳 0011004"}));
    QCOMPARE(f.stored(QStringLiteral("05")), list({"李娜 0000023"}));
    // Two groups before plus three made gives five.
    QCOMPARE(f.data().qy_psnteam->recordCount(), 5);
}

void TestParticipantImport::groupLimit_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("fits");
    // With kMaxGroups - 2 codes taken, the two new names just fit; one more existing group leaves
    // room for only one.
    QTest::newRow("the last codes free") << ImportPlan::kMaxGroups - 2 << true;
    QTest::newRow("one code short") << ImportPlan::kMaxGroups - 1 << false;
}

void TestParticipantImport::groupLimit()
{
    QFETCH(int, existing);
    QFETCH(bool, fits);
    QList<ImportPlan::Group> groups;
    for (int i = 1; i <= existing; ++i)
        groups.append({QString::number(i).rightJustified(2, QLatin1Char('0')), QStringLiteral("G%1").arg(i)});
    // The persons name a new group, the existing G1, another new group, and none; a person without
    // a group goes to the default code passed in, 01.
    QList<ImportPlan::Person> persons{{QStringLiteral("1"), {}, {}, {}, QStringLiteral("new A"), {}},
                                      {QStringLiteral("2"), {}, {}, {}, QStringLiteral("G1"), {}},
                                      {QStringLiteral("3"), {}, {}, {}, QStringLiteral("new B"), {}},
                                      {QStringLiteral("4"), {}, {}, {}, {}, {}}};
    QList<ImportPlan::Group> created;
    // On failure nothing is created, so the import can be refused as a whole.
    QCOMPARE(ImportPlan::assignGroups(persons, groups, QStringLiteral("01"), &created), fits);
    if (!fits) {
        QVERIFY(created.isEmpty());
        return;
    }
    // New groups take the free codes in order of first mention: 98 and 99.
    QCOMPARE(created, (QList<ImportPlan::Group>{{QStringLiteral("98"), QStringLiteral("new A")},
                                                {QStringLiteral("99"), QStringLiteral("new B")}}));
    QCOMPARE((QStringList{persons[0].team, persons[1].team, persons[2].team, persons[3].team}),
             (QStringList{QStringLiteral("98"), QStringLiteral("01"), QStringLiteral("99"), QStringLiteral("01")}));
}

void TestParticipantImport::cancelWritesNothing_data()
{
    // How the import is abandoned: the cancel button, no to 0204, a mapping without numbers
    // (0203), or no to 0205 before the preview opens.
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << QStringLiteral("cancel");
    QTest::newRow("refused rows not skipped") << QStringLiteral("no to 0204");
    QTest::newRow("nothing to import") << QStringLiteral("0203");
    QTest::newRow("pending changes not saved") << QStringLiteral("no to 0205");
}

void TestParticipantImport::cancelWritesNothing()
{
    QFETCH(QString, how);
    ListFixture f;
    const QString path = m_dir.filePath(QStringLiteral("cancel.csv"));
    // N100 twice makes one refused row, so OK always asks 0204.
    writeBytes(path, QByteArray("N100\r\nN101\r\nN100\r\n"));
    const QStringList before = f.stored();
    const int totalBefore = f.storedPersonTotal();
    f.prompter().answerPath(path);
    bool previewShown = false;
    // With no to 0205 the import stops before any preview, so nothing is queued for one.
    if (how != QLatin1String("no to 0205"))
        onPreview([&](TFmdimport& p) {
            previewShown = true;
            if (how == QLatin1String("cancel")) {
                child<QPushButton>(p, "btnno")->click();
            } else if (how == QLatin1String("no to 0204")) {
                f.prompter().expect(QStringLiteral("0204"), Answer::No);
                child<QPushButton>(p, "btnok")->click();
                // Still open, to change the mapping or cancel.
                QVERIFY(p.isVisible());
            } else if (how == QLatin1String("0203")) {
                child<QComboBox>(p, "cbcbnum")->setCurrentIndex(0); // the numbers not imported
                f.prompter().expect(QStringLiteral("0203"));
                child<QPushButton>(p, "btnok")->click();
                QVERIFY(p.isVisible());
            }
        });
    if (how == QLatin1String("no to 0205")) {
        // Pasting P1 makes a pending list change (0082 answered yes to paste), so the import first
        // asks 0205 about it.
        ListFixture::setClipboard(QStringLiteral("P1"));
        f.prompter().expect(QStringLiteral("0082"), Answer::Yes);
        f.click("btnpaster");
        f.prompter().expect(QStringLiteral("0205"), Answer::No);
    }
    f.click("btnimport");
    f.prompter().verifyDone();
    QCOMPARE(previewShown, how != QLatin1String("no to 0205"));
    QCOMPARE(f.stored(), before);
    QCOMPARE(f.storedPersonTotal(), totalBefore);
    // anythingSaved stays false: no path wrote to the database.
    QVERIFY(!f.dialog().anythingSaved());
    if (how == QLatin1String("no to 0205")) {
        // The pasted row is still there, pending.
        QVERIFY(f.shown().contains(QStringLiteral("P1")));
        // No modal window but the list dialog is left open.
        QVERIFY(QApplication::activeModalWidget() == nullptr || QApplication::activeModalWidget() == &f.dialog());
    }
}

void TestParticipantImport::writeFailureLeavesDatabaseAsItWas()
{
    ListFixture f;
    const QString path = m_dir.filePath(QStringLiteral("fail.csv"));
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += "F" + QByteArray::number(i) + "\r\n";
    writeBytes(path, bytes);
    const QStringList before = f.stored();
    const int totalBefore = f.storedPersonTotal();
    // The rows go in, then the project's count is refused: the rows must go too.
    f.failOn(QStringLiteral("update"), QStringLiteral("cj_item"));
    f.prompter().answerPath(path);
    bool stayedOpen = false;
    onPreview([&](TFmdimport& p) {
        f.prompter().expectError(QStringLiteral("injected failure"));
        child<QPushButton>(p, "btnok")->click();
        // The preview stays open and usable after the error, with written() back at 0, so the
        // operator can try again.
        stayedOpen = p.isVisible() && p.isEnabled();
        QCOMPARE(p.written(), 0);
    });
    f.click("btnimport");
    f.prompter().verifyDone();
    f.lift();
    QVERIFY(stayedOpen);
    QCOMPARE(f.stored(), before);
    QCOMPARE(f.storedPersonTotal(), totalBefore);
}

void TestParticipantImport::writeReportsProgress()
{
    ListFixture f;
    QList<ImportPlan::Person> persons;
    for (int i = 0; i < 5000; ++i)
        persons.append({QStringLiteral("W%1").arg(i), {}, {}, {}, {}, {}});
    QList<int> reported;
    // The integer after the persons is the project's list size after the write: 17 persons before
    // plus 5000 gives 5017, which storedPersonTotal confirms; the callback gets the count written
    // so far.
    ImportPlan::write(f.data(), f.project(), QStringLiteral("02"), QString(), persons, 5017,
                      [&](int done) { reported << done; });
    // More than one report, never falling, ending at 5000.
    QVERIFY(reported.size() > 1);
    QCOMPARE(reported.constLast(), 5000);
    QVERIFY(std::is_sorted(reported.cbegin(), reported.cend()));
    QCOMPARE(f.stored(QStringLiteral("02")).size(), ListFixture::Guests + 5000);
    QCOMPARE(f.storedPersonTotal(), 5017);
}

// Once the project has been drawn an import is an entry of the audit log, written in the
// import's own transaction, holding the list as imported.
void TestParticipantImport::anImportOnceDrawnIsLogged()
{
    ListFixture f;
    // Two one-person writes, one before and one after the project counts as drawn.
    QList<ImportPlan::Person> persons{{QStringLiteral("LATE1"), {}, {}, {}, {}, {}}, {QStringLiteral("LATE2"), {}, {}, {}, {}, {}}};
    const int total = ListFixture::Staff + ListFixture::Guests + 2;
    auto entries = [&f] {
        return f.data().scalar(QStringLiteral("select count(*) from audit_log where au_kind='list'")).toInt();
    };
    // Not drawn yet: the list is the project's own business.
    ImportPlan::write(f.data(), f.project(), QStringLiteral("02"), QString(), persons.mid(0, 1), total - 1, {});
    QCOMPARE(entries(), 0);
    AuditLog::Entry restart;
    restart.kind = AuditLog::Kind::Restart;
    restart.project = f.project();
    // The second write, after this Restart entry, is the one that adds a list entry to the audit
    // log.
    AuditLog::append(f.data(), restart);
    ImportPlan::write(f.data(), f.project(), QStringLiteral("02"), QString(), persons.mid(1), total, {});
    QCOMPARE(entries(), 1);
    const QJsonObject entry = QJsonDocument::fromJson(
        f.data().scalar(QStringLiteral("select au_entry from audit_log where au_kind='list'")).toString().toUtf8()).object();
    // The entry records the list size passed to the write.
    QCOMPARE(entry.value(QStringLiteral("list_size")).toInt(), total);
}

void TestParticipantImport::excelExportImportsBack()
{
    ListFixture f([](TFdata& data) {
        // Staff get verify and telephone values built from their numbers, and two of them a photo
        // name and path, so every exported column has content to compare.
        data.exec(QStringLiteral("update cj_person set pn_verify='V'||pn_num, pn_tel='09'||pn_num where pn_team='01'"));
        data.exec(QStringLiteral("update cj_person set pn_photoname=pn_num||'.jpg', pn_photopath=? where pn_num in "
                                 "('0003','0004')"),
                  {QStringLiteral("\\number\\")}); // the project's photo folder, as the list stores it
    });
    const QString query = QStringLiteral("select pn_num, pn_verify, pn_tel, pn_photoname, pn_photopath, pn_lock "
                                         "from cj_person where pn_file=? and pn_team='01' order by pn_num");
    const auto snapshot = [&] {
        QStringList out;
        // Group 01 in number order, each person's six columns joined with |, so order and every
        // value are compared.
        QSqlQuery q = f.data().exec(query, {f.project()});
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                       .join(QLatin1Char('|'));
        return out;
    };
    const QStringList original = snapshot();
    QCOMPARE(original.size(), ListFixture::Staff);

    const QString path = m_dir.filePath(QStringLiteral("roundtrip.xlsx"));
    f.prompter().answerPath(path);
    f.click("btnexportexcel");
    QVERIFY(QFile::exists(path));

    // The group emptied in the database, then the export read back into it.
    f.data().exec(QStringLiteral("delete from cj_person where pn_file=? and pn_team='01'"), {f.project()});
    // The dataset is reopened and the selection moved away and back, so the view reflects the
    // emptied table.
    f.data().qy_person->open(Statements::persons, {f.project()});
    f.selectGroup(1);
    f.selectGroup(0);
    QVERIFY(f.shown().isEmpty());
    f.prompter().answerPath(path);
    onPreview([&](TFmdimport& p) {
        QVERIFY(p.mapping().hasHeader());
        // The exported header is recognised and every staff row accepted.
        QCOMPARE(p.lastCheck().refused(), 0);
        QCOMPARE(p.lastCheck().accepted.size(), ListFixture::Staff);
        child<QPushButton>(p, "btnok")->click();
    });
    // Only 0206 is expected: nothing is refused, so 0204 is never asked.
    f.prompter().expect(QStringLiteral("0206"));
    f.click("btnimport");
    f.prompter().verifyDone();
    // Numbers, verify values, telephones, photo names and paths and the lock flag all survive the
    // round trip.
    QCOMPARE(snapshot(), original);
}

// QTEST_MAIN sets up the application object the widgets and the modal preview need.
QTEST_MAIN(TestParticipantImport)
#include "test_participantimport.moc"
