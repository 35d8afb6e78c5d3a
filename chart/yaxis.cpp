// The value axes and the probability axis.
#include "chart/yaxis.h"

#include <algorithm>
#include <cmath>

#include "chart/axisdraw.h"
#include "chart/drawnative.h"
#include "chart/paint.h"
#include "chart/tgraph.h"
#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
#include "platform/rt/toint.h"

namespace {

// A drawing never steps more often than this through one level of a scale (a document may hold
// an interval that is tiny against its range).
constexpr int kMaxSteps = 2000;

// A logarithmic bound of exactly 0 is drawn with this in its place.
constexpr double kLogZero = 0.00001;

// Unlike std::clamp this is defined even for lo above hi: a z below lo gives lo, otherwise a z
// above hi gives hi.
double Clamp(double z, double lo, double hi) { return z < lo ? lo : (z > hi ? hi : z); }

// A horizontal grid line across the plot at row y, in the grid pen of the value axes.
void GridRow(TGraph& g, double y)
{
    AxisPen grid(g, g.YSk_nLineStyle.num(), g.YSk_nLineWidth, g.YSk_nLineCol.num());
    AxisLine(g, y, g.Area(3).nLeft, y, g.Area(3).nRight);
}

// x is the column of the axis line and nLen the tick length; TickEnds turns the mode into the two
// end columns, or reports that there is nothing to draw.
void Tick(TGraph& g, double nMode, double y, double x, double nLen)
{
    double from = 0, to = 0;
    if (TickEnds(nMode, x, nLen, from, to))
        AxisLine(g, y, from, y, to);
}

// One value axis in band B.
void DrawValueAxis(TGraph& g, int n)
{
    YAchse& a = g.YAxis(n);
    const WndArea B = g.Area(5 + n);
    const double X = B.nRight;
    const double W = B.nRight - B.nLeft;
    const double H = B.nBottom - B.nTop;
    const bool lLog = a.nScale != 1;

    AxisFont font(a.cFont, a.nFontSize, a.nFontStyle);
    const double h = font.height();
    const COLORREF textRGB = COLORTORGB(rt::toInt(a.nFontColor));
    AxisPen pen(g, a.nAxLineStyle, a.nAxLineWidth, a.nAxLineColor);
    if (a.nAxisLine != 0)
        AxisLine(g, B.nTop, X, B.nBottom, X);

    double min = a.nMin, max = a.nMax;
    const double major = a.nMajorInt;
    if (lLog) {
        if (min == 0)
            min = kLogZero;
        if (max == 0)
            max = kLogZero;
    }
    a.bToY = YValueToRow(B.nBottom, min, max, H, lLog);
    const auto& toY = a.bToY;

    if (n == 1) {
        double z = g.Y_nXSchnitt;
        if (g.Y_nXSchnModus == 1)
            z = min;
        else if (g.Y_nXSchnModus == 2)
            z = max;
        g.nYSchnitt = toY(Clamp(z, min, max));
    }
    a.aGeometry = rt::Value(rt::ValueArray{B.nBottom, H, rt::div0(H, rt::div0(max - min, major))});

    const bool lGrid = g.nAnYAchsen == 1 && g.nYSkal != 0;
    const auto label = [&](double y, double v) {
        WDRAWTEXT2(g, y - h / 2, B.nLeft, STR2(v), textRGB, 0.87 * W, font.handle(), 2);
    };

    if (!lLog) {
        if (!(major > 0) || !std::isfinite(min) || !std::isfinite(max))
            return;
        const double minor = a.nMinorInt;
        const int n = StepsUpTo(min, max, major, kMaxSteps);
        const int perMajor = StepsUpTo(0, major - minor, minor, kMaxSteps);
        for (int i = 0; i <= n; ++i) {
            const double t = min + i * major;
            const double y = toY(t);
            if (lGrid)
                GridRow(g, y);
            Tick(g, a.nMajorTick, y, X, 0.12 * W);
            if (!a.lNoLabels)
                label(y, t);
            // None above the axis top, after the last major step or in a last interval cut short.
            const int k = std::min(perMajor, StepsUpTo(t, max, minor, kMaxSteps));
            for (int j = 1; j <= k; ++j)
                Tick(g, a.nMinorTick, toY(t + j * minor), X, 0.06 * W);
        }
        return;
    }

    if (!(min > 0) || !(max > 0))
        return;
    const double tMin = std::log10(min), tMax = std::log10(max);
    double L = B.nBottom + h;  // row of the last drawn label
    double N = 0;              // row of the next decade's label
    const int decades = StepsUpTo(tMin, tMax, 1, kMaxSteps);
    for (int i = 0; i <= decades; ++i) {
        const double t = tMin + i;
        const double v = std::pow(10.0, t);
        const double y = toY(v);
        if (lGrid)
            GridRow(g, y);
        Tick(g, a.nMajorTick, y, X, 0.12 * W);
        if (!a.lNoLabels) {
            label(y, v);
            L = y;
            N = toY(std::pow(10.0, t + 1));
        }
        if (i == decades)
            continue;
        for (int k = 2; k <= 9; ++k) {
            const double m = k * v;
            const double ym = toY(m);
            if (lGrid && (a.nMinorTick == 1 || a.nMinorTick == 3))
                GridRow(g, ym);
            Tick(g, a.nMinorTick, ym, X, 0.06 * W);
            if (!a.lNoLabels && ym + h < L && ym - h > N) {
                label(ym, m);
                L = ym;
            }
        }
    }
}

}  // namespace

// The returned function holds copies of all bounds and outlives the call. Linear example: bottom
// 400, height 200, range 0 to 50 puts 20 at 400 - 80 = 320. For a logarithmic scale the bounds
// must be positive, which is why DrawValueAxis replaces 0 first.
std::function<double(double)> YValueToRow(double nBottom, double nMin, double nMax, double nHeight, bool lLog)
{
    if (!lLog) {
        return [=](double v) { return AxisTrunc(nBottom - rt::div0(v - nMin, nMax - nMin) * nHeight, nBottom); };
    }
    const double lo = std::log10(nMin);
    const double span = std::log10(nMax) - lo;
    return [=](double v) {
        const double w = v == 0 ? 0.0001 : v;
        return AxisTrunc(nBottom - rt::div0(std::log10(w) - lo, span) * nHeight, nBottom);
    };
}

std::vector<double> AxisLabelValues(const YAchse& a)
{
    std::vector<double> v;
    double min = a.nMin, max = a.nMax;
    const double major = a.nMajorInt;
    if (a.nScale == 1) {
        for (int i = 0, n = StepsUpTo(min, max, major, kMaxSteps); i <= n; ++i)
            v.push_back(min + i * major);
        return v;
    }
    if (min == 0)
        min = kLogZero;
    if (max == 0)
        max = kLogZero;
    if (!(min > 0) || !(max > 0))
        return v;
    const double tMin = std::log10(min);
    for (int i = 0, n = StepsUpTo(tMin, std::log10(max), 1, kMaxSteps); i <= n; ++i) {
        const double decade = std::pow(10.0, tMin + i);
        v.push_back(decade);
        for (int k = 2; k <= 9 && i < n; ++k)
            v.push_back(k * decade);
    }
    return v;
}

// An axis of kind 0 is passed over entirely, so its mapping, and for axis 1 also nYSchnitt, keep
// their former values.
void SHOW_1YACH(TGraph& g)
{
    const int nAxes = std::clamp(g.nAnYAchsen, 1, 3);
    for (int n = 1; n <= nAxes; ++n)
        if (g.YAxis(n).nKind != 0)
            DrawValueAxis(g, n);
}

const std::array<ProbitRow, 41>& ProbabilityRows()
{
    // The probits are normal quantiles plus 5, hence 5 at 50 % and symmetric about it: 2.673215
    // and 7.326785 add up to 10. The rising order matters, as SHOW_2YACH compares each label with
    // the one below it.
    static const std::array<ProbitRow, 41> rows = {{
        {1, 2.673215, true},   {2, 2.945811, false},  {3, 3.118787, true},   {4, 3.248923, false},
        {5, 3.354789, true},   {6, 3.444903, false},  {7, 3.523922, false},  {8, 3.594678, false},
        {9, 3.659031, false},  {10, 3.718271, true},  {12, 3.824909, false}, {14, 3.919648, false},
        {16, 4.005578, false}, {18, 4.084737, false}, {20, 4.158543, true},  {25, 4.325811, false},
        {30, 4.475998, true},  {35, 4.615123, false}, {40, 4.747067, true},  {45, 4.874619, false},
        {50, 5.000000, true},  {55, 5.125381, false}, {60, 5.252933, true},  {65, 5.384877, false},
        {70, 5.524002, true},  {75, 5.674189, false}, {80, 5.841457, true},  {82, 5.915263, false},
        {84, 5.994422, false}, {86, 6.080352, false}, {88, 6.175091, false}, {90, 6.281729, true},
        {91, 6.340969, false}, {92, 6.405322, false}, {93, 6.476078, false}, {94, 6.555097, false},
        {95, 6.645211, true},  {96, 6.751077, false}, {97, 6.881213, false}, {98, 7.054189, false},
        {99, 7.326785, true},
    }};
    return rows;
}

// The scale is fixed by the table, so the axis's own bounds and intervals are not read; fonts,
// pens and tick modes still come from axis 1.
void SHOW_2YACH(TGraph& g)
{
    YAchse& a = g.YAxis(1);
    const WndArea B = g.Area(2);
    const double X = B.nRight;
    const double W = B.nRight - B.nLeft;
    const double H = B.nBottom - B.nTop;

    AxisFont font(a.cFont, a.nFontSize, a.nFontStyle);
    const double h = font.height();
    const COLORREF textRGB = COLORTORGB(rt::toInt(a.nFontColor));
    AxisPen pen(g, a.nAxLineStyle, a.nAxLineWidth, a.nAxLineColor);
    if (a.nAxisLine != 0)
        AxisLine(g, B.nTop, X, B.nBottom, X);

    const double bottom = B.nBottom;
    g.nYSchnitt = bottom;
    // The third entry is 0 because probit rows have no constant spacing.
    a.aGeometry = rt::Value(rt::ValueArray{bottom, H, 0});
    // 1 % lies on the band bottom, 99 % on its top.
    a.bToY = [bottom, H](double p) { return bottom - ((p - 2.673215) / (7.326785 - 2.673215)) * H; };

    double L = bottom + h;
    for (const ProbitRow& r : ProbabilityRows()) {
        // The mapping takes a probit, not a percentage: 50 % enters as 5.0 and lands at half the
        // height.
        const double y = a.bToY(r.nProbit);
        if (!r.lMajor) {
            Tick(g, a.nMinorTick, y, X, 0.06 * W);
            continue;
        }
        if (g.nYSkal != 0)
            GridRow(g, y);
        Tick(g, a.nMajorTick, y, X, 0.12 * W);
        // A label needs a full text height above the last one drawn; L starts one height below the
        // band so that 1 % on the bottom row passes. With H = 400 and h = 24, 3 % lies 38 pixels
        // up and is labelled, 5 % at 59 is not, and 10 % at 90 is again. Grid line and tick appear
        // either way.
        if (L - h >= y) {
            if (!a.lNoLabels)
                WDRAWTEXT2(g, y - h / 2, B.nLeft - 0.10 * W, rt::Transform(rt::Value(r.nPercent), "99"), textRGB, W,
                           font.handle(), 2);
            L = y;
        }
    }
}

void SET_YACHSE(TGraph& g, int nAxis, int nScale)
{
    if (nAxis < 1 || nAxis > 3)
        return;
    YAchse& a = g.YAxis(nAxis);
    if (a.nScale == nScale)
        return;
    a.nScale = nScale;
    // Has to come after the new scale is set and before the crossing is clamped, since the clamp
    // reads the axis bounds.
    g.SetAllMinMax();
    if (nAxis == 1) {
        // Mode 0 makes the next drawing use Y_nXSchnitt instead of the minimum or maximum.
        g.Y_nXSchnModus = 0;
        // The default is moved into the range: on a logarithmic axis from 10 to 1000 the crossing
        // becomes 10, not 1.
        g.Y_nXSchnitt = Clamp(nScale == 1 ? 0.0 : 1.0, a.nMin, a.nMax);
    }
}
