// The plug-in points of the chart core: what the axes, the legend, the labels and the chart
// types add to it.
//
// The core (object, ranges, paint pipeline, hot spots and mouse) calls these entries; an empty
// entry does nothing: an axis kind without its drawer draws no axis, a chart type without its
// set-up routine only stores its type and subtype (and so draws nothing), a hot-spot id
// without its dialog opens nothing. InstallChartParts (chart/parts.cpp) fills the table with
// the routines that are built; tests may set entries of their own.
#pragma once

#include <array>
#include <functional>

#include "chart/records.h"

class TGraph;

struct ChartParts {
    // Set-up routine of chart type nType (0 to 8), run with the chart and the element number.
    std::array<std::function<void(TGraph&, int nElement)>, 9> setup{};

    // Axes: the value axes (kind 1), the probability axis (kind 2), the category axis
    // (X_nShow 1), the numeric category axis (X_nShow 2).
    std::function<void(TGraph&)> SHOW_1YACH;
    std::function<void(TGraph&)> SHOW_2YACH;
    std::function<void(TGraph&)> SHOW_1XACH;
    std::function<void(TGraph&)> SHOW_2XACH;
    // The legend, with the values of the series loop.
    std::function<void(TGraph&, SeriesArgs&)> SHOW_LEGEN;
    // The free labels.
    std::function<void(TGraph&)> SHOW_BESCH;
    // Resets the bar counter before the series loop.
    std::function<void()> RESET_2DBA;

    // Property dialogs opened by a double click (ACTION_HOT).
    std::function<void(TGraph&, int nAxis)> EDIT_YACHS;
    std::function<void(TGraph&)> EDIT_XACHS;
    std::function<void(TGraph&, int nElement)> EDIT_LINIE;
    std::function<void(TGraph&, int nElement)> EDIT_FLAEC;
    std::function<void(TGraph&, int nElement)> EDIT_SUMME;
    std::function<void(TGraph&, int nElement)> EDIT_PERCE;
    std::function<void(TGraph&, int nLabel)> EDIT_BESCH;
    std::function<void(TGraph&)> EDIT_LEGEN;

    // Drags of a selected label and of the legend, run from the mouse-move callback while the
    // left button is down (the mouse is theirs until it is released).
    std::function<void(TGraph&, int nRow, int nCol, HotSpot& spot)> MOVE_BESCH;
    std::function<void(TGraph&, int nRow, int nCol, HotSpot& spot)> MOVE_LEGEN;
};

// The one table, filled by InstallChartParts on first use.
ChartParts& Parts();
// Puts the built routines into the table (chart/parts.cpp).
void InstallChartParts(ChartParts& parts);

// Each group of chart pieces installs its own entries.
void InstallAxisParts(ChartParts& parts);     // value and category axes (axes_parts.cpp)
void InstallLegendParts(ChartParts& parts);   // legend and free labels (legend_parts.cpp)
void InstallSeriesParts(ChartParts& parts);   // lines, areas, bars, pies (series_parts.cpp)
void InstallSummenhParts(ChartParts& parts);  // cumulative frequency (summenh_parts.cpp)
