// The flat and the three-dimensional pie chart, and the choice of the reference series.
#include "chart/pies.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/draw.h"
#include "chart/gdiscope.h"
#include "chart/series_draw.h"
#include "chart/sheetsource.h"
#include "chart/tgraph.h"
#include "chart/yaxis.h"
#include "platform/rt/numeric.h"
#include "platform/rt/toint.h"

namespace {

constexpr double kPi = 3.141592654;
// The smallest angle that Slices gives a slice, about 0.01745 radians.
constexpr double kOneDegree = 2 * kPi / 360;
// The most filtered rows or columns skipped in one go, so that the search for the next point ends
// even when the filter hides everything that follows.
constexpr int kLoopGuard = 4096;
constexpr int kMaxSlices = 10;

// A rectangle in fractional units: the pie's box.
struct Box {
    double t = 0, l = 0, b = 0, r = 0;
};

// What this returns depends on when it is called: the plot area before Layout has run, the pie's
// own box afterwards.
Box AreaBox(TGraph& g)
{
    const WndArea& a = g.Area(5);
    return {double(a.nTop), double(a.nLeft), double(a.nBottom), double(a.nRight)};
}

// The stored area holds converted coordinates, so the drawers go on computing with the fractional
// Box and not with what they could read back here.
void StoreBox(TGraph& g, const Box& b) { g.Area(5) = {ToCoord(b.t), ToCoord(b.l), ToCoord(b.b), ToCoord(b.r)}; }

// int(v + 0.5), cut towards zero.
int Round(double v) { return rt::toInt(std::trunc(v + 0.5)); }

// The offset of the slice of the point at sheet index k, as a fraction of the radius.
double OffsetOf(const TGraph& g, int k)
{
    // For k below 2 the subtraction wraps to a huge index; the test of k in the return statement
    // keeps it from being used. Index 2 reads the first offset, and a stored 15 comes back as
    // 0.15.
    const std::size_t i = std::size_t(k - 2);
    return k >= 2 && i < g.aKuchenOff.size() ? g.aKuchenOff[i] / 100 : 0;
}

// Common set-up of both pies, which differ only in the drawer passed in. It can run again on a
// chart that already has offsets: the list and its reference series are then kept, while the
// offset values are reset for subtypes 0 and 1.
void PieIni(TGraph& g, int n, void (*drawer)(TGraph&))
{
    GraphElement& e = g.Graph(n);
    g.X_nShow = 3;
    for (int i = 1; i <= 3; ++i) {
        g.YAxis(i).nKind = 6;
        SET_YACHSE(g, i, 1);
    }
    if (g.aKuchenOff.empty()) {
        g.aKuchenOff.assign(kMaxSlices, 0);
        g.nKuchXPOS = 2;
        g.nKuchYPOS = 2;
    }
    // Offsets restored from a document come without a reference: it starts on the first series.
    if (g.nKuchXPOS < 2)
        g.nKuchXPOS = 2;
    if (g.nKuchYPOS < 2)
        g.nKuchYPOS = 2;
    // Any other subtype leaves the element's present drawer and the offsets untouched. The lambda
    // drops the series arguments, because the pie drawers read their values from the sheet
    // themselves.
    if (e.nSubType == 0 || e.nSubType == 1) {
        e.bDraw = [drawer](TGraph& c, SeriesArgs*) { drawer(c); };
        // This overwrites offsets set for single slices; the length of the list stays as it is.
        std::fill(g.aKuchenOff.begin(), g.aKuchenOff.end(), e.nSubType == 0 ? 0.0 : 15.0);
    }
    g.SetAllMinMax();
}

// The slices, or nothing when the filter leaves the reference series out.
std::optional<std::vector<PieSlice>> Slices(TGraph& g)
{
    ChartSheet& sh = g.Sheet();
    // With the series in rows the reference is a row and the points run across the columns;
    // otherwise the two change places. Each access below is switched by this flag.
    const bool inRows = g.nRowCol == 0;
    const int ref = rt::toInt(inRows ? g.nKuchYPOS : g.nKuchXPOS);
    if (inRows ? sh.RowFiltered(ref) : sh.ColFiltered(ref))
        return std::nullopt;
    std::vector<PieSlice> v;
    // The limit counts positions and not slices: a text or a zero uses up one of the ten places
    // without giving a slice.
    const int count = std::min(inRows ? g.nAnX : g.nAnY, kMaxSlices);
    int k = inRows ? g.nStartX : g.nStartY;
    for (int pos = 0; pos < count; ++pos) {
        // Filtered points are stepped over without using up a position, so k can run ahead of
        // nStartX or nStartY by more than pos.
        for (int guard = 0; (inRows ? sh.ColFiltered(k) : sh.RowFiltered(k)) && guard < kLoopGuard; ++guard)
            ++k;
        double x = 0;
        // A point beyond sheet index 11 has no element to draw it with.
        // Only a value above 0 has a share of the pie; the others take no slice and no sum.
        if (NumberOf(inRows ? sh.Value(ref, k) : sh.Value(k, ref), x) && x > 0 && k >= 2 && k <= 11) {
            PieSlice s;
            s.nValue = x;
            s.nIndex = k;
            v.push_back(s);
        }
        ++k;
    }
    // Only accepted values are summed, so the sum is above 0 whenever there is a slice to divide.
    double sum = 0;
    for (auto& s : v)
        sum += s.nValue;
    double start = 0;
    for (auto& s : v) {
        // Values 1 and 3 give the sum 4, the angles pi/2 and 3*pi/2, the starts 0 and pi/2, and
        // the middles pi/4 and 5*pi/4.
        s.nAngle = rt::div0(s.nValue, sum) * 2 * kPi;
        // With a tiny angle the two rounded end points could coincide, and GDI's Pie then draws
        // the whole ellipse. The next start follows the widened angle.
        if (s.nAngle < kOneDegree)
            s.nAngle = kOneDegree;
        s.nStart = start;
        s.nMid = start + s.nAngle / 2;
        s.nKey = PieDepthKey(s.nMid);
        start += s.nAngle;
    }
    return v;
}

// The layout common to both pies: the box fitted to the plot area, the room for pulled-out
// slices, the centre and the radii.
struct PieLayout {
    Box R;
    double hw = 0, hh = 0, cx = 0, cy = 0;
    double d = 0;  // depth of the 3-D side
    std::vector<PieSlice> slices;
};

// Must run before anything is drawn, since it fills L and the chart's centre. On false the
// reference series is filtered out: area 5 is already fitted, but L and the centre are not set. A
// reference series without positive values still returns true, with no slices.
bool Layout(TGraph& g, bool l3D, PieLayout& L)
{
    Box R = AreaBox(g);
    double hw = (R.r - R.l) / 2;
    if (!l3D) {
        const double hh = (R.b - R.t) / 2;
        if (hh > hw) {
            // Taller than wide: the pie becomes a circle across the full width, centred
            // vertically. An area 100 wide and 200 high moves the top down by 50 and gets a height
            // of 100.
            R.t = R.t + hh - hw;
            R.b = R.t + 2 * hw;
        } else {
            // The height is kept and the width set to height / 0.85, centred. An area 400 wide and
            // 170 high has hw 200 and hh 85, so the left edge moves in by 100 and the box is 200
            // wide.
            R.l = R.l + hw - hh / 0.85;
            R.r = R.l + 2 * hh / 0.85;
        }
    } else {
        const double q = (R.b - R.t) / 1.5;
        if (q > hw) {
            R.t = R.t + (R.b - R.t) / 2 - hw;
            R.b = R.t + 2 * hw;
        } else {
            // The height is kept here too. An area 400 wide and 150 high gives q = 100 and a
            // centred box about 266.7 wide, which makes the ellipse flatter than in the 2-D pie.
            R.l = R.l + hw - q / 0.75;
            R.r = R.l + 2 * q / 0.75;
        }
    }
    // Stored before the slices are looked up, so the box is fitted even when the filter ends the
    // layout early.
    StoreBox(g, R);
    hw = (R.r - R.l) / 2;
    double hh = (R.b - R.t) / 2;
    // A fifth of the half height, cut to whole units and taken before the box shrinks for
    // pulled-out slices: 83 gives 16.
    L.d = l3D ? std::trunc(hh * 20 / 100) : 0;

    auto slices = Slices(g);
    if (!slices)
        return false;
    L.slices = std::move(*slices);

    double m = 0;
    for (auto& s : L.slices) {
        const double f = OffsetOf(g, s.nIndex);
        // m becomes the largest shift of any slice along either axis, and half of it comes off
        // each side below. With hw 100 and one slice pulled out by 15 % at middle angle 0, m is 15
        // and the radius falls to 92.5.
        m = std::max({m, std::fabs(f * hw * std::cos(s.nMid)), std::fabs(f * hh * std::sin(s.nMid))});
    }
    R.t += m / 2;
    R.l += m / 2;
    R.b -= m / 2;
    R.r -= m / 2;
    L.R = R;
    L.hw = (R.r - R.l) / 2;
    L.hh = (R.b - R.t) / 2;
    L.cx = R.l + L.hw;
    L.cy = R.t + L.hh;
    g.nKuchX = L.cx;
    g.nKuchY = L.cy;
    StoreBox(g, R);
    return true;
}

// Returns a new brush that the caller must delete once it is deselected. An element without fill
// gets a white brush, so its slice still covers what lies behind it.
HBRUSH FillBrush(const GraphElement& el, bool lSide)
{
    if (el.lFill != 1)
        return CreateSolidBrush(RGB(255, 255, 255));
    COLORREF c = COLORTORGB(rt::toInt(el.nFillColor));
    return DefBrush(rt::toInt(el.nFillPattern), lSide ? COLORRED(c, 50) : c);
}

// A point as {column, row}.
struct Pt {
    int col = 0, row = 0;
    bool operator==(const Pt&) const = default;
};

// True when the slices go once round the pie: the last one then ends where the first begins,
// at the very same point, so that a single slice is the whole ellipse. (Slices raised to one
// degree go further round.)
bool GoesRound(const std::vector<PieSlice>& v)
{
    return !v.empty() && std::fabs(v.back().nStart + v.back().nAngle - 2 * kPi) < 1e-9;
}

// The end angle of the pie, which a slice that goes round takes for the start of the first.
bool AtTheEnd(bool lRound, double phi) { return lRound && std::fabs(phi - 2 * kPi) < 1e-9; }

// The drawing layer, as Windows, draws a segment whose two points coincide as the whole
// ellipse: that is right for a slice of more than half the pie (the one that goes round, or
// one whose gap is too thin to show); a thinner one shows nothing.
bool DrawnSegment(Pt a, Pt b, double nAngle) { return !(a == b) || nAngle > kPi; }

}  // namespace

// The angular distance from the back (pi/2), divided by pi, equal for left and right: 0 and pi
// both give 0.5, and 3*pi/2 gives 1. The last branch handles angles past the front, where the
// distance is measured the other way round.
double PieDepthKey(double mu)
{
    if (mu >= kPi / 2 && mu < 3 * kPi / 2)
        return (mu - kPi / 2) / kPi;
    if (mu < kPi / 2)
        return (kPi / 2 - mu) / kPi;
    return (5 * kPi / 2 - mu) / kPi;
}

// A filtered reference series and one without positive values both come back empty, so callers
// cannot tell them apart.
std::vector<PieSlice> PieSlices(TGraph& g)
{
    auto s = Slices(g);
    return s ? *s : std::vector<PieSlice>{};
}

void KUCH2D_INI(TGraph& g, int n) { PieIni(g, n, KUCH2D0); }

void KUCH3D_INI(TGraph& g, int n) { PieIni(g, n, KUCH3D0); }

void KUCH2D0(TGraph& g)
{
    PieLayout L;
    if (!Layout(g, false, L))
        return;
    ChartCanvas canvas(g);
    const HDC dc = canvas.dc();
    const Box& R = L.R;
    const double sx0 = L.cx + L.hw, sy0 = L.cy;
    double sx = sx0, sy = sy0;
    const bool lRound = GoesRound(L.slices);
    for (auto& s : L.slices) {
        const int e = s.nIndex - 1;
        const GraphElement& el = g.Graph(e);
        SETPEN(canvas.wnd(), rt::toInt(el.nLineStyle), el.nLineWidth, COLORTORGB(rt::toInt(el.nLineColor)));
        {
            GdiObject<HBRUSH> brush(FillBrush(el, false));
            SelectScope withBrush(dc, brush);
            const double end = s.nStart + s.nAngle;
            double ex = Round(L.cx + std::cos(end) * L.hw), ey = Round(L.cy - std::sin(end) * L.hh);
            if (AtTheEnd(lRound, end)) {
                ex = sx0;
                ey = sy0;
            }
            const double f = OffsetOf(g, s.nIndex);
            const double dx = f * L.hw * std::cos(s.nMid), dy = f * L.hh * std::sin(s.nMid);
            const Pt a{ToCoord(sx + dx), ToCoord(sy - dy)}, b{ToCoord(ex + dx), ToCoord(ey - dy)};
            if (DrawnSegment(a, b, s.nAngle))
                Pie(dc, ToCoord(R.l + dx), ToCoord(R.t - dy), ToCoord(R.r + dx), ToCoord(R.b - dy), a.col, a.row, b.col,
                    b.row);
            g.SetHotSpot(L.cy - dy, L.cx + dx, L.hh, L.hw, HotTag{3000 + e, 1}, s.nStart, end, 0);
            sx = ex;
            sy = ey;
        }
        DELPEN();
    }
}

void KUCH3D0(TGraph& g)
{
    PieLayout L;
    if (!Layout(g, true, L))
        return;
    ChartCanvas canvas(g);
    const HDC dc = canvas.dc();
    const Box& R = L.R;
    const int d = rt::toInt(L.d);
    std::vector<PieSlice> order = L.slices;
    std::stable_sort(order.begin(), order.end(), [](const PieSlice& a, const PieSlice& b) { return a.nKey < b.nKey; });

    const bool lRound = GoesRound(L.slices);
    for (auto& sl : order) {
        const int e = sl.nIndex - 1;
        const GraphElement& el = g.Graph(e);
        const double s = sl.nStart, t = sl.nStart + sl.nAngle;
        // Made N, P, T, S and deleted T, S, N, P, as the exported records have always had them.
        const HPEN nullPen = CreatePen(PS_NULL, 0, 0);
        const HPEN outline =
            CreatePen(rt::toInt(el.nLineStyle), rt::toInt(el.nLineWidth), COLORTORGB(rt::toInt(el.nLineColor)));
        const HBRUSH top = FillBrush(el, false);
        const HBRUSH side = FillBrush(el, true);
        const GdiObject<HPEN> P(outline), N(nullPen);
        const GdiObject<HBRUSH> S(side), T(top);
        SelectScope pen(dc, N);
        SelectScope brush(dc, S);

        const double f = OffsetOf(g, sl.nIndex);
        const int dx = Round(f * L.hw * std::cos(sl.nMid)), dy = Round(f * L.hh * std::sin(sl.nMid));
        // A point of the ellipse, moved with the slice.
        auto at = [&](double phi, double rx, double ry) {
            if (AtTheEnd(lRound, phi))
                phi = 0;
            return Pt{Round(L.cx + std::cos(phi) * rx) + dx, Round(L.cy - std::sin(phi) * ry) - dy};
        };
        const int cx = ToCoord(L.cx) + dx, cy = ToCoord(L.cy) - dy;
        auto pie = [&](int raise, Pt a, Pt b) {
            Pie(dc, ToCoord(R.l) + dx, ToCoord(R.t) - dy - raise, ToCoord(R.r) + dx, ToCoord(R.b) - dy - raise, a.col,
                a.row - raise, b.col, b.row - raise);
        };
        auto quad = [&](std::vector<double> rows, std::vector<double> cols) { POLYGON(dc, rows, cols); };
        auto line = [&](int r1, int c1, int r2, int c2) {
            MoveTo(dc, c1, r1);
            LineTo(dc, c2, r2);
        };

        // The front of the base: the lower face and the band up to the top.
        if (s >= kPi || t >= kPi) {
            const double s2 = std::max(s, kPi), t2 = std::min(t, 2 * kPi);
            // A slice that ends on the left edge has no front arc: it shows no lower face.
            const Pt a = at(s2, L.hw + 1, L.hh + 1), b = at(t2, L.hw + 1, L.hh + 1);
            if (DrawnSegment(a, b, t2 - s2)) {
                pen.select(P);
                pie(0, a, b);
                pen.select(N);
                const Pt A = at(s2, L.hw, L.hh), B = at(t2, L.hw, L.hh);
                quad({double(A.row - 1), double(A.row - d), double(B.row - d), double(B.row - 1)},
                     {double(A.col), double(A.col), double(B.col), double(B.col)});
            }
        }
        const Pt C = at(s, L.hw, L.hh), D = at(t, L.hw, L.hh);
        pen.select(N);
        // The cut face at the start edge, when it faces the viewer.
        if (s < kPi / 2 || s > 3 * kPi / 2) {
            quad({double(C.row - 1), double(cy), double(cy - d - 1), double(C.row - d)},
                 {double(C.col), double(cx), double(cx), double(C.col)});
            pen.select(P);
            line(C.row, C.col, cy, cx);
        }
        pen.select(P);
        line(C.row, C.col, C.row - d, C.col);
        // The cut face at the end edge.
        if (t > kPi / 2 && t < 3 * kPi / 2) {
            pen.select(N);
            quad({double(D.row - 1), double(cy), double(cy - d - 1), double(D.row - d)},
                 {double(D.col), double(cx), double(cx), double(D.col)});
            pen.select(P);
            line(D.row, D.col, cy, cx);
        }
        pen.select(P);
        line(D.row, D.col, D.row - d, D.col);
        line(cy - 1, cx, cy - d, cx);
        // The top face.
        brush.select(T);
        const Pt ts = at(s, L.hw + 1, L.hh + 1), te = at(t, L.hw + 1, L.hh + 1);
        if (DrawnSegment(ts, te, sl.nAngle))
            pie(d, ts, te);

        g.SetHotSpot(L.cy - dy - d, L.cx + dx, L.hh, L.hw, HotTag{3000 + e, 1}, s, t, d);
    }
}

// Both positions are taken whatever the orientation, and Slices reads the one that applies. A
// repaint is enough, because the slices are computed anew on each drawing.
void SET_BEZUG(TGraph& g, const ChartSheet& sheet)
{
    g.nKuchXPOS = sheet.CurCol();
    g.nKuchYPOS = sheet.CurRow();
    g.Invalidate();
}

void SET_BEZUG(TGraph& g) { SET_BEZUG(g, g.Sheet()); }
