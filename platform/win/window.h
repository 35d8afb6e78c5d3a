// Windows and messages: the Windows 3.1 window interface of this program, without Qt.
//
// A window is a 16-bit handle (HWND, 0 = none) bound to a window procedure and, unless it is a
// message-only window, to a Qt widget. Messages carry the Windows numbers and the Windows
// packing of their parameters (LOWORD/HIWORD of the long parameter).
//
// Delivery:
//   SendMessage   calls the procedure at once and answers its result.
//   PostMessage   appends to the one process queue; the Qt event loop drains it in order.
//   PeekMessage   looks into that queue (filtered by window and message range), without
//                 running anything else; PM_REMOVE takes the message out.
//   SysRefresh    lets pending work run: Qt events, then the queued messages, then paints.
//
// Input of windows made here (CreateWindow) is queued like on Windows: mouse and key messages
// reach the procedure when the queue is drained, so a loop with PeekMessage can pick them out.
// No double-click messages are made: a second click is a second button-down.
//
// Painting: every window made by CreateWindow has a backing image of its client size. GetDC
// draws into that image at any time; ReleaseDC shows it. WM_PAINT is sent when the window is
// invalid and the queue is empty; BeginPaint/EndPaint draw into the same image.
#pragma once

#include "platform/win/wintypes.h"

#include <exception>
#include <functional>
#include <string>

using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
};

struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE;
    RECT rcPaint{};
};

// ---- Windows -------------------------------------------------------------------------------

// A window with a backing image. With WS_CHILD and a parent it lies in the parent's client area
// at (x, y); otherwise it is a top-level window with (x, y) on the screen. WS_VISIBLE shows it.
// The procedure gets WM_CREATE before CreateWindow returns. Answers 0 when no handle is left.
HWND CreateWindow(const std::string& caption, DWORD style, int x, int y, int width, int height,
                  HWND parent, WNDPROC proc);
// A window without widget: it only receives messages (DDE conversations, proxies of peers).
HWND CreateMessageWindow(WNDPROC proc);
// Sends WM_DESTROY to the window and then to its children, frees their handles and removes
// their widgets. Answers FALSE for a handle that is no window.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// A number of the window's own, given when it was made and never to another window of the
// run: once a handle has been freed and handed to a new window, it answers another number.
// 0 for a handle that is no window.
uint64_t WindowIdentity(HWND hwnd);
// Replaces the window's procedure; answers FALSE for no window.
BOOL SetWindowProc(HWND hwnd, WNDPROC proc);
HWND GetParent(HWND hwnd);
// The default handling of a message: WM_CLOSE destroys the window, WM_PAINT erases and validates it,
// everything else answers 0. For a window over a Qt control it also lets the control have
// the input message it was given.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The background colour that BeginPaint erases invalid parts with (white by default).
void SetWindowBackground(HWND hwnd, COLORREF colour);
COLORREF GetWindowBackground(HWND hwnd);

// ---- Messages ------------------------------------------------------------------------------

// HWND_BROADCAST sends to every top-level window and answers 0. An unknown window answers 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Appends to the queue. FALSE for a handle that is no window (HWND_BROADCAST posts to every
// top-level window).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The first queued message for hwnd (0: any window) with a number in first..last (both 0: any).
// Input that Qt holds is queued first; no message is dispatched meanwhile.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Lets pending messages run (reentrant: a procedure may call it).
void SysRefresh();
// True while posted messages wait in the queue or a shown window waits for its paint.
bool WorkPending();
// Runs the message loop until the window is destroyed (a no-op after SetMessageLoop(false)).
void RunMessageLoop(HWND untilDestroyed);
// Tests turn the blocking loops off and drive the queue with SysRefresh.
void SetMessageLoop(bool run);
// Number of messages waiting in the queue.
int QueuedMessageCount();

// ---- Geometry, showing, focus ---------------------------------------------------------------

BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL ScreenToClient(HWND hwnd, POINT* pt);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
// Outer position and size; a child's position is in its parent's client coordinates.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// SW_HIDE, SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, SW_RESTORE, SW_SHOW, SW_SHOWNA ...
// Answers whether the window was visible before. A window without a widget (a message window)
// is sent WM_SHOWWINDOW with the command in lParam instead.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Sends WM_KILLFOCUS to the old and WM_SETFOCUS to the new focus window; answers the old one.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
BOOL SetWindowText(HWND hwnd, const std::string& text);
std::string GetWindowText(HWND hwnd);
// Top-level windows, in creation order (DDE's initiate goes to each of them).
template <class F>
void EnumTopLevelWindows(F f);

// ---- Painting ---------------------------------------------------------------------------------

// rect nullptr: the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT at once when the window is invalid.
BOOL UpdateWindow(HWND hwnd);
// A device context on the window's backing image; GetDC(0) gives a context for measuring
// text on the screen. Release every context with ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// ---- Timers -------------------------------------------------------------------------------

// WM_TIMER (wParam = id) is queued to the window every elapse milliseconds; a tick that finds
// the last one still waiting is dropped. Setting an existing id again restarts it.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- Mouse and cursor -----------------------------------------------------------------------

// While a window holds the capture every mouse message goes to it, in its client coordinates.
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
// IDC_ARROW, IDC_WAIT, IDC_IBEAM, IDC_CROSS, IDC_SIZEALL (instance 0: the system cursors).
HCURSOR LoadCursor(HINSTANCE instance, int id);
// Sets the cursor shown over every window and answers the previous one. SetCursor(0) gives
// the windows their own cursors back (none of them stays blank).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);

// ---- System -----------------------------------------------------------------------------------

BOOL MessageBeep(UINT type);
// Free system (0), GDI (1) and user (2) resources in percent.
UINT GetFreeSystemResources(UINT which);
int SetHandleCount(int count);
// Windows 3.10 on DOS 6.22: low word 0x0A03, high word 0x0616.
DWORD GetVersion();

namespace win {
// Where an exception thrown by a window procedure goes when it reaches the message dispatch
// (the application installs its error handler; by default it is written to stderr).
void SetErrorHandler(std::function<void(std::exception_ptr)> handler);
// Beeps so far (tests check that a command beeped).
int MessageBeepCount();
// Number of live windows.
int WindowCount();
// The top-level windows in creation order.
void ForEachTopLevelWindow(const std::function<void(HWND)>& f);
}  // namespace win

template <class F>
void EnumTopLevelWindows(F f)
{
    win::ForEachTopLevelWindow([&](HWND h) { f(h); });
}
