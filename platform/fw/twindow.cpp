#include "platform/fw/twindow.h"

#include "platform/fw/menu.h"
#include "platform/fw/timer.h"

#include <algorithm>
#include <map>
#include "platform/rt/toint.h"

namespace fw {

namespace {

// Every window object whose window exists, so that it lives as long as its window.
std::map<HWND, std::shared_ptr<TWindow>>& live()
{
    // Never destroyed: the objects of windows open at exit would otherwise be destroyed
    // after Qt is gone.
    static auto* m = new std::map<HWND, std::shared_ptr<TWindow>>;
    return *m;
}

bool isSet(const rt::Value& v) { return !v.isNil(); }

// A nil argument means "not given" and leaves the earlier hook in place, so Activate cannot clear
// a hook through this path.
void keep(rt::Value& member, const rt::Value& given)
{
    if (isSet(given))
        member = given;
}

}  // namespace

// True gives 1 and false 0, numbers are converted to an integer, and anything else gives 0. Nil is
// sorted out by the window procedure before it gets here.
LRESULT ResultOf(const rt::Value& v)
{
    if (v.isLogical())
        return v.logical() ? 1 : 0;
    if (v.isNumber())
        return LRESULT(rt::toInt<int64_t>(v.num()));
    return 0;
}

struct WindowLink {
    static void attach(TWindow& w, HWND h, const std::shared_ptr<TWindow>& self)
    {
        // A handle already set is kept, so Link assigns hWnd itself after calling this.
        if (!w.hWnd)
            w.hWnd = h;
        live()[h] = self;
    }
    static void detach(TWindow& w, HWND h)
    {
        // The table entry may be the last reference; without this copy the erase could destroy the
        // object while it is still in use.
        auto keepAlive = live().count(h) ? live()[h] : nullptr;  // outlives the erase
        w.Destroyed();
        if (w.hWnd == h)
            w.hWnd = 0;
        live().erase(h);
    }
};

WNDPROC WndProcOf(const std::shared_ptr<TWindow>& window)
{
    // The procedure holds only a weak reference, so it does not extend the object's life; the
    // table does that. Once the object is gone, messages get the default handling.
    std::weak_ptr<TWindow> weak = window;
    return [weak](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        auto self = weak.lock();
        if (!self)
            return DefWindowProc(h, msg, w, l);
        // Messages can arrive while CreateWindow is still running, before New has the handle.
        // Attaching here gives the handlers a valid hWnd from the first message on.
        if (!self->hWnd || !live().count(h))
            WindowLink::attach(*self, h, self);
        rt::Value r = self->HandleEvent(msg, w, l);
        // Nil means "not handled" and is different from the number 0, which answers the message
        // and keeps the default procedure from running.
        LRESULT result = r.isNil() ? self->DefProc(msg, w, l) : ResultOf(r);
        // WM_NCDESTROY is the last message of a window. Detaching comes after the default
        // handling, which still needs hWnd.
        if (msg == WM_NCDESTROY)
            WindowLink::detach(*self, h);
        return result;
    };
}

TWindow::TWindow() = default;

TWindow::~TWindow()
{
    // The timers are not owned here and may live longer. Clearing oWnd keeps their End from
    // calling back into a destroyed window.
    for (TTimer* t : timers_) {
        t->oWnd = nullptr;
        t->lActive = false;
    }
}

std::shared_ptr<TWindow> TWindow::New(const WindowArgs& a)
{
    auto w = std::make_shared<TWindow>();
    w->nTop = a.nTop;
    w->nLeft = a.nLeft;
    w->nBottom = a.nBottom;
    w->nRight = a.nRight;
    w->cCaption = a.cCaption;
    w->nClrText = a.nClrFore;
    w->nClrPane = a.nClrBack;
    w->oWnd = a.oWnd;
    // The window is created hidden, so that Activate can set the hooks before it shows.
    DWORD style = a.nStyle & ~DWORD(WS_VISIBLE);
    HWND parent = 0;
    if (a.oWnd && a.oWnd->hWnd) {
        style |= WS_CHILD;
        parent = a.oWnd->hWnd;
    }
    // The edges are inclusive: nLeft 0 and nRight 99 give a width of 100.
    HWND h = CreateWindow(a.cCaption, style, a.nLeft, a.nTop, a.nRight - a.nLeft + 1, a.nBottom - a.nTop + 1, parent,
                          WndProcOf(w));
    if (!h)
        return w;
    w->Link(h);
    SetWindowBackground(h, a.nClrBack);
    // The owner keeps a plain pointer, which Destroyed takes out again when the window goes.
    if (a.oWnd)
        a.oWnd->aControls.push_back(w.get());
    return w;
}

std::shared_ptr<TWindow> TWindow::FromHandle(HWND hwnd)
{
    auto it = live().find(hwnd);
    return it == live().end() ? nullptr : it->second;
}

void TWindow::Link(HWND hwnd)
{
    if (!hwnd)
        return;
    // This requires an object already owned by a shared_ptr, so Link cannot be called from a
    // constructor.
    auto self = shared_from_this();
    SetWindowProc(hwnd, WndProcOf(self));
    WindowLink::attach(*this, hwnd, self);
    hWnd = hwnd;
}

void TWindow::Destroyed()
{
    if (oWnd) {
        auto& c = oWnd->aControls;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    for (TTimer* t : timers_)
        t->lActive = false;
    // The device contexts end with the window. With the count at 0, a late ReleaseDC returns
    // without touching the old handle.
    nDCCount_ = 0;
    ownDC_ = 0;
    hDC = 0;
}

// ---- Messages -----------------------------------------------------------------------------

rt::Value TWindow::HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam)
{
    // 1. The event handler sees every message first and may change its number.
    if (isSet(bEventHandler)) {
        rt::Value hook = bEventHandler;  // the hook may clear itself
        rt::Args args{rt::Value(int(nMsg)), rt::Value(int(nWParam)), rt::Value(long(nLParam))};
        hook.eval(args);
        // Only the message number is read back; changes the hook makes to the other two arguments
        // have no effect.
        nMsg = UINT(args[0].toInt());
    }
    // 2. DDE messages go to their hooks only (advise and unadvise to the library).
    if (nMsg >= WM_DDE_FIRST && nMsg <= WM_DDE_LAST) {
        const rt::Value* cb = nullptr;
        switch (nMsg) {
        case WM_DDE_ACK: cb = &bDDE_ACK; break;
        case WM_DDE_DATA: cb = &bDDE_DATA; break;
        case WM_DDE_INITIATE: cb = &bDDE_INIT; break;
        case WM_DDE_EXECUTE: cb = &bDDE_EXE; break;
        case WM_DDE_REQUEST: cb = &bDDE_REQ; break;
        case WM_DDE_POKE: cb = &bDDE_POKE; break;
        case WM_DDE_TERMINATE: cb = &bDDE_TERM; break;
        default: break;  // WM_DDE_ADVISE, WM_DDE_UNADVISE
        }
        // Advise and unadvise leave cb null and fall through to step 4. For the others a missing
        // hook answers 0, which keeps the message from the default procedure.
        if (cb) {
            if (!isSet(*cb))
                return rt::Value(0);
            rt::Value hook = *cb;
            return hook(int(nWParam), long(nLParam));
        }
    } else if (nMsg == WM_INITMENUPOPUP && isSet(bPullDown)) {
        // 3. The pull-down hook, then the library as usual.
        rt::Value hook = bPullDown;
        hook();
    }
    // 4. The library's own handling.
    return cHandleEvent(nMsg, nWParam, nLParam);
}

rt::Value TWindow::mouseCallback(const rt::Value& cb, LPARAM lParam, WPARAM flags)
{
    if (!isSet(cb))
        return {};
    // The coordinates are signed 16-bit values, negative left of or above the client area: a low
    // word of 65531 means column -5. The hook receives the row before the column.
    int col = int16_t(LOWORD(DWORD(lParam)));
    int row = int16_t(HIWORD(DWORD(lParam)));
    rt::Value hook = cb;
    hook(row, col, int(flags));
    return rt::Value(0);
}

rt::Value TWindow::cHandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam)
{
    switch (nMsg) {
    case WM_COMMAND:
        // Menu commands (lParam 0) and accelerators (HIWORD 1) go to the window's menu.
        if (oMenu && (nLParam == 0 || HIWORD(DWORD(nLParam)) == 1) && oMenu->Command(int(nWParam)))
            return rt::Value(0);
        return {};
    case WM_PAINT: {
        // Without a paint hook the default procedure must handle the message, since nothing here
        // would validate the window.
        if (!isSet(bPainted))
            return {};
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        HDC old = hDC;
        // The paint context is lent as hDC only when none is set, so drawing code and GetDC use it
        // during the hook. Afterwards the old value returns, unless the hook put another context
        // there.
        if (!hDC)
            hDC = ps.hdc;
        ++nPaintCount;
        rt::Value hook = bPainted;
        hook(int(ps.hdc));
        if (hDC == ps.hdc)
            hDC = old;
        EndPaint(hWnd, &ps);
        return rt::Value(0);
    }
    case WM_SIZE:
        if (isSet(bResized)) {
            rt::Value hook = bResized;
            hook(int(nWParam), int(LOWORD(DWORD(nLParam))), int(HIWORD(DWORD(nLParam))));
        }
        // Nil is returned even after the hook ran, so the default handling follows; moves and
        // focus changes work the same way.
        return {};
    case WM_MOVE:
        if (isSet(bMoved)) {
            rt::Value hook = bMoved;
            hook(int(int16_t(HIWORD(DWORD(nLParam)))), int(int16_t(LOWORD(DWORD(nLParam)))));
        }
        return {};
    case WM_LBUTTONDOWN: return mouseCallback(bLClicked, nLParam, nWParam);
    case WM_RBUTTONDOWN: return mouseCallback(bRClicked, nLParam, nWParam);
    case WM_MOUSEMOVE: return mouseCallback(bMMoved, nLParam, nWParam);
    case WM_LBUTTONUP: return mouseCallback(bLButtonUp, nLParam, nWParam);
    case WM_RBUTTONUP: return mouseCallback(bRButtonUp, nLParam, nWParam);
    case WM_KEYDOWN:
        if (isSet(bKeyDown)) {
            rt::Value hook = bKeyDown;
            hook(int(nWParam), long(nLParam));
            return rt::Value(0);
        }
        return {};
    case WM_CHAR:
        if (isSet(bKeyChar)) {
            rt::Value hook = bKeyChar;
            hook(int(nWParam), long(nLParam));
            return rt::Value(0);
        }
        return {};
    case WM_SETFOCUS:
        lFocused = true;
        if (isSet(bGotFocus)) {
            rt::Value hook = bGotFocus;
            hook();
        }
        return {};
    case WM_KILLFOCUS:
        lFocused = false;
        if (isSet(bLostFocus)) {
            rt::Value hook = bLostFocus;
            hook();
        }
        return {};
    case WM_TIMER: {
        // The action may start or end timers, which changes timers_, so the loop runs over a copy.
        // Returning right after the tick matters as well, because the action may have destroyed
        // timers the copy still points to.
        auto timers = timers_;
        for (TTimer* t : timers)
            if (t->nId == UINT(nWParam) && t->lActive) {
                t->Tick();
                return rt::Value(0);
            }
        return {};
    }
    case WM_CLOSE:
        // An approved close request (End) was answered already; the close box asks now.
        if (lCloseApproved_ || lValid())
            Destroy();
        // The approval counts for one close request; the next one asks bValid again.
        lCloseApproved_ = false;
        return rt::Value(0);
    case WM_QUERYENDSESSION:
        return rt::Value(lValid() ? 1 : 0);
    case WM_DROPFILES:
        if (isSet(bDropFiles)) {
            rt::Value hook = bDropFiles;
            hook(int(nWParam));
            return rt::Value(0);
        }
        return {};
    default:
        return {};
    }
}

LRESULT TWindow::DefProc(UINT nMsg, WPARAM nWParam, LPARAM nLParam)
{
    return DefWindowProc(hWnd, nMsg, nWParam, nLParam);
}

// ---- Life -------------------------------------------------------------------------------------

void TWindow::Activate(const ActivateArgs& a)
{
    keep(bLClicked, a.bLClicked);
    keep(bMoved, a.bMoved);
    keep(bResized, a.bResized);
    keep(bPainted, a.bPainted);
    keep(bKeyDown, a.bKeyDown);
    keep(bInit, a.bInit);
    keep(bUp, a.bUp);
    keep(bDown, a.bDown);
    keep(bPgUp, a.bPgUp);
    keep(bPgDown, a.bPgDown);
    keep(bLeft, a.bLeft);
    keep(bRight, a.bRight);
    keep(bPgLeft, a.bPgLeft);
    keep(bPgRight, a.bPgRight);
    keep(bValid, a.bValid);
    keep(bDropFiles, a.bDropFiles);
    keep(bLButtonUp, a.bLButtonUp);
    // The pull-down hook is in force before the window shows and before bInit runs.
    if (a.bPullDown)
        bPullDown = *a.bPullDown;
    if (!hWnd)
        return;
    // The hooks below may destroy the window and so zero hWnd; the local handle still names the
    // window the loop was meant for.
    HWND h = hWnd;
    if (a.cShow == "MAXIMIZED")
        ShowWindow(h, SW_SHOWMAXIMIZED);
    else if (a.cShow == "ICONIZED")
        ShowWindow(h, SW_SHOWMINIMIZED);
    else
        ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
    if (isSet(bInit)) {
        rt::Value hook = bInit;
        hook(rt::ObjectRef(shared_from_this()));
    }
    if (a.lLoop)
        RunMessageLoop(h);
}

bool TWindow::lValid()
{
    if (!isSet(bValid))
        return true;
    rt::Value hook = bValid;
    rt::Value r = hook();
    // Only a logical false refuses; a hook that returns nil or a number agrees to the close.
    return r.isLogical() ? r.logical() : true;
}

bool TWindow::End()
{
    bool valid = lValid();
    if (valid) {
        bEventHandler = rt::Value();
        // The flag keeps WM_CLOSE from asking bValid a second time. The message is posted, so the
        // window still exists when End returns.
        lCloseApproved_ = true;
        PostMessage(hWnd, WM_CLOSE, 0, 0);
    }
    return valid;
}

void TWindow::Destroy()
{
    if (hWnd)
        DestroyWindow(hWnd);
}

bool TWindow::IsAlive() const { return hWnd && IsWindow(hWnd); }

// ---- Handy calls -------------------------------------------------------------------------

void TWindow::Refresh(bool lErase) { InvalidateRect(hWnd, nullptr, lErase); }

int TWindow::nWidth() const
{
    RECT r{};
    GetClientRect(hWnd, &r);
    return r.right - r.left;
}

int TWindow::nHeight() const
{
    RECT r{};
    GetClientRect(hWnd, &r);
    return r.bottom - r.top;
}

RECT TWindow::GetCliRect() const
{
    RECT r{};
    GetClientRect(hWnd, &r);
    return r;
}

RECT TWindow::GetRect() const
{
    RECT r{};
    GetWindowRect(hWnd, &r);
    return r;
}

void TWindow::SetText(const std::string& cText)
{
    cCaption = cText;
    SetWindowText(hWnd, cText);
}

std::string TWindow::GetText() const { return GetWindowText(hWnd); }

bool TWindow::IsVisible() const { return IsWindowVisible(hWnd); }
bool TWindow::IsZoomed() const { return ::IsZoomed(hWnd); }

HDC TWindow::GetDC()
{
    // Calls nest: only the first fetches a context, and only the matching last ReleaseDC gives it
    // back. If hDC is already set, as during painting, callers get that one.
    if (nDCCount_++ == 0) {
        ownDC_ = ::GetDC(hWnd);
        if (!hDC)
            hDC = ownDC_;
    }
    return hDC ? hDC : ownDC_;
}

void TWindow::ReleaseDC()
{
    if (nDCCount_ <= 0)
        return;
    if (--nDCCount_ == 0) {
        // A context that came from elsewhere stays in hDC; only the one fetched by GetDC is
        // cleared.
        if (hDC == ownDC_)
            hDC = 0;
        ::ReleaseDC(hWnd, ownDC_);
        ownDC_ = 0;
    }
}

void TWindow::AddTimer(TTimer* timer)
{
    // A timer activated twice is listed once, so DelTimer leaves no stale pointer.
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end())
        timers_.push_back(timer);
}

void TWindow::DelTimer(TTimer* timer) { timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end()); }

}  // namespace fw
