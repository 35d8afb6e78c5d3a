// Geometry, showing and focus: client and window rectangles, moving, showing and enabling
// windows, the focus and the active window, and window captions.
#include "platform/win/window.h"

#include "platform/win/window_internal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <algorithm>

namespace win::detail {

HWND g_focus = 0;

}  // namespace win::detail

using namespace win::detail;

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
