// Windows, the message queue, input translation, painting, timers, capture and cursors.
#include "platform/win/window.h"

#include "platform/win/window_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>

namespace win::detail {
namespace {

HandleTable<WindowRec>& windows()
{
    // Never destroyed: windows still open at exit must not outlive Qt in a destructor.
    static auto* t = new HandleTable<WindowRec>(0x0100);
    return *t;
}

unsigned g_order = 0;
std::deque<MSG> g_queue;
bool g_pumpScheduled = false;
int g_peekDepth = 0;
bool g_runLoops = true;
HWND g_focus = 0;
HWND g_capture = 0;
HCURSOR g_cursor = 0;
bool g_cursorOverride = false;
POINT g_cursorPos{};
bool g_cursorKnown = false;
DWORD g_messageTime = 0;
int g_beeps = 0;

QElapsedTimer& uptime()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

// Frames of synchronous input delivery: DefWindowProc marks the message it was given, so the
// Qt control under the window gets the input the procedure passed on.
struct InputFrame {
    HWND hwnd;
    UINT msg;
    bool defaulted;
};
std::vector<InputFrame> g_inputFrames;

std::function<void(std::exception_ptr)>& errorHandler()
{
    static std::function<void(std::exception_ptr)> h;
    return h;
}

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

void deliverPaints();
void drain();

class Pump : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User + 0x5A) {
            g_pumpScheduled = false;
            guarded([] { drain(); });
            return true;
        }
        return QObject::event(e);
    }
};

Pump& pump()
{
    static Pump* p = new Pump;  // lives as long as the application
    return *p;
}

void schedule()
{
    if (g_pumpScheduled || !QCoreApplication::instance())
        return;
    g_pumpScheduled = true;
    QCoreApplication::postEvent(&pump(), new QEvent(QEvent::Type(QEvent::User + 0x5A)));
}

bool anyInvalid()
{
    bool any = false;
    windows().forEach([&](HWND, WindowRec& r) { any = any || (r.invalid && r.surface && !r.destroying); });
    return any;
}

LRESULT callProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    auto* r = Window(hwnd);
    if (!r || !r->proc)
        return 0;
    WNDPROC proc = r->proc;  // a procedure may replace itself or destroy its window
    return proc(hwnd, msg, w, l);
}

void dispatchQueued(const MSG& m)
{
    if (!Window(m.hwnd))
        return;
    g_messageTime = m.time;
    if (m.pt.x || m.pt.y) {
        g_cursorPos = m.pt;
        g_cursorKnown = true;
    }
    callProc(m.hwnd, m.message, m.wParam, m.lParam);
}

void drain()
{
    if (g_peekDepth > 0)
        return;  // PeekMessage schedules again when it is done
    // Only what is waiting now: messages posted meanwhile wait for the next turn, so a
    // procedure that posts to itself cannot starve Qt.
    std::size_t n = g_queue.size();
    while (n-- > 0 && !g_queue.empty()) {
        MSG m = g_queue.front();
        g_queue.pop_front();
        guarded([&] { dispatchQueued(m); });
    }
    if (g_queue.empty())
        deliverPaints();
    if (!g_queue.empty() || anyInvalid())
        schedule();
}

void sendPaint(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r || !r->invalid || r->destroying)
        return;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    if ((r = Window(hwnd)) != nullptr) {
        r->invalid = false;  // a procedure that did not validate must not be asked again and again
        r->erase = false;
        UpdateSurface(hwnd);
    }
}

void deliverPaints()
{
    std::vector<std::pair<unsigned, HWND>> invalid;
    windows().forEach([&](HWND h, WindowRec& r) {
        if (r.invalid && r.surface && !r.destroying)
            invalid.push_back({r.order, h});
    });
    std::sort(invalid.begin(), invalid.end());
    for (auto& [o, h] : invalid)
        guarded([&] { sendPaint(h); });
}

MSG makeMsg(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = w;
    m.lParam = l;
    m.time = DWORD(uptime().elapsed());
    m.pt = g_cursorPos;
    return m;
}

// ---- Translation of Qt events -------------------------------------------------------------

WORD keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WORD f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

LPARAM pointParam(QPoint p) { return MAKELONG(WORD(int16_t(p.x())), WORD(int16_t(p.y()))); }

// Delivers input to a window: queued, or sent at once. Answers whether the Qt event is used
// up (false: the Qt control gets it as well).
bool deliverInput(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    auto* r = Window(hwnd);
    if (!r)
        return false;
    if (r->queuedInput) {
        if (msg == WM_MOUSEMOVE && !g_queue.empty() && g_queue.back().hwnd == hwnd &&
            g_queue.back().message == WM_MOUSEMOVE) {
            g_queue.back() = makeMsg(hwnd, msg, w, l);  // moves are merged, as on Windows
        } else {
            g_queue.push_back(makeMsg(hwnd, msg, w, l));
        }
        schedule();
        return true;
    }
    g_inputFrames.push_back({hwnd, msg, false});
    guarded([&] { callProc(hwnd, msg, w, l); });
    bool defaulted = g_inputFrames.back().defaulted;
    g_inputFrames.pop_back();
    return !defaulted;
}

bool translateMouse(WindowRec& r, QMouseEvent* me)
{
    HWND target = r.hwnd;
    QPoint pos = me->position().toPoint();
    QPoint global = me->globalPosition().toPoint();
    // A move Qt makes up for the cursor SetCursorPos placed comes later, and may name a place
    // the cursor has left since: SetCursorPos has told where it is.
    if (me->source() != Qt::MouseEventSynthesizedByQt) {
        g_cursorPos = POINT{global.x(), global.y()};
        g_cursorKnown = true;
    }
    if (g_capture && g_capture != target) {
        if (auto* c = Window(g_capture); c && c->client) {
            target = g_capture;
            pos = c->client->mapFromGlobal(global);
        }
    }
    UINT msg = 0;
    switch (me->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // no double-click messages: a second button-down
        msg = me->button() == Qt::LeftButton    ? WM_LBUTTONDOWN
              : me->button() == Qt::RightButton ? WM_RBUTTONDOWN
              : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                 : 0;
        break;
    case QEvent::MouseButtonRelease:
        msg = me->button() == Qt::LeftButton    ? WM_LBUTTONUP
              : me->button() == Qt::RightButton ? WM_RBUTTONUP
              : me->button() == Qt::MiddleButton ? WM_MBUTTONUP
                                                 : 0;
        break;
    case QEvent::MouseMove:
        msg = WM_MOUSEMOVE;
        break;
    default:
        break;
    }
    if (!msg)
        return false;
    return deliverInput(target, msg, keyFlags(me->buttons(), me->modifiers()), pointParam(pos));
}

bool extendedKey(int key, bool keypad)
{
    if (keypad)
        return key == Qt::Key_Enter || key == Qt::Key_Slash;
    switch (key) {
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool translateKey(WindowRec& r, QKeyEvent* ke)
{
    bool keypad = ke->modifiers() & Qt::KeypadModifier;
    WORD vk = VirtualKeyOfQtKey(ke->key(), keypad);
    bool alt = ke->modifiers() & Qt::AltModifier;
    bool press = ke->type() == QEvent::KeyPress;
    if (!vk && ke->text().isEmpty())
        return false;
    DWORD l = 1 | (DWORD(ke->nativeScanCode() & 0xFF) << 16);
    if (extendedKey(ke->key(), keypad))
        l |= 1u << 24;
    if (alt)
        l |= 1u << 29;
    if (!press)
        l |= (1u << 30) | (1u << 31);
    else if (ke->isAutoRepeat())
        l |= 1u << 30;
    bool used = false;
    if (vk) {
        UINT msg = press ? UINT(alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : UINT(alt ? WM_SYSKEYUP : WM_KEYUP);
        used = deliverInput(r.hwnd, msg, vk, LPARAM(l));
    }
    // X11 gives the Delete key the text DEL (0x7F); Windows makes no character of that key, and
    // a second delivery would let the control act on a key its procedure has already answered.
    const bool noChar = ke->key() == Qt::Key_Delete;
    if (press && !noChar && !ke->text().isEmpty() && Window(r.hwnd)) {
        QChar c = ke->text().at(0);
        WORD code = c.unicode();
        if (code >= 0x80) {  // the ANSI code page where the character has a place in it
            static const char16_t high[] = u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
            for (int i = 0; i < 32; ++i)
                if (high[i] == code)
                    code = WORD(0x80 + i);
        }
        bool usedChar = deliverInput(r.hwnd, alt ? UINT(WM_SYSCHAR) : UINT(WM_CHAR), code, LPARAM(l));
        used = vk ? (used && usedChar) : usedChar;
    }
    return used;
}

void setFocusWindow(HWND hwnd)
{
    if (hwnd == g_focus)
        return;
    HWND old = g_focus;
    g_focus = hwnd;
    if (old && Window(old))
        SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && Window(hwnd) && g_focus == hwnd)
        SendMessage(hwnd, WM_SETFOCUS, old, 0);
}

int sizeType(const WindowRec& r)
{
    QWidget* f = r.frame ? r.frame.data() : r.client.data();
    if (!f)
        return SIZE_RESTORED;
    if (f->isMinimized())
        return SIZE_MINIMIZED;
    if (f->isMaximized())
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// A window's backing image. Its rows are an odd number of cache lines long: with rows of a
// multiple of 16 pixels (most window widths) the pixels of one column fall into a few cache
// sets, and every line or bar drawn down a column would miss the cache row after row.
QImage surfaceImage(QSize size)
{
    const qsizetype line = 64;
    qsizetype stride = (qsizetype(size.width()) * 4 + line - 1) / line * line;
    if ((stride / line) % 2 == 0)
        stride += line;
    auto* bits = static_cast<uchar*>(std::aligned_alloc(std::size_t(line), std::size_t(stride * size.height())));
    if (!bits)
        return QImage(size, QImage::Format_RGB32);
    std::memset(bits, 0, std::size_t(stride * size.height()));  // the ends of the rows too
    return QImage(bits, size.width(), size.height(), stride, QImage::Format_RGB32, [](void* p) { std::free(p); }, bits);
}

void resizeSurface(WindowRec& r, QSize size)
{
    if (!r.surface)
        return;
    size = size.expandedTo(QSize(1, 1));
    if (r.image.size() == size)
        return;
    ReleaseSurfaceImage(&r.image);
    QImage next = surfaceImage(size);
    next.fill(QColor(GetRValue(r.background), GetGValue(r.background), GetBValue(r.background)));
    if (!r.image.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, r.image);
    }
    r.image = std::move(next);
}

void clientResized(WindowRec& r)
{
    if (!r.client)
        return;
    QSize s = r.client->size();
    if (auto* mw = qobject_cast<QMainWindow*>(r.client.data()); mw && mw->centralWidget())
        s = mw->centralWidget()->size();  // below the menu bar
    int type = sizeType(r);
    if (s == r.lastSize && type == r.lastSizeType)
        return;
    r.lastSize = s;
    r.lastSizeType = type;
    resizeSurface(r, s);
    HWND h = r.hwnd;
    SendMessage(h, WM_SIZE, WORD(type), MAKELONG(WORD(s.width()), WORD(s.height())));
    if (Window(h))
        InvalidateRect(h, nullptr, TRUE);
}

void frameMoved(WindowRec& r)
{
    if (!r.client)
        return;
    QPoint p;
    if (auto* parent = Window(r.parent); parent && parent->client)
        p = parent->client->mapFromGlobal(r.client->mapToGlobal(QPoint(0, 0)));
    else
        p = r.client->mapToGlobal(QPoint(0, 0));
    if (p == r.lastPos)
        return;
    r.lastPos = p;
    SendMessage(r.hwnd, WM_MOVE, 0, pointParam(p));
}

void paintSurface(WindowRec& r)
{
    *r.repaintAsked = false;  // what is drawn from here on asks again
    QPainter p(r.client);
    QColor bg(GetRValue(r.background), GetGValue(r.background), GetBValue(r.background));
    FlushSurfaceImage(&r.image);
    if (!r.image.isNull())
        p.drawImage(0, 0, r.image);
    QRect rest = r.client->rect();
    if (rest.width() > r.image.width())
        p.fillRect(QRect(r.image.width(), 0, rest.width() - r.image.width(), rest.height()), bg);
    if (rest.height() > r.image.height())
        p.fillRect(QRect(0, r.image.height(), rest.width(), rest.height() - r.image.height()), bg);
}

HWND windowOfReceiver(QObject* o)
{
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
        if (HWND h = WindowOfWidget(w))
            return h;
    return 0;
}

bool isModifierOnly(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

// The accelerator of a key event in the window or one of its parents.
const Accelerator* findAccelerator(HWND start, QWidget* receiver, QKeyEvent* ke, HWND* owner)
{
    if (isModifierOnly(ke->key()))
        return nullptr;
    WORD vk = VirtualKeyOfQtKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
    if (!vk)
        return nullptr;
    BYTE mods = FVIRTKEY;
    if (ke->modifiers() & Qt::ShiftModifier)
        mods |= FSHIFT;
    if (ke->modifiers() & Qt::ControlModifier)
        mods |= FCONTROL;
    if (ke->modifiers() & Qt::AltModifier)
        mods |= FALT;
    // Only the windows of the key's own top-level window count: a dialog or another
    // top-level window does not choose the frame's commands.
    QWidget* topOfKey = receiver ? receiver->window() : nullptr;
    for (HWND h = start; h; h = GetParent(h)) {
        auto* r = Window(h);
        if (!r)
            break;
        QWidget* f = r->frame ? r->frame.data() : r->client.data();
        if (!f || f->window() != topOfKey)
            continue;
        for (auto& a : r->accelerators)
            if (a.key == vk && BYTE(a.fVirt | FVIRTKEY | FNOINVERT) == BYTE(mods | FNOINVERT)) {
                *owner = h;
                return &a;
            }
    }
    return nullptr;
}

class Translator : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(obj);
        HWND h = w ? WindowOfWidget(w) : 0;
        auto* r = Window(h);
        if (!r || r->destroying)
            return false;
        bool isClient = r->client == w;
        bool isFrame = (r->frame ? r->frame.data() : r->client.data()) == w;
        bool used = false;
        guarded([&] { used = handle(*r, isClient, isFrame, e); });
        return used;
    }

private:
    bool handle(WindowRec& r, bool isClient, bool isFrame, QEvent* e)
    {
        switch (e->type()) {
        case QEvent::Paint:
            if (isClient && r.surface) {
                paintSurface(r);
                return true;
            }
            return false;
        case QEvent::Resize:
            if (isClient)
                clientResized(r);
            return false;
        case QEvent::WindowStateChange:
            clientResized(r);
            return false;
        case QEvent::Move:
            if (isFrame)
                frameMoved(r);
            return false;
        case QEvent::Close:
            if (isFrame) {
                static_cast<QCloseEvent*>(e)->ignore();
                SendMessage(r.hwnd, WM_CLOSE, 0, 0);
                return true;
            }
            return false;
        case QEvent::FocusIn:
            if (isClient)
                setFocusWindow(r.hwnd);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if (isClient && r.input)
                return translateMouse(r, static_cast<QMouseEvent*>(e));
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (isClient && r.input)
                return translateKey(r, static_cast<QKeyEvent*>(e));
            return false;
        default:
            return false;
        }
    }
};

// Accelerators are looked at before any widget sees the key, wherever the focus is.
class AcceleratorFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        HWND start = windowOfReceiver(obj);
        if (!start)
            return false;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != qobject_cast<QWidget*>(obj)->window())
            return false;  // a modal dialog has the keyboard
        HWND owner = 0;
        const Accelerator* a = findAccelerator(start, qobject_cast<QWidget*>(obj), ke, &owner);
        if (!a)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();  // the key comes as a key press, not as a Qt shortcut
            return true;
        }
        WORD cmd = a->cmd;
        int state = MenuCommandState(owner, cmd);
        if (state < 0 || !(state & (MF_GRAYED | MF_DISABLED)))
            PostMessage(owner, WM_COMMAND, cmd, MAKELONG(0, 1));
        return true;
    }
};

Translator& translator()
{
    static Translator* t = new Translator;
    return *t;
}

void installAcceleratorFilter()
{
    static bool done = false;
    if (done || !QCoreApplication::instance())
        return;
    done = true;
    // Owned by the application, so it goes when the application does.
    auto* filter = new AcceleratorFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

// Removes a window record after its widgets are gone or detached.
void forget(HWND hwnd)
{
    for (auto it = g_queue.begin(); it != g_queue.end();)
        it = it->hwnd == hwnd ? g_queue.erase(it) : it + 1;
    if (g_focus == hwnd)
        g_focus = 0;
    if (g_capture == hwnd)
        g_capture = 0;
    windows().remove(hwnd);
}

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

WindowRec* Window(HWND hwnd) { return hwnd ? windows().get(hwnd) : nullptr; }

}  // namespace win::detail

using namespace win::detail;

// ---- Binding widgets ------------------------------------------------------------------------

namespace win {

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
    SendMessage(h, WM_CREATE, 0, 0);
    return h;
}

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

QWidget* FrameWidget(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r)
        return nullptr;
    return r->frame ? r->frame.data() : r->client.data();
}

QImage* WindowImage(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r || !r->surface)
        return nullptr;
    FlushSurfaceImage(&r->image);
    return &r->image;
}

void UpdateSurface(HWND hwnd)
{
    if (auto* r = Window(hwnd); r && r->client)
        r->client->update();
}

WORD VirtualKeyOfQtKey(int k, bool keypad)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return WORD('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? WORD(VK_NUMPAD0 + (k - Qt::Key_0)) : WORD('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return WORD(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Select: return VK_SELECT;
    case Qt::Key_Printer: return VK_PRINT;
    case Qt::Key_Execute: return VK_EXECUTE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Asterisk: return keypad ? WORD(VK_MULTIPLY) : WORD(VK_OEM_PLUS);
    case Qt::Key_Plus: return keypad ? WORD(VK_ADD) : WORD(VK_OEM_PLUS);
    case Qt::Key_Minus: return keypad ? WORD(VK_SUBTRACT) : WORD(VK_OEM_MINUS);
    case Qt::Key_Period: return keypad ? WORD(VK_DECIMAL) : WORD(VK_OEM_PERIOD);
    case Qt::Key_Slash: return keypad ? WORD(VK_DIVIDE) : WORD(VK_OEM_2);
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Udiaeresis: return VK_OEM_1;
    case Qt::Key_Odiaeresis: return VK_OEM_3;
    case Qt::Key_Adiaeresis: return VK_OEM_7;
    case Qt::Key_ssharp: return VK_OEM_4;
    case Qt::Key_NumberSign: return VK_OEM_2;
    case Qt::Key_Less: case Qt::Key_Greater: return VK_OEM_102;
    case Qt::Key_AsciiCircum: return VK_OEM_5;
    case Qt::Key_Apostrophe: return VK_OEM_7;
    default: return 0;
    }
}

int MessageBeepCount() { return g_beeps; }
void SetErrorHandler(std::function<void(std::exception_ptr)> handler) { errorHandler() = std::move(handler); }
int WindowCount() { return int(windows().size()); }

void ForEachTopLevelWindow(const std::function<void(HWND)>& f)
{
    std::vector<std::pair<unsigned, HWND>> top;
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

BOOL DestroyWindow(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r || r->destroying)
        return FALSE;
    r->destroying = true;
    r->timers.clear();
    if (g_capture == hwnd)
        ReleaseCapture();
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    win::detail::windows().forEach([&](HWND h, WindowRec& c) {
        if (c.parent == hwnd)
            children.push_back(h);
    });
    for (HWND c : children)
        DestroyWindow(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    r = Window(hwnd);
    if (!r)
        return TRUE;
    DetachMenuOf(hwnd);
    for (HDC dc : r->dcs)
        DeleteSurfaceDC(dc);
    r->dcs.clear();
    ReleaseSurfaceImage(&r->image);
    QPointer<QWidget> frame = r->frame ? r->frame : r->client;
    QPointer<QWidget> client = r->client;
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
        frame->deleteLater();
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    auto* r = Window(hwnd);
    return r && !r->destroying;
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

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM, LPARAM)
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

COLORREF GetWindowBackground(HWND hwnd)
{
    auto* r = Window(hwnd);
    return r ? r->background : 0x00FFFFFF;
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (hwnd == HWND_BROADCAST) {
        win::ForEachTopLevelWindow([&](HWND h) { callProc(h, msg, w, l); });
        return 0;
    }
    if (!Window(hwnd))
        return 0;
    return callProc(hwnd, msg, w, l);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (hwnd == HWND_BROADCAST) {
        win::ForEachTopLevelWindow([&](HWND h) { g_queue.push_back(makeMsg(h, msg, w, l)); });
        schedule();
        return TRUE;
    }
    if (!IsWindow(hwnd))
        return FALSE;
    g_queue.push_back(makeMsg(hwnd, msg, w, l));
    schedule();
    return TRUE;
}

BOOL PeekMessage(MSG* out, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (QCoreApplication::instance()) {
        ++g_peekDepth;
        QCoreApplication::processEvents(QEventLoop::AllEvents);  // Qt input joins the queue
        --g_peekDepth;
    }
    BOOL found = FALSE;
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (hwnd && it->hwnd != hwnd)
            continue;
        if ((first || last) && (it->message < first || it->message > last))
            continue;
        if (out)
            *out = *it;
        if (remove & PM_REMOVE)
            g_queue.erase(it);
        found = TRUE;
        break;
    }
    if (!g_queue.empty() || anyInvalid()) {
        g_pumpScheduled = false;  // a turn swallowed while peeking is taken again
        schedule();
    }
    return found;
}

LRESULT DispatchMessage(const MSG* m)
{
    if (!m || !Window(m->hwnd))
        return 0;
    g_messageTime = m->time;
    return callProc(m->hwnd, m->message, m->wParam, m->lParam);
}

bool WorkPending() { return !g_queue.empty() || anyInvalid(); }

void SysRefresh()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (g_peekDepth == 0)
        drain();
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RunMessageLoop(HWND untilDestroyed)
{
    if (!g_runLoops || !QCoreApplication::instance())
        return;
    // The run ends when this window goes, not when Qt sees its last window close.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!IsWindow(untilDestroyed))
            loop.quit();
    });
    check.start(20);
    if (IsWindow(untilDestroyed))
        loop.exec();
}

void SetMessageLoop(bool run) { g_runLoops = run; }
bool MessageLoopEnabled() { return g_runLoops; }
int QueuedMessageCount() { return int(g_queue.size()); }

// ---- Geometry, showing, focus ---------------------------------------------------------------

namespace {
// The widget whose rectangle is the window's client area: a main window's client area lies
// below its menu bar.
QWidget* clientArea(HWND hwnd)
{
    QWidget* c = win::ClientWidget(hwnd);
    if (auto* mw = qobject_cast<QMainWindow*>(c); mw && mw->centralWidget())
        return mw->centralWidget();
    return c;
}
}  // namespace

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    QWidget* c = clientArea(hwnd);
    if (!c || !rect)
        return FALSE;
    *rect = RECT{0, 0, c->width(), c->height()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    QWidget* f = win::FrameWidget(hwnd);
    if (!f || !rect)
        return FALSE;
    QRect g = f->isWindow() ? f->frameGeometry() : QRect(f->mapToGlobal(QPoint(0, 0)), f->size());
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt)
{
    QWidget* c = clientArea(hwnd);
    if (!c || !pt)
        return FALSE;
    QPoint p = c->mapFromGlobal(QPoint(pt->x, pt->y));
    *pt = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt)
{
    QWidget* c = clientArea(hwnd);
    if (!c || !pt)
        return FALSE;
    QPoint p = c->mapToGlobal(QPoint(pt->x, pt->y));
    *pt = POINT{p.x(), p.y()};
    return TRUE;
}

namespace {
// Windows applies a new size before ShowWindow or MoveWindow returns; Qt does it when the
// window system's events and the layouts have been processed.
void settleGeometry()
{
    if (!QGuiApplication::instance())
        return;
    ++g_peekDepth;  // no queued message runs meanwhile
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    --g_peekDepth;
    if (!g_queue.empty() || anyInvalid()) {
        g_pumpScheduled = false;
        schedule();
    }
}
}  // namespace

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    QWidget* f = win::FrameWidget(hwnd);
    if (!f)
        return FALSE;
    if (f->isMaximized() || f->isMinimized())
        f->showNormal();
    if (f->isWindow()) {
        f->move(x, y);
        f->resize(std::max(width, 0), std::max(height, 0));
    } else {
        f->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    }
    settleGeometry();
    if (auto* r = Window(hwnd)) {
        clientResized(*r);
        frameMoved(*r);
    }
    if (repaint && IsWindow(hwnd))
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}


BOOL ShowWindow(HWND hwnd, int cmd)
{
    QWidget* f = win::FrameWidget(hwnd);
    if (!f) {
        // A window without a widget (another process's window seen through the DDE transport)
        // is told with the show command in lParam; it shows itself, or has it shown.
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_SHOWWINDOW, cmd != SW_HIDE, LPARAM(cmd));
        return FALSE;
    }
    BOOL was = f->isVisible();
    switch (cmd) {
    case SW_HIDE:
        f->hide();
        break;
    case SW_SHOWMAXIMIZED:
        // Without a window manager (a bare X server) maximising does nothing: the window then
        // takes the screen's free area itself.
        if (f->isWindow() && f->screen())
            f->setGeometry(f->screen()->availableGeometry());
        f->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        f->showMinimized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        f->showNormal();
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        f->setAttribute(Qt::WA_ShowWithoutActivating);
        f->show();
        f->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    default:
        f->show();
        break;
    }
    settleGeometry();
    if (auto* r = Window(hwnd))
        clientResized(*r);
    return was;
}

BOOL IsWindowVisible(HWND hwnd)
{
    QWidget* f = win::FrameWidget(hwnd);
    return f && f->isVisible();
}

BOOL IsIconic(HWND hwnd)
{
    QWidget* f = win::FrameWidget(hwnd);
    return f && f->isMinimized();
}

BOOL IsZoomed(HWND hwnd)
{
    QWidget* f = win::FrameWidget(hwnd);
    return f && f->isMaximized();
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    QWidget* f = win::FrameWidget(hwnd);
    if (!f)
        return FALSE;
    BOOL wasDisabled = !f->isEnabled();
    f->setEnabled(enable);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    QWidget* f = win::FrameWidget(hwnd);
    return f && f->isEnabled();
}

HWND SetFocus(HWND hwnd)
{
    HWND old = g_focus;
    auto* r = Window(hwnd);
    if (hwnd && !r)
        return old;
    if (r && r->frame)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(r->frame.data()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    if (r && r->client)
        r->client->setFocus(Qt::OtherFocusReason);
    setFocusWindow(hwnd);
    return old;
}

HWND GetFocus() { return IsWindow(g_focus) ? g_focus : 0; }

HWND GetActiveWindow()
{
    QWidget* a = QApplication::activeWindow();
    return a ? windowOfReceiver(a) : 0;
}

BOOL SetWindowText(HWND hwnd, const std::string& text)
{
    auto* r = Window(hwnd);
    if (!r)
        return FALSE;
    r->text = text;
    if (QWidget* f = win::FrameWidget(hwnd))
        f->setWindowTitle(QString::fromStdString(text));
    return TRUE;
}

std::string GetWindowText(HWND hwnd)
{
    auto* r = Window(hwnd);
    return r ? r->text : std::string();
}

// ---- Painting ---------------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    auto* r = Window(hwnd);
    if (!r || r->destroying)
        return FALSE;
    if (!r->surface) {
        if (r->client)
            r->client->update();
        return TRUE;
    }
    QRect area = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
                      : QRect(QPoint(0, 0), r->image.size());
    r->invalidRect = r->invalid ? r->invalidRect.united(area) : area;
    r->invalid = true;
    r->erase = r->erase || erase;
    schedule();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*)
{
    auto* r = Window(hwnd);
    if (!r)
        return FALSE;
    r->invalid = false;
    r->erase = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r)
        return FALSE;
    if (r->invalid)
        sendPaint(hwnd);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (hwnd == 0) {
        static QImage screen(64, 64, QImage::Format_RGB32);
        return CreateSurfaceDC(&screen, {});
    }
    auto* r = Window(hwnd);
    if (!r || !r->surface)
        return 0;
    // One repaint request per paint of the widget, however many drawings come before it.
    HDC dc = CreateSurfaceDC(&r->image, [hwnd, asked = r->repaintAsked] {
        if (*asked)
            return;
        *asked = true;
        win::UpdateSurface(hwnd);
    });
    r->dcs.push_back(dc);
    return dc;
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    if (!hdc)
        return 0;
    if (hwnd == 0) {
        DeleteSurfaceDC(hdc);
        return 1;
    }
    auto* r = Window(hwnd);
    if (!r)
        return 0;
    auto it = std::find(r->dcs.begin(), r->dcs.end(), hdc);
    if (it == r->dcs.end())
        return 0;
    r->dcs.erase(it);
    DeleteSurfaceDC(hdc);
    win::UpdateSurface(hwnd);
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    auto* r = Window(hwnd);
    if (!r || !r->surface || !ps)
        return 0;
    QRect area = r->invalid ? r->invalidRect.intersected(QRect(QPoint(0, 0), r->image.size()))
                            : QRect(QPoint(0, 0), r->image.size());
    ps->rcPaint = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    ps->fErase = r->erase;
    if (r->erase && !area.isEmpty()) {
        ReleaseSurfaceImage(&r->image);
        QPainter p(&r->image);
        p.fillRect(area, QColor(GetRValue(r->background), GetGValue(r->background), GetBValue(r->background)));
    }
    r->invalid = false;
    r->erase = false;
    ps->hdc = GetDC(hwnd);
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (!ps)
        return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

// ---- Timers -------------------------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT elapse)
{
    auto* r = Window(hwnd);
    if (!r || r->destroying)
        return 0;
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
    r->timers.erase(it);
    for (auto q = g_queue.begin(); q != g_queue.end();)
        q = (q->hwnd == hwnd && q->message == WM_TIMER && q->wParam == id) ? g_queue.erase(q) : q + 1;
    return TRUE;
}

// ---- Mouse and cursor -----------------------------------------------------------------------

HWND SetCapture(HWND hwnd)
{
    HWND old = g_capture;
    if (!IsWindow(hwnd))
        return old;
    if (old && old != hwnd)
        if (auto* o = Window(old); o && o->client && QWidget::mouseGrabber() == o->client)
            o->client->releaseMouse();
    g_capture = hwnd;
    // The capture itself is ours (translateMouse routes every mouse message); Qt's grab keeps
    // the window system's mouse events coming while the pointer is outside the window.
    bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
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
constexpr CursorShape kCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor}, {IDC_IBEAM, Qt::IBeamCursor},      {IDC_WAIT, Qt::WaitCursor},
    {IDC_CROSS, Qt::CrossCursor}, {IDC_SIZEALL, Qt::SizeAllCursor},
};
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
    bool shape = cursor >= kFirstCursor && i < std::size(kCursors) && kCursors[i].id != IDC_ARROW;
    if (!QGuiApplication::instance())
        return old;
    if (shape) {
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
    g_cursorPos = POINT{x, y};
    g_cursorKnown = true;
    if (QGuiApplication::instance())
        QCursor::setPos(x, y);
    return TRUE;
}

// ---- System -----------------------------------------------------------------------------------

BOOL MessageBeep(UINT)
{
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
    int user = std::clamp(96 - windows / 4, 5, 96);
    int gdi = std::clamp(94 - windows / 8, 5, 94);
    switch (which) {
    case 1: return UINT(gdi);
    case 2: return UINT(user);
    default: return UINT(std::min(user, gdi));
    }
}

int SetHandleCount(int count) { return std::clamp(count, 20, 255); }

DWORD GetVersion() { return 0x06160A03; }

DWORD GetTickCount() { return DWORD(uptime().elapsed()); }

DWORD GetMessageTime() { return g_messageTime; }

UINT GetDoubleClickTime() { return 500; }
