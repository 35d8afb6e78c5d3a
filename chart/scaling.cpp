// Value ranges and even axis scales: Cnt_YAchse, SetAllMinMax, SetMinMax, OPT_MINMAX, BEMASSUNG.
#include "chart/scaling.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "chart/tgraph.h"
#include "platform/rt/numeric.h"

// Turns the numbers of a sheet into axis scales. SetAllMinMax fills aMin, aMax and aMinPos from
// the cells or from a remembered scan; SetMinMax widens the same arrays by one value. Both end in
// ScaleAutoAxes, which sends each range through OPT_MINMAX, or LogBottomOf on a logarithmic axis,
// then BEMASSUNG and finally MakeScaleDrawable, and stores the outcome in the axis. Cnt_YAchse
// runs first, because it sets how many axes are scaled.
const std::array<double, 51> kScaleSteps = {
    0.01,     0.025,    0.05,      0.1,       0.25,      0.5,       1,         2,         2.5,
    5,        10,       20,        25,        50,        75,        100,       200,       250,
    500,      750,      1000,      2000,      2500,      4000,      5000,      7500,      10000,
    15000,    20000,    25000,     30000,     40000,     50000,     75000,     100000,    200000,
    250000,   500000,   1000000,   2000000,   2500000,   5000000,   10000000,  20000000,  25000000,
    50000000, 100000000, 200000000, 250000000, 500000000, 1000000000};

namespace {

// Start values of the scan. An axis without numbers keeps 9999999 as minimum and -9999999 as
// maximum, a range upside down that BEMASSUNG refuses.
constexpr double kNoMin = 9999999;
constexpr double kNoMax = -9999999;

// Brings an axis number into 1 to 3, so that the number less 1 is a valid index of the three-entry
// range arrays: 0 gives 1, 7 gives 3.
int clampAxis(int n) { return n < 1 ? 1 : (n > 3 ? 3 : n); }

// n cut towards zero to d decimals; a number too large to hold such decimals stays as it is.
double CutTo(double n, int d)
{
    const double f = std::pow(10.0, d);
    return std::fabs(n) * f < 1e15 ? std::trunc(n * f) / f : n;
}

// n rounded to d decimals, halves away from zero; likewise.
double RoundTo(double n, int d) { return std::fabs(n) * std::pow(10.0, d) < 1e15 ? rt::Round(n, d) : n; }

// The decimals that the bounds keep for the continued steps: two, as for the table, and more
// for a range so small that its steps lie below 0.01.
int ScaleDecimals(double nSpan)
{
    if (!(nSpan > 0) || nSpan >= 1)
        return 2;
    return std::min(2 + int(-std::floor(std::log10(nSpan))) + 1, 300);
}

// The step m × 10^e as the number nearest to it, as a literal of the table would be: so that
// 4 × 2.5e29 is exactly 1e30, as 4 × 2.5 is 10.
double Step(const char* m, int e)
{
    const std::string text = std::string(m) + "e" + std::to_string(e);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The table continued by its own rule as far as a range needs: below 0.01 the steps 5, 2.5 and
// 1 of each lower decade (as 0.05, 0.025, 0.01), above 1000000000 the steps 2, 2.5, 5 and 10 of
// each higher decade (as 2000000, 2500000, 5000000, 10000000). Ascending.
std::vector<double> ContinuedSteps(double nMin, double nMax)
{
    const double span = std::fabs(nMax - nMin);
    const double reach = std::max({span, std::fabs(nMin), std::fabs(nMax)});
    std::vector<double> v;
    if (span > 0 && std::isfinite(span)) {
        const int low = std::max(int(std::floor(std::log10(span / 8))), -300);
        for (int e = low; e <= -3; ++e)
            for (const char* m : {"1", "2.5", "5"})
                v.push_back(Step(m, e));
    }
    v.insert(v.end(), kScaleSteps.begin(), kScaleSteps.end());
    if (reach > kScaleSteps.back() && std::isfinite(reach)) {
        const int high = std::min(int(std::ceil(std::log10(reach))) + 1, 307);
        for (int e = 9; e <= high; ++e)
            for (const char* m : {"2", "2.5", "5", "10"})
                v.push_back(Step(m, e));
    }
    return v;
}

// The search over a list of steps, the bounds cut and rounded to nDecimals; false when no count
// and step fit (the bounds and the outputs then hold what the passes left).
template <class Steps>
bool SearchScale(double& nMin, double& nMax, double& nCount, double& nMajor, double& nMinor, const Steps& steps,
                 int nDecimals)
{
    nMin = CutTo(nMin, nDecimals);
    nMax = RoundTo(nMax, nDecimals);
    double range = std::fabs(nMax - nMin);

    bool success = false;
    bool moved = false;
    bool remembered = false;
    int bestC = 0;
    double bestS = 0;
    for (int pass = 0; pass < 25; ++pass) {
        remembered = false;
        double bestDev = std::numeric_limits<double>::infinity();
        for (int c = 4; c <= 7; ++c) {
            for (double s : steps) {
                double ratio = (range / c) / s;
                if (!(nMin + c * s >= nMax))
                    continue;
                if (nMin < 0) {
                    double q = -nMin / s;
                    if (q != std::trunc(q))
                        continue;
                }
                double dev = std::fabs(1 - ratio);
                if (dev < bestDev) {
                    bestDev = dev;
                    bestC = c;
                    bestS = s;
                    remembered = true;
                }
            }
        }
        if (remembered && bestDev < 0.2) {
            success = true;
            break;
        }
        if (nMin < 0) {
            for (double s : steps) {
                if (s > -nMin) {
                    nMin = -s;
                    moved = true;
                    break;
                }
            }
        }
        range = std::fabs(nMax - nMin);
    }

    if (success || (moved && remembered)) {
        nMax = nMin + bestC * bestS;
        nCount = bestC;
        nMajor = bestS;
        nMinor = bestS / 4;
        return std::isfinite(nMax);
    }
    return false;
}

}  // namespace

// 3 to 8 becomes 0 to 8, and -8 to -3 becomes -8 to 0. A range with 0 inside it, or one that is 0
// to 0, stays as it is.
void OPT_MINMAX(double& nMin, double& nMax)
{
    if (nMin >= 0 && nMax > 0)
        nMin = 0;
    if (nMin < 0 && nMax <= 0)
        nMax = 0;
}

void FallbackScale(double& nMin, double& nMax, double& nMajor, double& nMinor, bool lLog)
{
    if (lLog) {
        nMin = 1;
        nMax = 10;
        nMajor = 1;
        nMinor = 1;
        return;
    }
    nMin = 0;
    nMax = 10;
    nMajor = 2;
    nMinor = 1;
}

bool ScaleDrawable(double nMin, double nMax, double nMajor, bool lLog)
{
    if (!std::isfinite(nMin) || !std::isfinite(nMax) || !std::isfinite(nMajor))
        return false;
    if (!(nMin < nMax))
        return false;
    if (lLog)
        return nMin >= 0 && nMax > 0;  // the drawing takes 0.00001 for a bound of 0; it steps by decades
    return nMajor > 0;
}

bool MakeScaleDrawable(double& nMin, double& nMax, double& nMajor, double& nMinor, bool lLog)
{
    if (ScaleDrawable(nMin, nMax, nMajor, lLog))
        return false;
    FallbackScale(nMin, nMax, nMajor, nMinor, lLog);
    return true;
}

bool BEMASSUNG(double& nMin, double& nMax, double& nCount, double& nMajor, double& nMinor, bool lLog)
{
    if (!(nMin < nMax))
        return false;

    if (lLog) {
        // Whole decades from 1, or from the decade of a minimum above 0 that lies below 1; a
        // maximum at or below 0 has no decade: the fall-back decade.
        if (!(nMax > 0)) {
            FallbackScale(nMin, nMax, nMajor, nMinor, true);
            return false;
        }
        const double bottom = nMin > 0 && nMin < 1 ? std::floor(std::log10(nMin) + 1e-9) : 0;
        nMin = std::pow(10.0, bottom);
        nMax = std::pow(10.0, 1 + std::trunc(std::log10(nMax)));
        nMajor = std::log10(nMax) - bottom;
        nMinor = 1;
        if (!(nMin < nMax)) {  // maxima below 0.1 give a top at or below 1
            FallbackScale(nMin, nMax, nMajor, nMinor, true);
            return false;
        }
        return true;
    }

    // The table first; a range beyond it (above about 7e9, or so small that no count fits)
    // takes the steps that continue the table by its own rule.
    const double min0 = nMin, max0 = nMax;
    if (SearchScale(nMin, nMax, nCount, nMajor, nMinor, kScaleSteps, 2))
        return true;
    nMin = min0;
    nMax = max0;
    const std::vector<double> steps = ContinuedSteps(nMin, nMax);
    if (SearchScale(nMin, nMax, nCount, nMajor, nMinor, steps, ScaleDecimals(nMax - nMin)))
        return true;
    nCount = 5;
    FallbackScale(nMin, nMax, nMajor, nMinor, false);
    return false;
}

// ---- TGraph: ranges -------------------------------------------------------------------------------

void TGraph::Cnt_YAchse()
{
    int n = 1;
    ChartSheet& s = Sheet();
    // The highest assigned number counts, not how many different ones occur: entries 1, 1, 3 give
    // three axes, since the axes are walked from 1 upwards. Filtered lines count too.
    for (int k = 1; k <= s.AxisCount(); ++k)
        n = std::max(n, s.AxisOf(k));
    nAnYAchsen = std::min(n, 3);
}

namespace {

// The minimum a logarithmic scale search starts from: the smallest value above 0 (below the
// maximum: a single positive value gets the decade under it), 0 when there is none.
double LogBottomOf(double nMinPos, double nMax)
{
    if (!(nMinPos > 0) || nMinPos == kNoMin)
        return 0;
    // With the values -3 and 5 the smallest positive value is also the maximum; 0.5 is returned,
    // and BEMASSUNG starts the axis at 0.1.
    return nMinPos < nMax ? nMinPos : nMinPos / 10;
}

// Steps 5 and 6 of the range computation: the automatic scales of the value axes in use and of
// a numeric category axis. The interval variables run on from axis to axis, as the search
// leaves them.
void ScaleAutoAxes(TGraph& g)
{
    double nCount = 0, nMajor = 0, nMinor = 0;
    for (int i = 1; i <= g.nAnYAchsen; ++i) {
        YAchse& a = g.YAxis(i);
        if (a.nKind != 1 || !a.lAutoScale)
            continue;
        // A range without extent would be refused by the search. All values 0 become 0 to 1, which
        // gives 4 intervals of 0.25.
        if (g.aMin[std::size_t(i - 1)] == g.aMax[std::size_t(i - 1)])
            g.aMax[std::size_t(i - 1)] += 1;
        double nMin = g.aMin[std::size_t(i - 1)];
        double nMax = g.aMax[std::size_t(i - 1)];
        bool lLog = a.nScale == 2;
        if (lLog)
            nMin = LogBottomOf(g.aMinPos[std::size_t(i - 1)], nMax);
        else
            OPT_MINMAX(nMin, nMax);
        BEMASSUNG(nMin, nMax, nCount, nMajor, nMinor, lLog);
        // An axis without numbers keeps no scale that could be stepped through.
        double major = nMajor, minor = nMinor;
        // Works on copies, so a replaced step stays with this axis while nMajor and nMinor pass to
        // the next one as BEMASSUNG left them.
        MakeScaleDrawable(nMin, nMax, major, minor, lLog);
        a.nMin = nMin;
        a.nMax = nMax;
        a.nMajorInt = major;
        a.nMinorInt = minor;
    }
    // The numeric category axis takes its range from entry 0, which it shares with value axis 1.
    if (g.X_nShow == 2 && g.X_lAutoSkal) {
        double nMin = g.aMin[0];
        double nMax = g.aMax[0];
        bool lLog = g.X_nSkalTyp == 2;
        if (lLog)
            nMin = LogBottomOf(g.aMinPos[0], nMax);
        else
            OPT_MINMAX(nMin, nMax);
        BEMASSUNG(nMin, nMax, nCount, nMajor, nMinor, lLog);
        double major = nMajor, minor = nMinor;
        MakeScaleDrawable(nMin, nMax, major, minor, lLog);
        g.X_nMin = nMin;
        g.X_nMax = nMax;
        g.X_nHI = major;
        g.X_nUI = minor;
    }
}

}  // namespace

void TGraph::SetAllMinMax()
{
    Cnt_YAchse();
    // A valid memo saves reading the cells. It holds the range as scanned, because it is filled
    // before ScaleAutoAxes can raise a maximum.
    if (!scanMemo_ || !scanMemo_->valid) {
        std::array<double, 3> mins{kNoMin, kNoMin, kNoMin};
        std::array<double, 3> maxs{kNoMax, kNoMax, kNoMax};
        std::array<double, 3> pos{kNoMin, kNoMin, kNoMin};
        ChartSheet& s = Sheet();
        const int lastRow = s.LastRow();
        const int lastCol = s.LastCol();
        // Per column once: its filter and, with series in columns, its axis.
        std::vector<int> colAxis(std::size_t(std::max(lastCol, 1)) + 1, -1);  // -1: filtered
        for (int c = 2; c <= lastCol; ++c)
            if (!s.ColFiltered(c))
                colAxis[std::size_t(c)] = nRowCol == 1 ? clampAxis(s.AxisOf(c)) - 1 : 0;
        // Row 1 and column 1 stay out of the range, whichever way the series run.
        for (int r = 2; r <= lastRow; ++r) {
            if (s.RowFiltered(r))
                continue;
            const int rowAxis = nRowCol == 1 ? 0 : clampAxis(s.AxisOf(r)) - 1;
            for (int c = 2; c <= lastCol; ++c) {
                const int colAx = colAxis[std::size_t(c)];
                double x;
                if (colAx < 0 || !s.Number(r, c, x))
                    continue;
                const std::size_t ax = std::size_t(nRowCol == 1 ? colAx : rowAxis);
                // Two separate tests, not an either-or: the first number of an axis has to become
                // both its minimum and its maximum.
                if (x < mins[ax])
                    mins[ax] = x;
                if (x > maxs[ax])
                    maxs[ax] = x;
                if (x > 0 && x < pos[ax])
                    pos[ax] = x;
            }
        }
        if (scanMemo_) {
            scanMemo_->mins = mins;
            scanMemo_->maxs = maxs;
            scanMemo_->minPos = pos;
            scanMemo_->valid = true;
        }
        aMin = mins;
        aMax = maxs;
        aMinPos = pos;
    } else {
        aMin = scanMemo_->mins;
        aMax = scanMemo_->maxs;
        aMinPos = scanMemo_->minPos;
    }
    ScaleAutoAxes(*this);
}

// Only widens the range. When the largest cell is edited to a smaller value, aMax stays, and
// SetAllMinMax is needed to shrink it.
bool TGraph::SetMinMax(double nValue, int nRow, int nCol)
{
    std::size_t ax = std::size_t(clampAxis(Sheet().AxisOf(nRowCol == 1 ? nCol : nRow)) - 1);
    bool changed = false;
    if (nValue < aMin[ax]) {
        aMin[ax] = nValue;
        changed = true;
    }
    if (nValue > aMax[ax]) {
        aMax[ax] = nValue;
        changed = true;
    }
    // A value can lie inside the range and still be the new smallest positive one: 0.5 in a range
    // of -5 to 100 whose smallest positive value was 2. That moves the start of a logarithmic
    // scale only.
    if (nValue > 0 && nValue < aMinPos[ax]) {
        aMinPos[ax] = nValue;
        // Only a logarithmic scale starts from it.
        const YAchse& a = YAxis(int(ax) + 1);
        const bool yLog = a.nKind == 1 && a.lAutoScale && a.nScale == 2;
        const bool xLog = ax == 0 && X_nShow == 2 && X_lAutoSkal && X_nSkalTyp == 2;
        changed = changed || yLog || xLog;
    }
    if (changed)
        ScaleAutoAxes(*this);
    return changed;
}
