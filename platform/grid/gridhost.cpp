#include "platform/grid/gridhost.h"

#include <QWidget>
#include <map>

#include "platform/fw/twindow.h"
#include "platform/grid/gridlib.h"
#include "platform/grid/gridwidget.h"
#include "platform/win/window_qt.h"

namespace grid {

namespace {
std::map<HWND, const char*>& classOf()
{
    static std::map<HWND, const char*> m;
    return m;
}

// The window procedure of every grid window: the owner first, then the default, which lets the
// widget have the input it was given.
LRESULT gridProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (GridControl* g = FromHwnd(h)) {
        rt::Value answer = g->send(msg, wParam, lParam);
        if (!answer.isNil())
            return answer.isLogical() ? LRESULT(answer.logical()) : LRESULT(answer.num());
    }
    return DefWindowProc(h, msg, wParam, lParam);
}
}  // namespace

void hostRegisterClass()
{
    // The window layer has no class table: every grid window gets gridProc when it is made.
}

HWND hostCreateWindow(TWindow* parent, int x, int y, int w, int h)
{
    if (!parent || !parent->hWnd)
        return 0;
    QWidget* host = win::ClientWidget(parent->hWnd);
    if (!host)
        return 0;
    auto* widget = new GridWidget(nullptr, host);
    widget->setObjectName(QString::fromLatin1(kGridClassName));
    win::BindOptions o;
    o.surface = false;
    o.queuedInput = false;
    o.input = true;
    o.parent = parent->hWnd;
    HWND hwnd = win::BindWidget(widget, gridProc, o);
    if (!hwnd) {
        delete widget;
        return 0;
    }
    // The grid is known by its handle, which exists only now.
    widget->attach(AttachGrid(hwnd));
    classOf()[hwnd] = kGridClassName;
    MoveWindow(hwnd, x, y, w, h, TRUE);
    ShowWindow(hwnd, SW_SHOW);
    // Focusing the sheet window focuses its grid, so the keys reach the cells.
    host->setFocusProxy(widget);
    return hwnd;
}

void hostDestroy(HWND h)
{
    classOf().erase(h);
    if (IsWindow(h))
        DestroyWindow(h);
}

const char* GridClassName(HWND h)
{
    auto it = classOf().find(h);
    return it == classOf().end() ? nullptr : it->second;
}

bool hostParentClientSize(TWindow* parent, int& w, int& h)
{
    if (!parent || !parent->hWnd)
        return false;
    w = parent->nWidth();
    h = parent->nHeight();
    return true;
}

void hostMoveWindow(HWND h, int x, int y, int w, int ht)
{
    if (IsWindow(h))
        MoveWindow(h, x, y, w, ht, TRUE);
}

}  // namespace grid
