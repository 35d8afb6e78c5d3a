// Line and area charts and the dialogs "linien_optik" and "flaechenmuster".
#include "chart/lines.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chart/draw.h"
#include "chart/gdiscope.h"
#include "chart/series_draw.h"
#include "chart/dlglists.h"
#include "chart/tgraph.h"
#include "chart/yaxis.h"
#include "chart/tsymbol.h"
#include "platform/fw/dialog.h"
#include "platform/rt/toint.h"

namespace {

constexpr int kLoopGuard = 4096;  // no sheet has more rows or columns than this

// Set-up shared by lines and areas.
void SeriesIni(TGraph& g, int n, int nHitKind, void (*drawer)(TGraph&, SeriesArgs&))
{
    GraphElement& e = g.Graph(n);
    e.nHitKind = nHitKind;
    g.X_nShow = 1;
    for (int i = 1; i <= 3; ++i) {
        g.YAxis(i).nKind = 1;
        SET_YACHSE(g, i, 1);
    }
    if (e.nSubType == 0) {
        e.bDraw = [drawer](TGraph& c, SeriesArgs* a) {
            if (a)
                drawer(c, *a);
        };
    }
    g.SetAllMinMax();
}

// Advances the running point index past the points that the filter leaves out.
void SkipFiltered(SeriesArgs& a)
{
    for (int guard = 0; a.pointFilter && a.pointFilter(a.nCurPoint) && guard < kLoopGuard; ++guard)
        ++a.nCurPoint;
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------------------------

void LINIEN_INI(TGraph& g, int n) { SeriesIni(g, n, 4, LINIEN0); }

void FLAECHEN_I(TGraph& g, int n) { SeriesIni(g, n, 1, FLAECHEN0); }

// ---- Drawers -----------------------------------------------------------------------------------

void LINIEN0(TGraph& g, SeriesArgs& a)
{
    const int s = a.nCurSeries;
    const int e = s - 1;
    if (e < 1 || e > 10)
        return;
    GraphElement& el = g.Graph(e);
    ChartCanvas canvas(g);
    const WndArea& plot = g.Area(5);
    const double w = SlotWidth(g);
    const int axis = SeriesAxis(g, s);
    const YAchse& ya = g.YAxis(axis);

    TSymbol sym(canvas.wnd(), rt::toInt(el.nMarkStyle), rt::toInt(el.nMarkColor), rt::toInt(el.nMarkFill), canvas.ownWindow(),
                PS_SOLID, rt::toInt(el.nMarkWidth), el.lMarks != 0);
    // One pen for all segments of the series. Each marker is drawn once its lines are: over the
    // line that ends at it and over the line that starts from it.
    SETPEN(canvas.wnd(), rt::toInt(el.nLineStyle), el.nLineWidth, COLORTORGB(rt::toInt(el.nLineColor)));
    bool havePrev = false;     // an earlier numeric point exists
    bool prevNumeric = false;  // the slot before was numeric
    double px = 0, py = 0;
    for (int k = 1; k <= a.nPoints; ++k) {
        SkipFiltered(a);
        const double xk = plot.nLeft + (k - 1) * w + w / 2;
        double v = 0;
        if (PointNumber(a, s, v)) {
            const double y = ValueRow(g, axis, ClampToAxis(ya, v));
            if (havePrev) {
                if (el.lLine == 1)
                    DRAWLINE(canvas.wnd(), py, px, y, xk);
                // The earlier point's marker over the lines that meet at it.
                sym.Draw(py, px);
                g.SetHotSpot(py, px, y, xk, HotTag{3000 + e, 1});
            }
            px = xk;
            py = y;
            havePrev = true;
            prevNumeric = true;
        } else {
            // The point before a gap shows its marker now; a line from it comes only with a
            // later number, which draws the marker again over that line.
            if (prevNumeric)
                sym.Draw(py, px);
            prevNumeric = false;
        }
        ++a.nCurPoint;
    }
    DELPEN();
    if (prevNumeric)
        sym.Draw(py, px);
    sym.Release();
}

void FLAECHEN0(TGraph& g, SeriesArgs& a)
{
    const int s = a.nCurSeries;
    const int e = s - 1;
    if (e < 1 || e > 10)
        return;
    GraphElement& el = g.Graph(e);
    ChartCanvas canvas(g);
    const WndArea& plot = g.Area(5);
    const double w = SlotWidth(g);
    const int axis = SeriesAxis(g, s);
    const YAchse& ya = g.YAxis(axis);
    const double yb = BaseRow(g, axis);

    // The outline's points: the base below the first point, each point, the base below the last.
    std::vector<double> rows, cols;
    rows.reserve(std::size_t(std::max(a.nPoints, 0)) + 2);
    cols.reserve(rows.capacity());
    double lastX = 0;
    for (int k = 1; k <= a.nPoints; ++k) {
        SkipFiltered(a);
        const double xk = plot.nLeft + (k - 1) * w + w / 2;
        double v = 0;
        if (PointNumber(a, s, v)) {
            const double y = ValueRow(g, axis, ClampToAxis(ya, v));
            if (rows.empty()) {
                rows.push_back(yb);
                cols.push_back(xk);
            }
            rows.push_back(y);
            cols.push_back(xk);
            g.SetHotSpot(y, xk - w / 2, yb, xk + w / 2, HotTag{3000 + e, 3009 - s});
            lastX = xk;
        }
        ++a.nCurPoint;
    }
    if (!rows.empty()) {
        rows.push_back(yb);
        cols.push_back(lastX);
    }
    const std::size_t n = rows.size();
    if (n < 3)
        return;

    // The fill without a border.
    SETPEN(canvas.wnd(), 0, 0, 0);
    {
        const COLORREF fill = COLORTORGB(rt::toInt(el.nFillColor));
        GdiObject<HBRUSH> brush(el.lFill == 1 ? DefBrush(rt::toInt(el.nFillPattern), fill)
                                              : CreateSolidBrush(RGB(255, 255, 255)));
        SelectScope selected(canvas.dc(), brush);
        // Every vertex: an area may hold as many points as the sheet (POLYGON stops at 100).
        std::vector<POINT> pts(n);
        for (std::size_t i = 0; i < n; ++i)
            pts[i] = POINT{ToCoord(cols[i]), ToCoord(rows[i])};
        Polygon(canvas.dc(), pts.data(), int(n));
    }
    DELPEN();

    // The outline: left edge, top edges, right edge; not the base line.
    if (el.lLine == 1) {
        SETPEN(canvas.wnd(), rt::toInt(el.nLineStyle), el.nLineWidth, COLORTORGB(rt::toInt(el.nLineColor)));
        DRAWLINE(canvas.wnd(), rows[0], cols[0], rows[1], cols[1]);
        for (std::size_t j = 1; j + 2 < n; ++j)
            DRAWLINE(canvas.wnd(), rows[j], cols[j], rows[j + 1], cols[j + 1]);
        DRAWLINE(canvas.wnd(), rows[n - 2], cols[n - 2], rows[n - 1], cols[n - 1]);
        DELPEN();
    }
}

// ---- Dialogs -----------------------------------------------------------------------------------

void EDIT_LINIE(TGraph& g, int n)
{
    if (n < 1 || n > 10)
        return;
    GraphElement& el = g.Graph(n);
    LineLook look = LineLook::Of(el);
    TDialog dlg("linien_optik");
    look.Bind(dlg, n);
    dlg.button(301).ends(IDOK);
    dlg.button(302).ends(IDCANCEL).cancel();
    if (dlg.Activate(true) != IDOK || dlg.closed())
        return;
    g.lGeaendert = true;
    look.Store(el);
}

void EDIT_FLAEC(TGraph& g, int n)
{
    if (n < 1 || n > 10)
        return;
    GraphElement& el = g.Graph(n);
    int lLine = el.lLine == 1 ? 2 : 1;
    int nStyle = ListPosition(el.nLineStyle, 1, 3);
    int nColour = ListPosition(el.nLineColor, 1, 16);
    int nWidth = ListPosition(el.nLineWidth, 0, 3);
    int lFill = el.lFill == 1 ? 2 : 1;
    int nPattern = ListPosition(el.nFillPattern, 1, 7);
    int nFillColour = ListPosition(el.nFillColor, 1, 16);
    int nFillBack = ListPosition(el.nFillBack, 1, 16);

    TDialog dlg("flaechenmuster");
    PenControls pen{&dlg.radio({101, 102}, lLine), &dlg.combo(103, PenStyleItems(), nStyle),
                    &dlg.combo(104, ColourItems(), nColour), &dlg.combo(105, PenWidthItems(), nWidth)};
    BindPenRules(pen);
    dlg.button(106, [pen] { PenDefaults(pen); });

    fw::Radio& fill = dlg.radio({201, 202}, lFill);
    fw::Combo& pattern = dlg.combo(203, FillPatternItems(), nPattern);
    fw::Combo& fillColour = dlg.combo(204, ColourItems(), nFillColour);
    fw::Combo& fillBack = dlg.combo(205, ColourItems(), nFillBack);
    for (fw::Combo* c : {&pattern, &fillColour, &fillBack})
        c->onChange([&fill](int) { fill.set(2); });
    dlg.button(206, [&, n] {
        fill.set(2);
        pattern.select(1);  // "Glatte Fläche"
        fillColour.select(GET_STDMCO(n) + 1);
        fillBack.select(16);  // "Weiß"
    });
    dlg.button(301).ends(IDOK);
    dlg.button(302).ends(IDCANCEL).cancel();
    if (dlg.Activate(true) != IDOK || dlg.closed())
        return;

    el.nLineStyle = nStyle - 1;
    el.nLineColor = nColour - 1;
    el.nLineWidth = nWidth;
    el.lLine = lLine - 1;
    el.nFillPattern = nPattern - 1;
    el.nFillColor = nFillColour - 1;
    el.nFillBack = nFillBack - 1;
    el.lFill = lFill - 1;
    g.lGeaendert = true;
}
