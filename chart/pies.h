// The flat pie (chart type 7) and the three-dimensional pie (chart type 8), subtypes 0 (slices
// in place) and 1 (every slice pulled out by 15 % of the radius).
//
// A pie shows the reference series: sheet column nKuchXPOS when the series are in columns,
// sheet row nKuchYPOS when they are in rows. Each of its first ten drawn points whose value is
// above 0 is a slice (texts, empty cells, 0 and negative values take none), filled with the
// graph element of the point (the point at sheet index i + 1 uses element i); aKuchenOff
// holds how far each slice stands out, in percent of the radius. The drawers fit the pie into
// the plot area and narrow element 5 of aWndAreas to the pie's box, so the legend and
// the labels drawn after it are placed there.
#pragma once

#include <vector>

class TGraph;
class ChartSheet;

// Set-up of element n: no category axis, value axes of the pie kind, the ten offsets (0, or 15
// for subtype 1) and the drawer; the first pie set-up also sets the reference to column and
// row 2.
void KUCH2D_INI(TGraph& oGraph, int nElement);
void KUCH3D_INI(TGraph& oGraph, int nElement);

// The drawers, called with the chart alone. Every slice registers a pie-slice hot spot
// 3000 + element, priority 1; nKuchX and nKuchY take the centre.
void KUCH2D0(TGraph& oGraph);
void KUCH3D0(TGraph& oGraph);

// The reference series from the sheet's current cell: nKuchXPOS := current column, nKuchYPOS
// := current row; then the chart window repaints. Menu item 310 "Ne&ue Bezugsspalte/zeile"
// (enabled while the chart is a pie).
void SET_BEZUG(TGraph& oGraph, const ChartSheet& oSheet);
// The same through the sheet that the chart reads.
void SET_BEZUG(TGraph& oGraph);

// One slice as the drawers lay it out (angles in radians, 0 to the right, counter-clockwise).
struct PieSlice {
    double nValue = 0;
    int nIndex = 0;  // sheet index of the point (the slice's element is nIndex - 1)
    double nMid = 0;
    double nStart = 0;
    double nAngle = 0;
    double nKey = 0;  // 3-D: 0 at the back of the pie, 1 at its front
};
// The slices of the reference series with their angles, in sheet order; empty when the filter
// leaves the reference series out.
std::vector<PieSlice> PieSlices(TGraph& oGraph);
// The depth key of a middle angle.
double PieDepthKey(double nMid);
