// The value axes: up to three vertical axes at the left of the plot, each in its own band, drawn
// as value axes (linear or logarithmic) or, for the cumulative-frequency chart, axis 1 as a
// probability axis scaled in probits with percentage labels.
//
// Drawing an axis leaves behind its value-to-row mapping (YAchse::bToY) and, for axis 1, the row
// at which the horizontal axis crosses it (TGraph::nYSchnitt); the series drawers use both in
// the same run.
#pragma once

#include <array>
#include <functional>
#include <vector>

class TGraph;
struct YAchse;

// Draws axes 1 .. nAnYAchsen of a kind other than 0 as value axes.
void SHOW_1YACH(TGraph& g);
// Draws axis 1 as the probability axis, over the whole Y band.
void SHOW_2YACH(TGraph& g);

// The property dialog "edit_yachse" of axis nAxis (1 .. 3); OK writes back and sets lGeaendert.
void EDIT_YACHS(TGraph& g, int nAxis);
// The scaling dialog "y_skalierung" of axis nAxis; only a value axis (kind 1) can be scaled.
void Y_SKAL(TGraph& g, int nAxis);
// Switches axis nAxis to the scale nScale (1 linear, 2 logarithmic) and rescales; for axis 1 the
// crossing of the horizontal axis goes back to 0 (linear) or 1 (logarithmic). Nothing happens
// when the axis has that scale already. The changed flag is not touched.
void SET_YACHSE(TGraph& g, int nAxis, int nScale);

// The value-to-row mapping of a value axis whose band ends at nBottom and is nHeight high:
// linear int(bottom - (v - min) / (max - min) * height); logarithmic the same on log10 of the
// values, a value of 0 placed as 0.0001. A range of width 0 puts every value on the bottom.
std::function<double(double)> YValueToRow(double nBottom, double nMin, double nMax, double nHeight, bool lLog);

// The values that a value axis labels, in the order it draws them: every major step of a linear
// scale; on a logarithmic one every decade and every minor step between (drawn where there is
// room). Empty for a scale that cannot be stepped through.
std::vector<double> AxisLabelValues(const YAchse& a);

// One row of the probability axis: percentage, probit, major (true) or minor.
struct ProbitRow {
    int nPercent;
    double nProbit;
    bool lMajor;
};
// The 41 rows from 1 % to 99 %, in rising percentage.
const std::array<ProbitRow, 41>& ProbabilityRows();
