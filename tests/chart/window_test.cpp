// The chart window: the MDI child of the frame, its callbacks and its close gate.
#include <gtest/gtest.h>

#include "chart/hotspot.h"
#include "chart/parts.h"
#include "chart/tgraph.h"
#include "chart_fixture.h"
#include "platform/fw/mdi.h"
#include "platform/res/resource.h"
#include "platform/win/window.h"

namespace {

// Drives a chart window inside an 800 by 600 MDI frame and checks its starting state, its refusal
// to close and its answers to the mouse. SetUp puts a settable clock and a recording EDIT_YACHS
// callback into chart state shared beyond the fixture, and TearDown takes them out again. The
// tests post messages or invalidate the window, pump the queue with SysRefresh, and only then read
// the graph's fields.
class ChartWindow : public ::testing::Test {
protected:
    std::shared_ptr<fw::TMdiFrame> frame;
    std::unique_ptr<TGraph> g;
    ChartParts saved;
    double now = 500;
    std::vector<int> opened;

    void SetUp() override
    {
        SetMessageLoop(false);
        if (!res::IsLoaded())
            res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc");
        saved = Parts();
        ResetChartMouseState();
        SetChartClock([this] { return now; });
        Parts().EDIT_YACHS = [this](TGraph&, int n) { opened.push_back(2000 + n); };
        fw::FrameArgs fa;
        fa.cCaption = "zup - Grafik";
        frame = fw::TMdiFrame::New(fa);
        frame->Activate({});
        MoveWindow(frame->hWnd, 0, 0, 800, 600, TRUE);
        SysRefresh();
    }
    void TearDown() override
    {
        // The window refuses End() while lQuit is false, so the flag is raised before the graph is
        // released.
        if (g)
            g->lQuit = true;
        g.reset();
        for (auto& c : frame->Children())
            c->bValid = rt::Value();
        frame->bValid = rt::Value();
        if (frame->IsAlive())
            frame->Destroy();
        SysRefresh();
        // The callback set in SetUp captures this fixture, as the clock does, so neither may stay
        // installed once the test is over.
        Parts() = saved;
        SetChartClock(nullptr);
        ResetChartMouseState();
    }
    void Mouse(UINT msg, int row, int col, WPARAM flags)
    {
        // The column goes into the low word and the row into the high word. PostMessage only
        // queues, so nothing is handled until SysRefresh runs.
        PostMessage(g->hWnd(), msg, flags, MAKELONG(WORD(col), WORD(row)));
        SysRefresh();
    }
};

TEST_F(ChartWindow, ABarChartInTheLowerHalfOfTheFrame)
{
    g = TGraph::New(frame.get(), nullptr);
    ASSERT_TRUE(g->oWnd);
    EXPECT_EQ(g->Window(), g->oWnd.get());
    EXPECT_EQ(GetWindowText(g->hWnd()), "Diagramm");
    EXPECT_EQ(GetWindowBackground(g->hWnd()), RGB(255, 255, 255));
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(g->Graph(n).nType, 2);
        EXPECT_EQ(g->Graph(n).nSubType, 0);
    }
    EXPECT_EQ(g->nGraphTyp, 1);
    RECT area = frame->GetClientAreaRect();
    // With a client area ending at 500, the window would run from (500 - 32) / 2 = 234 to 468.
    EXPECT_EQ(g->oWnd->nTop, (area.bottom - 32) / 2);
    EXPECT_EQ(g->oWnd->nBottom, area.bottom - 32);

    // The paint callback runs the drawing; a title shows in the caption.
    g->TITLE = "Messreihe";
    const int runs = g->nRuns;
    g->Invalidate();
    SysRefresh();
    EXPECT_GT(g->nRuns, runs);
    EXPECT_EQ(GetWindowText(g->hWnd()), "Diagramm - Messreihe");
}

TEST_F(ChartWindow, ClosingByItselfIsRefused)
{
    g = TGraph::New(frame.get(), nullptr);
    HWND h = g->hWnd();
    EXPECT_FALSE(g->oWnd->End());
    SysRefresh();
    EXPECT_TRUE(IsWindow(h));
    g->lQuit = true;  // the frame's close request sets it
    EXPECT_TRUE(g->oWnd->End());
    SysRefresh();
    EXPECT_FALSE(IsWindow(h));
    // The window object outlives its handle, but its event handler no longer holds a callback.
    EXPECT_FALSE(g->oWnd->bEventHandler.isCallback());
}

TEST_F(ChartWindow, MouseMessagesThroughTheWindowObject)
{
    g = TGraph::NewWindow(640, 480, SampleSheet());
    g->YAxis(1).nKind = 1;
    g->Invalidate();
    SysRefresh();
    ASSERT_FALSE(g->aHotSpot.empty());
    const WndArea& b = g->Area(6);
    const int row = (b.nTop + b.nBottom) / 2, col = b.nLeft + 1;

    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    EXPECT_TRUE(g->lLButtonDown);  // the event hook saw it first
    Mouse(WM_LBUTTONUP, row, col, 0);
    EXPECT_FALSE(g->lLButtonDown);
    ASSERT_NE(g->nMark, 0);
    EXPECT_EQ(g->Spot(g->nMark).id(), 2001);

    // The first press came at 500 and this one comes at 500.1, close enough for a double click,
    // which records 2000 + 1.
    now += 0.1;
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    EXPECT_EQ(opened, std::vector<int>{2001});
    now += 0.1;  // a third click within 0.3 s of the second is another double click
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    EXPECT_EQ(opened, (std::vector<int>{2001, 2001}));

    now += 1;
    Mouse(WM_RBUTTONDOWN, row, col, MK_RBUTTON);
    EXPECT_EQ(g->nMark, 0);
}

}  // namespace
