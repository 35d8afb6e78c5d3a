// Import into the program's own data sheet (the application built as the program builds it, the
// sheet in its window with the grid widget) at its limits: a 512 x 32 text file, and a dBASE
// table of 511 records with 31 fields (with the names row and the record-number column: 512 x 32
// cells). The plain runs answer the progress dialog through the modal script (the import's own
// work); the "Shown" runs show the real progress dialog as well. The grid's repaint that the
// import asks for runs between the iterations, outside the time.
#include <benchmark/benchmark.h>

#include "bench/app_fixture.h"
#include "bench/qt_main.h"

#include <QApplication>
#include <shapefil.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/start.h"
#include "app/tgrafik.h"
#include "chart/tgraph.h"
#include "platform/fw/modal.h"
#include "platform/win/clipboard.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"
#include "platform/rt/files.h"
#include "sheet/import.h"
#include "sheet/ttab.h"

namespace {

std::string textFile()
{
    static std::string path;
    if (path.empty()) {
        path = rt::tempDir() + "/zup_bench_import.txt";
        std::string s;
        for (int r = 0; r < 512; ++r) {
            for (int c = 0; c < 32; ++c) {
                if (c)
                    s += '\t';
                s += (r == 0 || c == 0) ? "Name " + std::to_string(r + c) : std::to_string((r * 37 + c) % 1000) + ",5";
            }
            s += "\r\n";
        }
        rt::writeFile(path, s);
    }
    return path;
}

std::string dbfFile()
{
    static std::string path;
    if (path.empty()) {
        path = rt::tempDir() + "/zup_bench_import.dbf";
        DBFHandle h = DBFCreate(path.c_str());
        DBFAddField(h, "ORT", FTString, 12, 0);
        for (int f = 1; f < 31; ++f)
            DBFAddField(h, ("W" + std::to_string(f)).c_str(), FTDouble, 10, 2);
        for (int r = 0; r < 511; ++r) {
            DBFWriteStringAttribute(h, r, 0, ("Messstelle " + std::to_string(r)).c_str());
            for (int f = 1; f < 31; ++f)
                DBFWriteDoubleAttribute(h, r, f, (r * 31 + f) % 997 / 4.0);
        }
        DBFClose(h);
    }
    return path;
}

struct App : BenchApp {
    App() : BenchApp("zup_bench_import") {}
};

template <class F>
void run(benchmark::State& state, bool shown, F import)
{
    App a;
    TTab& tab = *a.app->oTTab;
    std::unique_ptr<fw::ModalScript> script;
    if (!shown)
        script = std::make_unique<fw::ModalScript>();
    for (auto _ : state) {
        if (script) {
            script->clear();
            script->answer();
        }
        bool ok = import(tab);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        SysRefresh();
        state.ResumeTiming();
    }
    if (tab.GetLstRowCol() != std::make_pair(512, 32))
        state.SkipWithError("the import did not fill 512 x 32 cells");
}

void BM_ImportText512x32(benchmark::State& state)
{
    std::string p = textFile();
    run(state, false, [&](TTab& t) { return IMPORT_TXT(t, p, 1, 1); });
}
BENCHMARK(BM_ImportText512x32)->Unit(benchmark::kMillisecond);

void BM_ImportDbf511x31(benchmark::State& state)
{
    std::string p = dbfFile();
    run(state, false, [&](TTab& t) { return IMPORT_DBF(t, p); });
}
BENCHMARK(BM_ImportDbf511x31)->Unit(benchmark::kMillisecond);

void BM_ImportText512x32Shown(benchmark::State& state)
{
    std::string p = textFile();
    run(state, true, [&](TTab& t) { return IMPORT_TXT(t, p, 1, 1); });
}
BENCHMARK(BM_ImportText512x32Shown)->Unit(benchmark::kMillisecond);

void BM_ImportDbf511x31Shown(benchmark::State& state)
{
    std::string p = dbfFile();
    run(state, true, [&](TTab& t) { return IMPORT_DBF(t, p); });
}
BENCHMARK(BM_ImportDbf511x31Shown)->Unit(benchmark::kMillisecond);

// A sheet grown by pasting: 63 pastes of 512 rows x 32 columns, each on the sheet's last row (the
// lowest a current cell can be), as the user grows a sheet with "Einfügen": to 32,194 rows. The
// windows' repaints that each paste asks for run after it, inside the time. Counter: the chart's
// paints per paste.
void pasteGrowth(benchmark::State& state, bool chartShown)
{
    App a;
    TTab& tab = *a.app->oTTab;
    std::string block;
    for (int r = 0; r < 512; ++r) {
        for (int c = 0; c < 32; ++c) {
            if (c)
                block += '\t';
            block += c == 0 ? "P" + std::to_string(r) : std::to_string((r * 37 + c) % 1000) + ",5";
        }
        block += "\r\n";
    }
    fw::ModalScript script;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        a.app->Neu(false);
        a.app->oTGraph->lShowDia = chartShown;
        SysRefresh();
        runs = a.app->oTGraph->nRuns;
        state.ResumeTiming();
        for (int k = 0; k < 63; ++k) {
            script.clear();
            script.answer();
            OpenClipboard(0);
            EmptyClipboard();
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(block.size() + 1));
            std::memcpy(GlobalLock(h), block.c_str(), block.size() + 1);
            GlobalUnlock(h);
            SetClipboardData(CF_TEXT, h);
            CloseClipboard();
            tab.SetFocusCell(k == 0 ? 1 : tab.GetRows(), 1);
            tab.INSERT();
            SysRefresh();
        }
    }
    state.counters["chart_paints_per_paste"] = double(a.app->oTGraph->nRuns - runs) / 63;
    if (tab.GetLstRowCol() != std::make_pair(512 + 62 * 511, 32))
        state.SkipWithError("the pastes did not grow the sheet to 32,194 rows");
}
void BM_PasteGrowth63x512(benchmark::State& state) { pasteGrowth(state, true); }
BENCHMARK(BM_PasteGrowth63x512)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same with the chart switched off ("Diagramm wahlweise zeichnen oder nicht zeichnen"): the
// pastes' own work.
void BM_PasteGrowth63x512ChartOff(benchmark::State& state) { pasteGrowth(state, false); }
BENCHMARK(BM_PasteGrowth63x512ChartOff)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
