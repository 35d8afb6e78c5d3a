// The window object the chart's drawers draw through.
#include "chart/canvas.h"

#include "chart/tgraph.h"
#include "platform/fw/twindow.h"

ChartCanvas::ChartCanvas(TGraph& g)
{
    fw::TWindow* own = g.Window();
    if (own && g.hDC && own->hDC == g.hDC) {
        wnd_ = own;
        return;
    }
    standIn_ = std::make_unique<fw::TWindow>();
    standIn_->hDC = g.hDC;
    wnd_ = standIn_.get();
}

ChartCanvas::~ChartCanvas() = default;

HDC ChartCanvas::dc() const { return wnd_ ? wnd_->hDC : 0; }
