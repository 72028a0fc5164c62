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

} // namespace
