/*
 * Builds a strip of picture buttons at the top of a frame and routes their clicks through the
 * window message queue. A click posts WM_COMMAND with the button's index to the bar's window,
 * whose handler looks the index up in aButtons and runs the action if the button is enabled.
 * Hovering takes a shorter way, straight from the Qt widget to the frame's status text. The Qt
 * widgets belong to their Qt parents, so the wrappers hold them through QPointer and test it
 * before use.
 */
#include "platform/fw/buttonbar.h"

#include "platform/fw/mdi.h"
#include "platform/fw/mdi_qt.h"
#include "platform/res/resource_qt.h"
#include "platform/win/window_qt.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>

namespace fw {

namespace {

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

constexpr int kMargin = 2;  // around the buttons
constexpr WORD kClicked = 0x00F0;  // notification code of a bar button's click

class BmpButton : public QAbstractButton {
public:
    BmpButton(QWidget* parent, COLORREF back, bool threeD) : QAbstractButton(parent), back_(back), threeD_(threeD) {}
    QPixmap picture;
    std::function<void(bool)> onHover;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect();
        p.fillRect(r, qcolor(back_));
        bool down = isDown();
        // A flat bar draws edges only under the mouse or while pressed. Light top and left edges
        // look raised; pressing swaps the two greys, which looks sunken.
        if (threeD_ || hover_ || down) {
            p.setPen(down ? QColor(64, 64, 64) : QColor(224, 224, 224));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(down ? QColor(224, 224, 224) : QColor(64, 64, 64));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
        if (!picture.isNull()) {
            // Two pixels stay free on each side for the edges. In a 27x23 button that leaves
            // 23x19: a 32x32 picture shrinks to 19x19, while a 16x16 one keeps its size, since
            // small pictures are not enlarged.
            QSize s = picture.size().scaled(r.size() - QSize(4, 4), Qt::KeepAspectRatio);
            if (picture.width() <= r.width() - 4 && picture.height() <= r.height() - 4)
                s = picture.size();
            QRect target(QPoint(0, 0), s);
            target.moveCenter(r.center() + (down ? QPoint(1, 1) : QPoint()));
            if (!isEnabled())
                p.setOpacity(0.4);
            p.drawPixmap(target, picture);
        }
    }
    void enterEvent(QEnterEvent* e) override
    {
        hover_ = true;
        update();
        if (onHover)
            onHover(true);
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override
    {
        hover_ = false;
        update();
        if (onHover)
            onHover(false);
        QAbstractButton::leaveEvent(e);
    }

private:
    COLORREF back_;
    bool threeD_;
    bool hover_ = false;
};

}  // namespace

struct TBar::Impl {
    QPointer<QWidget> widget;
    // Left edge of the next button, advanced by TBtnBmp::New. With 27-pixel buttons the first sits
    // at 2 and the second at 29, or at 35 if it starts a group with a gap of 6.
    int nextX = kMargin;
};

struct TBtnBmp::Impl {
    QPointer<BmpButton> button;
    // Position in aButtons, also captured by the click handler, so entries must not be reordered
    // or removed singly while the bar lives.
    int index = 0;
};

std::shared_ptr<TBar> TBar::New(TMdiFrame* frame, int nBtnWidth, int nBtnHeight, bool l3D, COLORREF nClrBack)
{
    auto b = std::make_shared<TBar>();
    b->d = std::make_unique<Impl>();
    b->nBtnWidth = nBtnWidth;
    b->nBtnHeight = nBtnHeight;
    b->l3D = l3D;
    b->nClrPane = nClrBack;
    b->oFrame = frame;
    b->oWnd = frame;
    auto* w = new QWidget;
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, qcolor(nClrBack));
    w->setPalette(pal);
    w->setFixedHeight(nBtnHeight + 2 * kMargin);
    b->d->widget = w;
    if (frame && frame->impl())
        frame->impl()->top->addWidget(w);
    win::BindOptions o;
    o.input = false;
    o.parent = frame ? frame->hWnd : 0;
    b->Link(win::BindWidget(w, WndProcOf(b), o));
    SetWindowBackground(b->hWnd, nClrBack);
    if (frame)
        frame->oBar = b;
    w->show();
    return b;
}

rt::Value TBar::cHandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam)
{
    if (nMsg == WM_COMMAND && HIWORD(DWORD(nLParam)) == kClicked) {
        // A posted click can arrive after End has emptied the list; its index is then out of range
        // and the message is dropped.
        if (nWParam < aButtons.size()) {
            auto btn = aButtons[nWParam];  // the action may rebuild the bar
            if (btn->IsEnabled())
                btn->Click();
        }
        return rt::Value(0);
    }
    return TWindow::cHandleEvent(nMsg, nWParam, nLParam);
}

TBar::~TBar() = default;

bool TBar::End()
{
    aButtons.clear();
    if (oFrame && oFrame->oBar.get() == this)
        oFrame->oBar = nullptr;  // the frame lets go; the caller may still hold the object
    Destroy();
    return true;
}

std::shared_ptr<TBtnBmp> TBtnBmp::New(const std::shared_ptr<TBar>& bar, const std::string& cBitmap,
                                      const std::string& cMsg, rt::Value bAction, bool lGroup)
{
    auto btn = std::make_shared<TBtnBmp>();
    btn->d = std::make_unique<Impl>();
    btn->cBitmap = cBitmap;
    btn->cMsg = cMsg;
    btn->bAction = std::move(bAction);
    btn->lGroup = lGroup;
    btn->oBar = bar.get();
    // Without a bar widget the object stays a shell: it is not listed in aButtons, IsEnabled
    // answers false and GetRect answers zeros.
    if (!bar || !bar->d->widget)
        return btn;
    auto* b = new BmpButton(bar->d->widget, bar->nClrPane, bar->l3D);
    btn->d->button = b;
    btn->d->index = int(bar->aButtons.size());
    if (lGroup && !bar->aButtons.empty())
        bar->d->nextX += bar->nGroupGap;
    b->setGeometry(bar->d->nextX, kMargin, bar->nBtnWidth, bar->nBtnHeight);
    bar->d->nextX += bar->nBtnWidth;
    b->picture = res::BitmapPixmap(cBitmap);
    b->setToolTip(QString());
    TMdiFrame* frame = bar->oFrame;
    std::string msg = cMsg;
    // A weak pointer, because the widget can outlive this object until deleteLater takes effect; a
    // shared one would keep the object alive as long as its widget.
    std::weak_ptr<TBtnBmp> weak = btn;
    b->onHover = [frame, weak](bool in) {
        auto me = weak.lock();
        if (frame && me)
            frame->SetStatus(in ? me->cMsg : std::string());
    };
    HWND barWnd = bar->hWnd;
    int index = btn->d->index;
    QObject::connect(b, &QAbstractButton::clicked, [barWnd, index] {
        // Posted rather than run here, so the action starts after Qt has finished with the click
        // and may destroy this button.
        PostMessage(barWnd, WM_COMMAND, WPARAM(index), MAKELONG(0, kClicked));
    });
    b->show();
    bar->aButtons.push_back(btn);
    return btn;
}

TBtnBmp::~TBtnBmp()
{
    if (d && d->button)
        d->button->deleteLater();
}

void TBtnBmp::SetBitmap(const std::string& cName)
{
    cBitmap = cName;
    if (d->button) {
        d->button->picture = res::BitmapPixmap(cName);
        d->button->update();
    }
}

void TBtnBmp::Enable()
{
    if (d->button)
        d->button->setEnabled(true);
}

void TBtnBmp::Disable()
{
    if (d->button)
        d->button->setEnabled(false);
}

bool TBtnBmp::IsEnabled() const { return d->button && d->button->isEnabled(); }

void TBtnBmp::Click()
{
    // The local copy stays in place if the action assigns a new bAction while it runs.
    rt::Value action = bAction;
    action();
}

RECT TBtnBmp::GetRect() const
{
    if (!d->button)
        return {};
    QRect g = d->button->geometry();
    // Right and bottom are exclusive, unlike QRect::right() and bottom(): the first 27x23 button
    // gives 2, 2, 29, 25.
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

}  // namespace fw
