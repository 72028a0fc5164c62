// The draw in front of the audience: one rolling tick of a big draw, building the pool of a big
// project, and recording a big stop.
#include "benchsupport.h"

#include "data/datamodule.h"
#include "data/statements.h"
#include "engine/drawrecord.h"
#include "engine/eligiblepool.h"
#include "engine/numbergrid.h"
#include "engine/randomsource.h"
#include "i18n/messagecatalogue.h"
#include "board/numbercells.h"
#include "settings/privacymask.h"

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>


// One tick of a 1000-cell draw: 1000 distinct values chosen from the pool, masked, and the cells
// painted into a full-HD buffer.
static void BM_RollingTick1000(benchmark::State& state)
{
    benchApplication();
    const QStringList pool = benchNumbers(100000);
    SeededRandomSource random(1);
    NumberCells cells;
    cells.resize(1920, 1080);
    cells.layoutCells(NumberGrid::cellRects(QRect(40, 200, 1840, 700), 1000), 0, false);
    QImage buffer(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::darkRed);
    const PrivacyMask mask{true, 2, 2, QStringLiteral("**")};
    std::vector<char> taken;
    for (auto _ : state) {
        const QVector<int> picks = distinctPicks(random, static_cast<int>(pool.size()), 1000, taken);
        for (int i = 0; i < picks.size(); ++i)
            cells.setCellText(i, mask.apply(pool.at(picks.at(i))));
        // What a repaint of the cells does: the cells over whatever lies under them.
        QPainter painter(&buffer);
        cells.paintCells(painter);
    }
}
BENCHMARK(BM_RollingTick1000)->Unit(benchmark::kMillisecond);

// The same tick on a 3840 x 2160 board: the full-HD scene's number area doubled, the grid and
// font fitted to the values.
static void BM_RollingTick1000At4K(benchmark::State& state)
{
    benchApplication();
    const QStringList pool = benchNumbers(100000);
    SeededRandomSource random(1);
    NumberCells cells;
    cells.resize(3840, 2160);
    const QRect area(460, 696, 2920, 1104);
    const QString widest = pool.first();
    const QFontMetricsF fm(cells.templateFont());
    const qreal aspect = fm.horizontalAdvance(widest) / fm.height();
    cells.layoutFittedCells(NumberGrid::cellRects(area, NumberGrid::fittedGrid(area.size(), 1000, aspect), 1000), 0,
                            false, widest);
    QImage buffer(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::darkRed);
    std::vector<char> taken;
    for (auto _ : state) {
        const QVector<int> picks = distinctPicks(random, static_cast<int>(pool.size()), 1000, taken);
        for (int i = 0; i < picks.size(); ++i)
            cells.setCellText(i, pool.at(picks.at(i)));
        QPainter painter(&buffer);
        cells.paintCells(painter);
    }
}
BENCHMARK(BM_RollingTick1000At4K)->Unit(benchmark::kMillisecond);

// One frame of the winners settling into 1000 cells at full HD (every cell mid-way).
static void BM_RevealFrame1000(benchmark::State& state)
{
    benchApplication();
    const QStringList pool = benchNumbers(1000);
    NumberCells cells;
    cells.resize(1920, 1080);
    const QRect area(230, 348, 1460, 552);
    const QFontMetricsF fm(cells.templateFont());
    const qreal aspect = fm.horizontalAdvance(pool.first()) / fm.height();
    cells.layoutFittedCells(NumberGrid::cellRects(area, NumberGrid::fittedGrid(area.size(), 1000, aspect), 1000), 0,
                            false, pool.first());
    for (int i = 0; i < 1000; ++i)
        cells.setCellText(i, pool.at(i));
    cells.setReveal(true);
    QImage buffer(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::darkRed);
    for (auto _ : state) {
        cells.startReveal();
        QPainter painter(&buffer);
        cells.paintCells(painter);
    }
}
BENCHMARK(BM_RevealFrame1000)->Unit(benchmark::kMillisecond);

// The eligible pool of a project with 100,000 participants.
static void BM_BuildPool100k(benchmark::State& state)
{
    benchApplication();
    BigProject project(100000, 1);
    project.open();
    QStringList pool;
    QStringList photos;
    QVector<int> rows;
    for (auto _ : state) {
        buildEligiblePool(*project.data, QStringLiteral("00"), pool, photos, rows);
        benchmark::DoNotOptimize(pool);
    }
}
BENCHMARK(BM_BuildPool100k)->Unit(benchmark::kMillisecond);

// The pool of a draw on a shared server: the participants read again, then the pool built (on
// SQLite the list is not read again and this is BM_BuildPool100k).
static void BM_RefreshAndBuildPool100k(benchmark::State& state)
{
    benchApplication();
    BigProject project(100000, 1);
    project.open();
    QStringList pool;
    QStringList photos;
    QVector<int> rows;
    for (auto _ : state) {
        refreshParticipants(*project.data);
        buildEligiblePool(*project.data, QStringLiteral("00"), pool, photos, rows);
        benchmark::DoNotOptimize(pool);
    }
}
BENCHMARK(BM_RefreshAndBuildPool100k)->Unit(benchmark::kMillisecond);

// Recording a stop of 1000 winners (records, locks, prize and project row) in one transaction.
static void BM_RecordWinners1000(benchmark::State& state)
{
    benchApplication();
    BigProject project(20000, 1000);
    const QStringList all = benchNumbers(20000);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project.data->exec(Statements::deleteWinners, {project.id});
        project.data->exec(Statements::unlockPersons, {project.id});
        project.open();
        DrawRecord::Stop stop;
        stop.winners = all.mid((round++ % 20) * 1000, 1000);
        stop.prizeIndex = stop.formalIndex = QStringLiteral("A01");
        stop.level = QStringLiteral("L");
        stop.newDrawNumber = 2;
        stop.newDrawn = 1000;
        stop.draws = 1;
        stop.winnersLine = stop.winners.join(QLatin1Char(' '));
        state.ResumeTiming();
        DrawRecord::recordWinners(*project.data, stop);
    }
}
BENCHMARK(BM_RecordWinners1000)->Unit(benchmark::kMillisecond);
