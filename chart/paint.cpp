// The paint pipeline: Refresh, the layout areas, the series loop, aligned text, scale texts.
#include "chart/paint.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "chart/drawnative.h"
#include "chart/gdiscope.h"
#include "chart/hotspot.h"
#include "chart/outputs.h"
#include "chart/parts.h"
#include "chart/scaling.h"
#include "chart/yaxis.h"
#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/window.h"
#include "platform/rt/toint.h"

namespace {

// Rounds halves upwards, also below zero: 2.5 gives 3, -2.5 gives -2.
int floorHalf(double v) { return rt::toInt(std::floor(v + 0.5)); }

}  // namespace

// ---- Texts -------------------------------------------------------------------------------------------

namespace {

// n in exponent form with up to six significant digits, the mantissa without trailing zeros:
// 1.25E+11, 1E+12, 2.5E-07.
std::string ExponentText(double n)
{
    // Precision 5 means one digit before the point and five after: 1.25e11 arrives as
    // "1.25000e+11" and is then split at the 'e'.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, 5);
    std::string s(buf, r.ptr);
    const std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    // Stops once the point is gone, so only decimals are cut: "1.00000" loses its zeros, then the
    // point, and stays "1".
    while (mantissa.find('.') != std::string::npos && (mantissa.back() == '0' || mantissa.back() == '.'))
        mantissa.pop_back();
    if (exponent.size() < 3)  // the sign and two digits at least
        exponent.insert(1, 3 - exponent.size(), '0');
    return mantissa + "E" + exponent;
}

}  // namespace

// Gives the shortest plain text of a number, as drawn on the axes. AxisBandWidth measures these
// same texts, so a change of format here also changes the width of the axis bands.
std::string STR2(double n)
{
    std::string s = rt::AllTrim(rt::Str(n, 20, 7));
    // What does not fit the field of 20 characters with 7 decimals, and what is too small for
    // them, in exponent form.
    if (std::isfinite(n) && (s.find('*') != std::string::npos || (n != 0 && std::fabs(n) < 1e-6)))
        return ExponentText(n);
    // Zeros are cut only behind a decimal point: "12.5000000" becomes "12.5" and "3.0000000"
    // becomes "3", while a text without a point, such as "100", keeps its zeros.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

// The size is taken without its sign, because lfHeight is negative when a font was requested by
// character height. No font, or a handle GDI cannot describe, counts as height 0.
int FontHeight(HFONT oFont)
{
    LOGFONT lf;
    if (!oFont || !GetObject(oFont, sizeof lf, &lf))
        return 0;
    return std::abs(lf.lfHeight);
}

// Draws one line of text whose top is nRow. nAlign places it in a box that starts at nCol and is
// nWidth wide: 0 left, 1 centred, 2 right; any other value centres it on nCol itself and ignores
// the width. Outside a drawing run hDC is 0 and nothing is drawn.
void WDRAWTEXT2(TGraph& g, double nRow, double nCol, const std::string& cText, COLORREF nRGB,
                std::optional<double> nWidth, HFONT oFont, int nAlign)
{
    HDC dc = g.hDC;
    if (!dc)
        return;
    double w = 0;
    if (nWidth) {
        w = *nWidth;
    } else {
        // Without a given width the text itself is the box. It is measured on the screen DC if
        // there is one, since a metafile DC only records and cannot answer text extents. The low
        // word of the extent is the width.
        HDC scr = g.hDCSCR ? g.hDCSCR : dc;
        SelectScope font(scr, oFont);
        w = LOWORD(GetTextExtent(scr, cText.c_str()));
    }
    // The text hangs on its bottom edge (TA_BOTTOM below), so the font height is added to the top
    // row.
    const double y = nRow + FontHeight(oFont);
    UINT align = TA_CENTER;
    double x = nCol;
    switch (nAlign) {
    case 0:
        align = TA_LEFT;
        break;
    case 1:
        // With nCol 100 and a width of 50, centred text is anchored at 125 and right-aligned text
        // at 150.
        x = nCol + w / 2;
        break;
    case 2:
        align = TA_RIGHT;
        x = nCol + w;
        break;
    default:
        break;
    }
    SelectScope font(dc, oFont);
    UINT oldAlign = SetTextAlign(dc, align | TA_BOTTOM);
    SetTextColor(dc, nRGB);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, CutCoord(x), CutCoord(y), cText.c_str());
    SetTextAlign(dc, oldAlign);
}

// ---- Layout ------------------------------------------------------------------------------------------

int AxisBandWidth(const YAchse& a)
{
    // A character counts as 0.6 of the font size, whose sign does not matter: size -10 gives 6, so
    // a longest label of four characters needs 4 * 6 + 15 = 39.
    const double charW = std::fabs(a.nFontSize * 0.6);
    double w = 0;
    if (a.nKind == 1) {
        // Wide enough for the widest label drawn on it (the texts of the minimum and the
        // maximum when no label can be drawn).
        std::size_t len = 0;
        if (!a.lNoLabels) {
            const std::vector<double> labels = AxisLabelValues(a);
            for (double v : labels)
                len = std::max(len, rt::charCount(STR2(v)));
            if (labels.empty())
                len = std::max(rt::charCount(STR2(a.nMin)), rt::charCount(STR2(a.nMax)));
        }
        w = double(len) * charW + 15;
    } else if (a.nKind == 2) {
        // Kind 2 reserves two characters: 17 at font size 10, or 5 without labels.
        w = (a.lNoLabels ? 0 : 2 * charW) + 5;
    }
    return floorHalf(w);
}

// One text line for the categories, a second one when X_lZeitraum is set, and 5 units of space: at
// font size 12 that is 29 with both lines and 5 with neither.
int CategoryBandHeight(const TGraph& g)
{
    const double fs = std::fabs(g.X_nFSize);
    double x = 0;
    if (!g.X_lNoFont || g.X_nShowMode != 0)
        x += fs;
    if (g.X_lZeitraum)
        x += fs;
    return rt::toInt(x + 5);
}

// Nonzero only when the first value axis is of kind 2 and the category font is on; otherwise area
// 4 has no height.
int PercentileBandHeight(const TGraph& g)
{
    return (g.aYAchse[0].nKind == 2 && !g.X_lNoFont) ? rt::toInt(std::fabs(g.X_nFSize)) : 0;
}

// Divides the drawing into areas, each given as top, left, bottom, right. The value axes stand
// side by side at the left, the plot (area 5) takes the rest, and the category band (3) and
// percentile band (4) lie below it. Refresh must call this before anything is drawn or any axis
// hot spot is set.
void GET_WNDARE(TGraph& g, const WndArea& aRect)
{
    const double H = aRect.nBottom;
    const double W = aRect.nRight;
    const int X = CategoryBandHeight(g);
    const int P = PercentileBandHeight(g);
    const int nAxes = std::clamp(g.nAnYAchsen, 1, 3);

    std::array<int, 3> widths{};
    int sum = 0;
    for (int i = 0; i < nAxes; ++i) {
        widths[std::size_t(i)] = AxisBandWidth(g.aYAchse[std::size_t(i)]);
        sum += widths[std::size_t(i)];
    }
    // For a 640 x 480 picture T is 38, L is 26 and R is 621; with X = 29 and P = 0 the plot ends
    // at B = 413.
    const int T = floorHalf(H / 100 * 8);
    const int L = floorHalf(W / 100 * 4);
    const int B = floorHalf(H - H / 100 * 8 - P - X);
    const int R = floorHalf(W - W / 100 * 3);
    const int plotLeft = L + sum;

    // Clears the areas of an earlier layout, so an axis that has been removed leaves no old
    // rectangle behind.
    g.aWndAreas = {};
    g.Area(1) = {0, 0, rt::toInt(H), rt::toInt(W)};
    g.Area(2) = {T, L, B, floorHalf(W / 100 * 4 + sum)};
    g.Area(3) = {B, plotLeft, B + X, R};
    g.Area(4) = {B + X, plotLeft, B + X + P, R};
    g.Area(5) = {T, plotLeft, B, R};
    int left = L;
    for (int i = 0; i < nAxes; ++i) {
        // Axis 1 is the outermost; the last one ends at plotLeft, where the plot begins.
        g.Area(6 + i) = {T, left, B, left + widths[std::size_t(i)]};
        left += widths[std::size_t(i)];
    }
}

// Computes the printed part of the page in device units (margins of 5 percent, extent, top) and
// the logical size that is mapped onto it. The full page counts as 700 logical units high, and the
// width follows from the page's proportions, so the chart is not distorted.
PrintGeometry PrinterGeometry(int nPageHeight, int nPageWidth, int nPrintMode)
{
    PrintGeometry p;
    const double Hp = nPageHeight, Wp = nPageWidth;
    p.nMarginX = int(Wp / 100 * 5);
    p.nMarginY = int(Hp / 100 * 5);
    p.nExtX = rt::toInt(Wp - 2 * p.nMarginX);
    p.nExtY = rt::toInt(Hp - 2 * p.nMarginY);
    // Modes 2 and 3 print on half the height, 2 in the upper half and 3 in the lower. A page 3000
    // high and 2000 wide gives an extent of 1800 x 2700 and a logical size of 419 x 630; in mode 3
    // the extent is 1350 high, starts at 1500 and is 315 logical units high.
    if (nPrintMode == 2 || nPrintMode == 3)
        p.nExtY = p.nExtY / 2;
    p.nTop = p.nMarginY + (nPrintMode == 3 ? p.nExtY : 0);
    p.nLogHeight = int(rt::div0(700.0 * p.nExtY, Hp));
    p.nLogWidth = int(rt::div0(std::floor(rt::div0(700.0 * Wp, Hp)) * p.nExtX, Wp));
    return p;
}

// Starts from the outer window rectangle, not the client area, and takes fixed amounts off; only
// the size is used, so the window's place on the screen has no effect.
WndArea ScreenRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {0, 0, (r.bottom - r.top) - 27, (r.right - r.left) - 8};
}

// ---- The series ----------------------------------------------------------------------------------------

int ElementOfSeries(int k) { return (k >= 2 && k <= 11) ? k - 1 : 0; }

// Hides the sheet's orientation from the drawers: they ask for (point, series), and the functions
// set here turn that into (row, column). Types 2 and 3 are drawn by element 1 in a single call;
// the other types call one element per series.
void SHOW_GRAFI(TGraph& g)
{
    ChartSheet& sheet = g.Sheet();
    SeriesArgs a;
    // With nRowCol 0 a series is a row, so the arguments are swapped on their way to the sheet;
    // otherwise a series is a column and they pass straight through.
    if (g.nRowCol == 0) {
        a.nPoints = g.nAnX;
        a.nSeries = g.nAnY;
        a.nFirstPoint = g.nStartX;
        a.nFirstSeries = g.nStartY;
        a.value = [&sheet](int p, int s) { return sheet.Value(s, p); };
        a.number = [&sheet](int p, int s, double& x) { return sheet.Number(s, p, x); };
        a.pointFilter = [&sheet](int p) { return sheet.ColFiltered(p); };
        a.seriesFilter = [&sheet](int s) { return sheet.RowFiltered(s); };
    } else {
        a.nPoints = g.nAnY;
        a.nSeries = g.nAnX;
        a.nFirstPoint = g.nStartY;
        a.nFirstSeries = g.nStartX;
        a.value = [&sheet](int p, int s) { return sheet.Value(p, s); };
        a.number = [&sheet](int p, int s, double& x) { return sheet.Number(p, s, x); };
        a.pointFilter = [&sheet](int p) { return sheet.RowFiltered(p); };
        a.seriesFilter = [&sheet](int s) { return sheet.ColFiltered(s); };
    }
    // There are ten elements, so no more than ten series are drawn.
    a.nSeries = std::min(a.nSeries, 10);
    a.nCurPoint = a.nFirstPoint;
    a.nCurSeries = a.nFirstSeries;

    auto& parts = Parts();
    GraphElement& first = g.Graph(1);
    if (g.nGraphTyp == 2) {
        // This drawer gets no series arguments and has to find its data through g.
        if (first.bDraw)
            first.bDraw(g, nullptr);
        if (g.lShowLeg && parts.SHOW_LEGEN)
            parts.SHOW_LEGEN(g, a);
        return;
    }
    if (g.nGraphTyp == 3) {
        if (first.bDraw)
            first.bDraw(g, nullptr);
        if (g.lShowLeg && parts.SHOW_LEGEN) {
            // The slices are the entries: points and series change roles.
            SeriesArgs l;
            l.nPoints = a.nSeries;
            l.nSeries = std::min(a.nPoints, 10);
            l.nFirstPoint = a.nFirstSeries;
            l.nFirstSeries = a.nFirstPoint;
            l.nCurPoint = a.nCurSeries;
            l.nCurSeries = a.nCurPoint;
            auto value = a.value;
            // The legend asks for (its point, its series), which is (series, point) of the chart,
            // so the two are swapped back before the call.
            l.value = [value](int s, int p) { return value(p, s); };
            l.pointFilter = a.seriesFilter;
            l.seriesFilter = a.pointFilter;
            parts.SHOW_LEGEN(g, l);
        }
        return;
    }

    if (parts.RESET_2DBA)
        parts.RESET_2DBA();
    int cur = a.nFirstSeries;
    for (int i = 0; i < a.nSeries; ++i) {
        // A filtered series is skipped but keeps its element: with index 3 filtered, the series at
        // 2 and 4 are drawn by elements 1 and 3, so formats do not move to another series. The
        // guard ends the search if the filter accepts no index.
        for (int guard = 0; a.seriesFilter(cur) && guard < 4096; ++guard)
            ++cur;
        // Element n draws the series at sheet index n + 1; a series beyond index 11 has none,
        // and neither has any series after it.
        const int n = ElementOfSeries(cur);
        if (n == 0)
            break;
        // The drawer gets a pointer to these arguments, so the point position is set afresh for
        // each series, whatever the previous drawer left there.
        a.nCurPoint = a.nFirstPoint;
        a.nCurSeries = cur;
        GraphElement& e = g.Graph(n);
        if (e.bDraw)
            e.bDraw(g, &a);
        ++cur;
        a.nCurSeries = cur;
    }
    if (g.lShowLeg && parts.SHOW_LEGEN)
        parts.SHOW_LEGEN(g, a);
}

// ---- A drawing run ---------------------------------------------------------------------------------------

namespace {

// A hot spot by what it is: its id and, of the spots with that id, which one in list order.
struct SpotName {
    int nId = 0;
    int nOrdinal = 0;  // 0: no spot
};

// Turns a list index into a name that outlives the list: with the ids 2001, 3001, 3001, 3002, spot
// 3 becomes id 3001, ordinal 2. An index outside the list, including 0 for no selection, gives
// ordinal 0.
SpotName NameOfSpot(TGraph& g, int nSpot)
{
    if (nSpot < 1 || std::size_t(nSpot) > g.aHotSpot.size())
        return {};
    const int id = g.Spot(nSpot).id();
    int k = 0;
    for (int i = 1; i <= nSpot; ++i)
        k += g.Spot(i).id() == id;
    return {id, k};
}

// The index of the spot so named in the list, 0 when there is none.
int SpotNamed(TGraph& g, const SpotName& name)
{
    int k = 0;
    // The counter rises only on a matching id, because && tests that first. Ordinal 0 skips the
    // loop, so no selection stays no selection.
    for (std::size_t i = 0; name.nOrdinal > 0 && i < g.aHotSpot.size(); ++i)
        if (g.aHotSpot[i].id() == name.nId && ++k == name.nOrdinal)
            return int(i + 1);
    return 0;
}

// Step 6: the unfiltered rows and columns from index 2 on.
void CountSheet(TGraph& g)
{
    ChartSheet& s = g.Sheet();
    int n = 0;
    for (int r = 2; r <= s.LastRow(); ++r) {
        if (s.RowFiltered(r))
            continue;
        if (n++ == 0)
            g.nStartY = r;
    }
    g.nAnY = n;
    n = 0;
    for (int c = 2; c <= s.LastCol(); ++c) {
        if (s.ColFiltered(c))
            continue;
        if (n++ == 0)
            g.nStartX = c;
    }
    g.nAnX = n;
}

// No axis steps through a scale that cannot be drawn: such a scale gets the fall-back scale.
void KeepScalesDrawable(TGraph& g)
{
    for (int i = 1; i <= std::clamp(g.nAnYAchsen, 1, 3); ++i) {
        YAchse& a = g.YAxis(i);
        if (a.nKind == 1)
            MakeScaleDrawable(a.nMin, a.nMax, a.nMajorInt, a.nMinorInt, a.nScale != 1);
    }
    if (g.X_nShow == 2)
        MakeScaleDrawable(g.X_nMin, g.X_nMax, g.X_nHI, g.X_nUI, g.X_nSkalTyp == 2);
}

}  // namespace

// Draws the whole chart once, to the printer, a metafile or the window. The steps build on each
// other: scales, layout, axis hot spots, sheet counts, axes, series, labels, then the selection.
// hDC is valid only during the run.
void TGraph::Refresh()
{
    ++nRuns;
    // Printing goes before the metafile: if both flags are set, this run prints and lMeta stays
    // set for the next one. The target is kept in locals because the flags are cleared before the
    // run ends.
    const bool toPrinter = lPrint;
    const bool toMeta = !lPrint && lMeta;
    hDCSCR = GetDC(hWnd_);
    WndArea rect;
    HDC out = hDCSCR;

    if (toPrinter) {
        // No selection marks on paper. With nMark 0 there is also nothing to find again later, so
        // the chart is left without a selection after the run.
        nMark = 0;
        out = oPrint;
        // The mapping mode comes first, since GDI ignores the extents in the default mode. After
        // this the drawers work in logical units and GDI scales them to the page.
        SetMapMode(out, MM_ANISOTROPIC);
        const PrintGeometry p = PrinterGeometry(GetDeviceCaps(out, VERTRES), GetDeviceCaps(out, HORZRES), nPrintMode);
        SetViewportExt(out, p.nExtX, p.nExtY);
        SetViewportOrg(out, p.nMarginX, p.nTop);
        rect = {0, 0, p.nLogHeight, p.nLogWidth};
        SetWindowExt(out, rect.nRight, rect.nBottom);
        // Only the page is started here, but the document is ended below, so StartDoc must have
        // been called on oPrint before the run.
        StartPage(out);
    } else if (toMeta) {
        nMark = 0;
        cMetaTMP = "meta.tmp";
        out = CreateMetaFile(cMetaTMP.c_str());
        SetMapMode(out, MM_ANISOTROPIC);
        rect = {0, 0, 480, 640};
        SetWindowExt(out, 640, 480);
        // Must be the first drawing, because it would cover anything drawn before it.
        MetaBackground(out);
    } else {
        rect = ScreenRect(hWnd_);
        RECT client{};
        GetClientRect(hWnd_, &client);
        {
            const GdiObject<HBRUSH> bg(CreateSolidBrush(hWnd_ ? GetWindowBackground(hWnd_) : RGB(255, 255, 255)));
            FillRect(hDCSCR, &client, bg);
        }
        // A hidden or minimised chart gets its background only. The run ends before the hot spots
        // are cleared, so the list and the selection stay as they were.
        if (!lShowDia || (hWnd_ && IsIconic(hWnd_))) {
            ReleaseDC(hWnd_, hDCSCR);
            return;
        }
    }
    hDC = out;
    if (onSwapDC)
        onSwapDC(out);

    if (hWnd_)
        SetWindowText(hWnd_, Caption());
    Cnt_YAchse();
    // The selection names a part of the chart, not a place in the list: it follows that part to
    // its place in the new list, and goes with it when the part is no longer drawn.
    const SpotName marked = NameOfSpot(*this, nMark);
    aHotSpot.clear();
    // Before the layout, which measures the axes' labels: a scale that cannot be drawn is laid
    // out as the fall-back scale it is drawn with, the first time as every time after.
    KeepScalesDrawable(*this);
    GET_WNDARE(*this, rect);
    // Axis i lies in area 5 + i and gets id 2000 + i, from which ACTION_HOT finds the axis to
    // edit. This happens before the data check, so the axes can be opened even when the sheet has
    // no data to draw.
    for (int i = 1; i <= nAnYAchsen; ++i) {
        const WndArea& b = Area(5 + i);
        SetHotSpot(b.nTop, b.nLeft, b.nBottom, b.nRight, HotTag{2000 + i, 1});
    }
    CountSheet(*this);

    if (nAnX > 0 && nAnY > 0) {
        auto& parts = Parts();
        // What is drawn later lies on top: axes first, then the series, then the labels. A part
        // whose function is not set is left out.
        if (aYAchse[0].nKind == 1) {
            if (parts.SHOW_1YACH)
                parts.SHOW_1YACH(*this);
        } else if (aYAchse[0].nKind == 2) {
            if (parts.SHOW_2YACH)
                parts.SHOW_2YACH(*this);
        }
        if (X_nShow == 1) {
            if (parts.SHOW_1XACH)
                parts.SHOW_1XACH(*this);
        } else if (X_nShow == 2) {
            if (parts.SHOW_2XACH)
                parts.SHOW_2XACH(*this);
        }
        SHOW_GRAFI(*this);
        if (parts.SHOW_BESCH)
            parts.SHOW_BESCH(*this);
        // Sorting changes the list indices, so the selection is looked up only afterwards, and its
        // marks are drawn last, on top of the chart.
        SORT_MARK(*this);
        nMark = SpotNamed(*this, marked);
        SHOW_MARK(*this);
    } else {
        nMark = SpotNamed(*this, marked);
    }

    if (toPrinter) {
        lPrint = false;
        const bool lPageEnded = EndPage(out) > 0;
        // EndDoc stands first in the condition so that it runs even when EndPage failed;
        // lPrintEnded is true only if both succeeded.
        lPrintEnded = EndDoc(out) > 0 && lPageEnded;
    } else if (toMeta) {
        lMeta = false;
        // The chart owns the metafile handle, so the previous one is freed before the new one
        // takes its place. CloseMetaFile also ends the DC out, which must not be used after this.
        if (hMetaFile)
            DeleteMetaFile(hMetaFile);
        hMetaFile = CloseMetaFile(out);
    }
    hDC = hDCSCR;
    if (onSwapDC)
        onSwapDC(hDCSCR);
    ReleaseDC(hWnd_, hDCSCR);
    hDC = 0;
    if (onSwapDC)
        onSwapDC(0);
}

// ---- Number pictures from samples -------------------------------------------------------------------------

std::string GET_PIC2(const std::string& a, const std::string& b, const std::string& c)
{
    const std::size_t n = std::max({a.size(), b.size(), c.size()});
    auto at = [](const std::string& s, std::size_t i) { return i < s.size() ? s[i] : ' '; };
    std::string out(n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        const char x = at(a, i), y = at(b, i), z = at(c, i);
        if (x == ' ' && y == ' ' && z == ' ')
            out[i] = ' ';
        else if (x == '.')
            out[i] = '.';
        else if (x != '0' || y != '0' || z != '0')
            out[i] = '9';
    }
    return out;
}

// Builds a picture that fits all three samples, with no more decimals than they need and one digit
// more in front: 12.5, 3 and 0.25 merge to "99.990000", are cut to "99.99" and come back as
// "999.99".
std::string GET_PIC(double a, double b, double c)
{
    const char* pic = "9999999999.999999";
    std::string s = rt::AllTrim(GET_PIC2(rt::Transform(a, pic), rt::Transform(b, pic), rt::Transform(c, pic)));
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
    }
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // Zeros that all samples share in front of the point become digits too: three times 100 merges
    // to "900" and ends as "9999".
    for (char& ch : s)
        if (ch != '.')
            ch = '9';
    return "9" + s;
}
