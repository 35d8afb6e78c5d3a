/*
 * Builds an MDI frame as a main window whose central widget stacks a top layout, a QMdiArea and a
 * bottom layout, with the children as subwindows of that area. Both New functions follow the same
 * order: create the object, build its Qt widgets, bind them to a window handle with the object's
 * window procedure, then Link the handle, which the calls after it use. The frame refers to its
 * children only weakly, and Children() turns those references into a list of the living ones for
 * closing and for finding the active child. A close request arrives as WM_CLOSE in cHandleEvent
 * and goes to End, where the validity check comes before Destroy.
 */
#include "platform/fw/mdi.h"

#include "platform/fw/mdi_qt.h"
#include "platform/fw/menu.h"
#include "platform/fw/msgbar.h"
#include "platform/res/resource_qt.h"
#include "platform/win/menu.h"
#include "platform/win/window_qt.h"

#include <QMdiSubWindow>

#include <algorithm>

namespace fw {

namespace {

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The library counts frame positions in text rows and columns.
constexpr int kRowPixels = 16;
constexpr int kColPixels = 8;

}  // namespace

// ---- TMdiFrame ------------------------------------------------------------------------------

TMdiFrame::~TMdiFrame() = default;

std::shared_ptr<TMdiFrame> TMdiFrame::New(const FrameArgs& a)
{
    auto f = std::make_shared<TMdiFrame>();
    f->d = std::make_unique<Impl>();
    f->cCaption = a.cCaption;
    f->nTop = a.nTop;
    f->nLeft = a.nLeft;
    f->nBottom = a.nBottom;
    f->nRight = a.nRight;
    f->nClrText = a.nClrFore;
    f->nClrPane = a.nClrBack;

    auto& d = *f->d;
    d.window = new QMainWindow;
    d.window->setWindowTitle(QString::fromStdString(a.cCaption));
    if (!a.cIcon.empty()) {
        QIcon icon = res::IconResource(a.cIcon);
        if (!icon.isNull())
            d.window->setWindowIcon(icon);
    }
    d.central = new QWidget;
    auto* column = new QVBoxLayout(d.central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    d.top = new QVBoxLayout;
    d.top->setSpacing(0);
    d.bottom = new QVBoxLayout;
    d.bottom->setSpacing(0);
    d.area = new QMdiArea;
    d.area->setBackground(QBrush(qcolor(a.nClrBack)));
    d.area->setHorizontalScrollBarPolicy(a.lHScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d.area->setVerticalScrollBarPolicy(a.lVScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d.area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // The area alone has a stretch factor, so it takes all height that the top and bottom layouts
    // leave over.
    column->addLayout(d.top);
    column->addWidget(d.area, 1);
    column->addLayout(d.bottom);
    d.window->setCentralWidget(d.central);
    // Positions become pixels here: the default 1, 1, 20, 70 gives x 8, y 16, width 69 * 8 = 552
    // and height 19 * 16 = 304. Equal or reversed edges still give one cell.
    d.window->setGeometry(a.nLeft * kColPixels, a.nTop * kRowPixels,
                          std::max(1, a.nRight - a.nLeft) * kColPixels, std::max(1, a.nBottom - a.nTop) * kRowPixels);

    win::BindOptions o;
    o.input = false;  // keys and clicks belong to the children; accelerators work anyway
    HWND h = win::BindWidget(d.window, WndProcOf(f), o);
    f->Link(h);
    SetWindowBackground(h, a.nClrBack);
    SetWindowText(h, a.cCaption);

    // The area gets a window object and handle of its own, so that children can name it as their
    // parent. The frame owns it through oWndClient; the pointer back is a plain one, which avoids
    // an ownership cycle.
    auto client = std::make_shared<TWindow>();
    client->oWnd = f.get();
    client->nClrPane = a.nClrBack;
    win::BindOptions co;
    co.input = false;
    co.parent = h;
    client->Link(win::BindWidget(d.area, WndProcOf(client), co));
    f->oWndClient = client;

    // Only after Link, because SetMenu works on hWnd.
    if (a.oMenu)
        f->SetMenu(a.oMenu);
    return f;
}

// A null menu takes the present one off the window, as handle 0 is passed on.
void TMdiFrame::SetMenu(const std::shared_ptr<TMenu>& menu)
{
    oMenu = menu;
    ::SetMenu(hWnd, menu ? menu->hMenu : 0);
    if (menu)
        menu->SetOwner(this);
}

void TMdiFrame::addChild(const std::shared_ptr<TMdiChild>& c) { d->children.push_back(c); }

// The result holds shared pointers in a list of its own, so a caller may close children while it
// walks through it.
std::vector<std::shared_ptr<TMdiChild>> TMdiFrame::Children() const
{
    std::vector<std::shared_ptr<TMdiChild>> out;
    for (auto& w : d->children)
        if (auto c = w.lock(); c && c->IsAlive())
            out.push_back(c);
    return out;
}

// Compares frame widgets, since a child's handle is bound to the inner surface while Qt reports
// the subwindow around it. Null when no living child matches.
std::shared_ptr<TMdiChild> TMdiFrame::GetActive() const
{
    QMdiSubWindow* active = d->area->activeSubWindow();
    for (auto& c : Children())
        if (win::FrameWidget(c->hWnd) == active)
            return c;
    return nullptr;
}

RECT TMdiFrame::GetClientAreaRect() const { return oWndClient ? oWndClient->GetCliRect() : RECT{}; }

void TMdiFrame::TileHorizontal() { tile(false); }
void TMdiFrame::TileVertical() { tile(true); }

void TMdiFrame::tile(bool vertical)
{
    // The active child first, then the others from the most recently active on.
    auto history = d->area->subWindowList(QMdiArea::ActivationHistoryOrder);
    std::reverse(history.begin(), history.end());
    std::vector<QMdiSubWindow*> subs;
    for (auto* s : history)
        if (s->isVisible() && !s->isMinimized() && win::WindowOfWidget(s))
            subs.push_back(s);
    if (subs.empty())
        return;
    // The viewport's size leaves out the space taken by scroll bars.
    QSize area = d->area->viewport()->size();
    int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        auto* s = subs[std::size_t(i)];
        // A maximised child must return to its normal state before the geometry set below can
        // place it as a tile.
        if (s->isMaximized())
            s->showNormal();
        QRect g;
        if (vertical) {
            int w = area.width() / n;
            int x = i * w;
            // The last tile takes the remainder of the division: a width of 1000 for three
            // children gives 333, 333 and 334.
            g = QRect(x, 0, i == n - 1 ? area.width() - x : w, area.height());
        } else {
            int h = area.height() / n;
            int y = i * h;
            g = QRect(0, y, area.width(), i == n - 1 ? area.height() - y : h);
        }
        s->setGeometry(g);
    }
}

bool TMdiFrame::End()
{
    // The frame's own check comes first, so its refusal leaves the children untouched.
    if (!lValid())
        return false;
    // Children close one by one, and those closed before a refusal stay closed. A child that
    // answers false but is no longer alive does not hold the frame back.
    for (auto& c : Children())
        if (!c->End() && c->IsAlive())
            return false;  // a child that refuses keeps the frame open
    Destroy();
    return true;
}

void TMdiFrame::Activate(const ActivateArgs& a)
{
    ActivateArgs args = a;
    args.lLoop = true;  // a frame runs the message loop until it is gone
    TWindow::Activate(args);
}

void TMdiFrame::SetStatus(const std::string& cText)
{
    if (oMsgBar)
        oMsgBar->SetMsg(cText);
}

rt::Value TMdiFrame::cHandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam)
{
    switch (nMsg) {
    case WM_CLOSE:
        End();
        return rt::Value(0);
    case WM_MENUSELECT: {
        // The flags are in the low word of nLParam and the item id in nWParam. All flag bits set
        // with a zero high word means the menu has closed; moving onto a popup leaves the status
        // text as it is.
        WORD flags = LOWORD(DWORD(nLParam));
        if (flags == 0xFFFF && HIWORD(DWORD(nLParam)) == 0) {
            SetStatus({});  // the menu has closed
        } else if (!(flags & MF_POPUP) && oMenu) {
            auto item = oMenu->GetMenuItem(int(nWParam));
            SetStatus(item ? item->cMsg : std::string());
        }
        return rt::Value(0);
    }
    default:
        return TWindow::cHandleEvent(nMsg, nWParam, nLParam);
    }
}

// ---- TMdiChild ----------------------------------------------------------------------------------

std::shared_ptr<TMdiChild> TMdiChild::New(const ChildArgs& a)
{
    auto c = std::make_shared<TMdiChild>();
    // oWnd wins when both it and oFrame are given.
    TMdiFrame* frame = a.oWnd ? a.oWnd : a.oFrame.get();
    c->oFrame = frame;
    c->oWnd = frame;
    c->cCaption = a.cCaption;
    c->nTop = a.nTop;
    c->nLeft = a.nLeft;
    c->nBottom = a.nBottom;
    c->nRight = a.nRight;
    c->nClrText = a.nClrFore;
    c->nClrPane = a.nClrBack;
    // Without a frame that has its Qt side, the caller gets an object with its fields set but no
    // window linked.
    if (!frame || !frame->impl())
        return c;

    auto* surface = new QWidget;
    surface->setFocusPolicy(Qt::StrongFocus);
    auto* sub = frame->impl()->area->addSubWindow(surface);
    // QMdiArea sets delete-on-close on a subwindow it creates; cleared, so that a Qt close does
    // not delete the widgets behind the handle.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(QString::fromStdString(a.cCaption));
    // The edges are inclusive: the default 0 to 299 and 0 to 199 gives 300 by 200 pixels.
    sub->setGeometry(a.nLeft, a.nTop, a.nRight - a.nLeft + 1, a.nBottom - a.nTop + 1);
    sub->hide();  // shown by Activate

    win::BindOptions o;
    o.frame = sub;
    o.surface = true;
    o.queuedInput = true;
    o.parent = frame->oWndClient ? frame->oWndClient->hWnd : frame->hWnd;
    HWND h = win::BindWidget(surface, WndProcOf(c), o);
    c->Link(h);
    SetWindowBackground(h, a.nClrBack);
    SetWindowText(h, a.cCaption);
    if (!a.cIcon.empty())
        c->SetIcon(a.cIcon);
    frame->addChild(c);
    return c;
}

// Needs a linked window; an icon that is not found leaves the present one in place.
void TMdiChild::SetIcon(const std::string& cIconName)
{
    QIcon icon = res::IconResource(cIconName);
    if (auto* f = win::FrameWidget(hWnd); f && !icon.isNull())
        f->setWindowIcon(icon);
}

void TMdiChild::SetFocus() { ::SetFocus(hWnd); }

void TMdiChild::Maximize()
{
    if (auto* f = win::FrameWidget(hWnd))
        f->showMaximized();
}

// False means the child refused and lives on, which is what stops the frame's End.
bool TMdiChild::End()
{
    if (!lValid())
        return false;
    Destroy();
    return true;
}

void TMdiChild::Activate(const ActivateArgs& a)
{
    ActivateArgs args = a;
    // Overrides the caller's choice: the message loop belongs to the frame's Activate.
    args.lLoop = false;
    TWindow::Activate(args);
}

rt::Value TMdiChild::cHandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam)
{
    if (nMsg == WM_CLOSE) {
        End();
        return rt::Value(0);
    }
    return TWindow::cHandleEvent(nMsg, nWParam, nLParam);
}

void TMdiChild::Destroyed() { TWindow::Destroyed(); }

}  // namespace fw
