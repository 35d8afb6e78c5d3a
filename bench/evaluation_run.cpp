// One run of vk_e7 on a full sample of 2200 values, as the charting program starts it: process
// start, reading, evaluation, report and result files, exit. Goal: at most 2 ms per run (real time).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

// A temporary directory holding "temp.txt" as the charting program writes it.
class Arbeitsverzeichnis {
public:
    explicit Arbeitsverzeichnis(int anzahl)
    {
        std::string muster = (std::filesystem::temp_directory_path() / "vk_e7_bench_XXXXXX").string();
        if (mkdtemp(muster.data()) == nullptr)
            std::abort();
        pfad_ = muster;
        std::ofstream aus(pfad_ / "temp.txt", std::ios::binary);
        char zeile[64];
        for (int i = 0; i < anzahl; ++i) {
            // A spread of values with a log-normal look: 5 to about 60.
            const double w = 5.0 + (i * 7919 % anzahl) * (i % 7 + 1) / 300.0;
            std::snprintf(zeile, sizeof zeile, "%20.8f\r\n", w);
            aus << zeile;
        }
        aus << '\x1a';
    }
    ~Arbeitsverzeichnis() { std::filesystem::remove_all(pfad_); }
    const std::filesystem::path& pfad() const { return pfad_; }

private:
    std::filesystem::path pfad_;
};

void BM_EvaluationRun(benchmark::State& state)
{
    Arbeitsverzeichnis verzeichnis(2200);
    const std::filesystem::path vorher = std::filesystem::current_path();
    std::filesystem::current_path(verzeichnis.pfad());

    const std::string programm = ZUP_BIN_DIR "/vk_e7";
    const std::string modell = std::to_string(state.range(0));
    char* argv[] = {const_cast<char*>(programm.c_str()), const_cast<char*>("0"),
                    const_cast<char*>("temp.txt"), const_cast<char*>(modell.c_str()),
                    const_cast<char*>("30"), const_cast<char*>("5"), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, programm.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("vk_e7 could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("vk_e7 ended with a fault");
            break;
        }
    }
    std::filesystem::current_path(vorher);
}

} // namespace

// 1: normal model, 2: log-normal model.
BENCHMARK(BM_EvaluationRun)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
