// The message queue: sending and posting messages, the pump that delivers what is queued (and
// then the paints) between Qt's events, peeking, and the message loops.
#include "platform/win/window.h"

#include "platform/win/window_internal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace win::detail {

std::deque<MSG> g_queue;
bool g_pumpScheduled = false;
int g_peekDepth = 0;

namespace {

bool g_runLoops = true;

void dispatchQueued(const MSG& m)
{
    if (!Window(m.hwnd))
        return;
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

}  // namespace

QElapsedTimer& uptime()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

void schedule()
{
    if (g_pumpScheduled || !QCoreApplication::instance())
        return;
    g_pumpScheduled = true;
    QCoreApplication::postEvent(&pump(), new QEvent(QEvent::Type(QEvent::User + 0x5A)));
}

LRESULT callProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    auto* r = Window(hwnd);
    if (!r || !r->proc)
        return 0;
    WNDPROC proc = r->proc;  // a procedure may replace itself or destroy its window
    return proc(hwnd, msg, w, l);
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

}  // namespace win::detail

using namespace win::detail;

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
int QueuedMessageCount() { return int(g_queue.size()); }
