// The stop of a big draw as the operator meets it: the winners revealed on a real board,
// recorded in one transaction, and taken out of the pool.
#include "benchsupport.h"

#include "engine/drawcycle.h"
#include "engine/randomsource.h"
#include "board/drawpanel.h"
#include "settings/soundplayer.h"

#include <benchmark/benchmark.h>

#include <QWidget>

// A stop of 1000 winners drawn from 100,000 participants, painted on a full-HD board.
static void BM_StopReveal1000of100k(benchmark::State& state)
{
    benchApplication();
    BigProject project(100000, 1000);
    QWidget panmain;
    panmain.resize(1920, 1080);
    DrawPanel board(&panmain);
    board.applyDefaultLayout();
    panmain.show();
    SilentSoundPlayer sound;
    SeededRandomSource random(3);
    DrawCycle cycle(*project.data, project.prompter, board, sound, random);
    project.open();
    for (auto _ : state) {
        state.PauseTiming();
        project.data->exec(Statements::deleteWinners, {project.id});
        project.data->exec(Statements::unlockPersons, {project.id});
        project.data->exec(QStringLiteral("update cj_jianpin set jx_lvltm=1, jx_lvlwin=0, jx_lock=''"));
        project.data->exec(QStringLiteral("update cj_item set lt_run_count=0, lt_sumwin=0, lt_run_result=''"));
        cycle.LoadProject();
        cycle.at_startExecute();
        cycle.timelotteryTimer();
        QApplication::processEvents();
        state.ResumeTiming();
        cycle.at_stopExecute();
        QApplication::processEvents(); // the reveal's repaint
    }
    if (cycle.state().pool.size() != 99000)
        state.SkipWithError("the stop did not take 1000 winners out of the pool");
}
BENCHMARK(BM_StopReveal1000of100k)->Unit(benchmark::kMillisecond);
