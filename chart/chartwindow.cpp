// The chart window: an MDI child of the frame (or a plain window) whose callbacks reach the
// chart object.
#include <memory>
#include <optional>

#include "chart/hotspot.h"
#include "chart/tgraph.h"
#include "platform/fw/mdi.h"
#include "platform/rt/toint.h"

// Creates the chart's window, either as an MDI child in the lower half of the frame or as a plain
// window of a given size, and connects it to the chart. Both factories give the chart a sheet and
// run Init with the window handle; only then does Hook install the callbacks, so none of them
// reaches a chart before Init. The chart shares ownership of the window, while the callbacks hold
// the chart as a raw pointer and the window weakly.
fw::TWindow* TGraph::Window() const { return oWin_.get(); }

// The window's callbacks: paint, left and right button, mouse move, the event hook and the
// close gate; and the window object's current context follows the runs.
void TGraph::Hook(const std::shared_ptr<fw::TWindow>& w)
{
    oWin_ = w;
    TGraph* self = this;
    // The window itself stores some of these callbacks; a shared pointer captured in them would
    // keep it alive for good, so they lock a weak one when they run.
    std::weak_ptr<fw::TWindow> weak = w;
    // The window's own context while another one is swapped in; empty means nothing is swapped. It
    // is shared so that copies of onSwapDC work on the same value.
    auto saved = std::make_shared<std::optional<HDC>>();
    onSwapDC = [weak, saved](HDC h) {
        auto win = weak.lock();
        if (!win)
            return;
        if (h) {
            // Only the first swap saves: after swaps to A and then to B the window's own context
            // is still kept, and a call with 0 restores that one, not A.
            if (!*saved)
                *saved = win->hDC;
            win->hDC = h;
        } else if (*saved) {
            win->hDC = **saved;
            saved->reset();
        }
    };
    // Wraps a plain handler as a callback value; arguments that were not passed arrive as 0.
    auto mouse = [self](void (*f)(TGraph&, int, int, int)) {
        return rt::Value::callback([self, f](rt::Args& a) {
            f(*self, a.size() > 0 ? a[0].toInt() : 0, a.size() > 1 ? a[1].toInt() : 0, a.size() > 2 ? a[2].toInt() : 0);
            return rt::Value(0);
        });
    };
    w->bRClicked = mouse(TG_RCLICKE);
    w->bMMoved = mouse(TG_MMOVED);
    w->bEventHandler = rt::Value::callback([self](rt::Args& a) {
        MYEVENTHAN(*self, UINT(a.size() > 0 ? a[0].toInt() : 0), WPARAM(a.size() > 1 ? a[1].toInt() : 0),
                   LPARAM(a.size() > 2 ? rt::toInt<long>(a[2].num()) : 0));
        return rt::Value();
    });
    fw::ActivateArgs act;
    act.cShow = "NORMAL";
    act.bPainted = rt::Value::callback([self](rt::Args&) {
        self->Refresh();
        return rt::Value();
    });
    act.bLClicked = mouse(TG_LCLICKE);
    act.bValid = rt::Value::callback([self, weak](rt::Args&) {
        // When Quit answers false the close is refused and all callbacks stay. Otherwise the event
        // hook goes first, so later events no longer reach MYEVENTHAN.
        if (!self->Quit())
            return rt::Value(false);
        if (auto win = weak.lock())
            win->bEventHandler = rt::Value();
        return rt::Value(true);
    });
    w->Activate(act);
    // The callbacks carry the raw chart pointer, so they must be cleared before the chart goes
    // while the window lives on. If the window is already gone there is nothing to do.
    detach_ = [weak] {
        if (auto win = weak.lock()) {
            win->bEventHandler = rt::Value();
            win->bPainted = rt::Value();
            win->bLClicked = rt::Value();
            win->bRClicked = rt::Value();
            win->bMMoved = rt::Value();
            win->bValid = rt::Value();
        }
    };
}

std::unique_ptr<TGraph> TGraph::New(fw::TMdiFrame* oFrame, TTab* oSheet)
{
    std::unique_ptr<TGraph> g(new TGraph());
    if (!g->oTab)
        g->oTab = oSheet;
    g->oWndClient = oFrame;
    g->TITLE.clear();
    g->sheet_ = SheetOfTab(oSheet);
    if (!g->sheet_)
        g->sheet_ = std::make_shared<MemorySheet>();

    // The lower half of the frame's client area, above a strip of 32 pixels.
    RECT client = oFrame ? oFrame->GetClientAreaRect() : RECT{0, 0, 640, 480};
    const int bottom = client.bottom - 32;
    fw::ChildArgs args;
    // With the 640 by 480 fallback area, bottom is 448 and the window starts at row 224.
    args.nTop = bottom / 2;
    args.nLeft = client.left;
    args.nBottom = bottom;
    args.nRight = client.right;
    args.cCaption = g->Caption();
    args.oWnd = oFrame;
    args.cIcon = "graph_icon";
    args.nClrFore = RGB(0, 0, 0);
    args.nClrBack = RGB(255, 255, 255);
    auto w = fw::TMdiChild::New(args);
    g->oWnd = w;
    // If no window came back, Init gets handle 0, Hook is skipped and the caller still receives a
    // chart.
    g->Init(w ? w->hWnd : 0);
    if (w)
        g->Hook(w);
    return g;
}

std::unique_ptr<TGraph> TGraph::NewWindow(int nWidth, int nHeight, std::shared_ptr<ChartSheet> sheet)
{
    std::unique_ptr<TGraph> g(new TGraph());
    g->sheet_ = sheet ? std::move(sheet) : std::make_shared<MemorySheet>();
    fw::WindowArgs args;
    args.nTop = 0;
    args.nLeft = 0;
    // Positions count from 0, so 640 by 480 gives right 639 and bottom 479.
    args.nBottom = nHeight - 1;
    args.nRight = nWidth - 1;
    args.cCaption = g->Caption();
    args.nClrFore = RGB(0, 0, 0);
    args.nClrBack = RGB(255, 255, 255);
    auto w = fw::TWindow::New(args);
    g->Init(w ? w->hWnd : 0);
    if (w)
        g->Hook(w);
    return g;
}
