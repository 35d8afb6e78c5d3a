// Hot spots, selection and the mouse, through the chart window's own messages.
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>

#include "chart_fixture.h"
#include "platform/win/gdi/gdi.h"

namespace {

constexpr double kPi = 3.141592654;

// The index of the first hot spot of the id, 0 for none.
int SpotIndex(const TGraph& g, int id)
{
    for (std::size_t i = 0; i < g.aHotSpot.size(); ++i)
        if (g.aHotSpot[i].id() == id)
            return int(i + 1);
    return 0;
}

TEST(HotSpot, TagsAndRectangleOrder)
{
    EXPECT_EQ(TGraph::MakeTag(2001).id, 2001);
    EXPECT_EQ(TGraph::MakeTag(2001).prio, 1);
    EXPECT_EQ(TGraph::MakeTag(rt::Value(rt::ValueArray{1500})).prio, 1);
    HotTag t = TGraph::MakeTag(rt::Value(rt::ValueArray{3002, 3006}));
    EXPECT_EQ(t.id, 3002);
    EXPECT_EQ(t.prio, 3006);

    auto g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    g->SetHotSpot(50, 80, 10, 20, HotTag{2004, 1});  // given the wrong way round
    const HotSpot& s = g->Spot(1);
    EXPECT_EQ(s.nTop, 10);
    EXPECT_EQ(s.nBottom, 50);
    EXPECT_EQ(s.nLeft, 20);
    EXPECT_EQ(s.nRight, 80);
    // Edges are inside.
    EXPECT_EQ(GET_HOT_SP(*g, 10, 20), 1);
    EXPECT_EQ(GET_HOT_SP(*g, 50, 80), 1);
    EXPECT_EQ(GET_HOT_SP(*g, 51, 80), 0);
}

TEST(HotSpot, PriorityDecidesTheHit)
{
    auto g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    // Bars of elements 2 (sheet index 3, priority 3006) and 5 (index 6, priority 3003), a label.
    g->SetHotSpot(0, 0, 100, 100, HotTag{3002, 3006});
    g->SetHotSpot(0, 0, 100, 100, HotTag{3005, 3003});
    g->SetHotSpot(40, 40, 60, 60, HotTag{1000, 1});
    SORT_MARK(*g);
    EXPECT_EQ(g->Spot(GET_HOT_SP(*g, 50, 50)).id(), 1000);  // the label lies over the bars
    EXPECT_EQ(g->Spot(GET_HOT_SP(*g, 10, 10)).id(), 3005);  // the higher sheet index lies above
}

TEST(HotSpot, OfEqualPrioritiesWhatIsDrawnLaterIsHitFirst)
{
    // In drawing order: a value-axis band, a line segment, a slice, the legend, a label; all of
    // priority 1 and all holding the point (50, 50).
    auto g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    g->SetHotSpot(0, 0, 100, 100, HotTag{2001, 1});
    g->SetHotSpot(0, 0, 100, 100, HotTag{3001, 1});
    g->SetHotSpot(50, 50, 40, 40, HotTag{3002, 1}, 0, 2 * kPi, 0);
    g->SetHotSpot(20, 20, 80, 80, HotTag{1500, 1});
    g->SetHotSpot(40, 40, 60, 60, HotTag{1000, 1});
    g->SetHotSpot(0, 0, 100, 100, HotTag{3003, 3006});  // a bar: below all of them
    SORT_MARK(*g);
    struct {
        double row, col;
        int id;
    } cases[] = {{50, 50, 1000}, {25, 25, 1500}, {50, 85, 3002}, {5, 5, 3001}};
    for (auto c : cases)
        EXPECT_EQ(g->Spot(GET_HOT_SP(*g, c.row, c.col)).id(), c.id) << c.row << ", " << c.col;
    // The sorted list: what was drawn later first, the bar last.
    std::vector<int> ids;
    for (auto& s : g->aHotSpot)
        ids.push_back(s.id());
    EXPECT_EQ(ids, (std::vector<int>{1000, 1500, 3002, 3001, 2001, 3003}));
}

TEST(HotSpot, PieSlices)
{
    auto g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    // A flat pie at (100, 200), radii 50 (rows) and 80 (columns): a quarter from 0 to pi/2
    // (up and to the right), and a slice of more than half from pi/2 to 2 pi.
    g->SetHotSpot(100, 200, 50, 80, HotTag{3001, 1}, 0, kPi / 2, 0);
    g->SetHotSpot(100, 200, 50, 80, HotTag{3002, 1}, kPi / 2, 2 * kPi, 0);
    struct {
        double row, col;
        int id;
    } cases[] = {
        {80, 230, 3001},   // up right
        {120, 230, 3002},  // down right
        {80, 170, 3002},   // up left
        {120, 170, 3002},  // down left
        {100, 300, 0},     // outside the ellipse
        {52, 205, 3001},   // near the top, right of the centre line
        {140, 260, 0},     // inside the box, outside the ellipse
    };
    for (auto c : cases) {
        int i = GET_HOT_SP(*g, c.row, c.col);
        EXPECT_EQ(i ? g->Spot(i).id() : 0, c.id) << c.row << ", " << c.col;
    }
    auto [r, c] = EllipsePoint(g->Spot(1), kPi / 2);
    EXPECT_NEAR(r, 50, 1e-6);
    EXPECT_NEAR(c, 200, 1e-6);
}

TEST(HotSpot, Handles)
{
    auto g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    g->SetHotSpot(10, 20, 30, 40, HotTag{3002, 3006});
    g->SetHotSpot(10, 20, 30, 40, HotTag{3003, 1});
    g->SetHotSpot(100, 200, 50, 80, HotTag{3001, 1}, 0, kPi, 0);
    g->Graph(3).nHitKind = 3;  // a cumulative-frequency point
    g->nMark = 1;
    EXPECT_EQ(MarkHandles(*g).size(), 4u);
    g->nMark = 2;
    auto one = MarkHandles(*g);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (std::pair<double, double>{20, 30}));
    g->nMark = 3;
    auto five = MarkHandles(*g);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0], (std::pair<double, double>{100, 200}));
    EXPECT_NEAR(five[3].first, 100 - std::sin(kPi / 3) * 50, 1e-6);
    g->nMark = 9;  // beyond the list
    EXPECT_TRUE(MarkHandles(*g).empty());
    EXPECT_EQ(g->nMark, 0);
}

// The mouse through posted window messages, with a clock the test turns.
class ChartMouse : public ChartOnWindow {
protected:
    double now = 1000;
    std::vector<std::string> opened;
    void SetUp() override
    {
        ChartOnWindow::SetUp();
        SetChartClock([this] { return now; });
        auto& p = Parts();
        p.SHOW_LEGEN = nullptr;  // the spots of the chart parts alone
        p.EDIT_YACHS = [this](TGraph&, int n) { opened.push_back("yachse " + std::to_string(n)); };
        p.EDIT_FLAEC = [this](TGraph&, int n) { opened.push_back("flaeche " + std::to_string(n)); };
        p.EDIT_LINIE = [this](TGraph&, int n) { opened.push_back("linie " + std::to_string(n)); };
        MakeChart(640, 480);
        g->Invalidate();
        SysRefresh();  // the first paint
        ASSERT_EQ(g->nRuns, 1);
    }
    // The band of value axis 1, as the last run laid it out.
    std::pair<int, int> AxisPoint() { return {(g->Area(6).nTop + g->Area(6).nBottom) / 2, g->Area(6).nLeft + 2}; }
};

TEST_F(ChartMouse, ClickSelectsDoubleClickOpensRightClickClears)
{
    auto [row, col] = AxisPoint();
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, row, col, 0);
    ASSERT_NE(g->nMark, 0) << g->aHotSpot.size() << " spots, runs " << g->nRuns << " at " << row << "," << col;
    EXPECT_EQ(g->Spot(g->nMark).id(), 2001);
    EXPECT_TRUE(opened.empty());

    now += 0.25;  // a second click within 0.3 s: the value-axis dialog of axis 1
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    EXPECT_EQ(opened, std::vector<std::string>{"yachse 1"});

    now += 1;
    const int runs = g->nRuns;
    Mouse(WM_RBUTTONDOWN, row, col, MK_RBUTTON);
    EXPECT_EQ(g->nMark, 0);
    EXPECT_GT(g->nRuns, runs);  // repainted

    const int runs2 = g->nRuns;
    Mouse(WM_RBUTTONDOWN, row, col, MK_RBUTTON);  // nothing selected: no repaint
    EXPECT_EQ(g->nRuns, runs2);
}

TEST_F(ChartMouse, SlowClicksOnlySelectAndShiftKeepsTheSelection)
{
    auto [row, col] = AxisPoint();
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    now += 0.35;
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    EXPECT_TRUE(opened.empty());
    const int mark = g->nMark;
    ASSERT_NE(mark, 0);
    now += 1;
    Mouse(WM_LBUTTONDOWN, 5, 600, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(g->nMark, mark);
    now += 1;
    Mouse(WM_LBUTTONDOWN, 5, 600, MK_LBUTTON);  // outside every spot
    EXPECT_EQ(g->nMark, 0);
}

TEST_F(ChartMouse, HandlesOfANewSelectionGoStraightIntoTheWindow)
{
    g->aHotSpot.push_back(HotSpot{false, 100, 100, 140, 160, HotTag{3001, 3008}});
    const int runs = g->nRuns;
    Mouse(WM_LBUTTONDOWN, 120, 130, MK_LBUTTON);
    EXPECT_EQ(g->nRuns, runs);  // no full redraw
    HDC dc = GetDC(hwnd);
    EXPECT_EQ(GetPixel(dc, 100, 100), RGB(128, 128, 128));  // grey handle on the corner
    EXPECT_EQ(GetPixel(dc, 95, 95), RGB(0, 0, 0));          // its black outline
    ReleaseDC(hwnd, dc);
}

TEST_F(ChartMouse, ElementIdsDispatchByHitKindAndElementZeroOpensNothing)
{
    g->Graph(2).nHitKind = 1;
    g->Graph(3).nHitKind = 4;
    g->Graph(4).nHitKind = 2;  // no dialog
    g->aHotSpot = {HotSpot{false, 0, 0, 10, 10, HotTag{3002, 3007}}, HotSpot{false, 0, 0, 10, 10, HotTag{3003, 1}},
                   HotSpot{false, 0, 0, 10, 10, HotTag{3004, 1}}, HotSpot{false, 0, 0, 10, 10, HotTag{3000, 1}},
                   HotSpot{false, 0, 0, 10, 10, HotTag{3011, 1}}, HotSpot{false, 0, 0, 10, 10, HotTag{2003, 1}}};
    for (int i = 1; i <= 6; ++i)
        ACTION_HOT(*g, i);
    EXPECT_EQ(opened, (std::vector<std::string>{"flaeche 2", "linie 3"}));  // 2003: axis 3 not in use
}

TEST_F(ChartMouse, ASliceDragStoresItsOffsetAndSetsTheChangedFlag)
{
    // A flat pie centred at (200, 300), radius 100; slice 1 from -pi/4 to pi/4 points right.
    g->Graph(1).nType = 7;
    g->Graph(1).bDraw = [](TGraph& c, SeriesArgs*) {
        c.nKuchY = 200;
        c.nKuchX = 300;
        c.SetHotSpot(200, 300, 100, 100, HotTag{3001, 1}, -kPi / 4, kPi / 4, 0);
    };
    GETMAINTYP(*g);
    g->Refresh();
    g->nMark = SpotIndex(*g, 3001);
    ASSERT_NE(g->nMark, 0);
    EXPECT_FALSE(g->lGeaendert);

    // Press, move far to the right (half speed: the slice moves to column 600 / 2 = 300 + ...),
    // release: the release ends the loop.
    POINT pt{1000, 200};
    ClientToScreen(hwnd, &pt);
    SetCursorPos(pt.x, pt.y);
    g->lLButtonDown = true;
    PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELONG(1000, 200));
    TG_MMOVED(*g, 200, 320, MK_LBUTTON);
    EXPECT_FALSE(g->lLButtonDown);
    EXPECT_FALSE(ChartDragBusy());
    ASSERT_EQ(g->aKuchenOff.size(), 10u);
    EXPECT_GE(g->aKuchenOff[0], 0);
    EXPECT_LE(g->aKuchenOff[0], 150);
    EXPECT_TRUE(g->lGeaendert);
    EXPECT_EQ(GetCapture(), 0);
}

// Drags the slice of element 1 of a pie centred at (200, 300) with radius 100 (from angle s
// to e) with the cursor moved from one client point to another while the button is held;
// answers the stored offset.
double DragSlice(TGraph& g, HWND hwnd, POINT from, POINT to, double s = 0, double e = kPi / 4)
{
    g.Graph(1).nType = 7;
    g.Graph(1).bDraw = [s, e](TGraph& c, SeriesArgs*) {
        c.nKuchY = 200;
        c.nKuchX = 300;
        c.SetHotSpot(200, 300, 100, 100, HotTag{3001, 1}, s, e, 0);
    };
    GETMAINTYP(g);
    g.Refresh();
    g.nMark = SpotIndex(g, 3001);
    ClientToScreen(hwnd, &from);
    ClientToScreen(hwnd, &to);
    SetCursorPos(from.x, from.y);
    g.lLButtonDown = true;
    // The cursor moves once the drag has begun, the button comes up once the slice followed.
    const HotSpot& spot = g.Spot(g.nMark);
    const double top = spot.nTop, left = spot.nLeft;
    DragScript script(
        hwnd, [to] { SetCursorPos(to.x, to.y); }, [&] { return spot.nTop != top || spot.nLeft != left; },
        [hwnd] { PostMessage(hwnd, WM_LBUTTONUP, 0, 0); });
    TG_MMOVED(g, 200, 300, MK_LBUTTON);
    return g.aKuchenOff.size() == 10 ? g.aKuchenOff[0] : -1;
}

TEST_F(ChartMouse, AMoveQueuedBeforeTheReleaseStartsNoSecondSliceDrag)
{
    // The user presses on the slice, drags it far out and lets go; a move the window got during
    // the drag waits in the queue and is handled after the release.
    g->Graph(1).nType = 7;
    g->Graph(1).bDraw = [](TGraph& c, SeriesArgs*) {
        c.nKuchY = 200;
        c.nKuchX = 300;
        c.SetHotSpot(200, 300, 100, 100, HotTag{3001, 1}, 0, kPi / 4, 0);
    };
    GETMAINTYP(*g);
    g->Refresh();
    POINT from{360, 180}, to{2000, 180};
    ClientToScreen(hwnd, &from);
    ClientToScreen(hwnd, &to);
    SetCursorPos(from.x, from.y);
    Mouse(WM_LBUTTONDOWN, 180, 360, MK_LBUTTON);
    ASSERT_NE(g->nMark, 0);
    ASSERT_EQ(g->Spot(g->nMark).id(), 3001);
    const HWND w = hwnd;
    const HotSpot& spot = g->Spot(g->nMark);
    const double top = spot.nTop, left = spot.nLeft;
    DragScript script(
        w,
        [w, to] {
            SetCursorPos(to.x, to.y);
            PostMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(600, 180));
        },
        [&] { return spot.nTop != top || spot.nLeft != left; },
        [w] { PostMessage(w, WM_LBUTTONUP, 0, MAKELONG(600, 180)); });
    Mouse(WM_MOUSEMOVE, 180, 362, MK_LBUTTON);
    SysRefresh();
    EXPECT_FALSE(ChartDragBusy());
    EXPECT_FALSE(g->lLButtonDown);
    ASSERT_EQ(g->aKuchenOff.size(), 10u);
    EXPECT_EQ(g->aKuchenOff[0], 150);  // where the drag left it
}

// A quick gesture: press on the slice, a jump of 200 pixels outwards and the release all
// wait in the queue before the drag's loop runs. Measured from the press, the slice follows
// (at half speed, about 100 pixels, a radius) and keeps what the release left, not 0.
TEST_F(ChartMouse, AQuickSliceDragIsMeasuredFromThePressAndKeepsWhereItWasLetGo)
{
    g->Graph(1).nType = 7;
    g->Graph(1).bDraw = [](TGraph& c, SeriesArgs*) {
        c.nKuchY = 200;
        c.nKuchX = 300;
        c.SetHotSpot(200, 300, 100, 100, HotTag{3001, 1}, 0, kPi / 4, 0);
    };
    GETMAINTYP(*g);
    g->Refresh();
    POINT from{360, 180}, to{560, 180};
    ClientToScreen(hwnd, &from);
    ClientToScreen(hwnd, &to);
    SetCursorPos(from.x, from.y);
    Mouse(WM_LBUTTONDOWN, 180, 360, MK_LBUTTON);
    ASSERT_NE(g->nMark, 0);
    ASSERT_EQ(g->Spot(g->nMark).id(), 3001);
    SetCursorPos(to.x, to.y);
    PostMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(560, 180));
    PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELONG(560, 180));
    SysRefresh();
    EXPECT_FALSE(ChartDragBusy());
    ASSERT_EQ(g->aKuchenOff.size(), 10u);
    // 100 columns along a line of slope tan(pi / 8): 108 % of the radius.
    EXPECT_NEAR(g->aKuchenOff[0], 100 / std::cos(kPi / 8), 2);
}

TEST_F(ChartMouse, ASliceDraggedFarOutStores150AndAcrossTheCentre0)
{
    // Mid angle pi/8: a flat line, the slice follows the columns at half speed.
    EXPECT_EQ(DragSlice(*g, hwnd, {600, 200}, {2000, 200}), 150);
    EXPECT_TRUE(g->lGeaendert);
    g->lGeaendert = false;
    EXPECT_EQ(DragSlice(*g, hwnd, {600, 200}, {0, 200}), 0);
    EXPECT_TRUE(g->lGeaendert);
}

TEST_F(ChartMouse, ASliceOnAVerticalLineFollowsTheRows)
{
    // Mid angle pi/2: the slice points straight up; the rows move it, through the inverse
    // slope its column stays on the centre line.
    g->aKuchenOff.clear();
    EXPECT_EQ(DragSlice(*g, hwnd, {300, 400}, {300, 300}, kPi / 4, 3 * kPi / 4), 50);
    EXPECT_EQ(DragSlice(*g, hwnd, {300, 400}, {300, 0}, kPi / 4, 3 * kPi / 4), 150);
}

TEST_F(ChartMouse, ADragEndsWhenTheCaptureIsLost)
{
    g->Graph(1).nType = 8;
    g->Graph(1).bDraw = [](TGraph& c, SeriesArgs*) {
        c.nKuchY = 200;
        c.nKuchX = 300;
        // a slice straight up: its mid line is vertical
        c.SetHotSpot(200, 300, 100, 100, HotTag{3002, 1}, kPi / 4, 3 * kPi / 4, 0);
    };
    GETMAINTYP(*g);
    g->Refresh();
    g->nMark = SpotIndex(*g, 3002);
    g->lLButtonDown = true;
    // Another window takes the mouse while the button is still down: the platform's events,
    // which the drag's message look-up lets in, hand the capture to it.
    HWND other = CreateWindow("other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0,
                              [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); });
    QTimer::singleShot(0, [other] { SetCapture(other); });
    POINT pt{300, 20};
    ClientToScreen(hwnd, &pt);
    SetCursorPos(pt.x, pt.y);
    TG_MMOVED(*g, 150, 300, MK_LBUTTON);
    EXPECT_FALSE(g->lLButtonDown);
    EXPECT_TRUE(g->lGeaendert);
    ASSERT_EQ(g->aKuchenOff.size(), 10u);
    // The vertical mid line is followed through the inverse slope: the offset is finite.
    EXPECT_TRUE(std::isfinite(g->aKuchenOff[1]));
    ReleaseCapture();
    DestroyWindow(other);
}

}  // namespace
