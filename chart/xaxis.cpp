// The category axis, its time-range labels and group texts, and the numeric axis.
#include "chart/xaxis.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chart/axisdraw.h"
#include "chart/drawnative.h"
#include "chart/paint.h"
#include "chart/tgraph.h"
#include "platform/rt/dates.h"
#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
#include "platform/rt/toint.h"

namespace {

constexpr int kMaxSteps = 2000;    // see the value axes: no endless stepping through a scale
// log10 of 0 is minus infinity, so a logarithmic bound of exactly 0 takes this value instead; its
// logarithm, -5, keeps the scale finite.
constexpr double kLogZero = 0.00001;

const std::array<const char*, 12> kMonths = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                             "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const std::array<const char*, 12> kMonths3 = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                              "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// Any month outside 1 to 12 gives an empty text, since indexing the array does no range check.
std::string MonthName(int m) { return (m >= 1 && m <= 12) ? kMonths[std::size_t(m - 1)] : ""; }

// Seconds after midnight of a start time "hh:mm:ss". The edit takes any characters: digits count,
// ":" separates the parts, anything else is passed over, a missing part counts 0.
long long StartSeconds(const std::string& s)
{
    // Hours, minutes and seconds in this order: "08:30:00" gives 8 * 3600 + 30 * 60 = 30600, and
    // "7" alone gives 25200.
    long long part[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int k = 0;
    for (char c : s) {
        if (c == ':') {
            // A third colon ends the reading; going on would index past the three parts.
            if (++k > 2)
                break;
        } else if (c >= '0' && c <= '9' && digits[k] < 6) {
            // At most six digits count per part, so even 999999 hours fit the 64-bit sum.
            part[k] = part[k] * 10 + (c - '0');
            ++digits[k];
        }
    }
    return part[0] * 3600 + part[1] * 60 + part[2];
}

// Takes a date as it is and parses a text; any other value yields an empty date, which
// ZeitraumLabel answers with empty texts.
rt::Date StartDate(const rt::Value& v)
{
    if (v.isDate())
        return v.date();
    if (v.isText())
        return rt::CTOD(v.text());
    return rt::Date{};
}

// A vertical grid line from the plot top to its bottom at column x.
void GridCol(TGraph& g, double x)
{
    AxisPen grid(g, g.XSk_nLineStyle.num(), g.XSk_nLineWidth, g.XSk_nLineCol.num());
    AxisLine(g, g.Area(2).nTop, x, g.Area(2).nBottom, x);
}

}  // namespace

// Each label is computed from the start date and i alone, not from the label before it, so
// categories can be asked for in any order. Units: 1 hours, 2 days, 3 weeks, 4 months, 5 years; an
// unknown unit leaves both texts empty.
TimeLabel ZeitraumLabel(const rt::Value& aZeitraum, int i)
{
    const int nUnit = aZeitraum.at(1).toInt();
    const rt::Date d0 = StartDate(aZeitraum.at(3));
    TimeLabel out;
    if (d0.empty())
        return out;
    switch (nUnit) {
    case 1: {
        // Hours run on past midnight: start 22:00:00 with i = 3 gives t = 79200 + 10800 = 90000,
        // which is one day later and label "1". Minutes of the start time are cut off in the
        // label.
        const long long t = StartSeconds(aZeitraum.at(2).text()) + 3600LL * i;
        const rt::Date d = rt::addDays(d0, int(t / 86400));
        out.cLabel = std::to_string((t % 86400) / 3600);
        out.cGroup = std::to_string(rt::Day(d)) + ". " + MonthName(rt::Month(d));
        break;
    }
    case 2: {
        const rt::Date d = rt::addDays(d0, i);
        out.cLabel = std::to_string(rt::Day(d));
        out.cGroup = MonthName(rt::Month(d));
        break;
    }
    case 3: {
        // The group is the month of the day reached, so a week spanning two months counts to the
        // month that day lies in.
        const rt::Date d = rt::addDays(d0, 7 * i);
        out.cLabel = std::to_string(rt::Week(d));
        out.cGroup = MonthName(rt::Month(d));
        break;
    }
    case 4: {
        const rt::Date d = rt::addMonths(d0, i);
        const int m = rt::Month(d);
        out.cLabel = (m >= 1 && m <= 12) ? kMonths3[std::size_t(m - 1)] : "";
        out.cGroup = std::to_string(rt::Year(d));
        break;
    }
    case 5:
        // No group text for years: the empty text equals the initial cPrev, so CHK_GRP_TX draws
        // nothing below the labels.
        out.cLabel = std::to_string(rt::Year(d0) + i);
        break;
    default:
        break;
    }
    return out;
}

// A group's span is known only when the next group begins, so each change draws the group before
// it. With "Januar" starting at column 100, "Februar" at 300 and a text width of 40, "Januar" is
// drawn from 100 + 100 - 20 = 180.
void CHK_GRP_TX(TGraph& g, HFONT hFont, const std::string& cGroup, GroupState& s, double nCol, double nRow)
{
    if (!g.X_lZeitraum || cGroup == s.cPrev)
        return;
    // The current start must move to the previous one before nCol overwrites it.
    s.lPrevSet = s.lCurSet;
    s.nPrevStart = s.nCurStart;
    s.lCurSet = true;
    s.nCurStart = nCol;
    // The very first group has no predecessor, so its arrival only records the start column.
    if (s.lPrevSet) {
        const double w = AxisTextWidth(g, hFont, s.cPrev) * 1.1;
        const double left = s.nPrevStart + (s.nCurStart - s.nPrevStart) / 2 - w / 2;
        if (left > s.nLastLeft) {
            WDRAWTEXT2(g, nRow + FontHeight(hFont), left, rt::AllTrim(s.cPrev), COLORTORGB(rt::toInt(g.X_nFCol)), w, hFont,
                       1);
            s.nLastLeft = left;
        }
    }
    // Set last because the drawing above still needs the old text, and set even if that text was
    // skipped, so the next change is measured against this group.
    s.cPrev = cGroup;
}

void SHOW_1XACH(TGraph& g)
{
    const WndArea A = g.Area(3);
    const double y0 = g.nYSchnitt;
    const double W = A.nRight - A.nLeft;
    const double D = g.Area(1).nBottom - A.nTop;

    g.SetHotSpot(y0 - 2, A.nLeft, y0 + 2, A.nRight, HotTag{2004, 1});
    double yL = 0;
    if (g.X_nPos == 0)
        yL = A.nTop + 8;
    else if (g.X_nPos == 1)
        yL = y0 + 0.10 * D;
    else
        yL = g.Area(2).nTop - std::fabs(g.X_nFSize);
    g.SetHotSpot(yL, A.nLeft, yL + std::max(20, A.nBottom - A.nTop), A.nRight, HotTag{2004, 1});

    AxisFont font(g.X_cFONT, g.X_nFSize, g.X_nFStyle);
    const COLORREF textRGB = COLORTORGB(rt::toInt(g.X_nFCol));
    AxisPen pen(g, g.X_nLineStyle, g.X_nLineWidth, g.X_nLineCol);
    if (g.X_nLineArt != 0)
        AxisLine(g, y0, A.nLeft, y0, A.nRight);

    ChartSheet& sheet = g.Sheet();
    const bool lCols = g.nRowCol == 0;  // series in rows: the categories are the columns
    const int N = lCols ? g.nAnX : g.nAnY;
    int c = lCols ? g.nStartX : g.nStartY;
    const int nLast = lCols ? sheet.LastCol() : sheet.LastRow();

    g.X_aEint = {double(A.nLeft), W, double(N)};
    const double left = A.nLeft;
    g.X_bPixel = [left, N, W](double i) { return AxisTrunc(left + rt::div0(i, N) * W, left); };

    double R = -1000;  // right end of the last drawn label
    GroupState group;
    const double down = std::trunc(y0 + 0.08 * D + 0.5) + 1;
    for (int i = 0; i <= N; ++i) {
        const double x = g.X_bPixel(i);
        if (g.nXSkal != 0)
            GridCol(g, x);
        if (g.X_nHTS == 1)
            AxisLine(g, y0, x, down, x);
        else if (g.X_nHTS == 2)
            AxisLine(g, y0, x, std::trunc(y0 - 0.08 * D + 0.5) + 1, x);
        else if (g.X_nHTS == 3)
            AxisLine(g, std::trunc(y0 - 0.08 * D + 0.5), x, down, x);

        if (i >= N || g.X_nShowMode != 0)
            continue;
        // A label is drawn centred on its slot when it starts right of the last one's end: one
        // whose middle lies at or before that end cannot, whatever its width, and where the
        // measuring leaves no trace in the drawing (on the screen context) it is neither made nor
        // measured. Many more categories than fit side by side are the common case.
        const double m = x + rt::div0(W, N) / 2;
        const bool lCannotFit = m <= R && g.hDCSCR != 0;
        TimeLabel t;
        if (!g.X_lZeitraum) {
            while (c <= nLast && (lCols ? sheet.ColFiltered(c) : sheet.RowFiltered(c)))
                ++c;
            if (!lCannotFit)
                t.cLabel = rt::AllTrim(rt::XTOC(lCols ? sheet.Value(1, c) : sheet.Value(c, 1)));
            ++c;
        } else if (!lCannotFit) {
            t = ZeitraumLabel(g.X_aZeitraum, i);
        }
        if (g.X_lNoFont || lCannotFit)
            continue;
        const double w = AxisTextWidth(g, font.handle(), t.cLabel) * 1.1;
        if (m - w / 2 > R) {
            WDRAWTEXT2(g, yL, m - w / 2, rt::AllTrim(t.cLabel), textRGB, w, font.handle(), 1);
            R = m + w / 2;
            CHK_GRP_TX(g, font.handle(), t.cGroup, group, x, yL);
        }
    }
    CHK_GRP_TX(g, font.handle(), "Ende!!", group, g.X_bPixel(N), yL);

    if (g.X_nShowMode == 1) {
        const std::string title = rt::XTOC(sheet.Value(1, 1));
        if (!title.empty())
            WDRAWTEXT2(g, yL, A.nLeft, title, textRGB, W, font.handle(), 1);
    }
}

void SHOW_2XACH(TGraph& g)
{
    const WndArea A = g.Area(3);
    const double y0 = g.nYSchnitt;
    const double W = A.nRight - A.nLeft;
    const double Hb = A.nBottom - A.nTop;
    const bool lLog = g.X_nSkalTyp != 1;
    double min = g.X_nMin, max = g.X_nMax;
    const double major = g.X_nHI;
    if (lLog) {
        if (min == 0)
            min = kLogZero;
        if (max == 0)
            max = kLogZero;
    }
    const double left = A.nLeft;
    if (!lLog) {
        g.X_bPixel = [=](double v) { return left + rt::div0(v - min, max - min) * W; };
    } else {
        const double lo = std::log10(min), span = std::log10(max) - lo;
        g.X_bPixel = [=](double v) { return left + rt::div0(std::log10(v) - lo, span) * W; };
    }

    double yL = 0;
    if (g.X_nPos == 0)
        yL = A.nTop + 3;
    else if (g.X_nPos == 1)
        yL = y0 + 0.16 * Hb;
    else
        yL = g.Area(2).nTop - std::fabs(g.X_nFSize);
    g.SetHotSpot(yL, A.nLeft, yL + 20, A.nRight, HotTag{2004, 1});

    AxisFont font(g.X_cFONT, g.X_nFSize, g.X_nFStyle);
    const COLORREF textRGB = COLORTORGB(rt::toInt(g.X_nFCol));
    AxisPen pen(g, g.X_nLineStyle, g.X_nLineWidth, g.X_nLineCol);
    if (g.X_nLineArt != 0)
        AxisLine(g, y0, A.nLeft, y0, A.nRight);

    g.X_aEint = {left, W, rt::div0(max - min, major)};

    const auto tick = [&](double nMode, double x, double nLen) {
        double from = 0, to = 0;
        if (TickEnds(nMode, y0, -nLen, from, to))
            AxisLine(g, from, x, to, x);
    };
    const auto label = [&](double x, double v, double P) {
        WDRAWTEXT2(g, yL, x - P / 2, STR2(v), textRGB, P, font.handle(), 1);
    };

    if (!lLog) {
        if (!(major > 0) || !std::isfinite(min) || !std::isfinite(max))
            return;
        const double P = rt::div0(W, rt::div0(max - min, major));
        const double minor = g.X_nUI;
        const int n = StepsUpTo(min, max, major, kMaxSteps);
        const int perMajor = StepsUpTo(0, major - minor, minor, kMaxSteps);
        for (int i = 0; i <= n; ++i) {
            const double t = min + i * major;
            const double x = g.X_bPixel(t);
            if (g.nXSkal != 0)
                GridCol(g, x);
            tick(g.X_nHTS, x, 0.2 * Hb);
            if (!g.X_lNoFont)
                label(x, t, P);
            // None beyond the axis end, after the last major step or in a last interval cut short.
            const int k = std::min(perMajor, StepsUpTo(t, max, minor, kMaxSteps));
            for (int j = 1; j <= k; ++j)
                tick(g.X_nUTS, g.X_bPixel(t + j * minor), 0.12 * Hb);
        }
        return;
    }

    if (!(min > 0) || !(max > 0))
        return;
    const double tMin = std::log10(min), tMax = std::log10(max);
    const double P = rt::div0(W, tMax - tMin);
    double R = -1000;  // right end of the last label
    double Q = 1e9;    // left limit before the next decade's label
    const int decades = StepsUpTo(tMin, tMax, 1, kMaxSteps);
    for (int i = 0; i <= decades; ++i) {
        const double t = tMin + i;
        const double v = std::pow(10.0, t);
        const double x = g.X_bPixel(v);
        if (g.nXSkal != 0)
            GridCol(g, x);
        tick(g.X_nHTS, x, 0.2 * Hb);
        const double next = std::pow(10.0, t + 1);
        if (!g.X_lNoFont) {
            label(x, v, P);
            R = x + AxisTextWidth(g, font.handle(), STR2(v));
            Q = g.X_bPixel(next) - 0.6 * AxisTextWidth(g, font.handle(), STR2(next));
        }
        if (i == decades)
            continue;
        for (int k = 2; k <= 9; ++k) {
            const double m = k * v;
            const double xm = g.X_bPixel(m);
            if (g.nXSkal != 0 && (g.X_nUTS == 1 || g.X_nUTS == 3))
                GridCol(g, xm);
            tick(g.X_nUTS, xm, 0.12 * Hb);
            if (!g.X_lNoFont) {
                const double w = AxisTextWidth(g, font.handle(), STR2(m));
                if (xm - 0.7 * w > R && xm + 0.7 * w < Q) {
                    label(xm, m, P);
                    R = xm + 0.7 * w;
                }
            }
        }
    }
}
