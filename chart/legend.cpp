// The legend: drawing, drag and property dialog.
#include "chart/legend.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chart/draw.h"
#include "chart/gdiscope.h"
#include "chart/legend_box.h"
#include "chart/paint.h"
#include "chart/tsymbol.h"
#include "platform/fw/dialog.h"
#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
#include "platform/rt/toint.h"

namespace {

// SHOW_LEGEN steps from row to row with this same factor, so a box measured in LegendBoxSize and
// the rows drawn in it stay in agreement.
constexpr double kSpacing = 0.5;  // between entries, in font heights

// One entry of the legend: its sheet line, its text and the text's width.
struct Entry {
    // Sheet line, held within 2 .. 11 by Entries, so that line - 1 is a valid graph element from 1
    // to 10.
    int nLine = 0;
    std::string cText;
    double nWidth = 0;
};

std::vector<Entry> Entries(TGraph& g, SeriesArgs& a, HFONT font)
{
    std::vector<Entry> v;
    int line = a.nFirstSeries;
    const int n = std::clamp(a.nSeries, 0, 10);
    for (int k = 0; k < n; ++k) {
        // The guard ends the search when a filter rejects every line; the range check below then
        // ends the list.
        for (int guard = 0; a.seriesFilter && a.seriesFilter(line) && guard < 4096; ++guard)
            ++line;
        // Element line - 1 draws the entry; a line without an element has nothing to show, and
        // the series loop draws nothing from there on either.
        if (line < 2 || line > 11)
            break;
        Entry e;
        e.nLine = line;
        e.cText = a.value ? rt::XTOC(a.value(1, line)) : std::string();
        // Measured in the font that later draws the text, as the box size and the side-by-side
        // steps are built from this width.
        e.nWidth = LegendTextWidth(g, font, e.cText);
        v.push_back(std::move(e));
        ++line;
    }
    return v;
}

}  // namespace

void NEU_LEGEND(TGraph& g) { g.aLegende = NEU_LEGEND_RECORD(); }

// Needs at least one width, since n - 1 counts the gaps. For widths 50 and 80 with h = 20, c is
// 8.8: below each other the box is 80 + 17.6 + 15 = 112.6 wide and 40 + 10 + 30 = 80 high; side by
// side it is 10 + 72.6 + 102.6 + 10 = 195.2 wide and 50 high.
LegendSize LegendBoxSize(const std::vector<double>& w, double h, int nOrient)
{
    // Half the width of a sample; must stay the factor of LegendFont::charWidth, which SHOW_LEGEN
    // uses to place the samples.
    const double c = 0.44 * h;
    const double n = double(w.size());
    LegendSize s;
    if (nOrient == 1) {
        const double m = w.empty() ? 0 : *std::max_element(w.begin(), w.end());
        s.nWidth = m + 2 * c + 15;
        s.nHeight = n * h + (n - 1) * kSpacing * h + 30;
    } else {
        s.nWidth = 10;
        for (double x : w)
            s.nWidth += x + 2 * c + 5;
        s.nWidth += 10 * (n - 1);
        s.nHeight = h + 30;
    }
    return s;
}

void SHOW_LEGEN(TGraph& g, SeriesArgs& a)
{
    const Legende& L = g.aLegende;
    LegendFont font(L.cFont, L.nFontSize, L.nFontStyle);
    const double h = font.height();
    const double c = font.charWidth();
    const std::vector<Entry> entries = Entries(g, a, font.handle());
    if (entries.empty())
        return;  // nothing to list: no box
    const int nOrient = L.nOrient == 1 ? 1 : 2;
    std::vector<double> widths;
    for (const Entry& e : entries)
        widths.push_back(e.nWidth);
    const LegendSize size = LegendBoxSize(widths, h, nOrient);

    // The centre in percent of the plot; the top-left corner held within the whole area.
    const WndArea& P = g.Area(5);
    const WndArea& A = g.Area(1);
    // With a plot from 100 to 500 and nPosX 55 the centre is at 100 + 400 * 0.55 = 320.
    const double cx = P.nLeft + double(P.nRight - P.nLeft) * L.nPosX / 100;
    const double cy = P.nTop + double(P.nBottom - P.nTop) * L.nPosY / 100;
    double left = cx - size.nWidth / 2;
    double top = cy - size.nHeight / 2;
    // Only the drawn place is limited, not the stored percentages. The box may reach beyond the
    // right or bottom edge, but its corner stays 20 units inside.
    if (left < A.nLeft)
        left = A.nLeft;
    if (left > A.nRight - 20)
        left = A.nRight - 20;
    if (top < A.nTop)
        top = A.nTop;
    if (top > A.nBottom - 20)
        top = A.nBottom - 20;
    const double right = left + size.nWidth;
    const double bottom = top + size.nHeight;

    ChartCanvas canvas(g);
    fw::TWindow* wnd = canvas.wnd();
    BoxLook look;
    look.lFrame = L.lFrame == 1;
    look.nFrameStyle = L.nFrameStyle;
    look.nFrameColor = L.nFrameColor;
    look.nFrameWidth = L.nFrameWidth;
    look.lFill = L.lFill == 1;
    look.nFillPattern = L.nFillPattern;
    look.nFillColor = L.nFillColor;
    look.nFillBack = L.nFillBack;
    DrawLegendBox(g, canvas, top, left, bottom, right, look);

    // b is the lower edge of the current text row. The 15 above the first row and the 15 left
    // below the last make up the 30 in LegendBoxSize.
    double b = top + 15 + h;
    double x = left + 5;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& en = entries[k];
        GraphElement& e = g.Graph(en.nLine - 1);
        const bool line = e.lLine == 1;
        SETPEN(wnd, rt::toInt(e.nLineStyle), line ? e.nLineWidth : 0, COLORTORGB(rt::toInt(e.nLineColor)));
        // LINIEN_INI sets hit kind 4, so line charts get a line with a marker; area charts, with
        // kind 1, get the filled sample below.
        if (g.HitKind(en.nLine - 1) == 4 || g.nGraphTyp == 2) {
            if (line)
                DRAWLINE(wnd, b - h / 2, x, b - h / 2, x + 2 * c);
            TSymbol sym(wnd, rt::toInt(e.nMarkStyle), rt::toInt(e.nMarkColor), rt::toInt(e.nMarkFill), canvas.ownWindow(), PS_SOLID,
                        rt::toInt(e.nMarkWidth), e.lMarks != 0);
            sym.Draw(b - h / 2, x + c);
            sym.Release();
        } else {
            const COLORREF fill = COLORTORGB(rt::toInt(e.nFillColor));
            const GdiObject<HBRUSH> brush(e.lFill == 1 ? g.DefBrush(rt::toInt(e.nFillPattern), fill)
                                                       : CreateSolidBrush(RGB(255, 255, 255)));
            // Slightly taller than the text row: for h = 20 and b = 100 it runs from 78 to 101.
            DRAWREC(wnd, b - 1.1 * h, x, b + 0.05 * h, x + 2 * c, brush);
        }
        DELPEN();
        WDRAWTEXT2(g, b - h, x + 2 * c + 5, en.cText, COLORTORGB(rt::toInt(L.nFontColor)), en.nWidth, font.handle(), 0);
        if (nOrient == 1) {
            // One and a half font heights per row, for h = 20 a step of 30.
            b += h + kSpacing * h;
        } else {
            x += en.nWidth + 2 * c + 5;
            if (k + 1 < entries.size())
                x += 10;
        }
    }
    // Registers the limited rectangle as drawn, because DragLegendBox starts from the spot's
    // coordinates.
    g.SetHotSpot(top, left, bottom, right, HotTag{1500, 1});
}

// The row and column passed in are not used; the drag finds its own starting point. The new place
// is the reverse of the calculation in SHOW_LEGEN: a box from 260 to 380 in a plot from 100 to 500
// has its centre at 320, and 220 / 4 gives 55 percent.
void MOVE_LEGEN(TGraph& g, int, int, HotSpot& spot)
{
    const DraggedBox box = DragLegendBox(g, spot);
    const WndArea& P = g.Area(5);
    const double col = (box.nLeft + box.nRight) / 2;
    const double row = (box.nTop + box.nBottom) / 2;
    g.aLegende.nPosX = rt::div0(col - P.nLeft, double(P.nRight - P.nLeft) / 100);
    g.aLegende.nPosY = rt::div0(row - P.nTop, double(P.nBottom - P.nTop) / 100);
    g.lGeaendert = true;
    g.Refresh();
}

void EDIT_LEGEN(TGraph& g)
{
    // A reference to the chart's own record; the frame, fill and orientation are edited in local
    // copies and reach it only after OK.
    Legende& L = g.aLegende;
    BoxLook look;
    look.lFrame = L.lFrame == 1;
    look.nFrameStyle = L.nFrameStyle;
    look.nFrameColor = L.nFrameColor;
    look.nFrameWidth = L.nFrameWidth;
    look.lFill = L.lFill == 1;
    look.nFillPattern = L.nFillPattern;
    look.nFillColor = L.nFillColor;
    look.nFillBack = L.nFillBack;
    BoxChoice box = BoxChoice::Of(look);
    int nOrient = L.nOrient == 1 ? 1 : 2;  // the drawing lists any other value side by side

    TDialog dlg("edit_legende");
    BindLegendBox(dlg, box, BoxIds{101, 102, 103, 104, 105, 106, 201, 202, 203, 204, 205, 206},
                  GET_STDMCO(1) + 1);
    dlg.radio({210, 211}, nOrient);
    // Writes the font into the record at once, so a font chosen here remains even when the legend
    // dialog is then cancelled.
    dlg.button(180, [&g] { SCHRIFT(g, g.aLegende); });
    dlg.button(301).ends(IDOK);
    dlg.button(302).ends(IDCANCEL).cancel();
    if (dlg.Activate() != IDOK)
        return;

    // The font fields are left out on purpose of order: SCHRIFT may have changed them while the
    // dialog ran, and copying older values back would undo that.
    const BoxLook chosen = box.Look();
    L.nFrameStyle = chosen.nFrameStyle;
    L.nFrameColor = chosen.nFrameColor;
    L.nFrameWidth = chosen.nFrameWidth;
    L.lFrame = chosen.lFrame ? 1 : 0;
    L.nFillPattern = chosen.nFillPattern;
    L.nFillColor = chosen.nFillColor;
    L.nFillBack = chosen.nFillBack;
    L.lFill = chosen.lFill ? 1 : 0;
    L.nOrient = nOrient;
    g.lGeaendert = true;
}
