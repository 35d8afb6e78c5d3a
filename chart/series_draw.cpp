// What the series and pie drawers share.
#include "chart/series_draw.h"

#include <algorithm>
#include <cmath>

#include "platform/rt/numeric.h"

// Turns values into pixel rows and sizes category slots for the drawers. BaseRow picks the
// crossing value and sends it through ValueRow, which prefers the mapping left by the axis drawing
// and otherwise works out its own. Axis numbers are clamped to 1 to 3 before each lookup.
int SeriesAxis(TGraph& g, int s) { return std::clamp(g.Sheet().AxisOf(s), 1, 3); }

double ClampToAxis(const YAchse& a, double v)
{
    v = std::max(v, a.nMin);
    return std::min(v, a.nMax);
}

double ValueRow(TGraph& g, int i, double v)
{
    YAchse& a = g.YAxis(std::clamp(i, 1, 3));
    if (a.bToY)
        return a.bToY(v);
    const WndArea& p = g.Area(5);
    const double h = p.nBottom - p.nTop;
    double lo = a.nMin, hi = a.nMax;
    if (a.nScale == 2) {
        // Floors the input at 0.00001, since log10 has no finite result at 0 or below. With nMin
        // 1, nMax 100 and v 10 the logs are 0, 2 and 1: halfway up.
        lo = std::log10(std::max(lo, 0.00001));
        hi = std::log10(std::max(hi, 0.00001));
        v = std::log10(std::max(v, 0.00001));
    }
    return p.nBottom - rt::div0(v - lo, hi - lo) * h;
}

double BaseRow(TGraph& g, int i)
{
    const YAchse& a = g.YAxis(std::clamp(i, 1, 3));
    double at = g.Y_nXSchnitt;
    if (g.Y_nXSchnModus == 1)
        at = a.nMin;
    else if (g.Y_nXSchnModus == 2)
        at = a.nMax;
    return ValueRow(g, i, at);
}

double SlotWidth(TGraph& g)
{
    const WndArea& p = g.Area(5);
    return rt::div0(double(p.nRight - p.nLeft), g.X_aEint[2]);
}

bool NumberOf(const rt::Value& cell, double& v)
{
    if (!cell.isNumber())
        return false;
    v = cell.num();
    return true;
}

bool PointNumber(const SeriesArgs& a, int s, double& v)
{
    return a.number ? a.number(a.nCurPoint, s, v) : NumberOf(a.value(a.nCurPoint, s), v);
}
