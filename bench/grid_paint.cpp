// The grid widget on a full sheet (512 x 32 cells with text, number cells right-aligned, some
// coloured): one frame = scroll by a page and repaint the whole viewport. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include "bench/qt_main.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <string>

#include "platform/grid/cktbl16.h"
#include "platform/grid/gridlib.h"
#include "platform/grid/gridwidget.h"

namespace {

// The cost of filling the sheet and building the widget stays in the constructor, so each
// benchmark pays it once before its timed loop.
struct FullGrid {
    CKTBL16 g;
    grid::GridWidget* w = nullptr;
    QImage image;
    FullGrid()
    {
        g.New();
        g.SetSize(512, 32);
        CellAttr num = g.aCellAttr;
        num.nFlags = CKTBL_ALIGN_RIGHT;
        CellAttr yellow = num;
        // Copied after the alignment is set, so the coloured cells are right-aligned too.
        yellow.nBackColor = 0x0000FFFF;
        for (int r = 1; r <= 512; ++r)
            for (int c = 1; c <= 32; ++c) {
                if (r == 1 || c == 1) {
                    g.SetText(r, c, "Name " + std::to_string(r + c));
                } else {
                    // Row 2, column 5 gives (74 + 5) % 1000 = 79, so the text is "79.50".
                    g.SetText(r, c, std::to_string((r * 37 + c) % 1000) + ".50");
                    g.SetAttr(c == 5 ? yellow : num, r, c);
                }
            }
        w = new grid::GridWidget(g.control());
        w->resize(1280, 800);
        w->show();
        // The size is taken after resize and show, so the image matches the viewport that render
        // paints.
        image = QImage(w->viewport()->size(), QImage::Format_RGB32);
    }
    // This body runs before the member g is destroyed, so the widget goes before the control it
    // was built on.
    ~FullGrid() { delete w; }
};

void BM_ScrollAndRepaint(benchmark::State& state)
{
    FullGrid f;
    int top = 1;
    for (auto _ : state) {
        top = top + f.w->visibleRows();
        if (top > 480)
            top = 1;
        // The first argument cycles within 1 to 3, so the view can also shift sideways between
        // frames: top 31 gives 2, top 32 gives 3.
        f.g.SetLeftTop(top % 3 + 1, top);
        f.w->modelChanged();
        f.w->viewport()->render(&f.image);
        // Marks the pixels as used, so the compiler can't drop work whose result nobody reads.
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_ScrollAndRepaint)->Unit(benchmark::kMillisecond);

void BM_RepaintFullView(benchmark::State& state)
{
    FullGrid f;
    for (auto _ : state) {
        f.w->viewport()->render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_RepaintFullView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
