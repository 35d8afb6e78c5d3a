// The start of the real program when its directory or its resource library is not usable:
// it says what is missing in German on standard error and ends with a failure status.
#include "app/start.h"
#include "platform/res/resource.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string err;
};

// Runs the program (offscreen, a settings folder of its own) and collects its standard error.
ProgramRun runProgram(const fs::path& exe, const fs::path& work, const std::string& home)
{
    fs::path err = work / "stderr.txt";
    std::string cmd = "env -u ZUPGRAF_HOME QT_QPA_PLATFORM=offscreen ZUPGRAF_WINDIR='" + (work / "win").string() + "'";
    if (!home.empty())
        cmd += " ZUPGRAF_HOME='" + home + "'";
    cmd += " timeout 120 '" + exe.string() + "' > /dev/null 2> '" + err.string() + "'";
    int rc = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Beside the build, so the program can be linked in rather than copied.
        work = fs::path(ZUP_BIN_DIR).parent_path() / "tests" / ("start_" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "prog");
        fs::create_directories(work / "win");
        for (const char* f : {"zupgraf", "vk_e7", "summenh.pif"}) {
            std::error_code ec;
            fs::create_hard_link(fs::path(ZUP_BIN_DIR) / f, work / "prog" / f, ec);
            if (ec)
                fs::copy_file(fs::path(ZUP_BIN_DIR) / f, work / "prog" / f);
        }
    }
    void TearDown() override { fs::remove_all(work); }

    fs::path work;
};

}  // namespace

TEST_F(ProgramStart, AProgramDirectoryItCannotUseEndsTheStartWithAMessage)
{
    struct {
        const char* what;
        const char* rcc;   // contents of zupgraf.rcc in the program directory; nullptr: none
        bool missingHome;  // ZUPGRAF_HOME names a folder that does not exist
        const char* said;
    } cases[] = {
        {"no resource library", nullptr, false, "zupgraf.rcc\" fehlt."},
        {"a damaged resource library", "kein Ressourcenformat", false, "keine lesbare Ressourcendatei"},
        {"a program directory that does not exist", nullptr, true, "Hauptprogramm konnte nicht gefunden werden."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(work / "prog" / "zupgraf.rcc");
        if (c.rcc)
            std::ofstream(work / "prog" / "zupgraf.rcc") << c.rcc;
        ProgramRun r = runProgram(work / "prog" / "zupgraf", work, c.missingHome ? (work / "fehlt").string() : "");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

TEST(ProgramResources, TheLibraryOfTheBuildHoldsAllThatTheProgramLoads)
{
    EXPECT_EQ(app::openResourceLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc"), "");
    EXPECT_TRUE(res::IsLoaded());
    res::FreeLibrary();
}

TEST(ProgramResources, TheFirstLackingResourceIsNamedByKind)
{
    ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
    struct {
        res::Needs needs;
        const char* said;
    } cases[] = {
        {{.menus = {"haupt_menu", "neben_menu"}}, "das Menü \"neben_menu\""},
        {{.dialogs = {"info", "kein_dialog"}}, "der Dialog \"kein_dialog\""},
        {{.bitmaps = {"btn_neu", "btn_fehlt"}}, "die Bitmap \"btn_fehlt\""},
        {{.icons = {"titel_icon", "kein_icon"}}, "das Symbol \"kein_icon\""},
        {{.menus = {"haupt_menu"}, .bitmaps = {"btn_neu"}, .icons = {"grid_icon"}}, ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(res::FirstMissing(c.needs), c.said);
    res::FreeLibrary();
}
