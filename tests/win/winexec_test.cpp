// WinExec: program information files, the batch interpreter's lines, programs from the program
// directory only, copies, refused batches, the end of a job and its stop.
#include "platform/win/winexec.h"

#include "platform/rt/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using Kind = BatchLine::Kind;

// Each row is parsed on its own, and a failed check prints the line it came from, so one run shows
// every row that went wrong.
TEST(BatchLines, WhatALineIs)
{
    struct {
        const char* line;
        Kind kind;
        // For a program the words start with its name as written; for a copy only source and
        // target remain, without the command word. Case is kept, so "COPY Temp.TXT End.Txt" gives
        // {"Temp.TXT", "End.Txt"}.
        std::vector<std::string> words;
    } cases[] = {
        {"vk_e7.exe 0 temp.txt 1 30 5", Kind::Program, {"vk_e7.exe", "0", "temp.txt", "1", "30", "5"}},
        {"  vk_e7.exe\t0  temp.txt  ", Kind::Program, {"vk_e7.exe", "0", "temp.txt"}},
        {"copy temp.txt end.txt", Kind::Copy, {"temp.txt", "end.txt"}},
        {"COPY Temp.TXT End.Txt", Kind::Copy, {"Temp.TXT", "End.Txt"}},
        {"", Kind::Empty, {}},
        {"   \t ", Kind::Empty, {}},
        // Everything a shell or a command interpreter would read more into is refused.
        {"vk_e7.exe 0 temp.txt 1 30 5 > out.txt", Kind::Refused, {}},
        {"vk_e7.exe 0 temp.txt;rm -rf x", Kind::Refused, {}},
        {"vk_e7.exe $(id)", Kind::Refused, {}},
        {"vk_e7.exe `id`", Kind::Refused, {}},
        {"vk_e7.exe \"temp.txt\"", Kind::Refused, {}},
        {"echo %PATH%", Kind::Refused, {}},
        {"type temp.txt | more", Kind::Refused, {}},
        {"/bin/sh -c id", Kind::Refused, {}},
        {"..\\vk_e7.exe 0 temp.txt", Kind::Refused, {}},
        {"sub/vk_e7 0", Kind::Refused, {}},
        {"copy temp.txt", Kind::Refused, {}},
        {"copy /b temp.txt end.txt", Kind::Refused, {}},
        {"copy temp.txt ../end.txt", Kind::Refused, {}},
        {"copy a b c", Kind::Refused, {}},
        {"-rf 0", Kind::Refused, {}},
    };
    for (auto& c : cases) {
        const BatchLine b = ParseBatchLine(c.line);
        EXPECT_EQ(b.kind, c.kind) << c.line;
        // The words of a refused line are not compared; such a line must give a reason in cWhy
        // instead.
        if (c.kind != Kind::Refused)
            EXPECT_EQ(b.words, c.words) << c.line;
        else
            EXPECT_FALSE(b.cWhy.empty()) << c.line;
    }
}

TEST(BatchLines, TextEndsAtTheEndOfFileMark)
{
    // CR LF counts as one line end, and the last one before the mark adds no empty line.
    // Everything from 0x1A on is dropped, so two lines remain.
    EXPECT_EQ(SplitBatchText("a 1\r\ncopy x y\r\n\x1A" "garbage\r\n"), (std::vector<std::string>{"a 1", "copy x y"}));
    // A lone LF or a lone CR ends a line too, and a last line without an ending still counts.
    EXPECT_EQ(SplitBatchText("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitBatchText(""), std::vector<std::string>{});
}

TEST(BatchLines, TheProgramInformationFileNamesItsBatch)
{
    // The real file from the source tree is read here, so a change to its batch name breaks this
    // test.
    auto pif = rt::readFile(std::string(ZUP_SOURCE_DIR) + "/resources/summenh.pif");
    ASSERT_TRUE(pif);
    EXPECT_EQ(PifBatchName(*pif), "st.bat");
    // Section and key match in any case, and blanks around the key and the value are dropped.
    EXPECT_EQ(PifBatchName("[programm]\r\n datei = run.bat \r\n"), "run.bat");
    EXPECT_EQ(PifBatchName("Datei=st.bat\r\n"), "");                 // outside its section
    EXPECT_EQ(PifBatchName("[Andere]\r\nDatei=st.bat\r\n"), "");
    EXPECT_EQ(PifBatchName("[Programm]\r\nDatei=../st.bat\r\n"), "");  // a name, not a path
    EXPECT_EQ(PifBatchName("[Programm]\r\nFenster=minimiert\r\n"), "");
}

// A program directory of its own, made the program directory for the test.
class WinExecDir : public ::testing::Test {
protected:
    std::string dir;
    std::string savedHome;
    // Tells a variable that was unset from one that was set but empty, so that TearDown can
    // restore either state.
    bool hadHome = false;

    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/zup_winexec_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The old value is copied before setenv below, which may invalidate the pointer getenv
        // returned.
        if (const char* h = std::getenv("ZUPGRAF_HOME")) {
            hadHome = true;
            savedHome = h;
        }
        setenv("ZUPGRAF_HOME", dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadHome)
            setenv("ZUPGRAF_HOME", savedHome.c_str(), 1);
        else
            unsetenv("ZUPGRAF_HOME");
        // With an error code, remove_all reports a failure without throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    void Write(const std::string& name, const std::string& text) { ASSERT_EQ(rt::writeFile(path(name), text), 0); }
    // A program of the program directory (a script the system runs by its first line).
    void Program(const std::string& name, const std::string& body)
    {
        Write(name, "#!/bin/sh\n" + body);
        ::chmod(path(name).c_str(), 0755);
    }
    std::string Read(const std::string& name) const { return rt::readFile(path(name)).value_or("<none>"); }
};

TEST_F(WinExecDir, APifRunsItsBatchLineByLine)
{
    // The program notes where it runs and what it got; its exit status does not stop the batch.
    Program("zeige", "pwd > seen.txt\nfor a in \"$@\"; do echo \"[$a]\" >> seen.txt; done\nexit 3\n");
    Write("werte.txt", "12.5\r\n");
    // The batch says zeige.exe while the file is called zeige: the ending is not needed on disk.
    Write("st.bat", "zeige.exe 0 werte.txt 1 30 5\r\ncopy werte.txt end.txt\r\n\x1A");
    Write("summenh.pif", "[Programm]\r\nDatei=st.bat\r\n");

    const UINT h = WinExec(path("summenh.pif"), SW_SHOWMINNOACTIVE);
    // Values from 32 up are instances, smaller ones are errors. The calls below need a real
    // instance, so the test ends here otherwise.
    ASSERT_GE(h, 32);
    ASSERT_TRUE(WinExecWait(h, 10000));
    EXPECT_FALSE(WinExecRunning(h));
    // The first line is the working directory, which must be the program directory. Each argument
    // then stands alone in brackets, in the order of the batch line.
    EXPECT_EQ(Read("seen.txt"), dir + "\n[0]\n[werte.txt]\n[1]\n[30]\n[5]\n");
    EXPECT_EQ(Read("end.txt"), "12.5\r\n");
    const WinExecReport r = WinExecState(h);
    EXPECT_TRUE(r.lEnded);
    EXPECT_FALSE(r.lStopped);
    EXPECT_EQ(r.nLinesRun, 2);
    // Only programs leave an exit code: two lines ran, but the copy adds no entry.
    EXPECT_EQ(r.aExitCodes, std::vector<int>{3});
    EXPECT_TRUE(r.aFailed.empty());
}

TEST_F(WinExecDir, ARefusedLineStopsTheWholeBatchBeforeAnythingRuns)
{
    Write("a.txt", "x");
    Write("st.bat", "copy a.txt b.txt\r\nrm -rf a.txt > c.txt\r\n");
    Write("summenh.pif", "[Programm]\r\nDatei=st.bat\r\n");
    EXPECT_EQ(WinExec(path("summenh.pif"), SW_SHOWMINNOACTIVE), WINEXEC_BAD_FORMAT);
    // The copy in the first line is valid by itself. The pause gives a wrongly started job time to
    // create b.txt before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(rt::fileExists(path("b.txt")));
    EXPECT_TRUE(rt::fileExists(path("a.txt")));
    EXPECT_FALSE(rt::fileExists(path("c.txt")));
}

TEST_F(WinExecDir, StartsThatFail)
{
    // Programs come from the program directory only: "sh" exists elsewhere, not here.
    Write("st.bat", "sh -c id\r\n");
    Write("summenh.pif", "[Programm]\r\nDatei=st.bat\r\n");
    EXPECT_EQ(WinExec(path("summenh.pif"), SW_SHOWMINNOACTIVE), WINEXEC_NOT_FOUND);
    EXPECT_EQ(WinExec("sh -c id", SW_SHOWMINNOACTIVE), WINEXEC_NOT_FOUND);
    // A file that is there but cannot run is no program either.
    Write("daten", "not a program");
    EXPECT_EQ(WinExec("daten", SW_SHOWMINNOACTIVE), WINEXEC_NOT_FOUND);
    EXPECT_EQ(WinExec(path("fehlt.pif"), SW_SHOWMINNOACTIVE), WINEXEC_NOT_FOUND);
    Write("leer.pif", "[Programm]\r\nFenster=minimiert\r\n");
    // A file that names no batch has a bad format; one that names a missing batch, as below, is
    // not found.
    EXPECT_EQ(WinExec(path("leer.pif"), SW_SHOWMINNOACTIVE), WINEXEC_BAD_FORMAT);
    Write("anders.pif", "[Programm]\r\nDatei=fehlt.bat\r\n");
    EXPECT_EQ(WinExec(path("anders.pif"), SW_SHOWMINNOACTIVE), WINEXEC_NOT_FOUND);
}

TEST_F(WinExecDir, TheEndIsKnownAlsoWhenTheMarkerNeverComes)
{
    // The copy of a file that is not there fails: the batch ends without its marker.
    Program("warte", "sleep 0.2\n");
    Write("st.bat", "warte\r\ncopy fehlt.txt end.txt\r\n");
    const UINT h = WinExec(path("st.bat"), SW_SHOWMINNOACTIVE);
    ASSERT_GE(h, 32);
    EXPECT_TRUE(WinExecRunning(h));
    ASSERT_TRUE(WinExecWait(h, 10000));
    EXPECT_FALSE(WinExecRunning(h));
    EXPECT_FALSE(rt::fileExists(path("end.txt")));
    const WinExecReport r = WinExecState(h);
    // Only warte counts as run. The failed copy is listed in aFailed with its full line instead.
    EXPECT_EQ(r.nLinesRun, 1);
    EXPECT_EQ(r.aFailed, std::vector<std::string>{"copy fehlt.txt end.txt"});
    EXPECT_FALSE(WinExecRunning(9999));  // an instance that never was
}

TEST_F(WinExecDir, AStoppedJobEndsItsProgramAndRunsNoFurtherLine)
{
    Program("lange", "sleep 30\n");
    Write("a.txt", "x");
    Write("st.bat", "lange\r\ncopy a.txt end.txt\r\n");
    const auto t0 = std::chrono::steady_clock::now();
    const UINT h = WinExec(path("st.bat"), SW_SHOWMINNOACTIVE);
    ASSERT_GE(h, 32);
    // Gives the program time to start, so that the stop meets a running program and not a job
    // still before its first line.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    WinExecStop(h);
    ASSERT_TRUE(WinExecWait(h, 10000));
    // The program would sleep for 30 seconds, so ending in under 10 shows that it was cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    const WinExecReport r = WinExecState(h);
    EXPECT_TRUE(r.lStopped);
    // A program ended by the stop is entered with -1 in place of an exit status.
    EXPECT_EQ(r.aExitCodes, std::vector<int>{-1});
    EXPECT_FALSE(rt::fileExists(path("end.txt")));
}

}  // namespace
