/*
 * Checks file access, temporary names and directory lookup in rt against a real directory. The
 * fixture makes an empty directory for each test and removes it afterwards, and EnvGuard changes
 * environment variables for one scope. Failures are expected as operating system codes such as
 * ENOENT, not as exceptions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rt/files.h"

namespace fs = std::filesystem;

namespace {

// Sets (or clears) an environment variable for one scope and restores it.
class EnvGuard {
public:
    // A null value clears the variable. The old value is copied before setenv, which may
    // invalidate the pointer from getenv. Only the pointer to the name is kept, so the name must
    // outlive the guard.
    EnvGuard(const char* name, const std::string* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old, had_ = true;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // had_ tells a variable that was unset from one that was empty. Guards in one scope are undone
    // in reverse order, so two on the same variable restore it correctly.
    ~EnvGuard()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart; a leftover directory
        // with the same name is cleared first.
        dir = fs::temp_directory_path() / ("zup_rt_files_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(FilesTest, StrfileWritesTextAndEofMark)
{
    rt::STRFILE("", path("e.txt"));
    EXPECT_EQ(rt::readFile(path("e.txt")), std::string("\x1A"));
    rt::STRFILE("Grün\r\n", path("g.txt"));
    // The text is written in Windows-1252 with 0x1A after it.
    EXPECT_EQ(rt::readFile(path("g.txt")), std::string("Gr\xFCn\r\n\x1A"));
    rt::STRFILE("ab", path("g.txt"));  // replaces
    EXPECT_EQ(rt::readFile(path("g.txt")), std::string("ab\x1A"));
    rt::STRFILE("x", path("missing/dir.txt"));  // not reported
}

TEST_F(FilesTest, TemporaryNames)
{
    std::string d = dir.string();
    EnvGuard tmp("TMPDIR", &d);
    std::string a = rt::GETTMPF(), b = rt::GETTMPF();
    // The names differ because each call already creates its empty file.
    EXPECT_NE(a, b);
    EXPECT_EQ(rt::dirName(a), dir.string());
    EXPECT_EQ(rt::baseName(a).rfind("tmp", 0), 0u);
    EXPECT_TRUE(rt::fileExists(a));
    EXPECT_EQ(fs::file_size(a), 0u);

    EXPECT_EQ(rt::cutExtension("/tmp/tmpab12.tmp"), "/tmp/tmpab12");
    EXPECT_EQ(rt::cutExtension("/tmp/tmpab12"), "/tmp/tmpab12");
    EXPECT_EQ(rt::cutExtension("a.b.c"), "a.b");
    std::string base = rt::GETTMPFILE();
    // The search starts behind the directory part, which may itself contain a dot.
    EXPECT_EQ(base.find('.', dir.string().size()), std::string::npos);
    EXPECT_TRUE(rt::fileExists(base + ".tmp"));  // the empty file stays
}

TEST_F(FilesTest, FileErrorsCarryTheOsCode)
{
    rt::File f = rt::File::open(path("none"));
    EXPECT_FALSE(f);
    EXPECT_EQ(f.error(), ENOENT);
    rt::File c = rt::File::create(path("no/such/dir"));
    EXPECT_EQ(c.error(), ENOENT);

    rt::File w = rt::File::create(path("w.bin"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w.write("hello"));
    EXPECT_EQ(w.seek(0, rt::File::FromEnd), 5);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.write("x"));  // closed handle
    // After close() the object stays usable and reports EBADF.
    EXPECT_EQ(w.error(), EBADF);

    rt::File r = rt::File::open(path("w.bin"), rt::File::ReadWrite);
    EXPECT_EQ(r.read(3), "hel");
    EXPECT_EQ(r.seek(1), 1);
    // A read past the end returns what is left, the next one an empty string.
    EXPECT_EQ(r.read(100), "ello");
    EXPECT_EQ(r.read(10), "");
    r.close();

    EXPECT_EQ(rt::renameFile(path("w.bin"), path("v.bin")), 0);
    EXPECT_FALSE(rt::fileExists(path("w.bin")));
    EXPECT_EQ(rt::eraseFile(path("v.bin")), 0);
    EXPECT_EQ(rt::eraseFile(path("v.bin")), ENOENT);
}

TEST_F(FilesTest, FullDiskIsReported)
{
    // Linux offers /dev/full as a device that opens normally but refuses each write with ENOSPC.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    rt::File f = rt::File::open("/dev/full", rt::File::Write);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f.write("data"));
    EXPECT_EQ(f.error(), ENOSPC);
}

TEST_F(FilesTest, ProgramAndWindowsDirectories)
{
    {
        std::string home = "/opt/zup/";
        EnvGuard g("ZUPGRAF_HOME", &home);
        // The trailing slash is dropped.
        EXPECT_EQ(rt::programDir(), "/opt/zup");
    }
    {
        EnvGuard g("ZUPGRAF_HOME", nullptr);
        EXPECT_EQ(rt::programDir(), rt::dirName(rt::programFile()));
        EXPECT_TRUE(fs::exists(rt::programFile()));
    }
    {
        std::string win = path("win/dir");
        EnvGuard g("ZUPGRAF_WINDIR", &win);
        EXPECT_EQ(rt::windowsDir(), win);
        EXPECT_TRUE(fs::is_directory(win));  // created when missing
    }
    {
        std::string xdg = path("xdg");
        EnvGuard g1("ZUPGRAF_WINDIR", nullptr);
        EnvGuard g2("XDG_CONFIG_HOME", &xdg);
        EXPECT_EQ(rt::windowsDir(), xdg);
        std::string home = path("home");
        // Hides the value set by g2, so that the lookup falls through to HOME.
        EnvGuard g3("XDG_CONFIG_HOME", nullptr);
        EnvGuard g4("HOME", &home);
        EXPECT_EQ(rt::windowsDir(), home + "/.config");
    }
}

}  // namespace
