// Importing a participant file of 100,000 rows: reading, the checks against the project,
// the writing in one transaction and the list reloaded, as the import button does them.
#include "benchsupport.h"

#include "data/codepage.h"
#include "data/dataset.h"
#include "manage/importplan.h"
#include "manage/importsource.h"
#include "manage/tableexport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <cstring>

namespace {

constexpr int kRows = 100000;

struct ImportBench
{
    ImportBench()
    {
        benchApplication();
        data = std::make_unique<TFdata>(dir.path() + QLatin1Char('/'), &prompter, &Passwords::hash);
        LoadCatalogue(*data);
        data->currentProject = data->scalar(QStringLiteral("select lt_file from cj_item")).toString();
        data->qy_person->open(Statements::persons, {data->currentProject});
    }

    QStringList projectNumbers()
    {
        QStringList out;
        QSqlQuery q =
            data->exec(QStringLiteral("select pn_num from cj_person where pn_file=?"), {data->currentProject});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // What one import does, from the file to the reloaded list.
    void import(const QString& file, benchmark::State& state)
    {
        ImportSource source;
        QString error;
        if (!source.load(file, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const QStringList numbers = projectNumbers();
        const ImportPlan::Check check =
            ImportPlan::check(source.rows(), ImportPlan::guess(source.rows()), numbers, data->codePage());
        if (check.accepted.size() != kRows) {
            state.SkipWithError("rows were refused");
            return;
        }
        ImportPlan::write(*data, data->currentProject, QStringLiteral("01"), QString(), check.accepted,
                          static_cast<int>(numbers.size() + check.accepted.size()));
        data->qy_person->open(Statements::persons, {data->currentProject});
    }

    void undo()
    {
        data->exec(QStringLiteral("delete from cj_person where pn_file=? and pn_num like 'IMP%'"),
                   {data->currentProject});
    }

    QTemporaryDir dir;
    SilentPrompter prompter;
    std::unique_ptr<TFdata> data;
};

QStringList row(int i)
{
    static const QString names[] = {QString::fromUtf8("陳大文"), QString::fromUtf8("王小明"),
                                    QString::fromUtf8("林美麗"), QString::fromUtf8("張國強")};
    return {QStringLiteral("IMP%1").arg(i, 6, 10, QLatin1Char('0')), names[i % 4],
            QStringLiteral("09%1").arg(i, 8, 10, QLatin1Char('0'))};
}

void BM_ImportXlsx100k(benchmark::State& state)
{
    ImportBench bench;
    const QString file = bench.dir.filePath(QStringLiteral("list.xlsx"));
    TableExport::Sheet sheet;
    sheet.headers = {QString::fromUtf8("號碼"), QString::fromUtf8("檢驗號"), QString::fromUtf8("電話")};
    for (int i = 0; i < kRows; ++i)
        sheet.rows << row(i);
    QString error;
    if (!TableExport::writeWorkbook(file, sheet, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        bench.import(file, state);
        state.PauseTiming();
        bench.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportXlsx100k)->Unit(benchmark::kMillisecond);

void BM_ImportCsv100k(benchmark::State& state)
{
    ImportBench bench;
    const QString file = bench.dir.filePath(QStringLiteral("list.csv"));
    // Big5, as Excel saves CSV on a Traditional-Chinese system: the encoding is detected.
    QString text = QString::fromUtf8("號碼,姓名,電話\r\n");
    for (int i = 0; i < kRows; ++i)
        text += row(i).join(QLatin1Char(',')) + QStringLiteral("\r\n");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(CodePage::encode(text, CodePage::Big5)) < 0) {
        state.SkipWithError("cannot write the file");
        return;
    }
    out.close();
    for (auto _ : state) {
        bench.import(file, state);
        state.PauseTiming();
        bench.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCsv100k)->Unit(benchmark::kMillisecond);

// ---- files made to hurt: each is refused within its bound, in the time and memory measured here.

// Writes an archive holding a workbook whose one sheet is `head`, then `repeat` copies of
// `body`, then `tail`, made as the archive is written (a gigabyte never sits in memory).
bool writeSheetArchive(const QString& path, const QByteArray& head, const QByteArray& body, qint64 repeat,
                       const QByteArray& tail)
{
    struct Maker
    {
        QByteArray head, body, tail;
        qint64 repeat = 0;
        qint64 at = 0; // position in the whole text
        qint64 size() const { return head.size() + body.size() * repeat + tail.size(); }
        zip_int64_t read(char* out, zip_uint64_t length)
        {
            zip_uint64_t done = 0;
            while (done < length && at < size()) {
                const char* from = nullptr;
                qint64 left = 0;
                if (at < head.size()) {
                    from = head.constData() + at;
                    left = head.size() - at;
                } else if (at < head.size() + body.size() * repeat) {
                    const qint64 in = (at - head.size()) % body.size();
                    from = body.constData() + in;
                    left = body.size() - in;
                } else {
                    const qint64 in = at - head.size() - body.size() * repeat;
                    from = tail.constData() + in;
                    left = tail.size() - in;
                }
                const qint64 n = std::min<qint64>(left, static_cast<qint64>(length - done));
                std::memcpy(out + done, from, static_cast<size_t>(n));
                done += static_cast<zip_uint64_t>(n);
                at += n;
            }
            return static_cast<zip_int64_t>(done);
        }
    };
    static Maker maker;
    maker = Maker{head, body, tail, repeat, 0};
    const auto callback = [](void*, void* data, zip_uint64_t length, zip_source_cmd_t cmd) -> zip_int64_t {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            maker.at = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return maker.read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = static_cast<zip_uint64_t>(maker.size());
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
        }
    };
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    static const QByteArray book =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"list\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    static const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    zip_file_add(archive, "xl/workbook.xml", zip_source_buffer(archive, book.constData(), book.size(), 0), 0);
    zip_file_add(archive, "xl/_rels/workbook.xml.rels", zip_source_buffer(archive, rels.constData(), rels.size(), 0),
                 0);
    zip_file_add(archive, "xl/worksheets/sheet1.xml", zip_source_function(archive, callback, nullptr), 0);
    return zip_close(archive) == 0;
}

// Reads the file as the import button does; it must be refused with `code`.
void expectRefusal(benchmark::State& state, const QString& file, const char* code)
{
    for (auto _ : state) {
        ImportSource source;
        QString error;
        if (source.load(file, &error) || source.refusal().code != QLatin1String(code)) {
            state.SkipWithError("the file was not refused as expected");
            return;
        }
    }
    state.counters["file_kb"] = static_cast<double>(QFileInfo(file).size()) / 1024.0;
}

const QByteArray kSheetHead = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray kSheetTail = "</sheetData></worksheet>";

// 20,000 rows with a cell only in column XFD (153 KB): refused at the first row.
void BM_ImportHostileXfd(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("xfd.xlsx"));
    QByteArray rows;
    for (int r = 1; r <= 20000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    if (!writeSheetArchive(file, kSheetHead + rows, " ", 1, kSheetTail)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    expectRefusal(state, file, "0430");
}
BENCHMARK(BM_ImportHostileXfd)->Unit(benchmark::kMillisecond);

// A sheet of about 1 MB that unpacks to a gigabyte of rows: refused at the bound of what a
// workbook may unpack to, from its declared size.
void BM_ImportHostileExpanding(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("expanding.xlsx"));
    const QByteArray row = "<row><c><v>1</v></c></row>";
    if (!writeSheetArchive(file, kSheetHead, row, (1ll << 30) / row.size(), kSheetTail)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    expectRefusal(state, file, "0434");
}
BENCHMARK(BM_ImportHostileExpanding)->Unit(benchmark::kMillisecond);

// A CSV of 50,000 columns: refused at the 257th.
void BM_ImportHostileWideCsv(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.csv"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray(50000, ',') + "\r\n1\r\n") < 0) {
        state.SkipWithError("cannot write the file");
        return;
    }
    out.close();
    expectRefusal(state, file, "0430");
}
BENCHMARK(BM_ImportHostileWideCsv)->Unit(benchmark::kMillisecond);

// One line of 100 MB: refused by its size before it is read.
void BM_ImportHostileLongLine(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("line.csv"));
    QFile out(file);
    QByteArray cells;
    for (int i = 0; i < 250; ++i)
        cells += QByteArray(3900, 'x') + ',';
    bool ok = out.open(QIODevice::WriteOnly);
    for (qint64 written = 0; ok && written < 100ll * 1024 * 1024; written += cells.size())
        ok = out.write(cells) == cells.size();
    if (!ok) {
        state.SkipWithError("cannot write the file");
        return;
    }
    out.close();
    expectRefusal(state, file, "0434");
}
BENCHMARK(BM_ImportHostileLongLine)->Unit(benchmark::kMillisecond);

// One line of 30 MB, within what a text file may weigh: refused within its first megabyte,
// at the 257th column.
void BM_ImportHostileLongLineRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("line.csv"));
    QFile out(file);
    QByteArray cells;
    for (int i = 0; i < 250; ++i)
        cells += QByteArray(3900, 'x') + ',';
    bool ok = out.open(QIODevice::WriteOnly);
    for (qint64 written = 0; ok && written < 30ll * 1024 * 1024; written += cells.size())
        ok = out.write(cells) == cells.size();
    if (!ok) {
        state.SkipWithError("cannot write the file");
        return;
    }
    out.close();
    expectRefusal(state, file, "0430");
}
BENCHMARK(BM_ImportHostileLongLineRead)->Unit(benchmark::kMillisecond);

} // namespace
