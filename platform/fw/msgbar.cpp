/*
 * Draws a one-line status bar in a Qt widget from state held by the bar object. SetMsg and Say
 * change that state and ask for a repaint; paintEvent then draws the background, the status or
 * default text, and the positioned texts on top. Widget and bar can die in either order: the bar
 * watches the widget through a QPointer, and its destructor clears the widget's pointer back.
 */
#include "platform/fw/msgbar.h"

#include "platform/fw/mdi.h"
#include "platform/fw/mdi_qt.h"
#include "platform/win/window_qt.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <map>

namespace fw {

namespace {
// COLORREF keeps red in the low byte, so 0x0000FF becomes QColor(255, 0, 0); it cannot be passed
// to QColor as a plain number.
QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

struct Said {
    std::string text;
    COLORREF fore = 0;
    COLORREF back = 0;
};
}  // namespace

struct TMsgBar::Impl {
    QPointer<QWidget> widget;
    COLORREF back = 0xC0C0C0;
    std::map<std::pair<int, int>, Said> said;  // (row, column) -> raw text
};

struct MsgBarWidget : QWidget {
    TMsgBar* bar;
    explicit MsgBarWidget(TMsgBar* b) : bar(b) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void paintEvent(QPaintEvent*) override
    {
        if (!bar)
            return;
        QPainter p(this);
        QRect r = rect();
        p.fillRect(r, qcolor(bar->d->back));
        // A sunken look: dark line at the top, light line at the bottom.
        p.setPen(QColor(128, 128, 128));
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(Qt::white);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setPen(Qt::black);
        QString text = QString::fromStdString(bar->GetShownText());
        // Only the default text is centred: once cMsg is set, the text is left-aligned even with
        // lCentered on.
        int flags = Qt::AlignVCenter | (bar->lCentered && bar->cMsg.empty() ? Qt::AlignHCenter : Qt::AlignLeft);
        p.drawText(r.adjusted(6, 0, -6, 0), flags, text);
        QFontMetrics fm(font());
        // Keys are (row, column), so second is x and first is y: a text said at row 4, column 300
        // gets its top left corner at (300, 4). Where boxes overlap, the higher row, then the
        // higher column, is painted last.
        for (auto& [pos, s] : bar->d->said) {
            QString t = QString::fromStdString(s.text);
            QRect box(pos.second, pos.first, fm.horizontalAdvance(t), fm.height());
            p.fillRect(box, qcolor(s.back));
            p.setPen(qcolor(s.fore));
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop, t);
        }
    }
};

std::shared_ptr<TMsgBar> TMsgBar::New(TMdiFrame* frame, const std::string& cDefault, int nHeight, COLORREF nClrBack,
                                      bool lCentered)
{
    auto b = std::make_shared<TMsgBar>();
    b->d = std::make_unique<Impl>();
    b->cMsgDef = cDefault;
    b->lCentered = lCentered;
    b->nBarHeight = nHeight;
    b->nClrPane = nClrBack;
    b->d->back = nClrBack;
    b->oWnd = frame;
    auto* w = new MsgBarWidget(b.get());
    w->setFixedHeight(nHeight);
    b->d->widget = w;
    if (frame && frame->impl())
        frame->impl()->bottom->addWidget(w);
    win::BindOptions o;
    o.input = false;
    o.parent = frame ? frame->hWnd : 0;
    b->Link(win::BindWidget(w, WndProcOf(b), o));
    SetWindowBackground(b->hWnd, nClrBack);
    if (frame)
        frame->oMsgBar = b;
    w->show();
    return b;
}

TMsgBar::~TMsgBar()
{
    // The widget may outlive the bar; with a null pointer its paintEvent returns at once.
    if (d && d->widget)
        static_cast<MsgBarWidget*>(d->widget.data())->bar = nullptr;
}

void TMsgBar::SetMsg(const std::string& cText)
{
    if (cMsg == cText)
        return;
    cMsg = cText;
    if (d->widget)
        d->widget->update();
}

std::string TMsgBar::GetShownText() const { return cMsg.empty() ? cMsgDef : cMsg; }

void TMsgBar::Say(int nRow, int nCol, const std::string& cText, COLORREF nClrFore, COLORREF nClrBack)
{
    // Creates an empty entry for a new place. An unchanged text in the same colours returns early,
    // which saves a repaint when a caller repeats itself.
    auto& s = d->said[{nRow, nCol}];
    if (s.text == cText && s.fore == nClrFore && s.back == nClrBack)
        return;
    s = Said{cText, nClrFore, nClrBack};
    if (d->widget) {
        QFontMetrics fm(d->widget->font());
        d->widget->update(QRect(nCol, nRow, fm.horizontalAdvance(QString::fromStdString(cText)) + 2, fm.height() + 1));
    }
}

std::string TMsgBar::SaidAt(int nRow, int nCol) const
{
    // Uses find, as operator[] would add an empty entry.
    auto it = d->said.find({nRow, nCol});
    return it == d->said.end() ? std::string() : it->second.text;
}

int TMsgBar::Width() const { return d->widget ? d->widget->width() : 0; }

}  // namespace fw
