// A test fixture for the application object: a temporary directory with a Windows directory of
// its own (zupgraf.ini), the resource library of the build, the message loop off, and the
// application built as the program builds it (the information dialog answered).
#pragma once

#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/modal.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("zup_app_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "win");
        setenv("ZUPGRAF_HOME", ZUP_BIN_DIR, 1);
        setenv("ZUPGRAF_WINDIR", (dir / "win").c_str(), 1);
        CEXEPATH = ZUP_BIN_DIR;
        SetMessageLoop(false);
    }
    void TearDown() override
    {
        finish();
        std::filesystem::remove_all(dir);
    }

    // Builds the application, answering the information dialog it shows at the start.
    void start()
    {
        fw::ModalScript script;
        script.answer("info").press(101);
        app = std::make_unique<TGrafik>();
        app->Build();
        ASSERT_EQ(script.unused(), 0u);
    }
    void finish()
    {
        if (app)
            app->Finish();
        app.reset();
    }
    std::string ini() const { return (dir / "win" / "zupgraf.ini").string(); }

    std::filesystem::path dir;
    std::unique_ptr<TGrafik> app;
};
