// The application object: start, settings file, menu bindings, pull-down rules, closing,
// the change callback and the recent-files list.
#include "tests/app/app_fixture.h"

#include "app/errorsys.h"
#include "app/menufiles.h"
#include "app/start.h"
#include "app/tgrafik.h"
#include "chart/tgraph.h"
#include "platform/fw/buttonbar.h"
#include "platform/fw/mdi.h"
#include "platform/fw/menu.h"
#include "platform/fw/modal.h"
#include "platform/fw/msgbar.h"
#include "platform/fw/timer.h"
#include "platform/rt/profile.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

using AppTest = AppFixture;

// Starts the application on a settings file, drives it through menu ids, window messages and
// buttons, and compares the state of window, sheet and chart. The sheet (oTTab) and the chart
// (oTGraph) hold state of their own, such as nRowCol and a change flag, which commands and
// callbacks must keep in step. Dialogs are answered by a ModalScript whose answers are queued
// before the command that opens them, and SysRefresh() lets posted messages and paints run. Path,
// first-run and recent-list helpers are also tested without an application.
TEST(Start, ExePathTable)
{
    // The separator before the file name is dropped, except where the directory is a root:
    // "C:\ZUPGRAF.EXE" keeps "C:\" and "/zupgraf" keeps "/". Both kinds of separator count.
    struct {
        const char* file;
        const char* dir;
    } cases[] = {
        {"C:\\ZUPGRAF.EXE", "C:\\"},
        {"C:\\ZUP\\GRAF\\ZUPGRAF.EXE", "C:\\ZUP\\GRAF"},
        {"/opt/zupgraf/bin/zupgraf", "/opt/zupgraf/bin"},
        {"/zupgraf", "/"},
    };
    for (auto& c : cases)
        EXPECT_EQ(app::exePathOf(c.file), c.dir) << c.file;
}

TEST(Start, FirstRunRecordOnlyWhileNeustartIsJa)
{
    // The process id in the name keeps test runs at the same time from sharing a file.
    fs::path p = fs::temp_directory_path() / ("zup_first_" + std::to_string(::getpid()) + ".ini");
    fs::remove(p);
    // With no file there is no Neustart entry, and that counts as a first run. The directory and
    // the name are stored in capitals.
    EXPECT_TRUE(app::recordFirstRun(p.string(), "/opt/Zup", "/opt/Zup/zupgraf"));
    EXPECT_EQ(rt::getProfileString("Konfig", "Neustart", "?", p.string()), "Nein");
    EXPECT_EQ(rt::getProfileString("Konfig", "Verzeichnis", "?", p.string()), "/OPT/ZUP");
    EXPECT_EQ(rt::getProfileString("Konfig", "Name", "?", p.string()), "ZUPGRAF");
    // Neustart is "Nein" now, so the call returns false and leaves the recorded directory as it
    // was.
    EXPECT_FALSE(app::recordFirstRun(p.string(), "/other", "/other/zupgraf"));
    EXPECT_EQ(rt::getProfileString("Konfig", "Verzeichnis", "?", p.string()), "/OPT/ZUP");

    // Blanks around the word and its case do not matter: " ja " allows a new record.
    rt::writeProfileString("Konfig", "Neustart", " ja ", p.string());
    EXPECT_TRUE(app::recordFirstRun(p.string(), "/other", "/other/zupgraf"));
    EXPECT_EQ(rt::getProfileString("Konfig", "Verzeichnis", "?", p.string()), "/OTHER");
    fs::remove(p);
}

TEST_F(AppTest, StartBuildsFrameMenuBarsAndWritesRecentFilesBack)
{
    // These entries must be in the file before start(), which reads them. The blank second one is
    // passed over, so the list closes up to two names.
    rt::writeProfileString("Datei", "1", "/data/a.zgr", ini());
    rt::writeProfileString("Datei", "2", "   ", ini());
    rt::writeProfileString("Datei", "3", "/data/b.txt", ini());
    start();
    ASSERT_TRUE(app->oWnd);
    EXPECT_EQ(app->oWnd->GetText(), "zup - Grafik");
    EXPECT_TRUE(app->oWnd->IsZoomed());
    EXPECT_EQ(app->nGTyp, 2);
    EXPECT_EQ(app->cTitle, "leer");
    ASSERT_TRUE(app->oTTab);
    ASSERT_TRUE(app->oTGraph);
    EXPECT_EQ(app->aLastFiles, (std::vector<std::string>{"/data/a.zgr", "/data/b.txt"}));

    // Every bound id exists in the menu and carries its status text.
    for (int id : {101, 102, 103, 104, 105, 110, 111, 199, 202, 203, 204, 205, 206, 207, 208, 301, 302, 303, 305,
                   306, 307, 310, 501, 502, 504, 506, 507, 520, 601, 602, 603, 604, 605, 610, 611, 801, 802,
                   803, 804, 810, 820, 950}) {
        auto item = app->oMenu->GetMenuItem(id);
        ASSERT_TRUE(item) << id;
        EXPECT_FALSE(item->cMsg.empty()) << id;
    }
    // The recent files follow a separator in the first pop-up.
    auto e1 = app->oMenu->GetMenuItem(180);
    ASSERT_TRUE(e1);
    // The menu shows the path in capitals while aFiles keeps its spelling. Ids count up from 180,
    // so two files take 180 and 181 and leave 182 free.
    EXPECT_EQ(e1->cPrompt, "&1 /DATA/A.ZGR");
    EXPECT_TRUE(app->oMenu->GetMenuItem(181));
    EXPECT_FALSE(app->oMenu->GetMenuItem(182));

    ASSERT_TRUE(app->oBar);
    EXPECT_EQ(app->oBar->aButtons.size(), 20u);
    EXPECT_EQ(app->oBtn_Extern->cBitmap, "btn_extern_disabled");

    // The clock writes the time in the status bar, 60 pixels from its right edge.
    app->oClock->Tick();
    // Tick() is called directly, so the test need not wait for the timer. Eight characters is the
    // length of a time such as 12:34:56.
    EXPECT_EQ(app->oWnd->oMsgBar->SaidAt(4, app->oWnd->oMsgBar->Width() - 60).size(), 8u);

    // The new name goes to the front and moves the others down one place, which the order in the
    // settings file shows after Finish().
    app->oMenuFiles->Insert("/data/c.zgr");
    app->Finish();
    app.reset();
    EXPECT_EQ(rt::getProfileString("Datei", "1", "?", ini()), "/data/c.zgr");
    EXPECT_EQ(rt::getProfileString("Datei", "2", "?", ini()), "/data/a.zgr");
    EXPECT_EQ(rt::getProfileString("Datei", "3", "?", ini()), "/data/b.txt");
    // A missing key would give back the default "?", so this requires the unused places 4 to 9 to
    // be written too.
    for (int n = 4; n <= 9; ++n)
        EXPECT_EQ(rt::getProfileString("Datei", std::to_string(n), "?", ini()), "") << n;
}

TEST_F(AppTest, StartPaintsTheChartOnce)
{
    start();
    // Paints still waiting after the start run here; without this the count could miss a second
    // one.
    SysRefresh();
    EXPECT_EQ(app->oTGraph->nRuns, 1) << "the chart is drawn when sheet, type and tiling are done";
}

TEST_F(AppTest, PullDownRules)
{
    start();
    auto item = [&](int id) { return app->oMenu->GetMenuItem(id); };
    struct {
        int nGTyp;
        int nRowCol;
        bool lShowDia, lShowLeg;
        int nPrgLink;
    } cases[] = {{2, 1, true, true, 0}, {6, 2, false, false, 1}, {7, 1, true, false, 0}, {8, 2, false, true, 1}};
    for (auto& c : cases) {
        // The fields are set directly, not through commands, so the marks can come from nowhere
        // but the message handler. Values change from case to case, so marks have to be taken away
        // as well as set.
        app->nGTyp = c.nGTyp;
        app->oTTab->nRowCol = c.nRowCol;
        app->oTGraph->lShowDia = c.lShowDia;
        app->oTGraph->lShowLeg = c.lShowLeg;
        app->nPrgLink = c.nPrgLink;
        // Disabled on purpose: that it is active afterwards shows that opening the pop-up enables
        // it again.
        item(204)->Disable();
        SendMessage(app->oWnd->hWnd, WM_INITMENUPOPUP, 0, 0);
        SCOPED_TRACE(c.nGTyp);
        EXPECT_TRUE(item(204)->lActive);
        EXPECT_EQ(item(601)->lActive, c.nGTyp == 6);
        EXPECT_EQ(item(301)->lChecked, c.nRowCol == 2);
        // The two orientation entries exclude each other: nRowCol 2 checks 301, and 1 checks 302.
        EXPECT_EQ(item(302)->lChecked, c.nRowCol != 2);
        EXPECT_EQ(item(602)->lChecked, c.lShowDia);
        EXPECT_EQ(item(605)->lChecked, c.lShowLeg);
        EXPECT_EQ(item(820)->lActive, c.nPrgLink == 1);
        EXPECT_EQ(item(310)->lActive, c.nGTyp == 7 || c.nGTyp == 8);
    }
}

TEST_F(AppTest, CloseWithoutChangesAsksNothing)
{
    start();
    fw::ModalScript script;
    EXPECT_TRUE(app->oWnd->End());
    SysRefresh();
    EXPECT_FALSE(app->oWnd->IsAlive());
    // No answer is queued, and the empty list shows that no dialog was opened at all.
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(AppTest, CloseBoxWithChangesAsksAndCancelKeepsRunning)
{
    start();
    app->oTTab->lGEAENDERT = true;
    {
        fw::ModalScript script;
        script.answer().press(IDCANCEL);
        EXPECT_FALSE(app->oWnd->End());
        SysRefresh();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown(0).text, "Daten wurden geändert.\r\nSollen die Änderungen gespeichert werden?");
        EXPECT_EQ(script.shown(0).title, "Achtung!");
    }
    EXPECT_TRUE(app->oWnd->IsAlive());
    // A cancelled close must not leave the sheet marked as quitting, since the program goes on
    // with it.
    EXPECT_FALSE(app->oTTab->lQuit);
}

TEST_F(AppTest, ProgrammBeendenAsksOnceThenCloses)
{
    start();
    // Here the chart carries the change, in the test before it was the sheet; either flag alone
    // brings up the question.
    app->oTGraph->lGeaendert = true;
    fw::ModalScript script;
    script.answer().press(IDNO);
    app->oMenu->Command(199);
    SysRefresh();
    // The command asks and then closes the window, and that closing must not ask a second time.
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_FALSE(app->oWnd->IsAlive());
}

TEST_F(AppTest, AltXAndCtrlInsertReachTheirCommands)
{
    start();
    auto m = app->oMenu->GetMenuItem(199);
    EXPECT_EQ(m->nAccelMod, FALT);
    EXPECT_EQ(m->nAccelKey, 'X');
    auto d = app->oMenu->GetMenuItem(207);
    EXPECT_EQ(d->nAccelMod, FCONTROL);
    EXPECT_EQ(d->nAccelKey, VK_INSERT);
    // Ctrl+Insert asks rows or columns; closing the question deletes nothing.
    fw::ModalScript script;
    script.answer("choose_zeile_spalte").close();
    // The 1 in the high word marks the command as coming from an accelerator key, not from a menu
    // click.
    PostMessage(app->oWnd->hWnd, WM_COMMAND, 207, MAKELONG(0, 1));
    SysRefresh();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown(0).title, "Zeile/Spalte löschen");
}

TEST_F(AppTest, ChangeCallbackRecomputesOnlyOnTheRangeEdge)
{
    start();
    TGraph& g = *app->oTGraph;
    // The sample's CSB column (axis 1) runs from 30 to 39.
    double lo = g.aMin[0], hi = g.aMax[0];
    ASSERT_LT(lo, hi);
    g.aMin[0] = lo - 5;  // a marker: only a recomputation brings the minimum back
    // A value from the middle of the range cannot have been its edge, so nothing is recomputed and
    // the marker stays. With a range of 30 to 39 the marker is 25 and this value 34.5.
    TAB_CHANGE(*app, 2, (lo + hi) / 2, 5, 2);
    EXPECT_EQ(g.aMin[0], lo - 5);
    // This value equals the marked minimum, so the range is worked out again from the sheet and
    // the real minimum returns, 30 in the same example.
    TAB_CHANGE(*app, 2, lo - 5, 5, 2);
    EXPECT_EQ(g.aMin[0], lo);
    // A new value widens its range; every change discards the evaluation results.
    g.lSummData = true;
    TAB_CHANGE(*app, 3, hi + 100, 5, 2);
    EXPECT_GE(g.aMax[0], hi + 100);
    EXPECT_FALSE(g.lSummData);
    // With the chart switched off a general change does not recompute.
    g.lShowDia = false;
    // Another marker, and it has to survive: the value is empty and the chart is off.
    g.aMin[0] = -1234;
    TAB_CHANGE(*app, 1, rt::Value(), 0, 0);
    EXPECT_EQ(g.aMin[0], -1234);
}

TEST_F(AppTest, OrientationCommandsSetBothObjects)
{
    start();
    app->oMenu->Command(301);
    EXPECT_EQ(app->oTTab->nRowCol, 2);
    // The objects number the orientation differently: what is 2 in the sheet is 0 in the chart,
    // while 1 is 1 in both. Copying the number from one to the other would be wrong.
    EXPECT_EQ(app->oTGraph->nRowCol, 0);
    app->oMenu->Command(302);
    EXPECT_EQ(app->oTTab->nRowCol, 1);
    EXPECT_EQ(app->oTGraph->nRowCol, 1);
}

TEST_F(AppTest, ExternButtonBeepsWithoutCompanion)
{
    start();
    // The counter runs on across tests, so the difference is compared and not the total.
    int before = win::MessageBeepCount();
    app->oBtn_Extern->Click();
    EXPECT_EQ(win::MessageBeepCount(), before + 1);
}

TEST_F(AppTest, DebugInfoShowsResourcePercentages)
{
    start();
    fw::ModalScript script;
    script.answer().press(IDOK);
    script.answer().press(IDOK);
    DEBUG_INFO(*app);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown(0).title, "Alert!");
    // rfind with position 0 tests for a prefix; the percentage behind it is left open.
    EXPECT_EQ(script.shown(0).text.rfind("Free System resources: % ", 0), 0u);
}

// ---- Recent files ------------------------------------------------------------------------------

TEST(MenuFiles, InsertMovesUpDropsTheOldestAndDelRemoves)
{
    // No menu is passed, so this tests the list alone, with first id 180 and room for 9 names.
    auto m = TMenuFiles::New(nullptr, 0, {"a", "b", "c"}, 180, 9, rt::Value());
    m->Insert("c");
    // A name already in the list moves to the front and is not entered twice.
    EXPECT_EQ(m->aFiles, (std::vector<std::string>{"c", "a", "b"}));
    for (int i = 0; i < 10; ++i)
        m->Insert("f" + std::to_string(i));
    EXPECT_EQ(m->aFiles.size(), 9u);
    // Ten inserts into nine places push out a, b and c and the first of the new names as well,
    // which leaves f9 down to f1.
    EXPECT_EQ(m->aFiles.front(), "f9");
    m->Insert("F9");
    // Names are compared with their case, so "F9" and "f9" stand side by side as two files.
    EXPECT_EQ(m->aFiles[0], "F9");
    EXPECT_EQ(m->aFiles[1], "f9");
    auto before = m->aFiles;
    m->Del("nicht da");
    EXPECT_EQ(m->aFiles, before);
    m->Del("F9");
    EXPECT_EQ(m->aFiles[0], "f9");
}

TEST_F(AppTest, RecentEntriesAndSeparatorFollowTheList)
{
    start();
    auto popup = app->oMenu->GetPopup(0);
    int base = popup->Count();
    app->oMenuFiles->Set({});
    EXPECT_EQ(popup->Count(), base);  // no list, no separator
    app->oMenuFiles->Insert("/x/eins.zgr");
    // The first file brings the separator with it, hence two more entries; the second file adds
    // one.
    EXPECT_EQ(popup->Count(), base + 2);
    app->oMenuFiles->Insert("/x/zwei.zgr");
    EXPECT_EQ(popup->Count(), base + 3);
    // The older file moves from id 180 to 181 and its number changes from 1 to 2.
    EXPECT_EQ(app->oMenu->GetMenuItem(181)->cPrompt, "&2 /X/EINS.ZGR");
    // An "&" of a name is no mnemonic: it shows as it is.
    app->oMenuFiles->Insert("/x/a&b.zgr");
    EXPECT_EQ(app->oMenu->GetMenuItem(180)->cPrompt, "&1 /X/A&&B.ZGR");
    app->oMenuFiles->Del("/x/a&b.zgr");
    app->oMenuFiles->Del("/x/eins.zgr");
    app->oMenuFiles->Del("/x/zwei.zgr");
    // Deleting the last file has to take the separator away too.
    EXPECT_EQ(popup->Count(), base);
}

TEST_F(AppTest, ChartTypeChangesOnlyWhenTheChooserConfirms)
{
    start();
    app->oTTab->SetFocusCell(3, 2);  // a value of the first series
    {
        fw::ModalScript script;
        // Control 201 closes the chooser without changing the type. Control 200 below takes the
        // choice offered, and the type goes from 2 to 1.
        script.answer("ch_grafiktyp").press(201);
        app->oMenu->Command(501);
        EXPECT_EQ(script.shown().size(), 1u);
    }
    EXPECT_EQ(app->nGTyp, 2);
    {
        fw::ModalScript script;
        script.answer("ch_grafiktyp").press(200);
        app->oMenu->Command(501);
    }
    EXPECT_EQ(app->nGTyp, 1);
}

TEST_F(AppTest, PrinterSetupOpensTheSetUpDialog)
{
    start();
    fw::ModalScript script;
    script.answer("Drucker einrichten").press(IDOK);
    app->oMenu->Command(111);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown(0).title, "Drucker einrichten");
    EXPECT_EQ(script.unused(), 0u);
}

// An error inside a command shows, in the error dialog's list, the levels the command ran
// through: the menu's command with its id and the program's run around it.
TEST_F(AppTest, AnErrorInACommandListsItsCallingLevels)
{
    start();
    ERRORSYS();
    std::vector<int> exits;
    // The hook collects the exit codes, so the test can go on and check that the program asked to
    // end once, with 1.
    app::SetExitHook([&](int code) { exits.push_back(code); });
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // the report files go to the current directory
    {
        fw::ModalScript script;
        // "Speicherstatus anzeigen": its first box fails.
        script.answer().call([] { throw rt::RtError(rt::EG_ARG, "kaputt", "TEST"); });
        script.answer("Fehlerbehandlung").press("&Ende");
        // The command is posted, so the error is thrown while SysRefresh() handles messages and
        // not in a direct call from the test.
        PostMessage(app->oWnd->hWnd, WM_COMMAND, 810, 0);
        for (int i = 0; i < 5; ++i)
            SysRefresh();
        ASSERT_EQ(script.shown().size(), 2u);
        const auto& calls = script.shown(1).control(9005)->items;
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().rfind("Called from TGRAFIK:MENU(", 0), 0u) << calls.front();
        std::ifstream f(dir / "Error.log");
        std::string report((std::istreambuf_iterator<char>(f)), {});
        // The report also lists the arguments of a level: here one number, the menu id 810.
        EXPECT_NE(report.find("   TGRAFIK:MENU\r\n     Param   1:    N    810"), std::string::npos) << report;
    }
    EXPECT_EQ(exits, std::vector<int>{1});
    app::ResetErrorSys();
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(cwd);
}

// "Diagramm ausdrucken" prints where "Drucker konfigurieren" chose: here a PDF file.
TEST_F(AppTest, PrintingUsesThePrinterSetUpsChoice)
{
    start();
    std::string pdf = (dir / "eingerichtet.pdf").string();
    fw::ModalScript script;
    script.answer("Drucker einrichten").file(pdf).press(IDOK);
    // Two controls are pressed in turn in the same dialog, unlike the single press of the other
    // answers.
    script.answer("druckformat").press(101).press(110);
    // This answer names no file. That the PDF is written all the same shows that printing took
    // over the choice made in the printer setup.
    script.answer("Drucken").press(IDOK);  // the print dialog confirmed as it opens
    // The setup has to run before the print command, in the order of the queued answers.
    app->oMenu->Command(111);
    app->oMenu->Command(110);
    for (int i = 0; i < 5; ++i)
        SysRefresh();
    EXPECT_EQ(script.unused(), 0u);
    EXPECT_TRUE(script.faults().empty());
    EXPECT_EQ(script.last().answer, pdf);
    std::ifstream f(pdf, std::ios::binary);
    std::string head(4, '\0');
    f.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
}
