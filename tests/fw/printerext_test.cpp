// The printer object with orientation and flags: from the print dialog, from WIN.INI's default
// printer, "Printer not ready!" without a context, and the metafile mode.
#include "platform/fw/modal.h"
#include "platform/fw/printerext.h"
#include "platform/rt/files.h"
#include "platform/rt/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The process id keeps test programs that run at the same time from writing to the same file, and
// the word passed in keeps the tests of one process apart.
std::string tempPdf(const char* what)
{
    return rt::tempDir() + "/zup_printerext_" + what + "_" + std::to_string(getpid()) + ".pdf";
}

}  // namespace

TEST(PrinterExt, FromTheDialogInLandscapeStartsTheJob)
{
    fw::ModalScript script;
    const std::string pdf = tempPdf("dialog");
    // One answer both names the output file and confirms the dialog. It has to be queued before
    // New, which shows the dialog during construction.
    script.answer().file(pdf).press(IDOK);
    auto p = fw::TPrinterExt::New("zupgraf", true, false, true, PD_NOPAGENUMS | PD_NOSELECTION);
    // Stops the test when there is no context, since the device calls below need one.
    ASSERT_NE(p->hDC, 0);
    EXPECT_TRUE(p->lJobStarted);
    EXPECT_TRUE(p->lLandscape);
    EXPECT_EQ(p->cDocument, "zupgraf");
    // Landscape must reach the device itself and not only the flag: the printable width is greater
    // than the height.
    EXPECT_GT(GetDeviceCaps(p->hDC, HORZRES), GetDeviceCaps(p->hDC, VERTRES));
    // New has already started the job, so the test goes straight to the page calls without
    // StartDoc. It still ends the document itself before End.
    StartPage(p->hDC);
    EndPage(p->hDC);
    EndDoc(p->hDC);
    p->End();
    EXPECT_TRUE(fs::exists(pdf));
    rt::eraseFile(pdf);
}

TEST(PrinterExt, ACancelledDialogIsNoFaultButAPrinterThatFailsSaysSo)
{
    {
        // The user's cancel: no context, no job, no message.
        fw::ModalScript script;
        script.answer().press(IDCANCEL);
        auto p = fw::TPrinterExt::New("zupgraf", true, false, false, 12);
        EXPECT_EQ(p->hDC, 0);
        EXPECT_FALSE(p->lJobStarted);
        // One record is the dialog alone. A "Printer not ready!" box after the cancel would make
        // it two.
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.unused(), 0u);
    }
    {
        // The default printer of WIN.INI that no context can be made for.
        const fs::path win = fs::temp_directory_path() / ("zup_printerext_win_" + std::to_string(getpid()));
        fs::create_directories(win);
        const char* old = std::getenv("ZUPGRAF_WINDIR");
        // The value is copied because the pointer from getenv may not survive the setenv below.
        // The pointer itself is kept only to tell an unset variable from an empty one when
        // restoring.
        const std::string saved = old ? old : "";
        setenv("ZUPGRAF_WINDIR", win.c_str(), 1);
        // The entry has the WIN.INI form of name, driver and port. It goes into the win.ini of the
        // temporary folder, so the user's own settings stay untouched.
        rt::writeProfileString("windows", "device", "Gibt es nicht,winspool,LPT9:", (win / "win.ini").string());
        fw::ModalScript script;
        script.answer().press(IDOK);
        // With false as second argument no print dialog comes up, so the queued IDOK goes to the
        // error box.
        auto p = fw::TPrinterExt::New("zupgraf", false);
        // The environment and the folder are put back before the checks, because a failing ASSERT
        // leaves the function at once and would hand the changed variable to later tests.
        if (old)
            setenv("ZUPGRAF_WINDIR", saved.c_str(), 1);
        else
            unsetenv("ZUPGRAF_WINDIR");
        fs::remove_all(win);
        EXPECT_EQ(p->hDC, 0);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown(0).text, "Printer not ready!");
        EXPECT_EQ(script.shown(0).title, "Attention");
    }
    {
        // A PDF file in a folder that is not there: the job cannot start.
        fw::ModalScript script;
        const std::string pdf = "/nonexistent-folder/zupgraf.pdf";
        // Two answers for two boxes: this one for the print dialog, the next for the message that
        // the file cannot be written.
        script.answer().file(pdf).press(IDOK);
        script.answer().press(IDOK);
        auto p = fw::TPrinterExt::New("zupgraf", true, false, false, 12);
        EXPECT_FALSE(p->lJobStarted);
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown(1).text, "Die Datei kann nicht geschrieben werden.\r\n" + pdf);
        p->End();
    }
}

TEST(PrinterExt, MetafileModeStartsNoJobAndTakesTheTempDirectory)
{
    fw::ModalScript script;
    const std::string pdf = tempPdf("meta");
    script.answer().file(pdf).press(IDOK);
    const char* old = std::getenv("TEMP");
    std::string saved = old ? old : "";
    // The trailing slash is deliberate input: cDir must come out as "/tmp/zup_spool" without it.
    setenv("TEMP", "/tmp/zup_spool/", 1);
    auto p = fw::TPrinterExt::New("zupgraf", true, true);
    if (old)
        setenv("TEMP", saved.c_str(), 1);
    else
        unsetenv("TEMP");
    EXPECT_NE(p->hDC, 0);
    // The context exists but no job is started on it, unlike the first test, where the third
    // argument is false.
    EXPECT_FALSE(p->lJobStarted);
    EXPECT_TRUE(p->lMeta);
    EXPECT_EQ(p->cDir, "/tmp/zup_spool");
    EXPECT_TRUE(p->aMeta.empty());
    p->End();
    rt::eraseFile(pdf);
}
