// The chart window's mouse: clicks, double clicks, the right click, the drags and the
// double-click dispatch.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "chart/gdiscope.h"
#include "chart/hotspot.h"
#include "chart/parts.h"
#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/window.h"
#include "platform/rt/toint.h"

namespace {

constexpr double kPi = 3.141592654;
constexpr double kDoubleClick = 0.3;  // seconds

// Module state of the mouse handlers: one chart, one thread.
bool gDragBusy = false;
double gLastClick = -1e9;  // no click yet
std::function<double()> gClock;

// A drag loop runs with the busy flag set, whatever way it ends. It starts only while the
// button is down: a move queued during an earlier drag is handled after the release that ended
// it, and a drag started from it would end at once and store where the cursor then is.
template <class F>
void Dragging(const TGraph& g, F f)
{
    if (!g.lLButtonDown)
        return;
    gDragBusy = true;
    struct Reset {
        ~Reset() { gDragBusy = false; }
    } reset;
    f();
}

bool ElementId(int id) { return id >= 3001 && id <= 3010; }

}  // namespace

double ChartClock()
{
    if (gClock)
        return gClock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SetChartClock(std::function<double()> clock) { gClock = std::move(clock); }
bool ChartDragBusy() { return gDragBusy; }

void ResetChartMouseState()
{
    gDragBusy = false;
    gLastClick = -1e9;
}

// ---- Clicks -------------------------------------------------------------------------------------------

void TG_LCLICKE(TGraph& g, int nRow, int nCol, int nKeyFlags)
{
    if (gDragBusy || nKeyFlags != MK_LBUTTON)
        return;
    const double now = ChartClock();
    if (now - gLastClick < kDoubleClick) {
        gLastClick = now;
        TG_LDBLCLI(g, nRow, nCol, nKeyFlags);
        return;
    }
    const int old = g.nMark;
    g.nMark = GET_HOT_SP(g, nRow, nCol);
    gLastClick = now;
    if (g.nMark == old)
        return;
    if (old == 0)
        SHOW_MARK(g);  // straight into the window
    else
        g.Invalidate();
}

void TG_LDBLCLI(TGraph& g, int nRow, int nCol, int nKeyFlags)
{
    if (gDragBusy || nKeyFlags != MK_LBUTTON)
        return;
    g.nMark = GET_HOT_SP(g, nRow, nCol);
    if (g.nMark == 0)
        return;
    ACTION_HOT(g, g.nMark);
    g.Invalidate();
}

void TG_RCLICKE(TGraph& g, int nRow, int nCol, int nKeyFlags)
{
    if (gDragBusy || nKeyFlags != MK_RBUTTON || g.nMark == 0)
        return;
    g.nMark = 0;
    g.Invalidate();
}

void ACTION_HOT(TGraph& g, int nSpot)
{
    if (nSpot < 1 || std::size_t(nSpot) > g.aHotSpot.size())
        return;
    const int id = g.Spot(nSpot).id();
    auto& p = Parts();
    if (id >= 2001 && id <= 2000 + g.nAnYAchsen) {
        if (p.EDIT_YACHS)
            p.EDIT_YACHS(g, id - 2000);
    } else if (id == 2004) {
        if (p.EDIT_XACHS)
            p.EDIT_XACHS(g);
    } else if (ElementId(id)) {
        // Element 0 does not exist: id 3000 opens nothing.
        const int n = id - 3000;
        switch (g.HitKind(n)) {
        case 4:
            if (p.EDIT_LINIE)
                p.EDIT_LINIE(g, n);
            break;
        case 1:
            if (p.EDIT_FLAEC)
                p.EDIT_FLAEC(g, n);
            break;
        case 3:
            if (p.EDIT_SUMME)
                p.EDIT_SUMME(g, n);
            break;
        default:
            break;
        }
    } else if (id >= 4001 && id <= 4010) {
        if (p.EDIT_PERCE)
            p.EDIT_PERCE(g, id - 4000);
    } else if (id >= 1000 && id <= 1100) {
        const int label = id - 1000 + 1;
        if (p.EDIT_BESCH && std::size_t(label) <= g.aBeschrift.size())
            p.EDIT_BESCH(g, label);
    } else if (id == 1500) {
        if (p.EDIT_LEGEN)
            p.EDIT_LEGEN(g);
    }
}

// ---- Moves and drags ------------------------------------------------------------------------------------

void MYEVENTHAN(TGraph& g, UINT nMsg, WPARAM, LPARAM lParam)
{
    if (nMsg == WM_LBUTTONDOWN) {
        g.lLButtonDown = true;
        g.lPressed = true;
        g.aPressPoint = POINT{int16_t(LOWORD(DWORD(lParam))), int16_t(HIWORD(DWORD(lParam)))};
    } else if (nMsg == WM_LBUTTONUP) {
        g.lLButtonDown = false;
        g.lPressed = false;
    }
}

POINT DragStartPoint(const TGraph& g, HWND hwnd)
{
    if (g.lPressed)
        return g.aPressPoint;
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    return pt;
}

bool DragButtonHeld(TGraph& g, HWND hwnd, POINT& cursor)
{
    if (!g.lLButtonDown)
        return false;
    MSG msg;
    if (PeekMessage(&msg, hwnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
        g.lLButtonDown = true;
    const bool released = PeekMessage(&msg, hwnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
    if (released) {
        g.lLButtonDown = false;
        g.lPressed = false;
    }
    if (released && (msg.pt.x || msg.pt.y))
        cursor = msg.pt;
    else
        GetCursorPos(&cursor);
    ScreenToClient(hwnd, &cursor);
    // Whoever takes the mouse away ends the drag as the button's release does.
    if (GetCapture() != hwnd) {
        g.lLButtonDown = false;
        g.lPressed = false;
    }
    return true;
}

void TG_MMOVED(TGraph& g, int nRow, int nCol, int nKeyFlags)
{
    if (gDragBusy || nKeyFlags != MK_LBUTTON)
        return;
    auto selected = [&g]() -> HotSpot* {
        if (g.nMark < 1 || std::size_t(g.nMark) > g.aHotSpot.size())
            return nullptr;
        return &g.Spot(g.nMark);
    };
    if (HotSpot* s = selected(); s && g.nGraphTyp == 3 && s->lPie && ElementId(s->id()))
        Dragging(g, [&] { MOVE_KUCHE(g, nRow, nCol, *s); });
    auto& p = Parts();
    if (HotSpot* s = selected(); s && !s->lPie && s->id() >= 1000 && s->id() <= 1100 && p.MOVE_BESCH)
        Dragging(g, [&] { p.MOVE_BESCH(g, nRow, nCol, *s); });
    if (HotSpot* s = selected(); s && !s->lPie && s->id() == 1500 && p.MOVE_LEGEN)
        Dragging(g, [&] { p.MOVE_LEGEN(g, nRow, nCol, *s); });
}

namespace {

// The loop of the slice drag: the slice's region follows the cursor along its mid line, shown
// inverted, until the button is released. Answers where it was let go, in percent of the radius
// (the percentage shown last).
double DragSlice(TGraph& g, HWND hwnd, HotSpot& spot)
{
    const GdiObject<HRGN> rgn(CR_ELL_RGN(spot));
    const WindowDC dc(hwnd);

    const double m = spot.nStart + (spot.nEnd - spot.nStart) / 2;
    const auto [pRow, pCol] = EllipsePoint(spot, m);
    const double cRow = spot.nTop, cCol = spot.nLeft;
    // row = a + k column on a flat line; on a steep one the column follows the row through the
    // inverse slope, which stays finite when the line is vertical.
    const double k = rt::div0(pRow - cRow, pCol - cCol);
    const double a = cRow - k * cCol;
    const double ik = rt::div0(pCol - cCol, pRow - cRow);
    const bool steep = (m >= kPi / 4 && m <= 3 * kPi / 4) || (m >= 5 * kPi / 4 && m <= 7 * kPi / 4);
    const int side = (g.nKuchY - pRow > 0) ? 1 : -1;

    // The point on the slice's mid line the cursor stands for, at half speed.
    auto along = [&](POINT pt) -> std::pair<double, double> {
        if (!steep) {
            const double col = std::floor(pt.x / 2.0 + 0.5);
            return {std::floor(a + k * col + 0.5), col};
        }
        const double row = std::floor(pt.y / 2.0 + 0.5);
        return {row, std::floor(cCol + (row - cRow) * ik + 0.5)};
    };

    // How far the slice stands out as it lies now, in percent of the radius (negative beyond
    // the centre).
    auto percent = [&] {
        const double baseRow = spot.nTop + spot.nDepth;
        double d = std::hypot(baseRow - g.nKuchY, spot.nLeft - g.nKuchX);
        const int sign = (g.nKuchY - baseRow >= 0) ? 1 : -1;
        if (sign != side)
            d = -d;
        return rt::div0(d, spot.nBottom) * 100;
    };

    bool shown = false;
    double pct = percent();
    {
        const CaptureScope capture(hwnd);
        // Measured from the press: the cursor may be far from it when the loop starts.
        POINT pt = DragStartPoint(g, hwnd);
        auto [refRow, refCol] = along(pt);
        while (DragButtonHeld(g, hwnd, pt)) {
            const auto [row, col] = along(pt);
            const double dr = row - refRow, dc_ = col - refCol;
            if ((dr != 0 || dc_ != 0) && shown) {
                InvertRgn(dc, rgn);
                shown = false;
            }
            OffsetRgn(rgn, rt::toInt(dc_), rt::toInt(dr));
            spot.nTop += dr;
            spot.nLeft += dc_;
            if (!shown) {
                InvertRgn(dc, rgn);
                shown = true;
            }
            refRow = row;
            refCol = col;
            // Where the slice now stands: what the release stores.
            pct = percent();
            const std::string label = rt::Str(pct, 3) + "%  ";
            TextOut(dc, 5, 10, label.c_str());
        }
    }
    if (shown)
        InvertRgn(dc, rgn);
    return pct;
}

}  // namespace

void MOVE_KUCHE(TGraph& g, int, int, HotSpot& spot)
{
    const HWND hwnd = g.hWnd();
    if (!hwnd)
        return;
    const double pct = DragSlice(g, hwnd, spot);
    const int n = spot.id() - 3000;
    if (g.aKuchenOff.size() < 10)
        g.aKuchenOff.resize(10, 0);
    g.aKuchenOff[std::size_t(n - 1)] = std::clamp(pct, 0.0, 150.0);
    g.lGeaendert = true;  // the drag changed the chart, as the legend's drag does
    g.Refresh();
}

// ---- The window's messages ---------------------------------------------------------------------------------

bool TGraph::HandleEvent(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    MYEVENTHAN(*this, nMsg, wParam, lParam);
    const int col = int16_t(LOWORD(DWORD(lParam)));
    const int row = int16_t(HIWORD(DWORD(lParam)));
    switch (nMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd_, &ps);
        EndPaint(hWnd_, &ps);
        Refresh();
        return true;
    }
    case WM_LBUTTONDOWN:
        TG_LCLICKE(*this, row, col, wParam);
        return true;
    case WM_RBUTTONDOWN:
        TG_RCLICKE(*this, row, col, wParam);
        return true;
    case WM_MOUSEMOVE:
        TG_MMOVED(*this, row, col, wParam);
        return true;
    case WM_CLOSE:
        return !Quit();  // refused: handled, the window stays
    default:
        return false;
    }
}
