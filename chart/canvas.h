// The window object that the drawing helpers (SETPEN, DRAWLINE, DRAWREC, TSymbol, ...) draw
// through during a run, for every drawer of the chart: the series, the pies, the cumulative
// frequencies, the legend and the labels.
#pragma once

#include <memory>

#include "platform/win/gdi/gdi.h"

class TGraph;
namespace fw {
class TWindow;
}

// The chart's own window when it holds the run's context; otherwise a stand-in window object
// carrying the run's context (a chart on a caller-made window, or a drawer called outside a run
// with a context of its own in hDC).
class ChartCanvas {
public:
    explicit ChartCanvas(TGraph& g);
    ~ChartCanvas();
    ChartCanvas(const ChartCanvas&) = delete;
    ChartCanvas& operator=(const ChartCanvas&) = delete;

    fw::TWindow* wnd() const { return wnd_; }
    HDC dc() const;
    // True when wnd() is the chart's own window (a marker may take a context reference of it).
    bool ownWindow() const { return !standIn_; }

private:
    fw::TWindow* wnd_ = nullptr;
    std::unique_ptr<fw::TWindow> standIn_;
};
