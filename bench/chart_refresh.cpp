// Refresh of the chart on the largest sheet: 10 series of 511 points into a 1280 x 800 window.
//
// "core": the pipeline with what is built of it (layout, counting, the series loop, hot spots,
// the handles). "line stand-in": each element draws its series as one line per point through
// the axis mapping, as a line chart does, to show what the drawing costs on this surface.
// "lines": the line chart itself on all ten elements, with its default square markers and
// without markers. "BM_Refresh/<type>": the full repaint in each chart type. "BM_RefreshRows":
// areas and bars on sheets of 10,000 to 32,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "bench/large_chart.h"
#include "bench/qt_main.h"
#include "chart/parts.h"
#include "chart/tgraph.h"
#include "platform/rt/numeric.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/window.h"

namespace {

std::shared_ptr<MemorySheet> LargestSheet()
{
    auto s = std::make_shared<MemorySheet>();
    for (int c = 2; c <= 11; ++c)
        s->Set(1, c, "Reihe " + std::to_string(c - 1));
    for (int r = 2; r <= 512; ++r) {
        s->Set(r, 1, "P" + std::to_string(r));
        for (int c = 2; c <= 11; ++c)
            s->Set(r, c, double((r * 37 + c * 11) % 500) / 5);
    }
    return s;
}

struct Chart {
    std::unique_ptr<TGraph> g;
    HWND hwnd = 0;
    Chart()
    {
        SetMessageLoop(false);
        hwnd = CreateWindow("Diagramm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800, 0,
                            [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                if (g && g->HandleEvent(m, w, l))
                                    return 0;
                                return DefWindowProc(h, m, w, l);
                            });
        g = TGraph::NewOn(hwnd, LargestSheet());
        g->YAxis(1).nKind = 1;
        g->X_nShow = 1;
        g->SetAllMinMax();
    }
    ~Chart()
    {
        g.reset();
        DestroyWindow(hwnd);
    }
};

void BM_RefreshCore(benchmark::State& state)
{
    Chart c;
    for (auto _ : state)
        c.g->Refresh();
    state.SetLabel("10 series x 511 points, 1280 x 800");
}
BENCHMARK(BM_RefreshCore)->Unit(benchmark::kMillisecond);

void BM_RefreshLineStandIn(benchmark::State& state)
{
    ChartParts saved = Parts();
    Parts().setup[2] = [](TGraph& chart, int n) {
        chart.Graph(n).bDraw = [](TGraph& g, SeriesArgs* a) {
            const WndArea& p = g.Area(5);
            const YAchse& y = g.YAxis(1);
            const double h = p.nBottom - p.nTop;
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
            HGDIOBJ old = SelectObject(g.hDC, pen);
            for (int i = 0; i < a->nPoints; ++i) {
                const int pt = a->nCurPoint + i;
                const double v = a->value(pt, a->nCurSeries).num();
                const int x = int(p.nLeft + rt::div0(double(p.nRight - p.nLeft) * i, a->nPoints - 1));
                const int yy = int(p.nBottom - rt::div0(v - y.nMin, y.nMax - y.nMin) * h);
                if (i == 0)
                    MoveTo(g.hDC, x, yy);
                else
                    LineTo(g.hDC, x, yy);
            }
            SelectObject(g.hDC, old);
            DeleteObject(pen);
        };
    };
    {
        Chart c;
        for (auto _ : state)
            c.g->Refresh();
    }
    Parts() = saved;
    state.SetLabel("10 series x 511 points, 1280 x 800");
}
BENCHMARK(BM_RefreshLineStandIn)->Unit(benchmark::kMillisecond);

// The line chart itself on all ten elements.
void BM_RefreshLines(benchmark::State& state)
{
    Chart c;
    c.g->SetGrObject(0, 1, 0);
    for (auto _ : state)
        c.g->Refresh();
    state.SetLabel("line chart, 10 series x 511 points, 1280 x 800");
}
BENCHMARK(BM_RefreshLines)->Unit(benchmark::kMillisecond);

void BM_RefreshLinesWithoutMarkers(benchmark::State& state)
{
    Chart c;
    c.g->SetGrObject(0, 1, 0);
    for (auto& e : c.g->aGraph)
        e.lMarks = 0;
    for (auto _ : state)
        c.g->Refresh();
    state.SetLabel("line chart without markers, 10 series x 511 points, 1280 x 800");
}
BENCHMARK(BM_RefreshLinesWithoutMarkers)->Unit(benchmark::kMillisecond);

// Every chart type repainted in full: bars in each arrangement, lines with markers, areas, both
// pies and the cumulative frequency with its fitted lines.
void BM_Refresh(benchmark::State& state, largechart::ChartType type)
{
    largechart::Chart c(511, type);
    for (auto _ : state)
        c.g->Refresh();
    state.SetLabel("10 series x 511 points, 1280 x 800");
}

// The repaint on a grown sheet: 10 series of as many points as the sheet has rows.
void BM_RefreshRows(benchmark::State& state, largechart::ChartType type)
{
    largechart::Chart c(int(state.range(0)), type);
    for (auto _ : state)
        c.g->Refresh();
    state.SetLabel("10 series, 1280 x 800");
}

// The default chart with axis lines as wide as a document may claim.
void BM_RefreshWideAxisLines(benchmark::State& state)
{
    largechart::Chart c(511, largechart::ChartTypes()[0]);
    c.g->X_nLineWidth = 2147483647;
    c.g->YAxis(1).nAxLineWidth = 2147483647;
    for (auto _ : state)
        c.g->Refresh();
}
BENCHMARK(BM_RefreshWideAxisLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv, [] {
        for (const auto& type : largechart::ChartTypes())
            benchmark::RegisterBenchmark((std::string("BM_Refresh/") + type.name).c_str(), BM_Refresh, type)
                ->Unit(benchmark::kMillisecond);
        for (const auto& type : largechart::ChartTypes())
            if (type.name == std::string("area") || type.name == std::string("bar_apart"))
                benchmark::RegisterBenchmark((std::string("BM_RefreshRows/") + type.name).c_str(), BM_RefreshRows, type)
                    ->Arg(10000)
                    ->Arg(20000)
                    ->Arg(32000)
                    ->Unit(benchmark::kMillisecond);
    });
}
