// Line and area charts (chart types 1 and 4): their set-up routines, their drawers and the two
// property dialogs of a series, "linien_optik" (line and markers) and "flaechenmuster"
// (outline and fill; bars and pie slices use it too).
//
// A series is the sheet column (row, with nRowCol 0) s; element s - 1 draws it. Its points sit
// at the centres of the category slots, one slot per drawn point; values outside the series'
// value axis are drawn on its edge, cells without a number are left out (the line or area runs
// across the gap).
#pragma once

#include "chart/records.h"

class TGraph;

// Set-up of element n as a line element: hit kind 4 (line dialog), category axis, three linear
// value axes, the drawer for subtype 0; then the ranges.
void LINIEN_INI(TGraph& oGraph, int nElement);
// The same for an area element: hit kind 1 (fill dialog).
void FLAECHEN_I(TGraph& oGraph, int nElement);

// One series as a line with markers; each segment registers hot spot 3000 + element
// (priority 1), also when the line itself is switched off.
void LINIEN0(TGraph& oGraph, SeriesArgs& a);
// One series as an area down to the base line; each point registers the slot-wide hot spot
// 3000 + element with priority 3009 - sheet index. An area of any number of points is drawn.
void FLAECHEN0(TGraph& oGraph, SeriesArgs& a);

// The property dialogs of element n, opened by a double click. They change the element only on
// OK, which also sets lGeaendert; they do not redraw.
void EDIT_LINIE(TGraph& oGraph, int nElement);
void EDIT_FLAEC(TGraph& oGraph, int nElement);

