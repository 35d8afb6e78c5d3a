// Window records: the table of windows, binding Qt widgets to windows, creating and destroying
// windows, their procedures, parents and backgrounds, and where errors in procedures go.
// The queue, the translation of Qt events, geometry, painting and input live in window_*.cpp.
#include "platform/win/window.h"

#include "platform/win/window_internal.h"

#include <algorithm>
#include <cstdio>

namespace win::detail {
namespace {

uint64_t g_order = 0;

// Empty until SetErrorHandler fills it. Being local to the function, it is constructed on first
// use.
std::function<void(std::exception_ptr)>& errorHandler()
{
    static std::function<void(std::exception_ptr)> h;
    return h;
}

// Removes a window record after its widgets are gone or detached.
void forget(HWND hwnd)
{
    // Messages still queued for the window go with it, or a later window that is given the same
    // handle would receive them.
    for (auto it = g_queue.begin(); it != g_queue.end();)
        it = it->hwnd == hwnd ? g_queue.erase(it) : it + 1;
    if (g_focus == hwnd)
        g_focus = 0;
    if (g_capture == hwnd)
        g_capture = 0;
    windows().remove(hwnd);
}

// The widget behind CreateWindow. It paints all its pixels from the backing image, so Qt need not
// clear it first, it reports mouse moves with no button down, and it takes the focus by click and
// by Tab.
class SurfaceWidget : public QWidget {
public:
    explicit SurfaceWidget(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }
};

}  // namespace

HandleTable<WindowRec>& windows()
{
    // Never destroyed: windows still open at exit must not outlive Qt in a destructor.
    static auto* t = new HandleTable<WindowRec>(0x0100);
    return *t;
}

// The handler gets the first try. If it throws as well, its own exception takes the place of the
// original and goes to stderr, so neither travels on to the caller.
void reportError(std::exception_ptr e)
{
    if (auto& h = errorHandler()) {
        try {
            h(e);
            return;
        } catch (...) {
            e = std::current_exception();
        }
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "zupgraf: unhandled error in a window procedure: %s\n", ex.what());
    } catch (...) {
        std::fprintf(stderr, "zupgraf: unhandled error in a window procedure\n");
    }
}

// Also finds a window that is being destroyed, which IsWindow does not count. Code that runs
// during destruction depends on this.
WindowRec* Window(HWND hwnd) { return hwnd ? windows().get(hwnd) : nullptr; }

}  // namespace win::detail

using namespace win::detail;

// ---- Binding widgets ------------------------------------------------------------------------

namespace win {

// Makes the window record and ties it to its widgets. Without a client widget the result is a
// message-only window. When no handle is left it answers 0, having put no property, filter or
// connection on the widgets, which stay the caller's.
HWND BindWidget(QWidget* client, WNDPROC proc, const BindOptions& o)
{
    installAcceleratorFilter();
    auto rec = std::make_unique<WindowRec>();
    rec->proc = std::move(proc);
    rec->client = client;
    rec->frame = o.frame;
    rec->surface = o.surface && client;
    rec->queuedInput = o.queuedInput;
    rec->input = o.input;
    rec->parent = o.parent;
    rec->messageOnly = client == nullptr;
    rec->order = ++g_order;
    HWND h = windows().add(std::move(rec));
    if (!h)
        return 0;
    auto* r = Window(h);
    r->hwnd = h;
    for (QWidget* w : {client, o.frame}) {
        if (!w)
            continue;
        // The property leads from widget to handle, as WindowOfWidget reads it, and the event
        // filter leads Qt's events to the window.
        w->setProperty("zup_hwnd", int(h));
        w->installEventFilter(&translator());
        // A widget that Qt deletes without DestroyWindow takes its window along.
        r->watches.push_back(QObject::connect(w, &QObject::destroyed, [h] {
            if (auto* r = Window(h); r && !r->destroying)
                DestroyWindow(h);
        }));
    }
    if (r->surface) {
        client->setAttribute(Qt::WA_OpaquePaintEvent);
        client->setMouseTracking(true);
        resizeSurface(*r, client->size());
    }
    if (client) {
        r->lastSize = client->size();
        r->lastSizeType = sizeType(*r);
    }
    // Comes last, so that the procedure finds the handle, surface and size already in place.
    SendMessage(h, WM_CREATE, 0, 0);
    return h;
}

// The property alone is not enough: the record must still name this widget as its client or frame,
// since the handle may have passed to another window.
HWND WindowOfWidget(const QWidget* widget)
{
    if (!widget)
        return 0;
    QVariant v = widget->property("zup_hwnd");
    if (!v.isValid())
        return 0;
    HWND h = HWND(v.toInt());
    auto* r = Window(h);
    return r && (r->client == widget || r->frame == widget) ? h : 0;
}

QWidget* ClientWidget(HWND hwnd)
{
    auto* r = Window(hwnd);
    return r ? r->client.data() : nullptr;
}

// The outermost widget: the frame if there is one, otherwise the client itself.
QWidget* FrameWidget(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r)
        return nullptr;
    return r->frame ? r->frame.data() : r->client.data();
}

// An empty function brings back the output to stderr.
void SetErrorHandler(std::function<void(std::exception_ptr)> handler) { errorHandler() = std::move(handler); }
int WindowCount() { return int(windows().size()); }

void ForEachTopLevelWindow(const std::function<void(HWND)>& f)
{
    std::vector<std::pair<uint64_t, HWND>> top;
    windows().forEach([&](HWND h, WindowRec& r) {
        if (!r.parent && !r.destroying)
            top.push_back({r.order, h});
    });
    std::sort(top.begin(), top.end());
    for (auto& [o, h] : top)
        if (IsWindow(h))
            f(h);
}

}  // namespace win

// ---- Windows -------------------------------------------------------------------------------

HWND CreateWindow(const std::string& caption, DWORD style, int x, int y, int width, int height, HWND parent,
                  WNDPROC proc)
{
    QWidget* parentWidget = nullptr;
    // WS_CHILD without a parent makes a top-level window. A child needs a parent that has a client
    // widget, so a message window cannot be one.
    bool child = (style & WS_CHILD) && parent;
    if (child) {
        auto* p = Window(parent);
        if (!p || !p->client)
            return 0;
        parentWidget = p->client;
    }
    auto* w = new SurfaceWidget(parentWidget);
    w->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    if (!child)
        w->setWindowTitle(QString::fromStdString(caption));
    win::BindOptions o;
    o.surface = true;
    o.queuedInput = true;
    // A parent given without WS_CHILD is not recorded, so the window counts as top-level and is
    // not destroyed along with that parent.
    o.parent = child ? parent : 0;
    HWND h = win::BindWidget(w, std::move(proc), o);
    if (!h) {
        delete w;
        return 0;
    }
    Window(h)->text = caption;
    if (style & WS_DISABLED)
        w->setEnabled(false);
    if (style & WS_VISIBLE)
        ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return h;
}

HWND CreateMessageWindow(WNDPROC proc) { return win::BindWidget(nullptr, std::move(proc), {}); }

// Tells the window, destroys its children, sends WM_NCDESTROY and only then takes the record
// apart. The procedure can therefore still use its handle in both messages.
BOOL DestroyWindow(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r || r->destroying)
        return FALSE;
    // Set before any message goes out: from here IsWindow answers FALSE, and a nested
    // DestroyWindow from the procedure or from a deleted widget returns at once.
    r->destroying = true;
    r->timers.clear();
    if (g_capture == hwnd)
        ReleaseCapture();
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Collected first, because destroying a child removes it from the table being walked.
    std::vector<HWND> children;
    win::detail::windows().forEach([&](HWND h, WindowRec& c) {
        if (c.parent == hwnd)
            children.push_back(h);
    });
    for (HWND c : children)
        DestroyWindow(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Looked up again, since the procedures that ran meanwhile may have changed the table.
    r = Window(hwnd);
    if (!r)
        return TRUE;
    // Takes the menu bar out of the frame, which would otherwise delete it. The menu itself lives
    // on.
    DetachMenuOf(hwnd);
    // The contexts draw into the record's image, so they are released before forget frees it.
    for (HDC dc : r->dcs)
        DeleteSurfaceDC(dc);
    r->dcs.clear();
    ReleaseSurfaceImage(&r->image);
    // Copies, because forget frees the record while the widgets are still needed below it.
    QPointer<QWidget> frame = r->frame ? r->frame : r->client;
    QPointer<QWidget> client = r->client;
    // The widget is deleted later, when its handle may already belong to a new window, so its
    // destroyed signal must no longer lead here.
    for (auto& c : r->watches)
        QObject::disconnect(c);
    r->watches.clear();
    for (QWidget* w : {client.data(), r->frame.data()})
        if (w) {
            w->removeEventFilter(&translator());
            w->setProperty("zup_hwnd", QVariant());
        }
    forget(hwnd);
    if (frame) {
        frame->hide();
        // Deferred, since this call may come from within one of the widget's own event handlers.
        frame->deleteLater();
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    auto* r = Window(hwnd);
    return r && !r->destroying;
}

uint64_t WindowIdentity(HWND hwnd)
{
    auto* r = Window(hwnd);
    return r && !r->destroying ? r->order : 0;
}

BOOL SetWindowProc(HWND hwnd, WNDPROC proc)
{
    auto* r = Window(hwnd);
    if (!r)
        return FALSE;
    r->proc = std::move(proc);
    return TRUE;
}

HWND GetParent(HWND hwnd)
{
    auto* r = Window(hwnd);
    return r ? r->parent : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    if (!g_inputFrames.empty() && g_inputFrames.back().hwnd == hwnd && g_inputFrames.back().msg == msg)
        g_inputFrames.back().defaulted = true;
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;  // erases the invalid part with the background
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    case WM_SETREDRAW:
        // FALSE: the window and its children paint nothing until TRUE (their invalid areas
        // stay and are painted then, once).
        if (auto* r = Window(hwnd)) {
            r->redrawHeld = wParam == 0;
            if (QWidget* f = win::FrameWidget(hwnd))
                f->setUpdatesEnabled(wParam != 0);
            if (wParam != 0 && anyInvalid())
                schedule();
        }
        return 0;
    case WM_QUERYENDSESSION:
        return 1;
    default:
        return 0;
    }
}

void SetWindowBackground(HWND hwnd, COLORREF colour)
{
    if (auto* r = Window(hwnd))
        r->background = colour;
}

// An unknown window answers white.
COLORREF GetWindowBackground(HWND hwnd)
{
    auto* r = Window(hwnd);
    return r ? r->background : 0x00FFFFFF;
}
