// The application of the benchmarks that run the whole program: the program directory of the
// build, a Windows directory (home of zupgraf.ini) of the benchmark's own, and the frame built as
// the program builds it, the information box at start answered.
#pragma once

#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/modal.h"
#include "platform/win/window.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// Makes the benchmark's own folder (below the temporary directory, named with the process id)
// and points the program at it as its Windows directory; the message loop is the benchmark's.
inline std::filesystem::path UseBenchDirectories(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("ZUPGRAF_HOME", ZUP_BIN_DIR, 1);
    setenv("ZUPGRAF_WINDIR", dir.c_str(), 1);
    CEXEPATH = ZUP_BIN_DIR;
    SetMessageLoop(false);
    return dir;
}

struct BenchApp {
    std::filesystem::path dir;
    std::unique_ptr<TGrafik> app;
    explicit BenchApp(const std::string& name) : dir(UseBenchDirectories(name))
    {
        fw::ModalScript script;
        script.answer("info").press(101);
        app = std::make_unique<TGrafik>();
        app->Build();
        SysRefresh();
    }
    ~BenchApp()
    {
        app->Finish();
        app.reset();
        std::filesystem::remove_all(dir);
    }
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;
    std::string file(const char* name) const { return (dir / name).string(); }
};
