// The start of zupgraf up to the shown frame with sheet and chart, and up to the frame with
// everything painted (offscreen).
#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/modal.h"
#include "platform/win/window.h"

#include <benchmark/benchmark.h>

#include "bench/qt_main.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>

static void BM_StartToShownFrame(benchmark::State& state)
{
    auto win = std::filesystem::temp_directory_path() / "zup_bench_start";
    std::filesystem::create_directories(win);
    setenv("ZUPGRAF_HOME", ZUP_BIN_DIR, 1);
    setenv("ZUPGRAF_WINDIR", win.c_str(), 1);
    CEXEPATH = ZUP_BIN_DIR;
    SetMessageLoop(false);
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

// Up to the frame with everything in it painted: the queue drained and no window waiting for
// its paint.
static void BM_StartToPaintedFrame(benchmark::State& state)
{
    auto win = std::filesystem::temp_directory_path() / "zup_bench_start_painted";
    std::filesystem::create_directories(win);
    setenv("ZUPGRAF_HOME", ZUP_BIN_DIR, 1);
    setenv("ZUPGRAF_WINDIR", win.c_str(), 1);
    CEXEPATH = ZUP_BIN_DIR;
    SetMessageLoop(false);
    int turns = 0;
    for (auto _ : state) {
        fw::ModalScript script;
        script.answer("info").press(101);
        TGrafik app;
        app.Build();
        turns = 0;
        do {
            SysRefresh();
            ++turns;
        } while (WorkPending() && turns < 1000);
        SysRefresh();  // Qt puts the painted windows on the screen
        state.PauseTiming();
        app.Finish();
        state.ResumeTiming();
    }
    state.counters["turns"] = turns;
    std::filesystem::remove_all(win);
}
BENCHMARK(BM_StartToPaintedFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
