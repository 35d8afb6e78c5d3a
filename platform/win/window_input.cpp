// Timers, the mouse capture, cursors and the cursor position, and the system's answers (beeps,
// free resources, version, tick count).
#include "platform/win/window.h"

#include "platform/win/window_internal.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace win::detail {

// May still name a window that has since been destroyed, so users look it up before they rely on
// it.
HWND g_capture = 0;
POINT g_cursorPos{};
// Set by the first real mouse event or SetCursorPos. Until then GetCursorPos asks Qt, except where
// there is no real pointer to ask about.
bool g_cursorKnown = false;

namespace {

HCURSOR g_cursor = 0;
// Whether an override cursor of ours is on Qt's stack. There is at most one, so a single restore
// takes it off.
bool g_cursorOverride = false;
int g_beeps = 0;

}  // namespace

}  // namespace win::detail

using namespace win::detail;

namespace win {

int MessageBeepCount() { return g_beeps; }

}  // namespace win

// ---- Timers -------------------------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT elapse)
{
    auto* r = Window(hwnd);
    if (!r || r->destroying)
        return 0;
    // An unknown id gets an empty slot, filled below. A known one keeps its QTimer, which start()
    // restarts with the new interval, so no second timer runs under the same id.
    auto& t = r->timers[id];
    if (!t) {
        t = std::make_unique<QTimer>();
        QObject::connect(t.get(), &QTimer::timeout, [hwnd, id] {
            for (auto& m : g_queue)
                if (m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id)
                    return;  // the last tick is still waiting
            PostMessage(hwnd, WM_TIMER, WPARAM(id), 0);
        });
    }
    // At least 1 ms, since a QTimer with interval 0 would fire on every pass of the event loop.
    t->start(int(std::max<UINT>(elapse, 1)));
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id)
{
    auto* r = Window(hwnd);
    if (!r)
        return FALSE;
    auto it = r->timers.find(id);
    if (it == r->timers.end())
        return FALSE;
    // Destroying the QTimer stops new ticks, and the loop below takes out those already queued, so
    // no WM_TIMER of this timer follows the call.
    r->timers.erase(it);
    for (auto q = g_queue.begin(); q != g_queue.end();)
        q = (q->hwnd == hwnd && q->message == WM_TIMER && q->wParam == id) ? g_queue.erase(q) : q + 1;
    return TRUE;
}

// ---- Mouse and cursor -----------------------------------------------------------------------

HWND SetCapture(HWND hwnd)
{
    HWND old = g_capture;
    // An invalid handle leaves the present capture as it is.
    if (!IsWindow(hwnd))
        return old;
    // Qt's grab is let go only if the old window still holds it, so a grab by some other widget is
    // not disturbed.
    if (old && old != hwnd)
        if (auto* o = Window(old); o && o->client && QWidget::mouseGrabber() == o->client)
            o->client->releaseMouse();
    g_capture = hwnd;
    // The capture itself is ours (translateMouse routes every mouse message); Qt's grab keeps
    // the window system's mouse events coming while the pointer is outside the window.
    bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    // Qt can grab the mouse only for a visible widget. Without the grab the capture still routes
    // the mouse events that do arrive.
    if (auto* r = Window(hwnd); r->client && r->client->isVisible() && !offscreen)
        r->client->grabMouse();
    return old;
}

void ReleaseCapture()
{
    if (auto* r = Window(g_capture); r && r->client && QWidget::mouseGrabber() == r->client)
        r->client->releaseMouse();
    g_capture = 0;
}

HWND GetCapture() { return IsWindow(g_capture) ? g_capture : 0; }

namespace {
struct CursorShape {
    int id;
    Qt::CursorShape shape;
};
// The row number makes the handle, so SetCursor can find the shape again: IDC_WAIT in row 2 is
// 0x0F03.
constexpr CursorShape kCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor}, {IDC_IBEAM, Qt::IBeamCursor},      {IDC_WAIT, Qt::WaitCursor},
    {IDC_CROSS, Qt::CrossCursor}, {IDC_SIZEALL, Qt::SizeAllCursor},
};
// Not zero, so that 0 stays free for no cursor and for a failed LoadCursor.
constexpr HCURSOR kFirstCursor = 0x0F01;
}  // namespace

HCURSOR LoadCursor(HINSTANCE, int id)
{
    for (std::size_t i = 0; i < std::size(kCursors); ++i)
        if (kCursors[i].id == id)
            return HCURSOR(kFirstCursor + i);
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    std::size_t i = cursor - kFirstCursor;
    // The range is checked before i is used as an index. The arrow counts as no shape because an
    // override would hide the cursors the widgets set for themselves.
    bool shape = cursor >= kFirstCursor && i < std::size(kCursors) && kCursors[i].id != IDC_ARROW;
    if (!QGuiApplication::instance())
        return old;
    if (shape) {
        // Qt stacks override cursors. Setting a second one would leave the first behind after the
        // single restore below.
        if (g_cursorOverride)
            QGuiApplication::changeOverrideCursor(QCursor(kCursors[i].shape));
        else
            QGuiApplication::setOverrideCursor(QCursor(kCursors[i].shape));
        g_cursorOverride = true;
    } else if (g_cursorOverride) {
        // None or the arrow: every window shows its own cursor again.
        QGuiApplication::restoreOverrideCursor();
        g_cursorOverride = false;
    }
    return old;
}

HCURSOR GetCursor() { return g_cursor; }

BOOL GetCursorPos(POINT* pt)
{
    if (!pt)
        return FALSE;
    bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (g_cursorKnown || offscreen || !QGuiApplication::instance()) {
        *pt = g_cursorPos;
    } else {
        QPoint p = QCursor::pos();
        *pt = POINT{p.x(), p.y()};
    }
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Noted before Qt is asked to move the pointer, so GetCursorPos gives the new place at once,
    // even where the window system moves it later or not at all.
    g_cursorPos = POINT{x, y};
    g_cursorKnown = true;
    if (QGuiApplication::instance())
        QCursor::setPos(x, y);
    return TRUE;
}

// ---- System -----------------------------------------------------------------------------------

BOOL MessageBeep(UINT)
{
    // Counted even where no sound can be made, so MessageBeepCount also works offscreen.
    ++g_beeps;
    if (QApplication::instance() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QApplication::beep();
    return TRUE;
}

UINT GetFreeSystemResources(UINT which)
{
    // Windows 3.1 had 64 KB heaps for its user and graphics objects; figure the share in use
    // from what this process holds now.
    int windows = win::WindowCount();
    // With 40 windows user is 86 and gdi 89, and the default answer is the lower, 86. Neither
    // falls below 5, which user reaches at 364 windows.
    int user = std::clamp(96 - windows / 4, 5, 96);
    int gdi = std::clamp(94 - windows / 8, 5, 94);
    switch (which) {
    case 1: return UINT(gdi);
    case 2: return UINT(user);
    default: return UINT(std::min(user, gdi));
    }
}

// Nothing is reserved; the answer is just the request held between 20 and 255.
int SetHandleCount(int count) { return std::clamp(count, 20, 255); }

DWORD GetVersion() { return 0x06160A03; }
