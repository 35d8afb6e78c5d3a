// A chart-type switch for all series of the largest sheet the chart draws: 10 series of 511
// points in the data sheet, read through the sheet's view. The work of the menu command
// without the paint: every element is set up again and the value ranges follow.
// Goal: at most 3 ms median.
#include <benchmark/benchmark.h>

#include "bench/qt_main.h"

#include <QApplication>
#include <cstdlib>

#include "chart/tgraph.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

namespace {

void BM_ChartTypeSwitch(benchmark::State& state)
{
    SetMessageLoop(false);
    TTab tab;
    tab.Init();
    for (int c = 2; c <= 11; ++c)
        tab.SetText(1, c, rt::Value("Reihe " + std::to_string(c - 1)));
    for (int r = 2; r <= 512; ++r) {
        tab.SetText(r, 1, rt::Value("P" + std::to_string(r)));
        for (int c = 2; c <= 11; ++c)
            tab.SetText(r, c, double((r * 37 + c * 11) % 500) / 5);
    }
    tab.GetLstRowCol();
    HWND hwnd = CreateWindow("Diagramm", WS_OVERLAPPEDWINDOW, 0, 0, 1280, 800, 0,
                             [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); });
    auto g = TGraph::NewOn(hwnd, SheetOfTab(&tab));
    const int types[] = {1, 2, 4};  // lines, bars, areas
    int k = 0;
    for (auto _ : state) {
        g->lGeaendert = true;
        g->SetGrObject(0, types[k++ % 3], 0);
        benchmark::DoNotOptimize(g->aMax);
    }
    if (g->aMax[0] != 99.8)
        state.SkipWithError("the ranges were not read from the sheet");
    state.SetLabel("10 series x 511 points");
    g.reset();
    DestroyWindow(hwnd);
}
BENCHMARK(BM_ChartTypeSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
