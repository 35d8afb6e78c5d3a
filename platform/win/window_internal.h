// Shared state of the window layer (window*.cpp, menu.cpp, surface.cpp); not for other code.
#pragma once

#include "platform/win/handles.h"
#include "platform/win/window_qt.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QElapsedTimer;

namespace win::detail {

struct Accelerator {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

struct WindowRec {
    HWND hwnd = 0;
    HWND parent = 0;
    WNDPROC proc;
    QPointer<QWidget> client;
    QPointer<QWidget> frame;
    bool messageOnly = false;
    bool surface = false;
    bool queuedInput = false;
    bool input = true;
    bool destroying = false;
    uint64_t order = 0;  // creation sequence, never the same for two windows of a run

    QImage image;
    // Set once a drawing has asked the widget to repaint, cleared when it paints: further
    // drawings until then need no request of their own. Shared with the window's contexts.
    std::shared_ptr<bool> repaintAsked = std::make_shared<bool>(false);
    int openDCs = 0;
    std::vector<HDC> dcs;
    COLORREF background = 0x00FFFFFF;
    bool invalid = false;
    bool erase = false;
    QRect invalidRect;
    bool redrawHeld = false;  // WM_SETREDRAW FALSE: neither it nor its children paint

    QSize lastSize{-1, -1};
    QPoint lastPos{-100000, -100000};
    int lastSizeType = -1;

    std::string text;
    HMENU menu = 0;
    std::vector<QMetaObject::Connection> watches;  // widget destroyed -> window destroyed
    std::map<UINT, std::unique_ptr<QTimer>> timers;
    std::vector<Accelerator> accelerators;
};

WindowRec* Window(HWND hwnd);
// Menu state of a command in the window's menu (for accelerators); -1 when not in the menu.
int MenuCommandState(HWND hwnd, UINT cmd);
void DetachMenuOf(HWND hwnd);

// Device contexts on a window's backing image (the graphics layer makes them).
HDC CreateSurfaceDC(QImage* image, std::function<void()> onDraw, std::shared_ptr<const bool> quiet = {});
void DeleteSurfaceDC(HDC hdc);
void ReleaseSurfaceImage(QImage* image);
// Writes out what contexts on the image have drawn, before the image is shown or read.
void FlushSurfaceImage(const QImage* image);

// ---- Between the files of the window layer ----------------------------------------------

// Every window, by its handle (window.cpp).
HandleTable<WindowRec>& windows();

// Errors in window procedures go to the error handler (window.cpp).
void reportError(std::exception_ptr e);

// Runs f at a boundary to Qt, where no exception may pass.
template <class F>
void guarded(F f)
{
    try {
        f();
    } catch (...) {
        reportError(std::current_exception());
    }
}

// The message queue and its pump (window_messages.cpp).
extern std::deque<MSG> g_queue;
extern bool g_pumpScheduled;
extern int g_peekDepth;
QElapsedTimer& uptime();
void schedule();
LRESULT callProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
MSG makeMsg(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

// Frames of synchronous input delivery (window_events.cpp): DefWindowProc marks the message it
// was given, so the Qt control under the window gets the input the procedure passed on.
struct InputFrame {
    HWND hwnd;
    UINT msg;
    bool defaulted;
};
extern std::vector<InputFrame> g_inputFrames;

// Qt events into messages (window_events.cpp).
QObject& translator();
void installAcceleratorFilter();
void setFocusWindow(HWND hwnd);
int sizeType(const WindowRec& r);
void clientResized(WindowRec& r);
void frameMoved(WindowRec& r);
HWND windowOfReceiver(QObject* o);

// The focus (window_geometry.cpp), the capture and the last known cursor position
// (window_input.cpp).
extern HWND g_focus;
extern HWND g_capture;
extern POINT g_cursorPos;
extern bool g_cursorKnown;

// Backing images and paints (window_paint.cpp).
void resizeSurface(WindowRec& r, QSize size);
void paintSurface(WindowRec& r);
bool anyInvalid();
void deliverPaints();
// The window or one of its parents holds its redraw (WM_SETREDRAW).
bool redrawHeld(const WindowRec& r);

}  // namespace win::detail
