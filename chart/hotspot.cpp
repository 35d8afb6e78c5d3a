// Hot spots: the hit test, the slice region, the order and the selection handles.
#include "chart/hotspot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "chart/gdiscope.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/window.h"
#include "platform/rt/toint.h"

namespace {

constexpr double kPi = 3.141592654;

// The half-plane polygon of angle a towards angle b, as a region.
HRGN HalfRegion(const HotSpot& s, double a, double b)
{
    // Builds a parallelogram on the diameter at angle a, pushed out by one radius towards b, which
    // covers that half of the ellipse. With centre 0, 0, radii 100, a = 0 and b = 90 degrees, its
    // corners (x, y) are (100, 0), (100, -100), (-100, -100), (-100, 0): the upper half, as rows
    // grow downwards.
    const double vr = -std::sin(b) * s.nBottom;
    const double vc = std::cos(b) * s.nRight;
    auto p1 = EllipsePoint(s, a);
    auto p4 = EllipsePoint(s, a + kPi);
    POINT pts[4] = {
        {rt::toInt(p1.second), rt::toInt(p1.first)},
        {rt::toInt(p1.second + vc), rt::toInt(p1.first + vr)},
        {rt::toInt(p4.second + vc), rt::toInt(p4.first + vr)},
        {rt::toInt(p4.second), rt::toInt(p4.first)},
    };
    return CreatePolygonRgn(pts, 4, ALTERNATE);
}

}  // namespace

// For a slice nTop and nLeft are the centre and nBottom and nRight the vertical and horizontal
// radius, not edges. Answers {row, column}; angles are in radians, counterclockwise from the
// right.
std::pair<double, double> EllipsePoint(const HotSpot& s, double a)
{
    return {s.nTop - std::sin(a) * s.nBottom, s.nLeft + std::cos(a) * s.nRight};
}

HRGN CR_ELL_RGN(const HotSpot& s)
{
    const GdiObject<HRGN> e(CreateEllipticRgn(rt::toInt(s.nLeft - s.nRight), rt::toInt(s.nTop - s.nBottom),
                                              rt::toInt(s.nLeft + s.nRight), rt::toInt(s.nTop + s.nBottom)));
    const GdiObject<HRGN> h1(HalfRegion(s, s.nStart, s.nStart + kPi / 2));
    const GdiObject<HRGN> h2(HalfRegion(s, s.nEnd, s.nEnd - kPi / 2));
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    if (s.nEnd - s.nStart <= kPi) {
        CombineRgn(out, e, h1, RGN_AND);
        CombineRgn(out, out, h2, RGN_AND);
    } else {
        const GdiObject<HRGN> c(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(c, e, h1, RGN_DIFF);
        CombineRgn(c, c, h2, RGN_DIFF);
        CombineRgn(out, e, c, RGN_DIFF);
    }
    return out;
}

bool HotSpotHolds(const HotSpot& s, double nRow, double nCol)
{
    if (!s.lPie)
        return s.nTop <= nRow && nRow <= s.nBottom && s.nLeft <= nCol && nCol <= s.nRight;
    const GdiObject<HRGN> r(CR_ELL_RGN(s));
    return PtInRegion(r, rt::toInt(nCol), rt::toInt(nRow));
}

int GET_HOT_SP(TGraph& g, double nRow, double nCol)
{
    // The first match wins, so overlapping spots are decided by the order SORT_MARK leaves. The
    // answer counts from 1, as nMark does, and 0 means no hit.
    for (std::size_t i = 0; i < g.aHotSpot.size(); ++i)
        if (HotSpotHolds(g.aHotSpot[i], nRow, nCol))
            return int(i + 1);
    return 0;
}

void SORT_MARK(TGraph& g)
{
    // Of equal priorities the one drawn later lies on top and is hit first: a label over a
    // slice, a line or an axis band. So the order is that of the reversed list, sorted stably by
    // priority.
    // A chart has thousands of spots (a bar or a point each), registered in runs of one priority
    // (a series' points): the runs are sorted, and each spot is moved once.
    struct Run {
        int prio;
        std::size_t begin, end;
    };
    std::vector<HotSpot>& spots = g.aHotSpot;
    std::vector<Run> runs;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        if (runs.empty() || runs.back().prio != spots[i].prio())
            runs.push_back(Run{spots[i].prio(), i, i + 1});
        else
            runs.back().end = i + 1;
    }
    std::reverse(runs.begin(), runs.end());
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.prio < b.prio; });
    static std::vector<HotSpot> sorted;  // kept for its room
    sorted.clear();
    sorted.reserve(spots.size());
    for (const Run& r : runs)
        sorted.insert(sorted.end(), std::make_reverse_iterator(spots.begin() + std::ptrdiff_t(r.end)),
                      std::make_reverse_iterator(spots.begin() + std::ptrdiff_t(r.begin)));
    spots.swap(sorted);
}

std::vector<std::pair<double, double>> MarkHandles(TGraph& g)
{
    std::vector<std::pair<double, double>> out;
    if (g.nMark == 0)
        return out;
    if (g.nMark < 0 || std::size_t(g.nMark) > g.aHotSpot.size()) {
        g.nMark = 0;
        return out;
    }
    const HotSpot& s = g.Spot(g.nMark);
    if (s.lPie) {
        const double d = s.nEnd - s.nStart;
        out.push_back({s.nTop, s.nLeft});
        out.push_back(EllipsePoint(s, s.nStart));
        out.push_back(EllipsePoint(s, s.nEnd));
        out.push_back(EllipsePoint(s, s.nStart + d / 3));
        out.push_back(EllipsePoint(s, s.nStart + 2 * d / 3));
        return out;
    }
    const int id = s.id();
    if (id >= 3001 && id <= 3010 && g.HitKind(id - 3000) == 3) {
        out.push_back({(s.nTop + s.nBottom) / 2, (s.nLeft + s.nRight) / 2});
        return out;
    }
    out.push_back({s.nTop, s.nLeft});
    out.push_back({s.nTop, s.nRight});
    out.push_back({s.nBottom, s.nLeft});
    out.push_back({s.nBottom, s.nRight});
    return out;
}

void SHOW_MARK(TGraph& g)
{
    const auto handles = MarkHandles(g);
    if (handles.empty())
        return;
    // Straight into the window when no run holds a context.
    std::optional<WindowDC> window;
    if (g.hDC == 0)
        window.emplace(g.hWnd());
    HDC dc = window ? window->get() : g.hDC;
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(128, 128, 128)));
    SelectScope withPen(dc, pen);
    SelectScope withBrush(dc, brush);
    for (auto [row, col] : handles)
        Rectangle(dc, rt::toInt(col - 5), rt::toInt(row - 5), rt::toInt(col + 5), rt::toInt(row + 5));
}
