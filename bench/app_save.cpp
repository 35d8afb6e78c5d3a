// Saving a full 512 x 32 sheet under its name: the document judged by the reader's rules, written
// to its work file, synced and renamed over the old file (what TGrafik::Save does for the user).
#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/modal.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

#include <benchmark/benchmark.h>

#include "bench/app_fixture.h"
#include "bench/qt_main.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>

static void BM_SaveFullSheet(benchmark::State& state)
{
    const auto dir = UseBenchDirectories("zup_bench_save");
    TGrafik app;
    {
        fw::ModalScript start;
        start.answer("info").press(101);
        app.Build();
    }
    for (int r = 1; r <= 512; ++r)
        for (int c = 1; c <= 32; ++c)
            app.oTTab->SetText(r, c, r == 1 || c == 1 ? rt::Value("Name " + std::to_string(r + c))
                                                      : rt::Value(double((r * 37 + c) % 1000) + 0.5));
    app.cFileName = (dir / "voll.zgr").string();
    for (auto _ : state) {
        fw::ModalScript script;
        if (!app.Save(false))
            state.SkipWithError("the save failed");
    }
    state.counters["bytes"] = double(std::filesystem::file_size(app.cFileName));
    app.Finish();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveFullSheet)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
