// The start of zupgraf up to the shown frame with sheet and chart, and up to the frame with
// everything painted. Offscreen by default; scripts/start_xvfb.sh runs it on an X server
// (Xvfb), where the windows are really mapped, resized and exposed. Counters of the painted
// start: the paints of the chart (its drawing runs) and of the sheet's grid, per start.
#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/modal.h"
#include "platform/win/window.h"

#include <benchmark/benchmark.h>

#include "bench/app_fixture.h"
#include "bench/qt_main.h"

#include "chart/tgraph.h"
#include "platform/grid/gridwidget.h"

#include <QApplication>
#include <QEvent>
#include <cstdlib>
#include <filesystem>

static void BM_StartToShownFrame(benchmark::State& state)
{
    const auto win = UseBenchDirectories("zup_bench_start");
    for (auto _ : state) {
        fw::ModalScript script;
        script.answer("info").press(101);
        TGrafik app;
        app.Build();
        SysRefresh();
        state.PauseTiming();
        app.Finish();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(win);
}
BENCHMARK(BM_StartToShownFrame)->Unit(benchmark::kMillisecond);

namespace {

// Counts the paint events of the grid widgets' viewports.
struct GridPaints : QObject {
    int n = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(o);
            auto* g = w ? dynamic_cast<grid::GridWidget*>(w->parentWidget()) : nullptr;
            if (g && g->viewport() == w)
                ++n;
        }
        return false;
    }
};

}  // namespace

// Up to the frame with everything in it painted: the queue drained and no window waiting for
// its paint.
static void BM_StartToPaintedFrame(benchmark::State& state)
{
    const auto win = UseBenchDirectories("zup_bench_start_painted");
    int turns = 0;
    GridPaints grid;
    qApp->installEventFilter(&grid);
    double chartPaints = 0, gridPaints = 0;
    for (auto _ : state) {
        fw::ModalScript script;
        script.answer("info").press(101);
        grid.n = 0;
        TGrafik app;
        app.Build();
        turns = 0;
        do {
            SysRefresh();
            ++turns;
        } while (WorkPending() && turns < 1000);
        SysRefresh();  // Qt puts the painted windows on the screen
        state.PauseTiming();
        chartPaints += app.oTGraph ? app.oTGraph->nRuns : 0;
        gridPaints += grid.n;
        app.Finish();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&grid);
    state.counters["turns"] = turns;
    state.counters["chart_paints"] = chartPaints / double(state.iterations());
    state.counters["grid_paints"] = gridPaints / double(state.iterations());
    std::filesystem::remove_all(win);
}
BENCHMARK(BM_StartToPaintedFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
