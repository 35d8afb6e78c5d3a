// "Datenblatt laden..." opened and cancelled a few hundred times in the whole program: the memory
// the process keeps per opening of the file dialog, in use on the heap and resident. Goal: flat
// (well under 1 KB per opening, what the directory listing still fills in; a new dialog for
// every opening kept some 16 KB each time, in a straight line).
#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/menu.h"
#include "platform/fw/modal.h"
#include "platform/win/window.h"

#include <benchmark/benchmark.h>

#include "bench/app_fixture.h"
#include "bench/qt_main.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double residentKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    return 0;
}

double heapInUseKb() { return double(mallinfo2().uordblks) / 1024.0; }

// The load command with its file dialog, cancelled once the dialog has been shown and painted,
// as a user's Escape does.
void openAndCancel(TGrafik& app)
{
    QTimer::singleShot(30, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    app.oMenu->Command(102);
}

void BM_LoadDialogOpenings(benchmark::State& state)
{
    const auto win = UseBenchDirectories("zup_bench_filedialog");
    TGrafik app;
    {
        fw::ModalScript script;
        script.answer("info").press(101);
        app.Build();
    }
    for (int i = 0; i < 30; ++i)
        openAndCancel(app);
    const double rss = residentKb(), heap = heapInUseKb();
    for (auto _ : state)
        openAndCancel(app);
    const double n = double(state.iterations());
    state.counters["rss_kb_per_opening"] = (residentKb() - rss) / n;
    state.counters["heap_kb_per_opening"] = (heapInUseKb() - heap) / n;
    app.Finish();
    std::filesystem::remove_all(win);
}
BENCHMARK(BM_LoadDialogOpenings)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
