// The legend and the labels on a chart window: their hot spots from a real run, the drags
// through the window's own mouse messages with the capture, the inverted box while it moves,
// and the double clicks that open their dialogs.
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>

#include "chart/labels.h"
#include "chart/legend.h"
#include "chart_fixture.h"
#include "platform/fw/modal.h"
#include "platform/res/resource.h"
#include "platform/win/gdi/gdi.h"

namespace {

class LegendMouse : public ChartOnWindow {
protected:
    void SetUp() override
    {
        ChartOnWindow::SetUp();
        if (!res::IsLoaded()) {
            ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
        }
        // Only the legend and the labels: the geometry of the run is theirs alone.
        ChartParts mine;
        InstallLegendParts(mine);
        Parts() = mine;
        MakeChart(640, 480);
        for (int n = 1; n <= 10; ++n)
            g->Graph(n).bDraw = nullptr;
    }
    const HotSpot* SpotWithId(int id)
    {
        for (auto& s : g->aHotSpot)
            if (s.id() == id)
                return &s;
        return nullptr;
    }
    POINT Screen(double row, double col)
    {
        POINT p{int(col), int(row)};
        ClientToScreen(hwnd, &p);
        return p;
    }
    // Presses the left button at (row, col), moves the cursor by (dr, dc) while it is held and
    // releases it: through the window's messages, the loop of the drag reading the cursor.
    // Calls during() while the moved box is shown, and after() once the release is queued.
    void Drag(double row, double col, int dr, int dc, std::function<void()> during = {},
              std::function<void()> after = {})
    {
        const POINT from = Screen(row, col), to = Screen(row + dr, col + dc);
        SetCursorPos(from.x, from.y);
        Mouse(WM_LBUTTONDOWN, int(row), int(col), MK_LBUTTON);  // selects the spot
        ASSERT_TRUE(g->lLButtonDown);
        const HotSpot& spot = g->Spot(g->nMark);
        double top = 0, left = 0;
        DragScript script(
            hwnd,
            [&] {
                top = spot.nTop;
                left = spot.nLeft;
                SetCursorPos(to.x, to.y);
            },
            [&] { return (dr == 0 && dc == 0) || spot.nTop != top || spot.nLeft != left; },
            [&] {
                if (during)
                    during();
                PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELONG(WORD(int(col + dc)), WORD(int(row + dr))));
                if (after)
                    after();
            });
        Mouse(WM_MOUSEMOVE, int(row), int(col), MK_LBUTTON);
    }
};

TEST_F(LegendMouse, DraggingTheLegendMovesItsCentreAndMarksTheChart)
{
    g->Refresh();
    const HotSpot* s = SpotWithId(1500);
    ASSERT_NE(s, nullptr);
    // Plain copies of the old box, since the redraw at the end of the drag replaces the spot that
    // s points to.
    const double row = (s->nTop + s->nBottom) / 2, col = (s->nLeft + s->nRight) / 2;
    const double top = s->nTop, left = s->nLeft, right = s->nRight;
    const WndArea P = g->Area(5);
    const double x0 = g->aLegende.nPosX, y0 = g->aLegende.nPosY;
    EXPECT_FALSE(g->lGeaendert);

    // CLR_INVALID has bits above the 24 colour bits, so if the callback never ran, the comparison
    // with the inverted colour would fail instead of passing by chance.
    COLORREF inside = CLR_INVALID, before = CLR_INVALID;
    {
        HDC dc = GetDC(hwnd);
        // A point 3 pixels inside the top left corner of the box once it has moved 40 down and 40
        // to the left. The same pixel is read again during the drag.
        before = GetPixel(dc, int(left) - 40 + 3, int(top) + 40 + 3);  // the background there
        ReleaseDC(hwnd, dc);
    }
    Drag(row, col, 40, -40, [&] {
        HDC dc = GetDC(hwnd);
        inside = GetPixel(dc, int(left) - 40 + 3, int(top) + 40 + 3);  // inside the moved box
        ReleaseDC(hwnd, dc);
    });
    EXPECT_FALSE(g->lLButtonDown);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_FALSE(ChartDragBusy());
    EXPECT_TRUE(g->lGeaendert);
    EXPECT_EQ(inside, before ^ 0xFFFFFF);  // shown inverted while it moves
    // Positions are percentages of the plot, so pixels are divided by a hundredth of its size: in
    // a plot 500 wide, 40 pixels to the left take 8 off nPosX.
    EXPECT_NEAR(g->aLegende.nPosX, x0 - 40 / (double(P.nRight - P.nLeft) / 100), 1e-9);
    EXPECT_NEAR(g->aLegende.nPosY, y0 + 40 / (double(P.nBottom - P.nTop) / 100), 1e-9);
    // The chart was drawn again with the legend at its new place.
    const HotSpot* moved = SpotWithId(1500);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->nLeft, left - 40, 1e-6);
    EXPECT_NEAR(moved->nRight, right - 40, 1e-6);
}

// A quick gesture: the press, a jump of 300 pixels and the release all wait in the queue
// before the drag's loop runs. The drag is measured from the press, so the legend lands 300
// pixels on, not where it was.
TEST_F(LegendMouse, AQuickDragIsMeasuredFromThePress)
{
    g->Refresh();
    const HotSpot* s = SpotWithId(1500);
    ASSERT_NE(s, nullptr);
    const int row = int((s->nTop + s->nBottom) / 2), col = int((s->nLeft + s->nRight) / 2);
    const double left = s->nLeft, top = s->nTop;
    const POINT from = Screen(row, col), to = Screen(row + 60, col - 300);
    SetCursorPos(from.x, from.y);
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);  // selects the legend
    SetCursorPos(to.x, to.y);
    PostMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(WORD(col - 300), WORD(row + 60)));
    PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELONG(WORD(col - 300), WORD(row + 60)));
    SysRefresh();
    EXPECT_FALSE(ChartDragBusy());
    const HotSpot* moved = SpotWithId(1500);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->nLeft, left - 300, 1e-6);
    EXPECT_NEAR(moved->nTop, top + 60, 1e-6);
}

TEST_F(LegendMouse, ALegendLandsWhereTheButtonCameUpThoughTheMouseWentOn)
{
    g->Refresh();
    const HotSpot* s = SpotWithId(1500);
    ASSERT_NE(s, nullptr);
    const double left = s->nLeft;
    const POINT far = Screen(5, 5);
    Drag((s->nTop + s->nBottom) / 2, (s->nLeft + s->nRight) / 2, 40, -40, {},
         [&] { SetCursorPos(far.x, far.y); });  // moved on before the release was taken
    const HotSpot* moved = SpotWithId(1500);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->nLeft, left - 40, 1e-6);
}

TEST_F(LegendMouse, ALegendDroppedWhereItStartedStillMarksTheChart)
{
    g->aLegende.nPosX = 30;
    g->aLegende.nPosY = 60;
    g->Refresh();
    const HotSpot* s = SpotWithId(1500);
    ASSERT_NE(s, nullptr);
    // With no distance to cover the spot never changes, so Drag's wait condition is true at once
    // and the release follows directly.
    Drag((s->nTop + s->nBottom) / 2, (s->nLeft + s->nRight) / 2, 0, 0);
    EXPECT_TRUE(g->lGeaendert);
    EXPECT_NEAR(g->aLegende.nPosX, 30, 1e-9);
    EXPECT_NEAR(g->aLegende.nPosY, 60, 1e-9);
}

TEST_F(LegendMouse, ALegendHeldInsideTheAreaTakesTheHeldPlaceWhenDragged)
{
    // Beyond the right edge the box is drawn at the edge; a drag starts from there.
    g->aLegende.nPosX = 180;
    g->Refresh();
    const HotSpot* s = SpotWithId(1500);
    ASSERT_NE(s, nullptr);
    const double w = s->nRight - s->nLeft;
    const WndArea P = g->Area(5);
    EXPECT_EQ(s->nLeft, g->Area(1).nRight - 20);
    // Gripped 5 pixels from the left edge because only 20 columns of the box lie inside the area;
    // its middle may be outside.
    Drag((s->nTop + s->nBottom) / 2, s->nLeft + 5, 0, -100);
    // The stored 180 percent no longer counts. With an area ending at 640 and a box 80 wide, the
    // held left edge is 620, the drag takes it to 520, and the new centre is 560.
    const double centre = g->Area(1).nRight - 20 - 100 + w / 2;
    EXPECT_NEAR(g->aLegende.nPosX, (centre - P.nLeft) / ((P.nRight - P.nLeft) / 100.0), 1e-9);
}

TEST_F(LegendMouse, NoDragWhenTheButtonIsUpAlready)
{
    g->Refresh();
    // nMark is the index plus one, so 0 can stand for no selection and the assertion below catches
    // a missing legend.
    g->nMark = 0;
    for (std::size_t i = 0; i < g->aHotSpot.size(); ++i)
        if (g->aHotSpot[i].id() == 1500)
            g->nMark = int(i) + 1;
    ASSERT_GT(g->nMark, 0);
    g->lLButtonDown = false;
    const double x0 = g->aLegende.nPosX;
    const int runs = g->nRuns;
    // Called directly, because a press through the window would set lLButtonDown again.
    TG_MMOVED(*g, 10, 10, MK_LBUTTON);  // a move queued before the release was taken
    EXPECT_FALSE(g->lGeaendert);
    EXPECT_EQ(g->aLegende.nPosX, x0);
    EXPECT_EQ(g->nRuns, runs);
}

TEST_F(LegendMouse, DraggingALabelKeepsItsTextAtTheDroppedBox)
{
    // Every alignment: dropped in place it stays (within half a pixel), moved it follows.
    for (double align : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "align " << align);
        g->aBeschrift.assign(1, NEU_BESCHR_RECORD());
        g->aBeschrift[0].nAlign = align;
        g->aBeschrift[0].nPadLeft = 30;
        g->aBeschrift[0].nPadTop = 20;
        g->nMark = 0;
        g->lGeaendert = false;
        ResetChartMouseState();
        g->Refresh();
        const HotSpot* s = SpotWithId(1000);
        ASSERT_NE(s, nullptr);
        const WndArea P = g->Area(5);
        const double perCol = (P.nRight - P.nLeft) / 100.0, perRow = (P.nBottom - P.nTop) / 100.0;
        const std::string what = "align " + std::to_string(int(align));

        Drag((s->nTop + s->nBottom) / 2, (s->nLeft + s->nRight) / 2, 0, 0);
        EXPECT_NEAR(g->aBeschrift[0].nPosX, 50, 0.5 / perCol) << what;
        EXPECT_NEAR(g->aBeschrift[0].nPosY, 50, 1e-9) << what;
        EXPECT_TRUE(g->lGeaendert) << what;

        ResetChartMouseState();
        s = SpotWithId(1000);
        ASSERT_NE(s, nullptr);
        Drag((s->nTop + s->nBottom) / 2, (s->nLeft + s->nRight) / 2, -30, 56);
        EXPECT_NEAR(g->aBeschrift[0].nPosX, 50 + 56 / perCol, 1.0 / perCol) << what;
        EXPECT_NEAR(g->aBeschrift[0].nPosY, 50 - 30 / perRow, 1e-9) << what;
        EXPECT_EQ(GetCapture(), 0) << what;
    }
}

TEST_F(LegendMouse, ALabelDraggedOutOfThePlotKeepsItsPercentages)
{
    g->aBeschrift.assign(1, NEU_BESCHR_RECORD());
    g->aBeschrift[0].nPosX = 10;
    g->Refresh();
    const HotSpot* s = SpotWithId(1000);
    ASSERT_NE(s, nullptr);
    // 200 pixels are more than the 10 percent left of the label, so the result must be negative
    // and is not pulled back to 0.
    Drag((s->nTop + s->nBottom) / 2, (s->nLeft + s->nRight) / 2, 0, -200);
    EXPECT_LT(g->aBeschrift[0].nPosX, 0);
    // drawn there: its hot spot lies left of the plot
    const HotSpot* moved = SpotWithId(1000);
    ASSERT_NE(moved, nullptr);
    EXPECT_LT(moved->nRight, g->Area(5).nLeft);
}

TEST_F(LegendMouse, DoubleClicksOpenTheDialogs)
{
    double now = 100;
    // The clock reads now by reference, so the test sets the time between clicks by adding to it,
    // without waiting.
    SetChartClock([&now] { return now; });
    g->aBeschrift.assign(2, NEU_BESCHR_RECORD());
    // Moves the second label away from the first, which stays in the middle; otherwise a click
    // could hit either.
    g->aBeschrift[1].nPosY = 80;
    g->Refresh();
    // The answers are laid down before the clicks, because a modal dialog holds up the message
    // that opened it until it is answered.
    fw::ModalScript script;
    script.answer("edit_legende").press(302);
    script.answer("edit_beschrift").press(160);
    const HotSpot* legend = SpotWithId(1500);
    ASSERT_NE(legend, nullptr);
    const int lr = int((legend->nTop + legend->nBottom) / 2), lc = int((legend->nLeft + legend->nRight) / 2);
    Mouse(WM_LBUTTONDOWN, lr, lc, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, lr, lc, 0);
    // Two presses 0.1 apart on the same spot make the double click; the step of 1 further down
    // keeps the next pair separate.
    now += 0.1;
    Mouse(WM_LBUTTONDOWN, lr, lc, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, lr, lc, 0);
    const HotSpot* second = SpotWithId(1001);
    ASSERT_NE(second, nullptr);
    const int br = int((second->nTop + second->nBottom) / 2), bc = int((second->nLeft + second->nRight) / 2);
    now += 1;
    Mouse(WM_LBUTTONDOWN, br, bc, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, br, bc, 0);
    now += 0.1;
    Mouse(WM_LBUTTONDOWN, br, bc, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, br, bc, 0);
    EXPECT_TRUE(script.faults().empty()) << (script.faults().empty() ? "" : script.faults().front());
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown(0).name, "edit_legende");
    EXPECT_EQ(script.shown(1).name, "edit_beschrift");
    EXPECT_EQ(script.shown(1).control(101)->text.substr(0, 22), "beliebige Beschriftung");
    EXPECT_EQ(script.unused(), 0u);
    EXPECT_FALSE(g->lGeaendert);  // both cancelled
}

TEST_F(LegendMouse, TheLabelBeyondTheIdRangeIsDrawnButNeitherEditedNorDragged)
{
    g->aBeschrift.assign(102, NEU_BESCHR_RECORD());
    g->Refresh();
    int last = 0;
    for (std::size_t i = 0; i < g->aHotSpot.size(); ++i)
        if (g->aHotSpot[i].id() == 1101)
            last = int(i) + 1;
    ASSERT_GT(last, 0);
    fw::ModalScript script;
    // The script has no answers prepared, so a dialog opened here would show up in shown() or
    // faults().
    ACTION_HOT(*g, last);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(script.faults().empty());
    g->nMark = last;
    // Set by hand so that the button state alone cannot be what prevents the drag.
    g->lLButtonDown = true;
    TG_MMOVED(*g, 200, 300, MK_LBUTTON);
    EXPECT_TRUE(g->lLButtonDown);  // no drag loop took the button
    EXPECT_FALSE(g->lGeaendert);
    g->lLButtonDown = false;
}

TEST_F(LegendMouse, ADragEndsWhenAnotherWindowTakesTheMouse)
{
    g->Refresh();
    int legend = 0;
    for (std::size_t i = 0; i < g->aHotSpot.size(); ++i)
        if (g->aHotSpot[i].id() == 1500)
            legend = int(i) + 1;
    ASSERT_GT(legend, 0);
    g->nMark = legend;
    g->lLButtonDown = true;
    HWND other = CreateWindow("other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0,
                              [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); });
    // The timer must be set before the call below, which stays in the drag loop until the drag
    // ends. It fires from inside that loop and takes the capture away.
    QTimer::singleShot(10, [other] { SetCapture(other); });
    TG_MMOVED(*g, 100, 100, MK_LBUTTON);
    EXPECT_FALSE(g->lLButtonDown);
    EXPECT_FALSE(ChartDragBusy());
    // Losing the capture ends the drag like a drop, not like a cancel: the chart counts as
    // changed.
    EXPECT_TRUE(g->lGeaendert);
    EXPECT_EQ(GetCapture(), other);  // the other window keeps what it took
    ReleaseCapture();
    DestroyWindow(other);
}

// A pie chart with all the chart's parts: a new label lands in the plot's centre, over the pie.
class LabelOnAPie : public LegendMouse {
protected:
    void SetUp() override
    {
        // The base builds the chart with the legend parts alone; the full set replaces them only
        // afterwards, since the base SetUp installs its own.
        LegendMouse::SetUp();
        ChartParts all;
        InstallChartParts(all);
        Parts() = all;
        g->SetGrObject(0, 7, 0);
    }
};

TEST_F(LabelOnAPie, ANewLabelOverTheSlicesIsSelectedMovedAndDeleted)
{
    double now = 100;
    SetChartClock([&now] { return now; });
    NEU_BESCHR(*g);  // the menu command
    const HotSpot* label = SpotWithId(1000);
    ASSERT_NE(label, nullptr);
    // A point of the label that a slice holds too.
    int row = -1, col = -1;
    // Tries the whole pixels inside the box: a top of 200.4 starts at row 201. Once row is set,
    // both loops end, and -1 afterwards means no shared point.
    for (int r = int(std::ceil(label->nTop)); r <= int(label->nBottom) && row < 0; ++r)
        for (int c = int(std::ceil(label->nLeft)); c <= int(label->nRight) && row < 0; ++c)
            for (auto& s : g->aHotSpot)
                if (s.lPie && HotSpotHolds(s, r, c)) {
                    row = r;
                    col = c;
                }
    ASSERT_GE(row, 0) << "the label lies beside the pie";

    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, row, col, 0);
    ASSERT_NE(g->nMark, 0);
    // Both the slice and the label hold this point, and the label must win.
    EXPECT_EQ(g->Spot(g->nMark).id(), 1000);

    // Enough time passes for the press that begins the drag not to pair with the click before it.
    now += 1;
    const double x0 = g->aBeschrift[0].nPosX;
    Drag(row, col, 0, 60);
    EXPECT_GT(g->aBeschrift[0].nPosX, x0);

    label = SpotWithId(1000);
    ASSERT_NE(label, nullptr);
    // Aims at the label's new middle, because the drag has moved it away from the old point.
    row = int((label->nTop + label->nBottom) / 2);
    col = int((label->nLeft + label->nRight) / 2);
    fw::ModalScript script;
    // Deleting takes two dialogs in turn: the label's own, then the confirmation, which must be
    // answered with yes before the label goes.
    script.answer("edit_beschrift").press(170);
    script.answer("Achtung").press(IDYES);
    now += 1;
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, row, col, 0);
    now += 0.1;
    Mouse(WM_LBUTTONDOWN, row, col, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, row, col, 0);
    EXPECT_TRUE(script.faults().empty()) << (script.faults().empty() ? "" : script.faults().front());
    EXPECT_EQ(script.unused(), 0u);
    EXPECT_TRUE(g->aBeschrift.empty());
    EXPECT_EQ(SpotWithId(1000), nullptr);
}

}  // namespace
