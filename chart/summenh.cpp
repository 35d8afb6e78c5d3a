// The cumulative-frequency chart: chooser, set-up, drawer, probit and its three dialogs.
#include "chart/summenh.h"

#include "chart/dlglists.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "chart/canvas.h"
#include "chart/chooser.h"
#include "chart/draw.h"
#include "chart/gdiscope.h"
#include "chart/drawnative.h"
#include "chart/paint.h"
#include "chart/tgraph.h"
#include "chart/tsymbol.h"
#include "platform/fw/dialog.h"
#include "platform/fw/fontdlg.h"
#include "platform/fw/twindow.h"
#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
#include "platform/rt/toint.h"

namespace {

// Draws each series as markers, a fitted line and percentile marks on a probability axis, and sets
// up and edits those elements. SUMMENH_IN installs SUMMENH0 as the drawer; SUMMENH0 walks the
// unfiltered series and hands each to DrawSeries, which reads the stored results and places them
// through bToY and X_bPixel, so the axes must be drawn first. The flag lSummData links the parts:
// chooser, set-up and variant dialog clear it, and while it is false only a notice is drawn. The
// dialogs edit local copies and write them to the element on OK.
constexpr int kLoopGuard = 4096;  // no sheet has more rows or columns than this

// A font of a label: face, size made a character height, style bits 1 bold, 2 italic, 4 underline.
HFONT LabelFont(const std::string& cFace, double nSize, int nBits)
{
    // The negative height asks GDI for a character height rather than a cell height. Taking fabs
    // first lets callers pass either sign, as SUMMENH0 does with -20.
    return CreateFont(-rt::toInt(std::fabs(nSize)), 0, 0, 0, (nBits & 1) ? 700 : 400, BYTE((nBits & 2) != 0),
                      BYTE((nBits & 4) != 0), 0, 0, 0, 0, 0, 0, cFace.c_str());
}

bool Finite(std::initializer_list<double> v)
{
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// The results of series s at position p: the matrix holds [p][s] for series in columns and
// [s][p] for series in rows.
rt::Value Result(const TGraph& g, const rt::Value& m, int s, int p)
{
    return g.nRowCol == 0 ? m.at(std::size_t(s)).at(std::size_t(p)) : m.at(std::size_t(p)).at(std::size_t(s));
}

// The fitted line {a, b} of element e.
void Line(const TGraph& g, int e, double& a, double& b)
{
    const rt::Value l = g.aSummAusgl.at(std::size_t(e));
    a = l.at(1).num();
    b = l.at(2).num();
}

void DrawSeries(TGraph& g, ChartCanvas& cv, int e, int s, int nPoints)
{
    GraphElement& el = g.Graph(e);
    const YAchse& ya = g.YAxis(1);
    const bool lLog = g.aSummLinLog != 1;

    // Markers, thinned evenly to at most nMaxMarks from the smallest value on.
    TSymbol sym(cv.wnd(), rt::toInt(el.nMarkStyle), rt::toInt(el.nMarkColor), rt::toInt(el.nMarkFill), cv.ownWindow(), PS_SOLID,
                rt::toInt(el.nMarkWidth), el.lMarks != 0);
    // Counts the numbers of this series first, because the thinning step depends on how many there
    // are, not on nPoints, which also covers positions without a number.
    int N = 0;
    for (int p = 2; p < 2 + nPoints; ++p)
        if (Result(g, g.aSummData, s, p).isNumber())
            ++N;
    double step = N > el.nMaxMarks ? rt::div0(N, el.nMaxMarks) : 1;
    // Also catches NaN. A step of 0 would leave c unchanged and the loop below would never end.
    if (!(step >= 1))
        step = 1;
    // c counts markers against N while p is the position, one ahead; this relies on the numbers
    // standing without gaps from position 2. With N 100 and nMaxMarks 30 the step is 3.33, so p
    // reads 2, 5, 8, 12 and so on, 30 markers in all.
    for (double c = 1, p = 2; c <= N; c += step, p += step) {
        const rt::Value xv = Result(g, g.aSummData, s, int(p));
        const rt::Value yv = Result(g, g.aSummProbit, s, int(p));
        if (!xv.isNumber() || !yv.isNumber())
            continue;
        const double x = xv.num(), y = yv.num();
        if (x >= g.X_nMin && x <= g.X_nMax && y >= kProbitLow && y <= kProbitHigh) {
            const double row = ya.bToY(y), col = g.X_bPixel(x);
            sym.Draw(row, col);
            g.SetHotSpot(row - 5, col - 5, row + 5, col + 5, HotTag{3000 + e, 1});
        }
    }
    sym.Release();

    double a = 0, b = 0;
    Line(g, e, a, b);

    // The fitted line across the probit window, cut at the horizontal range. A line that meets
    // the window nowhere inside the range (a slope of almost 0 beside the window) is not drawn.
    if (el.lLine == 1) {
        // A slope of exactly 0 would make at() divide by zero; the tiny substitute sends the ends
        // far out instead, where cut brings them back to the range.
        const double bl = b == 0 ? 1e-09 : b;
        // probit and at are inverses of each other: x to probit and back, with the natural
        // logarithm of x on the log-normal model. The fit must therefore be in natural logs too.
        auto probit = [&](double x) { return a + bl * (lLog ? std::log(x) : x); };
        auto at = [&](double y) { return lLog ? std::exp((y - a) / bl) : (y - a) / bl; };
        double y1 = kProbitLow, y2 = kProbitHigh;
        double x1 = at(y1), x2 = at(y2);
        // Moves an end that lies outside the horizontal range to its edge and recomputes y there,
        // so the slope is kept. With a 5, b 2 on a linear axis the ends are x -1.16 and 1.16; with
        // X_nMin 0 the first becomes x 0, y 5. With X_nMin 2 both ends land on x 2, y 9, outside
        // the window, and nothing is drawn.
        auto cut = [&](double& x, double& y) {
            if (x < g.X_nMin) {
                x = g.X_nMin;
                y = probit(x);
            } else if (x > g.X_nMax) {
                x = g.X_nMax;
                y = probit(x);
            }
        };
        cut(x1, y1);
        cut(x2, y2);
        // Recomputing y at a cut end can miss the window's limit by a rounding error; without the
        // tolerance such a line would vanish.
        constexpr double eps = 1e-9;
        auto inWindow = [&](double y) { return y >= kProbitLow - eps && y <= kProbitHigh + eps; };
        if (inWindow(y1) && inWindow(y2)) {
            const double r1 = ya.bToY(y1), c1 = g.X_bPixel(x1), r2 = ya.bToY(y2), c2 = g.X_bPixel(x2);
            if (Finite({r1, c1, r2, c2})) {
                SETPEN(cv.wnd(), rt::toInt(el.nLineStyle), el.nLineWidth, COLORTORGB(rt::toInt(el.nLineColor)));
                DRAWLINE(cv.wnd(), r1, c1, r2, c2);
                DELPEN();
            }
        }
    }

    // Percentile marks: read off the fitted line (a slope of 0 puts them at x = 0, or 1).
    const WndArea band = g.Area(4);
    for (const Percentile& m : el.aPercentile) {
        // A percentage below 1 switches the mark off, so the 0 that the dialog accepts means no
        // mark.
        if (!(m.nPercent >= 1))
            continue;
        const double P = CALC_PROBI(m.nPercent);
        double x = rt::div0(P - a, b);
        if (lLog)
            x = std::exp(x);
        // Written as a negation so that a NaN x is skipped as well.
        if (!(x >= g.X_nMin && x <= g.X_nMax))
            continue;
        const double row = ya.bToY(P), col = g.X_bPixel(x);
        const double left = g.X_bPixel(g.X_nMin), bottom = ya.bToY(kProbitLow);
        if (!Finite({row, col, left, bottom}))
            continue;
        SETPEN(cv.wnd(), rt::toInt(m.nLineStyle), m.nLineWidth, COLORTORGB(rt::toInt(m.nLineColor)));
        // Runs from the left edge across to the fitted line, then down to the lower end of the
        // probability axis, where x is read.
        DRAWLINE(cv.wnd(), row, left, row, col);
        DRAWLINE(cv.wnd(), row, col, bottom, col);
        DELPEN();
        if (m.nShowLabel == 1) {
            {
                const GdiObject<HFONT> font(LabelFont(m.cFont, m.nFontSize, rt::toInt(m.nFontStyle)));
                WDRAWTEXT2(g, band.nTop, col - 40, PercentileText(x), COLORTORGB(rt::toInt(m.nFontColor)), 80.0, font,
                           1);
            }
            // Both marks of an element share one tag, since EDIT_PERCE edits the two together.
            g.SetHotSpot(band.nTop, col - 15, band.nBottom, col + 15, HotTag{4000 + e, 1});
        }
    }
}

// The pen-width rule on a style and a width combo.
void SolidWhenWide(fw::Combo* style, fw::Combo* width, std::function<void()> touched = {})
{
    // GDI draws dashed and dotted pens wider than 1 as solid, so position 1 (solid) is forced
    // whichever of the two combos is changed last.
    style->onChange([style, width, touched](int pos) {
        if (touched)
            touched();
        if (pos > 1 && width->position() > 1)
            style->select(1);
    });
    width->onChange([style, touched](int pos) {
        if (touched)
            touched();
        if (pos > 1)
            style->select(1);
    });
}

}  // namespace

// ---- Chooser and set-up --------------------------------------------------------------------------

bool CH_SUMMENH(TGraph& g, int* pnSubType)
{
    ChooserSpec chooser{6, "Summenhäufigkeit auswählen", "summenh_", 2, ChooserSpec::Scope::ChartBoth,
                     [](TGraph& c) { c.lSummData = false; }};
    return CH_GRAFIKTYP(g, chooser, pnSubType);
}

void SUMMENH_IN(TGraph& g, int n)
{
    if (n < 1 || n > 10)
        return;
    GraphElement& el = g.Graph(n);
    // Remembered so that the axis ranges are recomputed only when the scale type really changes,
    // for example from linear (1) to logarithmic (2); otherwise they stay as they are.
    const double before = g.X_nSkalTyp;
    el.nHitKind = 3;
    g.X_nShow = 2;
    g.aSummLinLog = 1;
    g.lSummData = false;
    if (el.nSubType == 0 || el.nSubType == 1) {
        el.bDraw = [](TGraph& c, SeriesArgs*) { SUMMENH0(c); };
        const bool lLog = el.nSubType == 1;
        g.aSummLinLog = lLog ? 2 : 1;
        g.X_nSkalTyp = lLog ? 2 : 1;
    }
    g.nXSkal = 1;
    g.nYSkal = 1;
    g.YAxis(1).nKind = 2;
    g.YAxis(2).nKind = 0;
    g.YAxis(3).nKind = 0;
    if (g.X_nSkalTyp != before)
        g.SetAllMinMax();
}

// ---- Drawer --------------------------------------------------------------------------------------

void SUMMENH0(TGraph& g)
{
    const WndArea plot = g.Area(5);
    if (!g.lSummData) {
        const GdiObject<HFONT> font(LabelFont("Arial", -20, 1));
        WDRAWTEXT2(g, plot.nBottom / 2.0 - 15, plot.nLeft, "Keine Daten berechnet", RGB(0, 0, 0),
                   double(plot.nRight - plot.nLeft), font, 1);
        return;
    }
    if (!g.YAxis(1).bToY || !g.X_bPixel)
        return;  // the axes were not drawn in this run: nothing to place the points on
    ChartSheet& sheet = g.Sheet();
    const bool lRows = g.nRowCol == 0;
    const int nSeries = std::min(lRows ? g.nAnY : g.nAnX, 10);
    const int nPoints = lRows ? g.nAnX : g.nAnY;
    auto filtered = [&](int k) { return lRows ? sheet.RowFiltered(k) : sheet.ColFiltered(k); };
    ChartCanvas cv(g);
    int s = lRows ? g.nStartY : g.nStartX;
    for (int k = 1; k <= nSeries; ++k, ++s) {
        // Steps over filtered rows or columns, so s remains a sheet index and each series keeps
        // its own element. Starting at 2 with index 3 filtered, the second series is s 4 and is
        // drawn by element 3. The guard ends the search if the filter never answers false.
        for (int guard = 0; filtered(s) && guard < kLoopGuard; ++guard)
            ++s;
        const int e = s - 1;
        if (e > 10)
            break;  // beyond the tenth element: no element draws it
        if (e >= 1)
            DrawSeries(g, cv, e, s, nPoints);
    }
}

double CALC_PROBI(double nPercent)
{
    constexpr double c0 = 2.515517, c1 = 0.802853, c2 = 0.010328;
    constexpr double d1 = 1.432788, d2 = 0.189269, d3 = 0.001308;
    const double q = nPercent / 100;
    // The approximation holds for a tail probability of at most one half, so the lower half is
    // mirrored around 5. For 1 % t is 3.0349 and z 2.326785, giving 2.673215, exactly kProbitLow;
    // 99 % gives kProbitHigh. At 0 or 100 the logarithm is infinite and the result is not finite.
    auto z = [&](double t) { return t - (c0 + c1 * t + c2 * t * t) / (1 + d1 * t + d2 * t * t + d3 * t * t * t); };
    if (q < 0.5)
        return 5 - z(std::sqrt(-2 * std::log(q)));
    return 5 + z(std::sqrt(-2 * std::log(1 - q)));
}

std::string PercentileText(double x)
{
    // Keeps roughly four significant digits: 0.5 gets four decimals, 12.5 two. Negative values
    // fall into the first case whatever their size.
    const int d = x < 1 ? 4 : x < 10 ? 3 : x < 100 ? 2 : x < 1000 ? 1 : 0;
    return rt::AllTrim(rt::Str(x, 20, d));
}

// ---- Dialogs -------------------------------------------------------------------------------------

void EDIT_SUMME(TGraph& g, int n)
{
    if (n < 1 || n > 10)
        return;
    GraphElement& el = g.Graph(n);
    // Working copies: cancelling leaves the element's look and marker limit untouched.
    LineLook look = LineLook::Of(el);
    double nMaxMarks = el.nMaxMarks;

    TDialog dlg("summenh_optik");
    look.Bind(dlg, n);
    dlg.edit(208, nMaxMarks, "9999").valid([](const rt::Value& v) { return v.num() >= 11 && v.num() <= 1400; });
    // The nested dialogs store what they change themselves, however this dialog ends.
    dlg.button(303, [&g, n] { BERECH_SUM(g, n); });
    dlg.button(304, [&g, n] { EDIT_PERCE(g, n); });
    dlg.button(301).ends(IDOK);
    dlg.button(302).ends(IDCANCEL).cancel();
    if (dlg.Activate(true) != IDOK || dlg.closed())
        return;

    look.Store(el);
    el.nMaxMarks = nMaxMarks;
    g.lGeaendert = true;
}

void BERECH_SUM(TGraph& g, int n)
{
    if (n < 1 || n > 10)
        return;
    GraphElement& el = g.Graph(n);
    int nVariant = el.nPosVariant == 1 ? 1 : 2;  // the run reads anything but 1 as i/n
    TDialog dlg("berechnung_summenh");
    dlg.radio({101, 102}, nVariant);
    dlg.button(110).ends(IDOK);
    dlg.button(111).ends(IDCANCEL).cancel();
    if (dlg.Activate(true) != IDOK || dlg.closed())
        return;
    g.lGeaendert = true;
    el.nPosVariant = nVariant;
    // Makes SUMMENH0 show its notice instead of points placed by the former variant.
    g.lSummData = false;  // the results must be computed again
    g.Invalidate();
}

void EDIT_PERCE(TGraph& g, int n)
{
    if (n < 1 || n > 10)
        return;
    GraphElement& el = g.Graph(n);

    // The copies of one mark.
    struct Mark {
        std::string cPercent;
        int nStyle = 1, nColour = 1, nWidth = 1;
        bool lLabel = false;
        fw::FontChoice font;
    };
    std::array<Mark, 2> marks;
    for (std::size_t i = 0; i < 2; ++i) {
        const Percentile& p = el.aPercentile[i];
        Mark& m = marks[i];
        // Width 4 with one decimal fits the edit mask "99.9" below.
        m.cPercent = rt::Str(p.nPercent, 4, 1);
        // Style and colour are stored from 0 but listed from 1, hence the offset here and the
        // subtraction on storing; the width is the same number in both.
        m.nStyle = ListPosition(p.nLineStyle, 1, 3);
        m.nColour = ListPosition(p.nLineColor, 1, 16);
        m.nWidth = ListPosition(p.nLineWidth, 0, 3);
        m.lLabel = p.nShowLabel == 1;
        const int bits = rt::toInt(p.nFontStyle);
        m.font = fw::FontChoice{p.cFont, -rt::toInt(std::fabs(p.nFontSize)), (bits & 1) ? 700 : 0, (bits & 2) != 0,
                                (bits & 4) != 0, COLORTORGB(rt::toInt(p.nFontColor))};
    }

    TDialog dlg("percentil");
    for (std::size_t i = 0; i < 2; ++i) {
        Mark& m = marks[i];
        // Gives the first mark the control ids 101 to 106 and the second 111 to 116.
        const int id = i == 0 ? 100 : 110;
        dlg.edit(id + 1, m.cPercent, "99.9").valid([](const rt::Value& v) {
            const double p = rt::ValNum(v.text());
            return p >= 0 && p <= 99;
        });
        fw::Combo& style = dlg.combo(id + 2, PenStyleItems(), m.nStyle);
        dlg.combo(id + 3, ColourItems(), m.nColour);
        fw::Combo& width = dlg.combo(id + 4, PenWidthItems(), m.nWidth);
        SolidWhenWide(&style, &width);
        fw::Check& label = dlg.check(id + 5, m.lLabel);
        // Holds references to the mark and the check box, which is sound because marks and dlg
        // both outlive Activate. Choosing a font also switches the label on.
        dlg.button(id + 6, [&m, &label, &g] {
            // A cancelled font dialog leaves the font held so far as it was.
            fw::FontChoice r = fw::ChooseFontOf(m.font, g.hWnd());
            if (r.face.empty())
                return;
            m.font = r;
            label.set(true);
        });
    }
    dlg.button(120).ends(IDOK);
    dlg.button(121).ends(IDCANCEL).cancel();
    if (dlg.Activate(true) != IDOK || dlg.closed())
        return;

    g.lGeaendert = true;
    for (std::size_t i = 0; i < 2; ++i) {
        Percentile& p = el.aPercentile[i];
        const Mark& m = marks[i];
        p.nPercent = rt::ValNum(m.cPercent);
        p.nLineStyle = m.nStyle - 1;
        p.nLineColor = m.nColour - 1;
        p.nLineWidth = m.nWidth;
        // DrawSeries shows the label for 1 only, so 2 stands for hidden.
        p.nShowLabel = m.lLabel ? 1 : 2;
        // Without a face the stored font stays as it was, size, style and colour included.
        if (!m.font.face.empty()) {
            p.cFont = m.font.face;
            p.nFontSize = m.font.height;
            // Packs the same bits that LabelFont reads: bold italic is 1 + 2 = 3. Only a weight of
            // exactly 700 counts as bold.
            p.nFontStyle = (m.font.weight == 700 ? 1 : 0) + (m.font.italic ? 2 : 0) + (m.font.underline ? 4 : 0);
            p.nFontColor = RGBTOCOLOR(m.font.color);
        }
    }
}
