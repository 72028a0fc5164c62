// Big participant lists: pasting, Save's checks and the number builder over 100,000 numbers.
#include "benchsupport.h"

#include "prompt/prompter.h"
#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/dataset.h"
#include "data/statements.h"
#include "i18n/messagecatalogue.h"
#include "manage/participantlists.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

QApplication& application()
{
    return benchApplication();
}

// A program folder with the demo project and the list dialog open on its first group.
struct ListBench
{
    ListBench()
    {
        application();
        data = std::make_unique<TFdata>(dir.path() + QLatin1Char('/'), &prompter, &Passwords::hash);
        LoadCatalogue(*data);
        data->currentProject = data->scalar(QStringLiteral("select lt_file from cj_item")).toString();
        data->qy_cj_item->open(Statements::project, {data->currentProject});
        data->qy_psnteam->open(Statements::groups, {data->currentProject});
        data->qy_person->open(Statements::persons, {data->currentProject});
        dialog = std::make_unique<TFmdmana>(*data, prompter);
        dialog->resize(1000, 640);
        dialog->show();
        QApplication::processEvents();
    }
    void click(const char* name) { dialog->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }
    void discard() { data->qy_person->cancelUpdates(); }

    QTemporaryDir dir;
    SilentPrompter prompter;
    std::unique_ptr<TFdata> data;
    std::unique_ptr<TFmdmana> dialog;
};

QString numbers(int count, const char* prefix)
{
    QString text;
    text.reserve(count * 10);
    for (int i = 1; i <= count; ++i) {
        text += QLatin1String(prefix) + QString::number(i);
        text += QLatin1String("\r\n");
    }
    return text;
}

void BM_Paste100k(benchmark::State& state)
{
    ListBench bench;
    QApplication::clipboard()->setText(numbers(100000, "P"));
    for (auto _ : state) {
        bench.click("btnpaster");
        QApplication::processEvents();
        state.PauseTiming();
        if (bench.data->qy_person->recordCount() != 150 + 100000)
            state.SkipWithError("paste lost rows");
        bench.discard();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste100k)->Unit(benchmark::kMillisecond);

// Save over 100,000 persons whose last number repeats the first: every row is collected and
// hashed, 0029 is reported and nothing is written, so each round checks the same list.
void BM_SaveCheck100k(benchmark::State& state)
{
    ListBench bench;
    QApplication::clipboard()->setText(numbers(100000 - 201, "S") + QStringLiteral("S1"));
    bench.click("btnpaster");
    for (auto _ : state) {
        const bool saved = bench.dialog->Save();
        QApplication::processEvents();
        if (saved || bench.prompter.lastCode != QLatin1String("0029"))
            state.SkipWithError("the duplicate was not found");
    }
}
BENCHMARK(BM_SaveCheck100k)->Unit(benchmark::kMillisecond);

void BM_BuildNumbers100k(benchmark::State& state)
{
    ListBench bench;
    bench.dialog->findChild<QLineEdit*>(QStringLiteral("edtqz"))->setText(QStringLiteral("B"));
    bench.dialog->findChild<QLineEdit*>(QStringLiteral("edtbegin"))->setText(QStringLiteral("1"));
    bench.dialog->findChild<QLineEdit*>(QStringLiteral("edtend"))->setText(QStringLiteral("100000"));
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(bench.dialog.get(), &TFmdmana::buildFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, bench.dialog.get(), [&] { bench.click("btnbuild"); });
        loop.exec();
        state.PauseTiming();
        if (bench.data->qy_person->recordCount() != 150 + 100000)
            state.SkipWithError("the build lost numbers");
        bench.discard();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildNumbers100k)->Unit(benchmark::kMillisecond);

} // namespace
