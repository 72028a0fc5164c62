// Opening the winner notice of a big project: the winners query, the sheet's layout and every
// heading and cell widget, on a full-HD screen.
#include "benchsupport.h"

#include "notice/noticequery.h"
#include "notice/noticewindow.h"

#include <benchmark/benchmark.h>

namespace {

// A project with 5000 winners of one prize in 100 batches of 50.
void addWinners(BigProject& project)
{
    {
        Transaction t(*project.data);
        QSqlQuery q(project.data->database());
        q.prepare(QStringLiteral("insert into win_rut(jw_file,jw_num,jw_lvidx,jw_level,jw_idxtime,jw_idxsort,"
                                 "jw_invalid) values(?,?,'A01','L',?,?,'')"));
        const QStringList numbers = benchNumbers(5000);
        for (int i = 0; i < numbers.size(); ++i) {
            q.addBindValue(project.id);
            q.addBindValue(numbers.at(i));
            q.addBindValue(i / 50 + 1);
            q.addBindValue(i + 1);
            q.exec();
        }
        t.commit();
    }
    project.open();
}

} // namespace

static void BM_BuildNotice5000(benchmark::State& state)
{
    benchApplication();
    BigProject project(5000, 50);
    addWinners(project);
    int cells = 0;
    for (auto _ : state) {
        const QString heading = NoticeQuery::QueryNoticeWinners(*project.data, NoticeQuery::Kind::All);
        auto* notice = new TFnotice(*project.data, heading, nullptr, QRect(0, 0, 1920, 1080));
        cells = static_cast<int>(notice->numberCells().size());
        state.PauseTiming();
        delete notice;
        state.ResumeTiming();
    }
    if (cells != 5000)
        state.SkipWithError("the notice does not hold 5000 cells");
}
BENCHMARK(BM_BuildNotice5000)->Unit(benchmark::kMillisecond);

// One tick of the scroll over a full screen of those 5000 cells, painted.
static void BM_NoticeTick5000(benchmark::State& state)
{
    benchApplication();
    BigProject project(5000, 50);
    addWinners(project);
    NoticeQuery::QueryNoticeWinners(*project.data, NoticeQuery::Kind::All);
    TFnotice notice(*project.data, {}, nullptr, QRect(0, 0, 1920, 1080));
    notice.show();
    notice.timenotice.stop();
    QApplication::processEvents();
    for (auto _ : state) {
        notice.timenoticeTimer();
        notice.repaint();
    }
}
BENCHMARK(BM_NoticeTick5000)->Unit(benchmark::kMillisecond);
