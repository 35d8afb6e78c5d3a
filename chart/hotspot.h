// Hot spots, selection handles and the mouse.
//
// Every clickable part of the chart registers a hot spot while it is drawn (TGraph::SetHotSpot).
// After the drawing the list is sorted by priority, smallest first, and the hit test takes the
// first spot that holds the point: parts of priority 1 (labels, legend, axes, lines, slices) lie
// above bars and areas, and of two bars the one of the higher sheet index lies above. Among
// equal priorities what was drawn later lies above: the labels over the legend, the legend over
// the slices, lines and axis bands.
//
// Ids: 1000 + i - 1 free label i, 1500 the legend, 2000 + i value axis i, 2004 the category axis,
// 3000 + n a part of element n (n = 1 .. 10), 4000 + n the percentile label of element n.
#pragma once

#include <functional>

#include "chart/tgraph.h"

// Index (1-based) of the first hot spot holding (nRow, nCol), 0 for none.
int GET_HOT_SP(TGraph& oGraph, double nRow, double nCol);
// True when the spot holds the point (rectangles with their edges; slices by their region).
bool HotSpotHolds(const HotSpot& spot, double nRow, double nCol);
// A new region covering a pie slice; the caller deletes it.
HRGN CR_ELL_RGN(const HotSpot& aSpot);
// The point of a slice's ellipse at angle a: {row, column}.
std::pair<double, double> EllipsePoint(const HotSpot& s, double a);
// Sorts the hot spots by priority; of equal priorities the one registered (drawn) last comes
// first.
void SORT_MARK(TGraph& oGraph);
// The handles of the selected hot spot, as {row, column} centres.
std::vector<std::pair<double, double>> MarkHandles(TGraph& oGraph);
// Draws the handles of the selected spot into the run's context, or into the window.
void SHOW_MARK(TGraph& oGraph);

// The mouse callbacks of the chart window (row, column, Windows key flags MK_*).
void TG_LCLICKE(TGraph& oGraph, int nRow, int nCol, int nKeyFlags);
void TG_RCLICKE(TGraph& oGraph, int nRow, int nCol, int nKeyFlags);
void TG_MMOVED(TGraph& oGraph, int nRow, int nCol, int nKeyFlags);
void TG_LDBLCLI(TGraph& oGraph, int nRow, int nCol, int nKeyFlags);
// The event hook: keeps lLButtonDown and the press point from the button messages.
void MYEVENTHAN(TGraph& oGraph, UINT nMsg, WPARAM wParam, LPARAM lParam);
// One pass of a drag loop: false once the button was up before the pass; else takes the
// pending button messages of the window (and a lost capture as a release) into lLButtonDown
// and answers true, so the pass that sees the release still moves to where it was let go.
// aCursor receives the cursor for the pass in client coordinates: the release's point on the
// pass that sees the release (the mouse may have gone on since), else where it is now.
bool DragButtonHeld(TGraph& oGraph, HWND hWnd, POINT& aCursor);
// Where a drag starts from, in client coordinates: the point where the button went down (a
// quick gesture may have taken the cursor far from it before the drag's loop runs), or the
// cursor when no press was seen.
POINT DragStartPoint(const TGraph& oGraph, HWND hWnd);
// The slice drag: moves the selected slice along its mid line while the left button is down.
void MOVE_KUCHE(TGraph& oGraph, int nRow, int nCol, HotSpot& aSpot);
// The double-click dispatch for the hot spot at index nSpot.
void ACTION_HOT(TGraph& oGraph, int nSpot);

// The clock of the double click, in seconds, monotonic (tests may put in their own).
double ChartClock();
void SetChartClock(std::function<double()> clock);
// The module state of the mouse handlers.
bool ChartDragBusy();
void ResetChartMouseState();
