// The document file on a grown sheet: 32 columns x rows of numbers, saved and loaded through the
// program's own objects (the frame, the sheet with its grid widget, the chart).
//
// BM_SaveDocument/<rows>: WriteDocument, the writer of "Speichern" with its check by the reader's
// rules.
// BM_LoadDocument/<rows>: LOAD_ZGR as "Datenblatt laden..." runs it: read, check, apply, the
// sheet's and the chart's repaint asked for, from an empty sheet. Counters: peak_rss_mb, the process's peak resident
// memory during the load; sheet_mb, what the loaded sheet holds (resident memory with the sheet
// less that with an empty one); base_mb, the resident memory with the empty sheet; peak_over_sheet,
// (peak - base) / sheet.
#include "app/document.h"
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
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == std::string(field) + ":") {
            double kb = 0;
            in >> kb;
            return kb / 1024;
        }
        std::getline(in, key);
    }
    return 0;
}

// Resets the peak resident memory to the current one (Linux 4.0 and later).
bool resetPeak()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    return bool(f.flush());
}

double residentMb()
{
    malloc_trim(0);
    return statusMb("VmRSS");
}

struct App : BenchApp {
    App() : BenchApp("zup_bench_doc") {}
    // 32 columns: the names row and column, and numbers with two decimals.
    void Fill(int rows)
    {
        TTab& t = *app->oTTab;
        t.PreInit();
        t.SetSize(rows, 32);
        for (int c = 2; c <= 32; ++c)
            t.PutText(1, c, "Reihe " + std::to_string(c - 1));
        for (int r = 2; r <= rows; ++r) {
            t.PutText(r, 1, "P" + std::to_string(r));
            for (int c = 2; c <= 32; ++c)
                t.PutNumber(r, c, double((r * 37 + c * 11) % 50000) / 100);
        }
        t.GetLstRowCol();
        SysRefresh();
    }
};

void BM_SaveDocument(benchmark::State& state)
{
    App a;
    a.Fill(int(state.range(0)));
    const std::string name = a.file("gross.zgr");
    for (auto _ : state) {
        bool ok = WriteDocument(*a.app, name);
        if (!ok)
            state.SkipWithError("the document was not written");
    }
    state.counters["file_mb"] = double(fs::file_size(name)) / (1024 * 1024);
}
BENCHMARK(BM_SaveDocument)->Arg(32000)->Unit(benchmark::kMillisecond);

// BM_SaveCommand/<rows>: "Speichern" as the user gives it: the check of the document by the
// reader's rules, the writer, the sync and the replace of the old file, the repaint of sheet
// and chart.
void BM_SaveCommand(benchmark::State& state)
{
    App a;
    a.Fill(int(state.range(0)));
    a.app->cFileName = a.file("gross.zgr");
    for (auto _ : state) {
        if (!a.app->Save(false))
            state.SkipWithError("the document was not saved");
    }
    state.counters["file_mb"] = double(fs::file_size(a.app->cFileName)) / (1024 * 1024);
}
BENCHMARK(BM_SaveCommand)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_LoadDocument(benchmark::State& state)
{
    const int rows = int(state.range(0));
    App a;
    const std::string name = a.file("gross.zgr");
    a.Fill(rows);
    if (!WriteDocument(*a.app, name)) {
        state.SkipWithError("the document was not written");
        return;
    }
    // The memory is that of the first load, from a sheet that never held the grown one (the
    // memory the allocator keeps after a grown sheet is gone is not returned to the system).
    double base = 0, peak = 0, sheet = 0;
    bool first = true, peakKnown = true;
    for (auto _ : state) {
        // each load starts from the empty sheet, as after "Neu"
        state.PauseTiming();
        a.app->Neu(false);
        SysRefresh();
        if (first) {
            base = residentMb();
            peakKnown = resetPeak();
        }
        state.ResumeTiming();
        LOAD_ZGR(*a.app, name);
        SysRefresh();
        state.PauseTiming();
        if (first) {
            peak = statusMb("VmHWM");
            sheet = residentMb() - base;
            first = false;
        }
        if (a.app->oTTab->nLastARow != rows || a.app->oTTab->nLastACol != 32)
            state.SkipWithError("the document was not read");
        state.ResumeTiming();
    }
    if (peakKnown) {
        state.counters["peak_rss_mb"] = peak;
        state.counters["peak_over_sheet"] = sheet > 0 ? (peak - base) / sheet : 0;
    }
    state.counters["sheet_mb"] = sheet;
    state.counters["base_mb"] = base;
}
BENCHMARK(BM_LoadDocument)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
