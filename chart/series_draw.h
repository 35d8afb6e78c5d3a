// What the drawers of the series charts (lines, areas, bars) and of the pies share: the
// value-to-row mapping of a value axis, the base line and the slot width of the category axis
// (they draw through the ChartCanvas).
#pragma once

#include "chart/canvas.h"
#include "chart/tgraph.h"

// The value axis (1 to 3) of the series at sheet index s.
int SeriesAxis(TGraph& g, int s);
// v clamped into [nMin, nMax] of the axis (nMax wins should the range be upside down).
double ClampToAxis(const YAchse& a, double v);
// The row of value v on axis i: the axis's bToY as its drawing built it; before any axis was
// drawn, a straight mapping of nMin .. nMax onto the plot area's bottom .. top (in decades on
// a logarithmic axis).
double ValueRow(TGraph& g, int i, double v);
// The base line of areas and bars on axis i: the crossing value (Y_nXSchnModus 0), the axis
// minimum (1) or maximum (2).
double BaseRow(TGraph& g, int i);
// Width of one category slot: the plot width over the number of slots (X_aEint[3]).
double SlotWidth(TGraph& g);

// A number cell: true and v set when the value is a number.
bool NumberOf(const rt::Value& cell, double& v);
// The number of series s at the running point, read as NumberOf reads the cell.
bool PointNumber(const SeriesArgs& a, int s, double& v);
