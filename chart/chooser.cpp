// The chart-type chooser "ch_grafiktyp" and the choosers of lines, bars, areas and pies.
#include "chart/chooser.h"

#include <vector>

#include "chart/tgraph.h"
#include "platform/fw/dialog.h"
#include "platform/fw/msgbox.h"
#include "platform/rt/toint.h"

namespace {

// Elements count from 1 and the first column or row of the sheet holds text, so columns or rows 2
// to 11 can be assigned.
constexpr int kElements = 10;

// The values equal the ids of the buttons that end the dialog with them. None is 0, which leaves 0
// free in RunChooser for "nothing chosen".
enum Outcome { kCancel = 201, kApply = 200, kApplyAll = 203 };

// The dialog itself: answers the chosen subtype and how it ended (0 when cancelled or closed).
int RunChooser(const ChooserSpec& spec, int nPreset, int& nSubType)
{
    // The preset may come from stored chart data. One outside 0 .. nSubTypes - 1 falls back to 0,
    // so the preview never asks for a bitmap beyond the set: a stored 3 with two subtypes shows
    // picture 0.
    if (nPreset < 0 || nPreset >= spec.nSubTypes)
        nPreset = 0;
    // Set before the dialog runs, so that applying without a click on a picture answers the
    // preset.
    nSubType = nPreset;
    auto name = [&spec](int sub) { return spec.cPrefix + std::to_string(sub); };

    TDialog dlg("ch_grafiktyp", spec.cTitle);
    fw::Picture& preview = dlg.bitmap(199, name(nPreset));
    for (int sub = 0; sub < spec.nSubTypes; ++sub) {
        // sub is captured by value because each picture needs its own number after the loop has
        // moved on. The rest is captured by reference and lives until this function returns.
        dlg.bitmap(101 + sub, name(sub)).onClick([&, sub] {
            nSubType = sub;
            preview.setBitmap(name(sub));
        });
    }
    dlg.button(200).ends(kApply);
    if (spec.scope != ChooserSpec::Scope::Chart)
        dlg.button(203).ends(kApplyAll);
    dlg.button(201).ends(kCancel).cancel();
    const int how = dlg.Activate(true);
    // A dialog that reports itself closed counts as cancelled, whatever code it ended with.
    return (how == kApply || how == kApplyAll) && !dlg.closed() ? how : 0;
}

// nElement 0 addresses all elements, 1 to 10 a single one. beforeApply still sees the chart as it
// was before the new type is stored.
void Apply(TGraph& g, const ChooserSpec& spec, int nElement, int nSubType)
{
    g.lGeaendert = true;
    if (spec.beforeApply)
        spec.beforeApply(g);
    g.SetGrObject(nElement, spec.nType, nSubType);
    g.Invalidate();
}

ChooserSpec Spec(int nType, const char* cTitle, const char* cPrefix, int nSubTypes,
                 ChooserSpec::Scope scope = ChooserSpec::Scope::Element)
{
    ChooserSpec s;
    s.nType = nType;
    s.cTitle = cTitle;
    s.cPrefix = cPrefix;
    s.nSubTypes = nSubTypes;
    s.scope = scope;
    return s;
}

}  // namespace

bool CH_GRAFIKTYP(TGraph& g, const ChooserSpec& spec, int nCol, int nRow, int* pnSubType)
{
    // The other scopes have no use for the cell, so nCol and nRow are ignored there and not
    // checked.
    if (spec.scope != ChooserSpec::Scope::Element)
        return CH_GRAFIKTYP(g, spec, pnSubType);
    // With nRowCol 1 the series stand in columns, otherwise in rows. Column 3 is thus element 2,
    // and column 1 gives 0 and is refused below.
    const int e = g.nRowCol == 1 ? nCol - 1 : nRow - 1;
    if (e < 1) {
        MsgAlert("Keine Zuordnung in eine Textspalte möglich.", "Achtung!");
        return false;
    }
    if (e > kElements) {
        MsgAlert("Überschreitung. Es können maximal " + std::to_string(kElements) +
                     " Grafikeinheiten definiert werden.",
                 "Achtung!");
        return false;
    }
    // A pie or cumulative-frequency chart becomes a series chart as a whole.
    const bool lAll = g.nGraphTyp != 1;
    const GraphElement& el = g.Graph(e);
    // A stored subtype only has meaning within its own type. An element of type 2 with subtype 3
    // opens the bar chooser at 3 but the line chooser at 0.
    const int preset = rt::toInt(el.nType) == spec.nType ? rt::toInt(el.nSubType) : 0;
    int sub = 0;
    const int how = RunChooser(spec, preset, sub);
    if (how == 0)
        return false;
    Apply(g, spec, (lAll || how == kApplyAll) ? 0 : e, sub);
    if (pnSubType)
        *pnSubType = sub;
    return true;
}

bool CH_GRAFIKTYP(TGraph& g, const ChooserSpec& spec, int* pnSubType)
{
    // Element 1 stands for the whole chart here, and its subtype counts only while the chart
    // already belongs to the family of the type offered.
    const int preset = g.nGraphTyp == ChartFamily(spec.nType) ? int(g.Graph(1).nSubType) : 0;
    int sub = 0;
    if (RunChooser(spec, preset, sub) == 0)
        return false;
    Apply(g, spec, 0, sub);
    if (pnSubType)
        *pnSubType = sub;
    return true;
}

bool CH_LINIEN(TGraph& g, int nCol, int nRow, int* pnSubType)
{
    return CH_GRAFIKTYP(g, Spec(1, "Liniengrafik auswählen", "linien_", 1), nCol, nRow, pnSubType);
}

bool CH_2DBALKE(TGraph& g, int nCol, int nRow, int* pnSubType)
{
    // Five subtypes: pictures 101 to 105 show 2d_balken_0 to 2d_balken_4.
    return CH_GRAFIKTYP(g, Spec(2, "Balkengrafik auswählen", "2d_balken_", 5), nCol, nRow, pnSubType);
}

bool CH_FLAECHE(TGraph& g, int nCol, int nRow, int* pnSubType)
{
    return CH_GRAFIKTYP(g, Spec(4, "Flächengrafik auswählen", "flaechen_", 1), nCol, nRow, pnSubType);
}

bool CH_2DKUCHE(TGraph& g, int* pnSubType)
{
    return CH_GRAFIKTYP(g, Spec(7, "2D - Kuchengrafik auswählen", "2dkuchen_", 2, ChooserSpec::Scope::Chart),
                        pnSubType);
}

bool CH_3DKUCHE(TGraph& g, int* pnSubType)
{
    return CH_GRAFIKTYP(g, Spec(8, "3D - Kuchengrafik auswählen", "3dkuchen_", 2, ChooserSpec::Scope::Chart),
                        pnSubType);
}
