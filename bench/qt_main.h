// The main of the benchmarks that run inside a Qt application (QApplication or QGuiApplication,
// included by the caller): offscreen unless a platform is given; more benchmarks may be
// registered once the application exists.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

template <class App>
int RunQtBenchmarks(int argc, char** argv, void (*registerMore)() = nullptr)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App app(argc, argv);
    if (registerMore)
        registerMore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
