// The property dialogs of the value axes ("edit_yachse", "y_skalierung") and of the horizontal
// axis ("edit_xachse", "edit_zeitraum", "x_skalierung"). Each works on copies of the settings
// and writes them back only on OK, which sets the chart's changed flag; the buttons that open a
// further dialog run it at once, and what that one stores stays.
#include "chart/axisdialogs.h"

#include "chart/dlglists.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/draw.h"
#include "chart/tgraph.h"
#include "chart/xaxis.h"
#include "chart/yaxis.h"
#include "platform/fw/dialog.h"
#include "platform/fw/msgbox.h"
#include "platform/rt/toint.h"

namespace {

const char* const kNoScale = "Die Skalierung kann nicht verändert werden.";
const char* const kNumPic = "9999999.999";

int Pos(double n, int lo, int hi) { return std::clamp(int(n), lo, hi); }

// Keeps fractions, unlike Pos, and unlike std::clamp it does not require ordered bounds: lo is
// tested first, so with lo above hi a value below lo gives lo.
double Clamp(double z, double lo, double hi) { return z < lo ? lo : (z > hi ? hi : z); }

// 10 to the power of the decade at or below n (a logarithm just under a whole number, as the
// floating point gives it for 1000, counts as that number).
double DecadeBelow(double n) { return std::pow(10.0, std::floor(std::log10(n) + 1e-9)); }

}  // namespace

// ---- Shared pieces -----------------------------------------------------------------------------------

fw::FontChoice AxisFontOf(const std::string& cFace, double nSize, double nStyle, double nColorIndex)
{
    // The size and style fields are doubles and are converted to integers first. A style of 5
    // gives weight 700 and underline without italic; without bit 1 the weight is 0, which GDI
    // takes as the default weight.
    const int bits = rt::toInt(nStyle);
    fw::FontChoice f;
    f.face = cFace;
    f.height = rt::toInt(nSize);
    f.weight = (bits & 1) ? 700 : 0;
    f.italic = (bits & 2) != 0;
    f.underline = (bits & 4) != 0;
    f.color = COLORTORGB(rt::toInt(nColorIndex));
    return f;
}

int AxisFontStyle(const fw::FontChoice& f)
{
    return (f.weight == 700 ? 1 : 0) + (f.italic ? 2 : 0) + (f.underline ? 4 : 0);
}

AxisPenChoice AxisPenOf(double nLine, double nStyle, double nColor, double nWidth)
{
    return AxisPenChoice{nLine != 0 ? 2 : 1, Pos(nStyle, 0, 2) + 1, Pos(nColor, 0, 15) + 1, Pos(nWidth, 1, 3)};
}

// The controls write into p, so p has to outlive the dialog's run; the callers read it after
// Activate.
void BindAxisPen(TDialog& dlg, AxisPenChoice& p)
{
    fw::Radio* line = &dlg.radio({101, 102}, p.nLine);
    fw::Combo* style = &dlg.combo(103, PenStyleItems(), p.nStyle);
    fw::Combo* colour = &dlg.combo(104, ColourItems(), p.nColor);
    fw::Combo* width = &dlg.combo(105, PenWidthItems(), p.nWidth);
    // A dashed or dotted style picked while the width is above 1 goes straight back to solid.
    // Position 1 fails this test, so the two handlers cannot keep triggering each other even if
    // select() reports a change.
    style->onChange([=](int pos) {
        line->set(2);
        if (pos > 1 && width->position() > 1)
            style->select(1);  // a wide pen is always solid
    });
    colour->onChange([=](int) { line->set(2); });
    // The same rule from the other side: width 2 or 3 forces the solid style, while width 1 leaves
    // the chosen style alone.
    width->onChange([=](int pos) {
        line->set(2);
        if (pos > 1)
            style->select(1);
    });
}

// The three corrections build on each other and must stay in this order: the range first, then the
// major interval against the range, then the minor one against the major. Minimum 5, maximum 5 and
// both intervals 0 become 5 to 15 with intervals 2.5 and 0.625.
void ManualLinearScale(double& nMin, double& nMax, double& nMajor, double& nMinor)
{
    // The negated comparison also catches a bound that is not a number, which a plain "nMax <=
    // nMin" would let through.
    if (!(nMax > nMin))
        nMax = nMin + 10;
    if (nMajor > nMax - nMin || !(nMajor > 0))
        nMajor = (nMax - nMin) / 4;
    // Allows at most twenty minor steps in a major one: with a major interval of 10, a minor 0.5
    // stays and 0.4 becomes 2.5.
    if (nMinor <= 0 || nMinor < nMajor / 20)
        nMinor = nMajor / 4;
}

// Bounds 3 and 500 become 1 and 100 with a major interval of 2 decades. The intervals passed in
// are not read, just overwritten.
void ManualLogScale(double& nMin, double& nMax, double& nMajor, double& nMinor)
{
    nMin = std::fabs(nMin);
    nMax = std::fabs(nMax);
    // Zero has no logarithm, so the minimum is lifted before DecadeBelow sees it. A zero maximum
    // is then below the minimum and is replaced by the next test.
    if (nMin == 0)
        nMin = 0.00001;
    if (nMax < nMin)
        nMax = nMin * 10;
    nMin = DecadeBelow(nMin);
    nMax = DecadeBelow(nMax);
    // Two bounds inside one decade collapse to the same power: 20 and 90 both become 10, and the
    // maximum is then raised to 100.
    if (!(nMax > nMin))
        nMax = nMin * 10;
    // The difference of two logarithms can miss a whole number by a hair, hence the rounding.
    nMajor = std::round(std::log10(nMax) - std::log10(nMin));
    nMinor = 1;
}

// ---- Value axes ----------------------------------------------------------------------------------------

void EDIT_YACHS(TGraph& g, int nAxis)
{
    if (nAxis < 1 || nAxis > 3)
        return;
    YAchse& a = g.YAxis(nAxis);
    AxisPenChoice pen = AxisPenOf(a.nAxisLine, a.nAxLineStyle, a.nAxLineColor, a.nAxLineWidth);
    bool lNoLabels = a.lNoLabels;
    fw::FontChoice font = AxisFontOf(a.cFont, a.nFontSize, a.nFontStyle, a.nFontColor);
    // The grid flag belongs to the chart, not to this axis, so changing it here changes it for the
    // dialogs of the other value axes too.
    bool lGrid = g.nYSkal != 0;
    int nMajor = Pos(a.nMajorTick, 0, 3) + 1;
    int nMinor = Pos(a.nMinorTick, 0, 3) + 1;

    TDialog dlg("edit_yachse", "Y-Achse " + std::to_string(nAxis));
    BindAxisPen(dlg, pen);
    fw::Check* noLabels = &dlg.check(111, lNoLabels);
    // Choosing a font implies that labels are wanted, so the "no labels" box is cleared; a
    // cancelled font dialog returns an empty face and leaves the box as it is.
    dlg.button(112, [&g, &font, noLabels] {
        font = fw::ChooseFontOf(font, g.hWnd());
        if (!font.face.empty())
            noLabels->set(false);
    });
    dlg.check(129, lGrid);
    // Y_SKAL stores its own fields in the chart. They are not among those written back below, so
    // OK here does not overwrite them with older copies.
    dlg.button(108, [&g, nAxis] { Y_SKAL(g, nAxis); });
    dlg.radio({121, 122, 123, 124}, nMajor);
    dlg.radio({131, 132, 133, 134}, nMinor);
    dlg.button(140).ends(IDOK);
    dlg.button(141).ends(IDCANCEL).cancel();
    if (dlg.Activate() != IDOK)
        return;

    g.lGeaendert = true;
    a.nAxisLine = pen.nLine - 1;
    a.nAxLineStyle = pen.nStyle - 1;
    a.nAxLineColor = pen.nColor - 1;
    a.nAxLineWidth = pen.nWidth;
    a.lNoLabels = lNoLabels;
    if (!font.face.empty()) {
        a.cFont = font.face;
        a.nFontSize = font.height;
        a.nFontStyle = AxisFontStyle(font);
        a.nFontColor = RGBTOCOLOR(font.color);
    }
    g.nYSkal = lGrid ? 1 : 0;
    a.nMajorTick = nMajor - 1;
    a.nMinorTick = nMinor - 1;
}

void Y_SKAL(TGraph& g, int nAxis)
{
    if (nAxis < 1 || nAxis > 3)
        return;
    YAchse& a = g.YAxis(nAxis);
    if (a.nKind != 1) {
        MsgAlert(kNoScale, "Achtung!");
        return;
    }
    bool lAuto = a.lAutoScale;
    double nMin = a.nMin, nMax = a.nMax, nMajor = a.nMajorInt, nMinor = a.nMinorInt;
    // Any stored value other than 1 counts as logarithmic.
    int nScale = a.nScale == 1 ? 1 : 2;
    int nMode = Pos(g.Y_nXSchnModus, 0, 2) + 1;
    double nCross = g.Y_nXSchnitt;

    TDialog dlg("y_skalierung", "Skalierung - Y-Achse " + std::to_string(nAxis));
    fw::Check* autoBox = &dlg.check(101, lAuto);
    // Leaving one of these fields clears the automatic box, because OK ignores the four numbers
    // while the box is set.
    for (auto [id, ref] : {std::pair<int, double*>{102, &nMin}, {103, &nMax}, {104, &nMajor}, {105, &nMinor}})
        dlg.edit(id, *ref, kNumPic).onLostFocus([autoBox] { autoBox->set(false); });
    if (nAxis == 1) {
        // Changing between linear and logarithmic sets the automatic box again, so bounds entered
        // for the former scale are not used unless a field is visited afterwards.
        dlg.radio({110, 111}, nScale).onChange([autoBox](int) { autoBox->set(true); });
        // Control 121 is the edit field for the crossing value, not a radio option; leaving it
        // selects the first option, stored as mode 0.
        fw::Radio* mode = &dlg.radio({120, 122, 123}, nMode);
        dlg.edit(121, nCross, kNumPic).onLostFocus([mode] { mode->set(1); });
    }
    dlg.button(200).ends(IDOK);
    dlg.button(201).ends(IDCANCEL).cancel();
    if (dlg.Activate() != IDOK)
        return;

    g.lGeaendert = true;
    if (nAxis == 1)
        a.nScale = nScale;
    // The scale type and the automatic flag are stored before SetAllMinMax runs, so it works with
    // the new settings in place.
    a.lAutoScale = lAuto;
    if (lAuto) {
        g.SetAllMinMax();
    } else {
        if (nAxis == 1 && nScale == 2)
            ManualLogScale(nMin, nMax, nMajor, nMinor);
        else
            ManualLinearScale(nMin, nMax, nMajor, nMinor);
        a.nMin = nMin;
        a.nMax = nMax;
        a.nMajorInt = nMajor;
        a.nMinorInt = nMinor;
    }
    if (nAxis == 1) {
        g.Y_nXSchnModus = nMode - 1;
        // Clamped against the stored bounds, so this has to follow the branch above, which may
        // have corrected or recomputed them. On an axis from 0 to 100 a crossing of 150 becomes
        // 100.
        g.Y_nXSchnitt = Clamp(nCross, a.nMin, a.nMax);
    }
}

// ---- Horizontal axis -------------------------------------------------------------------------------------

void EDIT_XACHS(TGraph& g)
{
    AxisPenChoice pen = AxisPenOf(g.X_nLineArt, g.X_nLineStyle, g.X_nLineCol, g.X_nLineWidth);
    // Three stored flags share one radio group, so their order is a precedence: no labels beats
    // the show mode, which beats the time range. OK writes all three back from the one position,
    // leaving at most one set.
    int nLabels = 2;
    if (g.X_lNoFont)
        nLabels = 1;
    else if (g.X_nShowMode != 0)
        nLabels = 3;
    else if (g.X_lZeitraum)
        nLabels = 4;
    fw::FontChoice font = AxisFontOf(g.X_cFONT, g.X_nFSize, g.X_nFStyle, g.X_nFCol);
    bool lGrid = g.nXSkal != 0;
    int nMajor = Pos(g.X_nHTS, 0, 3) + 1;
    int nMinor = Pos(g.X_nUTS, 0, 3) + 1;

    TDialog dlg("edit_xachse");
    BindAxisPen(dlg, pen);
    dlg.radio({111, 109, 113, 106}, nLabels);
    dlg.button(107, [&g] { CH_ZEITRAU(g); });
    dlg.button(112, [&g, &font] { font = fw::ChooseFontOf(font, g.hWnd()); });
    dlg.check(129, lGrid);
    dlg.button(108, [&g] { X_SKAL(g); });
    fw::Radio& major = dlg.radio({121, 122, 123, 124}, nMajor);
    fw::Radio& minor = dlg.radio({131, 132, 133, 134}, nMinor);
    // Tick mode 1 draws down from a category axis, out of the plot, and up from a numeric axis,
    // into it; mode 2 the other way.
    if (g.X_nShow == 2) {
        for (fw::Radio* r : {&major, &minor}) {
            // Control positions are the tick mode plus 1, so text 2 belongs to mode 1 and text 3
            // to mode 2.
            r->setText(2, "innen");
            r->setText(3, "außen");
        }
    }
    dlg.button(140).ends(IDOK);
    dlg.button(141).ends(IDCANCEL).cancel();
    if (dlg.Activate() != IDOK)
        return;

    g.X_nLineArt = pen.nLine - 1;
    g.X_nLineStyle = pen.nStyle - 1;
    g.X_nLineCol = pen.nColor - 1;
    g.X_nLineWidth = pen.nWidth;
    g.X_lNoFont = nLabels == 1;
    g.X_nShowMode = nLabels == 3 ? 1 : 0;
    g.X_lZeitraum = nLabels == 4;
    if (!font.face.empty()) {
        g.X_cFONT = font.face;
        g.X_nFSize = font.height;
        g.X_nFStyle = AxisFontStyle(font);
        g.X_nFCol = RGBTOCOLOR(font.color);
    }
    g.nXSkal = lGrid ? 1 : 0;
    g.X_nHTS = nMajor - 1;
    g.X_nUTS = nMinor - 1;
    g.lGeaendert = true;
}

void CH_ZEITRAU(TGraph& g)
{
    const rt::Value& z = g.X_aZeitraum;
    int nUnit = Pos(z.at(1).num(), 1, 5);
    // A time or date element of another type is replaced by an empty text or date, so each edit
    // field starts with a value of the type it edits.
    std::string cTime = z.at(2).isText() ? z.at(2).text() : std::string();
    rt::Value dStart = z.at(3).isDate() ? z.at(3) : rt::Value(rt::Date{});

    TDialog dlg("edit_zeitraum");
    dlg.radio({101, 102, 103, 104, 105}, nUnit);
    dlg.edit(110, cTime, "xx:xx:xx");
    dlg.edit(111, dStart, "xx.xx.xx");
    dlg.button(120).ends(IDOK);
    dlg.button(121).ends(IDCANCEL).cancel();
    if (dlg.Activate() != IDOK)
        return;

    // An impossible date reads as the empty date; the range then keeps its start date.
    rt::Value date = dStart.isDate() && !dStart.date().empty() ? dStart : z.at(3);
    // z refers to the array being replaced. The new array is built completely from it before the
    // assignment; afterwards z shows the new contents. Elements 4 and 5 are carried over
    // unchanged.
    g.X_aZeitraum = rt::Value(rt::ValueArray{nUnit, cTime, date, z.at(4), z.at(5)});
    g.lGeaendert = true;
}

void X_SKAL(TGraph& g)
{
    if (g.X_nShow != 2) {
        MsgAlert(kNoScale, "Achtung!");
        return;
    }
    bool lAuto = g.X_lAutoSkal;
    double nMin = g.X_nMin, nMax = g.X_nMax, nMajor = g.X_nHI, nMinor = g.X_nUI;
    // Kept apart from nScale, which the radio group changes, so that a change of type can be
    // recognised after the dialog.
    const int nOldScale = g.X_nSkalTyp == 1 ? 1 : 2;
    int nScale = nOldScale;

    TDialog dlg("x_skalierung");
    fw::Check* autoBox = &dlg.check(101, lAuto);
    for (auto [id, ref] : {std::pair<int, double*>{102, &nMin}, {103, &nMax}, {104, &nMajor}, {105, &nMinor}})
        dlg.edit(id, *ref, kNumPic).onLostFocus([autoBox] { autoBox->set(false); });
    dlg.radio({110, 111}, nScale).onChange([autoBox](int) { autoBox->set(true); });
    dlg.button(200).ends(IDOK);
    dlg.button(201).ends(IDCANCEL).cancel();
    if (dlg.Activate() != IDOK)
        return;

    g.lGeaendert = true;
    g.X_nSkalTyp = nScale;
    g.aSummLinLog = nScale;
    g.X_lAutoSkal = lAuto;
    if (lAuto) {
        g.SetAllMinMax();
    } else {
        if (nScale == 2)
            ManualLogScale(nMin, nMax, nMajor, nMinor);
        else
            ManualLinearScale(nMin, nMax, nMajor, nMinor);
        g.X_nMin = nMin;
        g.X_nMax = nMax;
        g.X_nHI = nMajor;
        g.X_nUI = nMinor;
    }
    // A changed scale type reruns SetAllMinMax even after manual bounds were stored, and marks the
    // cumulative data as not available.
    if (nScale != nOldScale) {
        g.SetAllMinMax();
        g.lSummData = false;
    }
}
