// The 2-D bar chart.
#include "chart/bars.h"

#include <algorithm>
#include <cmath>

#include "chart/draw.h"
#include "chart/gdiscope.h"
#include "chart/paint.h"
#include "chart/series_draw.h"
#include "chart/tgraph.h"
#include "chart/yaxis.h"
#include "platform/rt/numeric.h"
#include "platform/rt/toint.h"

namespace {

// Bounds the loops that skip filtered series and points, so a filter that accepts everything
// cannot hang the paint.
constexpr int kLoopGuard = 4096;

// One counter for the whole program, not one per chart. Without RESET_2DBA before a paint, the
// bars would continue to the right of the places used last time.
int nBarNo = 0;

struct BarSubType {
    double nUeberlapp;
    double nAbstand;
};
constexpr BarSubType kSubTypes[5] = {{0, 15}, {0, 0}, {50, 5}, {-50, 5}, {0, 15}};

// The bar series among the series that the pipeline draws.
int CountBarSeries(TGraph& g, const SeriesArgs& a)
{
    // A filter result of true means "skip". The walk uses a local series number, so the caller's
    // position is untouched.
    int n = 0;
    int cur = a.nFirstSeries;
    for (int i = 0; i < a.nSeries; ++i) {
        for (int guard = 0; a.seriesFilter && a.seriesFilter(cur) && guard < kLoopGuard; ++guard)
            ++cur;
        const int e = ElementOfSeries(cur);
        if (e == 0)
            break;  // beyond the tenth element the pipeline draws nothing
        if (g.Graph(e).nType == 2)
            ++n;
        ++cur;
    }
    return n;
}

}  // namespace

void RESET_2DBA() { nBarNo = 0; }

int BarCount() { return nBarNo; }

BarGeometry BarLayout(double w, int n, double g, double o)
{
    BarGeometry r;
    // Solves for the width at which n bars, each shifted by the step, exactly fill the slot
    // between the gaps. With w 100, n 2, g 5 and o 50 the width is 90 / 1.5 = 60 and the step 30,
    // so the bars span 5 to 65 and 35 to 95.
    r.nWidth = rt::div0(w - 2 * g, (n - 1) - (o / 100) * (n - 1) + 1);
    r.nStep = r.nWidth - r.nWidth * o / 100;
    return r;
}

void BALK2D_INI(TGraph& g, int n)
{
    GraphElement& e = g.Graph(n);
    e.nHitKind = 1;
    g.X_nShow = 1;
    for (int i = 1; i <= 3; ++i) {
        g.YAxis(i).nKind = 1;
        SET_YACHSE(g, i, 1);
    }
    g.X_Ueberlapp = 0;
    g.X_Abstand = 15;
    const int sub = rt::toInt(e.nSubType);
    // A fractional or out-of-range subtype keeps the element's present drawer and the default
    // overlap 0 and gap 15.
    if (e.nSubType == sub && sub >= 0 && sub <= 4) {
        e.bDraw = [](TGraph& c, SeriesArgs* a) {
            if (a)
                BALKEN0(c, *a);
        };
        g.X_Ueberlapp = kSubTypes[sub].nUeberlapp;
        g.X_Abstand = kSubTypes[sub].nAbstand;
        if (sub == 4)
            for (int i = 1; i <= 3; ++i)
                SET_YACHSE(g, i, 2);
    }
    g.SetAllMinMax();
}

void BALKEN0(TGraph& g, SeriesArgs& a)
{
    const int s = a.nCurSeries;
    // Sheet indexes run one ahead of element numbers: series 2 is element 1.
    const int e = s - 1;
    if (e < 1 || e > 10)
        return;
    GraphElement& el = g.Graph(e);
    ChartCanvas canvas(g);
    const WndArea& plot = g.Area(5);
    const double w = SlotWidth(g);

    ++nBarNo;
    const int k = nBarNo;
    const int n = CountBarSeries(g, a);
    const double gap = w * g.X_Abstand / 100;
    const BarGeometry geo = BarLayout(w, n, gap, g.X_Ueberlapp);
    const double t = geo.nStep;
    // Only the drawn width is cut to whole units; the step keeps its fraction, so rounding does
    // not add up from bar to bar.
    const double b = std::trunc(geo.nWidth);

    const int axis = SeriesAxis(g, s);
    const YAchse& ya = g.YAxis(axis);
    for (int j = 1; j <= a.nPoints; ++j) {
        for (int guard = 0; a.pointFilter && a.pointFilter(a.nCurPoint) && guard < kLoopGuard; ++guard)
            ++a.nCurPoint;
        const double x = plot.nLeft + (j - 1) * w + gap + (k - 1) * t;
        double y0 = BaseRow(g, axis);
        if (!g.lPrint)
            y0 += 1;
        double v = 0;
        // A point without a number draws no bar, but its slot stays empty rather than being closed
        // up.
        if (PointNumber(a, s, v)) {
            SETPEN(canvas.wnd(), rt::toInt(el.nLineStyle), el.nLineWidth, COLORTORGB(rt::toInt(el.nLineColor)));
            {
                const COLORREF fill = COLORTORGB(rt::toInt(el.nFillColor));
                const GdiObject<HBRUSH> brush(el.lFill == 1 ? DefBrush(rt::toInt(el.nFillPattern), fill)
                                                            : CreateSolidBrush(RGB(255, 255, 255)));
                // Rows grow downwards, so a y greater than y0 is a value below the base line.
                const double y = ValueRow(g, axis, ClampToAxis(ya, v));
                if (y > y0)
                    y0 -= 1;  // a bar hanging below the base line starts on it
                // The rectangle from its top row down (a fill of an upside-down rectangle is empty).
                const double top = std::min(y0, y), bottom = std::max(y0, y);
                if (el.lLine == 1)
                    DRAWREC(canvas.wnd(), top, x, bottom, x + b, brush);
                else
                    FILLREC(canvas.wnd(), top, x, bottom, x + b, brush);
                g.SetHotSpot(y0, x, y, x + b, HotTag{3000 + e, 3009 - s});
            }  // the brush goes before the pen, made after it
            DELPEN();
        }
        ++a.nCurPoint;
    }
}
