// The 2-D bar chart (chart type 2, subtypes 0 to 4).
//
// The bars of all bar series stand side by side in each category slot; the chart-wide overlap
// X_Ueberlapp (percent of a bar's width, negative: space between bars) and the gap X_Abstand
// at each side of a slot (percent of the slot) come from the subtype that was set up last.
// Subtype 4 draws on logarithmic value axes. Bars stand on the line where the category axis
// crosses (Y_nXSchnModus, Y_nXSchnitt). A series' fill dialog is "flaechenmuster".
//
//   subtype  overlap  gap   value axes
//   0          0      15    linear
//   1          0       0    linear
//   2         50       5    linear
//   3        -50       5    linear
//   4          0      15    logarithmic
#pragma once

#include "chart/records.h"

class TGraph;

// Set-up of element n as a bar element: hit kind 1, category axis, value axes, overlap and gap
// of its subtype, the drawer; then the ranges.
void BALK2D_INI(TGraph& oGraph, int nElement);
// One series' bars; each bar registers hot spot 3000 + element with priority 3009 - sheet
// index. The k-th bar series drawn in a paint takes the k-th place in each slot.
void BALKEN0(TGraph& oGraph, SeriesArgs& a);
// Resets the bar counter; the paint pipeline calls it before the series of a series chart.
void RESET_2DBA();
// The bar counter (the place of the last bar series drawn).
int BarCount();

// Bar width and step between neighbouring bars in a slot of width w with n bar series, the
// gap g at each side and the overlap o in percent: the width before it is cut to whole units.
struct BarGeometry {
    double nWidth = 0;  // b, unrounded
    double nStep = 0;   // t
};
BarGeometry BarLayout(double w, int n, double g, double o);
