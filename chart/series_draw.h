// What the drawers of the series charts (lines, areas, bars) and of the pies share: the window
// object they draw through, the value-to-row mapping of a value axis, the base line and the slot
// width of the category axis.
#pragma once

#include <memory>

#include "chart/tgraph.h"

namespace fw {
class TWindow;
}

// The window object the drawing helpers (SETPEN, DRAWLINE, TSymbol, ...) draw through during
// a run: the chart's own window when it holds the run's context, otherwise a stand-in window
// object carrying the run's context (a chart on a caller-made window, or a drawer called
// outside a run with a context of its own in hDC).
class SeriesCanvas {
public:
    explicit SeriesCanvas(TGraph& g);
    ~SeriesCanvas();
    SeriesCanvas(const SeriesCanvas&) = delete;
    SeriesCanvas& operator=(const SeriesCanvas&) = delete;

    fw::TWindow* wnd() const { return wnd_; }
    HDC dc() const;
    // True when wnd() is the chart's own window (a marker may take a context reference of it).
    bool ownWindow() const { return !standIn_; }

private:
    fw::TWindow* wnd_ = nullptr;
    std::unique_ptr<fw::TWindow> standIn_;
};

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
