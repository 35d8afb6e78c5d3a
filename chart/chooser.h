// The chart-type chooser: the one dialog "ch_grafiktyp" that every chart type shows to pick its
// subtype, by a row of pictures (ids 101 ...) and a preview (199).
//
// The series types (lines, bars, areas) assign their choice to the element of the sheet's
// current column (row, when the series are in rows) with button 200, or to all ten elements
// with button 203; while the chart is a pie or cumulative-frequency chart any choice goes to
// all elements. The pie and cumulative-frequency choosers always assign the whole chart.
// An applied choice sets lGeaendert, runs SetGrObject and repaints the chart window.
#pragma once

#include <functional>
#include <string>

class TGraph;

struct ChooserSpec {
    int nType = 0;             // the chart type assigned
    std::string cTitle;        // the dialog's caption
    std::string cPrefix;       // bitmap names: prefix and the subtype digit
    int nSubTypes = 1;         // pictures 101 .. 100 + nSubTypes for subtypes 0 ..
    enum class Scope {
        Element,      // 200 this element, 203 all elements, 201 cancel
        Chart,        // 200 the whole chart, 201 cancel (203 does nothing)
        ChartBoth,    // 200 and 203 both the whole chart, 201 cancel
    } scope = Scope::Element;
    // Runs right before SetGrObject when a choice is applied.
    std::function<void(TGraph&)> beforeApply;
};

// Element chooser (Scope::Element): nCol and nRow are the sheet's current cell. Answers true
// when the user applied a choice; pnSubType, when given, then receives the subtype applied.
bool CH_GRAFIKTYP(TGraph& oGraph, const ChooserSpec& spec, int nCol, int nRow, int* pnSubType = nullptr);
// Whole-chart chooser (Scope::Chart, Scope::ChartBoth).
bool CH_GRAFIKTYP(TGraph& oGraph, const ChooserSpec& spec, int* pnSubType = nullptr);

// The choosers of the line, bar and area types (menu items 501, 502, 504; buttons
// "btn_linien", "btn_2dbalken", "btn_flaechen"): on true the frame sets nGTyp to 1, 2 or 4
// and keeps the subtype for new data.
bool CH_LINIEN(TGraph& oGraph, int nCol, int nRow, int* pnSubType = nullptr);
bool CH_2DBALKE(TGraph& oGraph, int nCol, int nRow, int* pnSubType = nullptr);
bool CH_FLAECHE(TGraph& oGraph, int nCol, int nRow, int* pnSubType = nullptr);
// The pie choosers (menu items 506, 507; buttons "btn_2dkuchen", "btn_3dkuchen"): on true the
// frame sets nGTyp to 7 or 8.
bool CH_2DKUCHE(TGraph& oGraph, int* pnSubType = nullptr);
bool CH_3DKUCHE(TGraph& oGraph, int* pnSubType = nullptr);
