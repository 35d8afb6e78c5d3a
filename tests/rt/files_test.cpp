/*
 * Checks the file functions against real files in a folder that the fixture makes for each test
 * and removes afterwards. The first tests cover text files with their end mark, temporary names,
 * OS error codes and the directories taken from the environment, which EnvGuard changes for one
 * scope. The later ones replace files through SafeReplace or replaceFile and look at what is left:
 * contents, permissions, links and stray work files. Tests that need a full device, a small
 * mounted disk or root rights skip themselves where these are not to be had.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rt/files.h"
#include "tests/common/fs_conditions.h"

namespace fs = std::filesystem;

namespace {

// Sets (or clears) an environment variable for one scope and restores it.
class EnvGuard {
public:
    // A null value unsets the variable. The name is kept as a bare pointer, so it has to outlive
    // the guard, as the literals used here do.
    EnvGuard(const char* name, const std::string* value) : name_(name)
    {
        // The old value is copied before the change, because the pointer from getenv may not
        // survive a setenv of the same name.
        if (const char* old = std::getenv(name))
            old_ = old, had_ = true;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Guards of one scope end in reverse order, so two on the same name restore correctly: the
    // later puts back the value set by the earlier, and that one the original.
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
    // Tells a variable that was unset from one that was set to an empty text.
    bool had_ = false;
};

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time apart. Leftovers of an
        // earlier run with the same id are removed first.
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
    // The text is stored in Windows-1252, so the two UTF-8 bytes of ü become 0xFC before the end
    // mark is added.
    rt::STRFILE("Grün\r\n", path("g.txt"));
    EXPECT_EQ(rt::readFile(path("g.txt")), std::string("Gr\xFCn\r\n\x1A"));
    rt::STRFILE("ab", path("g.txt"));  // replaces
    EXPECT_EQ(rt::readFile(path("g.txt")), std::string("ab\x1A"));
    rt::STRFILE("x", path("missing/dir.txt"));  // not reported
}

TEST_F(FilesTest, TemporaryNames)
{
    std::string d = dir.string();
    EnvGuard tmp("TMPDIR", &d);
    // Each call leaves an empty file under the name it answers, as the checks below show, and so
    // the name is taken when the second call looks for one.
    std::string a = rt::GETTMPF(), b = rt::GETTMPF();
    EXPECT_NE(a, b);
    EXPECT_EQ(rt::dirName(a), dir.string());
    EXPECT_EQ(rt::baseName(a).rfind("tmp", 0), 0u);
    EXPECT_TRUE(rt::fileExists(a));
    EXPECT_EQ(fs::file_size(a), 0u);

    EXPECT_EQ(rt::cutExtension("/tmp/tmpab12.tmp"), "/tmp/tmpab12");
    EXPECT_EQ(rt::cutExtension("/tmp/tmpab12"), "/tmp/tmpab12");
    EXPECT_EQ(rt::cutExtension("a.b.c"), "a.b");
    std::string base = rt::GETTMPFILE();
    // The search starts behind the folder part, since a dot in the folder's own name would be
    // found otherwise.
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
    // seek answers the new offset from the start, so going to the end gives the size of hello, 5.
    EXPECT_EQ(w.seek(0, rt::File::FromEnd), 5);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.write("x"));  // closed handle
    EXPECT_EQ(w.error(), EBADF);

    rt::File r = rt::File::open(path("w.bin"), rt::File::ReadWrite);
    EXPECT_EQ(r.read(3), "hel");
    EXPECT_EQ(r.seek(1), 1);
    // Asking for more than is left gives the rest, and a read at the end gives an empty text.
    EXPECT_EQ(r.read(100), "ello");
    EXPECT_EQ(r.read(10), "");
    r.close();

    // These two answer the error code itself, 0 for success, where File keeps it in error().
    EXPECT_EQ(rt::renameFile(path("w.bin"), path("v.bin")), 0);
    EXPECT_FALSE(rt::fileExists(path("w.bin")));
    EXPECT_EQ(rt::eraseFile(path("v.bin")), 0);
    EXPECT_EQ(rt::eraseFile(path("v.bin")), ENOENT);
}

TEST_F(FilesTest, FullDiskIsReported)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // This device opens like a file and refuses each write for want of space, so the error has to
    // come from write and not from open.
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
        // ZUPGRAF_WINDIR has to be out of the way before XDG_CONFIG_HOME is asked, and that one
        // before HOME, where .config is appended.
        EnvGuard g1("ZUPGRAF_WINDIR", nullptr);
        EnvGuard g2("XDG_CONFIG_HOME", &xdg);
        EXPECT_EQ(rt::windowsDir(), xdg);
        std::string home = path("home");
        EnvGuard g3("XDG_CONFIG_HOME", nullptr);
        EnvGuard g4("HOME", &home);
        EXPECT_EQ(rt::windowsDir(), home + "/.config");
    }
}

}  // namespace

namespace {

using Fault = rt::SafeReplace::Fault;

// A file that cannot be read gives a marker text, so the comparison fails with a readable message
// instead of using an empty optional.
std::string Read(const fs::path& p) { return rt::readFile(p.string()).value_or("<unreadable>"); }

// No work file is left beside the target.
void ExpectNoWorkFiles(const fs::path& dir)
{
    // Work files are known by the ~ at the end of their name. The search does not go into
    // subfolders, so a test that writes into one checks it separately.
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().back(), '~') << e.path();
}

}  // namespace

TEST_F(FilesTest, ReplacingAFileKeepsWhatItIs)
{
    // Each case prepares the target, replaces its contents with "neu" through SafeReplace and
    // checks what the name and the file are afterwards.
    const std::string longName(255 - 4, 'n');
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> make;  // answers the name to write
        std::function<void(const fs::path&)> check;
    } cases[] = {
        {"a new file",
         [](const fs::path& d) { return d / "neu.zgr"; },
         [](const fs::path& d) {
             EXPECT_EQ(Read(d / "neu.zgr"), "neu");
             // umask can be read only by setting it, so it is set to 0 and put back at once. With
             // a mask of 022 the new file should get 0644.
             mode_t mask = ::umask(0);
             ::umask(mask);
             EXPECT_EQ(fs::status(d / "neu.zgr").permissions(), fs::perms(0666 & ~mask));
         }},
        {"an old file keeps its permissions",
         [](const fs::path& d) {
             rt::writeFile((d / "alt.zgr").string(), "alt");
             fs::permissions(d / "alt.zgr", fs::perms(0640));
             return d / "alt.zgr";
         },
         [](const fs::path& d) {
             EXPECT_EQ(Read(d / "alt.zgr"), "neu");
             EXPECT_EQ(fs::status(d / "alt.zgr").permissions(), fs::perms(0640));
         }},
        {"a symbolic link stays a link to the file it names",
         [](const fs::path& d) {
             fs::create_directories(d / "echt");
             rt::writeFile((d / "echt" / "doc.zgr").string(), "alt");
             // The link holds a relative path, which counts from the link's own folder and not
             // from the current directory.
             fs::create_symlink("echt/doc.zgr", d / "link.zgr");
             return d / "link.zgr";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link.zgr"));
             EXPECT_EQ(Read(d / "echt" / "doc.zgr"), "neu");
             ExpectNoWorkFiles(d / "echt");
         }},
        {"a link to a file not yet there makes that file",
         [](const fs::path& d) {
             fs::create_symlink(d / "ziel.zgr", d / "vorne.zgr");
             return d / "vorne.zgr";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "vorne.zgr"));
             EXPECT_EQ(Read(d / "ziel.zgr"), "neu");
         }},
        {"a second hard link sees the new contents",
         [](const fs::path& d) {
             // The old text is longer than the new one, so a write in place that did not shorten
             // the file would leave its tail behind.
             rt::writeFile((d / "eins.zgr").string(), "alt und lang");
             fs::create_hard_link(d / "eins.zgr", d / "zwei.zgr");
             return d / "eins.zgr";
         },
         [](const fs::path& d) {
             EXPECT_EQ(Read(d / "eins.zgr"), "neu");
             // Renaming a new file over eins.zgr would leave zwei.zgr with the old contents, so
             // the file itself has to be rewritten.
             EXPECT_EQ(Read(d / "zwei.zgr"), "neu");
             EXPECT_EQ(fs::hard_link_count(d / "eins.zgr"), 2u);
         }},
        {"a name of 255 bytes",
         [&](const fs::path& d) { return d / (longName + ".zgr"); },
         [&](const fs::path& d) { EXPECT_EQ(Read(d / (longName + ".zgr")), "neu"); }},
        {"a name of 255 bytes in UTF-8",
         [](const fs::path& d) {
             // The loop stops at 125 letters of two bytes each, as another pair would pass 251.
             // With the extension the name has 254 bytes.
             std::string n;
             while (n.size() + 2 <= 255 - 4)
                 n += "ä";
             return d / (n + ".zgr");
         },
         [](const fs::path& d) {
             int files = 0;
             // The long name is not known here, so the file is found by its length and contents; a
             // second such file would fail the count.
             for (auto& e : fs::directory_iterator(d))
                 files += e.path().filename().string().size() > 200 && Read(e.path()) == "neu";
             EXPECT_EQ(files, 1);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path d = dir / "case";
        fs::remove_all(d);
        fs::create_directories(d);
        fs::path target = c.make(d);
        EXPECT_EQ(rt::replaceFile(target.string(), "neu"), 0);
        c.check(d);
        ExpectNoWorkFiles(d);
    }
}

TEST_F(FilesTest, OnlyRegularFilesAreReplaced)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "ordner");
    struct {
        std::string name;
        fs::file_type type;
    } cases[] = {{path("fifo"), fs::file_type::fifo}, {path("ordner"), fs::file_type::directory},
                 {"/dev/null", fs::file_type::character}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal has to come from begin(), before anything is written: opening a fifo for
        // writing can wait for a reader, and a rename would put a plain file in place of the
        // device.
        rt::SafeReplace out(c.name);
        EXPECT_FALSE(out.begin());
        EXPECT_EQ(out.fault(), Fault::NotRegular);
        EXPECT_EQ(fs::symlink_status(c.name).type(), c.type);
    }
    ExpectNoWorkFiles(dir);
}

TEST_F(FilesTest, AFailedReplaceLeavesTheOldContents)
{
    testfs::SmallTmpfs disk(dir / "disk", "64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // Of the 65536 bytes on the disk the old text takes 20000, so the new one of 100000 cannot fit
    // even with the old one gone.
    const std::string old(20000, 'a'), big(100000, 'b');
    // Renamed over the target, or written into it in place (a second link): either way a full
    // disk keeps the old contents.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "renamed");
        fs::remove_all(disk.dir() / "d");
        fs::create_directories(disk.dir() / "d");
        const std::string target = disk.path("d/doc.zgr");
        ASSERT_EQ(rt::writeFile(target, old), 0);
        if (linked)
            fs::create_hard_link(target, disk.path("d/other.zgr"));
        // Temporary files go to the same small disk, so a copy put there finds no more room than
        // the target does.
        std::string tmp = disk.path("d");
        EnvGuard tmpdir("TMPDIR", &tmp);
        EXPECT_NE(rt::replaceFile(target, big), 0);
        EXPECT_EQ(Read(target), old);
        ExpectNoWorkFiles(disk.dir() / "d");
        // And with room enough the same write succeeds.
        EXPECT_EQ(rt::replaceFile(target, "klein"), 0);
        EXPECT_EQ(Read(target), "klein");
        if (linked) {
            // Both names show the new text, so the file was written in place and the link was not
            // broken.
            EXPECT_EQ(Read(disk.path("d/other.zgr")), "klein");
        }
    }
}

TEST_F(FilesTest, WhatTheUserMayNotWriteIsRefusedAndAFolderThatTakesNoFileIsWrittenInPlace)
{
    // As nobody: a read-only file of the user's in a folder of the user's, and a writable file
    // in a folder the user may not write.
    fs::create_directories(dir / "meins");
    fs::create_directories(dir / "fremd");
    // The user nobody must be able to pass through this folder to reach the two below it.
    fs::permissions(dir, fs::perms(0755));
    rt::writeFile(path("meins/ro.zgr"), "alt");
    fs::permissions(dir / "meins" / "ro.zgr", fs::perms(0444));
    rt::writeFile(path("fremd/rw.zgr"), "alt");
    testfs::GiveToNobody(dir / "meins");
    testfs::GiveToNobody(dir / "meins" / "ro.zgr");
    // The file alone is given away. Its folder keeps its owner, so nobody may change the file but
    // cannot create another beside it.
    testfs::GiveToNobody(dir / "fremd" / "rw.zgr");
    std::string tmp = path("meins");
    EnvGuard tmpdir("TMPDIR", &tmp);
    const std::string ro = path("meins/ro.zgr"), rw = path("fremd/rw.zgr");
    // The steps answer a number: 1 if the read-only file was not refused, 2 if the write in place
    // failed, 10 if the test cannot run here, 0 if all went well.
    int r = testfs::AsNobody([&] {
        // AT_EACCESS asks with the effective user, where a plain access check would ask with the
        // real one.
        if (::faccessat(AT_FDCWD, path("fremd").c_str(), W_OK, AT_EACCESS) == 0)
            return 10;  // the folder is writable after all: root in this process
        // The folder is writable, so a rename could replace this file all the same; its own
        // permissions have to decide.
        rt::SafeReplace refused(ro);
        if (refused.begin() || refused.fault() != Fault::NotWritable)
            return 1;
        if (rt::replaceFile(rw, "neu") != 0)
            return 2;
        return 0;
    });
    if (r == 10)
        GTEST_SKIP() << "needs to run as root, to be nobody for a while";
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Read(ro), "alt");
    EXPECT_EQ(Read(rw), "neu");
    EXPECT_EQ(fs::status(dir / "meins" / "ro.zgr").permissions(), fs::perms(0444));
    ExpectNoWorkFiles(dir / "meins");
    ExpectNoWorkFiles(dir / "fremd");
}
