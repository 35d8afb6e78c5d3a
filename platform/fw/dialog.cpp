// TDialog: dialogs from resource templates or built in code, run through the modal driver.
#include "platform/fw/dialog.h"

#include "platform/fw/dialog_qt.h"
#include "platform/res/resource_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <stdexcept>

namespace fw {

// The handler fires on the press, not the release, for the left button alone and only while the
// label is enabled. The base class still gets the event afterwards.
void PictureLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && isEnabled() && clicked)
        clicked();
    QLabel::mousePressEvent(e);
}

// Keeps the dialog's notion of the focused edit in step with Qt's focus events. The base filter's
// false is returned at the end, so the line edit still handles the event itself and draws its
// cursor as usual.
bool EditFocusFilter::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::FocusIn) {
        d_->editEntered(e_);
    } else if (ev->type() == QEvent::FocusOut) {
        // The last two conditions matter during shutdown and button presses: once the dialog has
        // ended, a focus change caused by the closing window must not run the valid clause, and an
        // edit that is no longer the dialog's focused one has already been left.
        auto* fe = static_cast<QFocusEvent*>(ev);
        // Leaving the window or opening a pop-up is not leaving the field.
        if (fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason && d_->active_ &&
            !d_->ended_ && d_->focusedEdit() == e_) {
            if (!e_->leave()) {
                // Focus is still moving while this event is handled, so taking it back waits for
                // the next turn of the event loop. The widget is the timer's context, so the call
                // is dropped if the widget is deleted first.
                QWidget* w = e_->widget();
                QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
            } else
                d_->editLeft(e_);
        }
    }
    return QObject::eventFilter(obj, ev);
}

// QDialog calls this for Escape and for the window's close box. Going through userClose lets the
// dialog's valid clause refuse and gets the result recorded before the window goes.
void DialogWidget::reject() { d_->userClose(); }

// ---- Building ------------------------------------------------------------------------------------

namespace {

// "&Text:" -> "Text:" ("&&" stays one "&"): static texts show no mnemonics.
QString plainText(const std::string& s)
{
    QString r;
    QString in = QString::fromStdString(s);
    for (int i = 0; i < in.size(); ++i) {
        // On a doubled ampersand the extra step of i skips the second one, so it cannot start a
        // mnemonic of its own. "A && &B" gives "A & B", and a single ampersand at the very end is
        // dropped.
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                r += '&';
                ++i;
            }
            continue;
        }
        r += in[i];
    }
    return r;
}


}  // namespace

// A request that asks for nothing special returns the base font untouched, whatever its face.
// Otherwise a positive height is taken as pixels, and without one the base's point size is kept.
// Qt reports -1 as point size for a font set in pixels, hence the fallback to 8.
QFont dlgFontOf(const DlgFont& f, const QFont& base)
{
    if (f.height <= 0 && !f.bold && (f.face.empty() || f.face == "Arial"))
        return base;
    QFont q(QString::fromStdString(f.face.empty() ? std::string("Arial") : f.face));
    if (f.height > 0)
        q.setPixelSize(f.height);
    else
        q.setPointSize(base.pointSize() > 0 ? base.pointSize() : 8);
    q.setBold(f.bold);
    return q;
}

DialogImpl::DialogImpl() = default;

DialogImpl::~DialogImpl()
{
    // Widgets going away must not call back into control handles (a list view reports its
    // row going away): silence them, delete them, then drop the handles.
    if (widget_) {
        for (QObject* o : widget_->findChildren<QObject*>())
            o->blockSignals(true);
        widget_.reset();
    }
    // byId_ holds plain pointers to the handles that owned_ keeps alive, so it is emptied first.
    byId_.clear();
    owned_.clear();
}

QRect DialogImpl::dlgRect(const res::DlgRect& r) const { return QRect(px(r.x), py(r.y), px(r.cx), py(r.cy)); }

// Creates the widgets in one pass in template order. The order matters, because radio groups are
// formed from neighbouring entries and not from ids.
void DialogImpl::buildFromTemplate(const res::DialogTemplate& tpl)
{
    // The template is copied before anything else because templateControls_ later stores pointers
    // into tpl_.controls. They stay valid only as long as that list is not changed, and they do
    // not depend on the caller's object.
    tpl_ = tpl;
    name_ = tpl.name;
    fromTemplate_ = true;
    widget_ = std::make_unique<DialogWidget>(this);
    widget_->setWindowTitle(QString::fromStdString(tpl_.caption));
    font_ = QFont(QString::fromStdString(tpl_.fontFace));
    font_.setPointSize(tpl_.fontSize > 0 ? tpl_.fontSize : 8);
    widget_->setFont(font_);
    // The average is taken over 52 letters and rounded: a total width of 312 gives 312 / 26 = 12
    // and (12 + 1) / 2 = 6, while 338 gives 13 and (13 + 1) / 2 = 7, the rounded 6.5.
    QFontMetrics fm(font_);
    // The dialog base units: the average width of the letters and the height of the font.
    baseX_ = (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    baseY_ = fm.height();
    // A font without usable metrics would leave a unit of 0, so fixed units step in for either
    // direction separately.
    if (baseX_ < 1)
        baseX_ = 6;
    if (baseY_ < 1)
        baseY_ = 13;
    widget_->setFixedSize(px(tpl_.rect.cx), py(tpl_.rect.cy));

    // The radio group being filled. A control with the group flag closes it, and the next radio
    // button opens a new one. Radio, radio, text, radio without a flag in between therefore make
    // one group of three.
    QButtonGroup* group = nullptr;
    for (const res::ControlTemplate& c : tpl_.controls) {
        if (c.group())
            group = nullptr;
        QWidget* w = nullptr;
        QRect geo = dlgRect(c.rect);
        switch (c.kind) {
        case res::ControlKind::PushButton:
        case res::ControlKind::DefPushButton: {
            auto* b = new QPushButton(QString::fromStdString(c.text), widget_.get());
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would
            // then press whichever has the focus. With this off, Enter goes to the template's
            // default button.
            b->setAutoDefault(false);
            b->setDefault(c.kind == res::ControlKind::DefPushButton);
            w = b;
            break;
        }
        case res::ControlKind::RadioButton:
        case res::ControlKind::AutoRadioButton: {
            auto* b = new QRadioButton(QString::fromStdString(c.text), widget_.get());
            // All radio buttons share the dialog as parent, and Qt's auto-exclusion works per
            // parent, so it would tie separate groups together. Exclusion is left to the
            // QButtonGroup.
            b->setAutoExclusive(false);
            if (!group) {
                group = new QButtonGroup(widget_.get());
                group->setExclusive(true);
                templateGroups_.push_back(group);
            }
            group->addButton(b);
            w = b;
            break;
        }
        case res::ControlKind::CheckBox:
        case res::ControlKind::AutoCheckBox:
            w = new QCheckBox(QString::fromStdString(c.text), widget_.get());
            break;
        case res::ControlKind::Edit: {
            auto* e = new QLineEdit(widget_.get());
            if (c.style & res::STYLE_ES_RIGHT)
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.style & res::STYLE_ES_READONLY)
                e->setReadOnly(true);
            if (c.style & res::STYLE_ES_PASSWORD)
                e->setEchoMode(QLineEdit::Password);
            w = e;
            break;
        }
        case res::ControlKind::ComboBox: {
            auto* cb = new QComboBox(widget_.get());
            cb->setEditable(false);
            // Only the closed box is sized here, at no more than 12 vertical units plus 2 pixels.
            // A smaller template height is kept.
            geo.setHeight(std::min(geo.height(), py(12) + 2));  // the template's height includes the list
            w = cb;
            break;
        }
        case res::ControlKind::ListBox:
            w = new QListWidget(widget_.get());
            break;
        case res::ControlKind::LText:
        case res::ControlKind::CText:
        case res::ControlKind::RText: {
            auto* l = new QLabel(plainText(c.text), widget_.get());
            l->setWordWrap(true);
            Qt::Alignment a = c.kind == res::ControlKind::CText   ? Qt::AlignHCenter
                              : c.kind == res::ControlKind::RText ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
            l->setAlignment(a | Qt::AlignTop);
            if (c.style & 0x1000)  // SS_SUNKEN
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w = l;
            break;
        }
        case res::ControlKind::GroupBox:
            w = new QGroupBox(QString::fromStdString(c.text), widget_.get());
            // Puts the frame beneath the siblings created before it, so that it neither covers
            // them nor takes their mouse clicks. Controls created later lie above it anyway.
            w->lower();
            break;
        case res::ControlKind::Icon: {
            auto* l = new QLabel(widget_.get());
            QIcon icon = res::IconResource(c.text);
            if (!icon.isNull())
                l->setPixmap(icon.pixmap(32, 32));
            // An icon entry may give no size, in which case it gets the 32 by 32 pixels of the
            // pixmap requested above.
            if (geo.width() == 0 || geo.height() == 0)
                geo.setSize(QSize(32, 32));
            w = l;
            break;
        }
        case res::ControlKind::Bitmap: {
            auto* l = new PictureLabel(widget_.get());
            l->setScaledContents(true);
            if (c.style & res::STYLE_WS_BORDER)
                l->setFrameStyle(QFrame::Box | QFrame::Plain);
            if (!c.text.empty())
                l->setPixmap(res::BitmapPixmap(c.text));
            w = l;
            break;
        }
        case res::ControlKind::Custom: {
            auto* f = new QFrame(widget_.get());
            f->setFrameStyle(QFrame::Box | QFrame::Plain);
            w = f;
            break;
        }
        }
        // Each case above has to leave a widget in w, since it is used from here on without a
        // check. A new control kind needs its own case.
        w->setGeometry(geo);
        if (c.disabled())
            w->setEnabled(false);
        // A child that was never hidden explicitly appears together with its parent, so an entry
        // without the visible style must be hidden here.
        if (!(c.style & res::STYLE_WS_VISIBLE))
            w->hide();
        // Entries with id -1 cannot be addressed and are left out of both maps. Of two entries
        // with the same id, the later one takes the place in both maps, though both widgets exist.
        if (c.id != -1) {
            templateWidgets_[c.id] = w;
            templateControls_[c.id] = &c;
        }
    }
}

// The corners are in character rows and columns, and adding 0.5 before the cast rounds the pixel
// size to the nearest whole number. Neither name_ nor the template maps are filled, so messages
// fall back on the caption.
void DialogImpl::buildInCode(double top, double left, double bottom, double right)
{
    widget_ = std::make_unique<DialogWidget>(this);
    font_ = QFont("Arial");
    font_.setPointSize(8);
    widget_->setFont(font_);
    widget_->setFixedSize(int((right - left) * TDialog::CharWidth + 0.5), int((bottom - top) * TDialog::CharHeight + 0.5));
}

// Finds the template's widget for a redefinition and checks its kind, so that callers may cast the
// result. An unknown id or a kind that fits() rejects throws, and wantedKind serves only the
// message. The final at() cannot miss, because both maps are filled together.
QWidget* DialogImpl::templateWidget(int id, const char* wantedKind, bool (*fits)(const res::ControlTemplate&))
{
    auto it = templateControls_.find(id);
    if (it == templateControls_.end())
        throw std::runtime_error("dialog \"" + name_ + "\" has no control " + std::to_string(id));
    if (!fits(*it->second))
        throw std::runtime_error("control " + std::to_string(id) + " of dialog \"" + name_ + "\" is a " +
                                 res::KindName(it->second->kind) + ", not a " + wantedKind);
    return templateWidgets_.at(id);
}

// Knows only redefined controls. An id that exists in the template alone gives nullptr, which the
// scripted steps tell apart from an unknown id where it matters.
Control* DialogImpl::control(int id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

// ---- Actions -------------------------------------------------------------------------------------

bool DialogImpl::commitFocus(Control* target)
{
    // Settles the edit that has the focus before target acts, and returns false when target must
    // not act. Without a focused edit, or when target is that edit itself, nothing is being left.
    Edit* e = focused_;
    if (!e || e == target)
        return true;
    if (!e->leave())
        return false;
    // Reached only after the value was accepted. A refusing edit stays the focused one, so the
    // next press asks it again.
    editLeft(e);
    return true;
}

// The full path of a press, shared by real and scripted ones: commit the focused edit, run the
// action, then end the dialog. A refusal in the first step stops the other two.
void DialogImpl::pressButton(Button& b)
{
    if (!active_ || ended_ || !b.enabled())
        return;
    if (!b.cancel_ && !commitFocus(&b))
        return;
    if (b.action_)
        b.action_();
    // The action may have ended the dialog itself, so the state is checked again to keep its
    // outcome. The dialog's valid clause is asked inside end(), after the action has run, so a
    // refusal there keeps the dialog open but does not undo the action.
    if (b.ends_ && active_ && !ended_)
        end(b.outcome_);
}

// Like a button without the cancel mark: a refusing edit blocks the click.
void DialogImpl::clickPicture(Picture& p)
{
    if (!active_ || ended_ || !p.enabled())
        return;
    if (!commitFocus(&p))
        return;
    if (p.click_)
        p.click_();
}

// Closing without a button. The focused edit is not committed, but the dialog's own valid clause
// may still keep it open.
void DialogImpl::userClose()
{
    if (!active_ || ended_)
        return;
    if (valid_ && !valid_())
        return;
    // The state is set before the window is closed, because closing moves the focus and the edit
    // filter looks at ended_ to stay quiet. It also turns a second close request into nothing.
    ended_ = true;
    closed_ = true;
    result_ = TDialog::Closed;
    if (!scripted_ && widget_)
        widget_->finishReject();
}

// Returns whether the dialog has ended. A later call on an ended dialog returns true but changes
// nothing, so the first outcome stands. False means the valid clause refused and the dialog goes
// on.
bool DialogImpl::end(int outcome)
{
    if (ended_)
        return true;
    if (valid_ && !valid_())
        return false;
    ended_ = true;
    closed_ = false;
    result_ = outcome;
    // This only leaves exec(). The code passed to done() is the same for every outcome, and the
    // caller's number travels in result_. A scripted run has no window loop to leave.
    if (active_ && !scripted_ && widget_)
        widget_->done(QDialog::Accepted);
    return true;
}

// ---- Running -------------------------------------------------------------------------------------

namespace {

// Clears active_ on every way out of a run, including an exception from a handler or a failing
// step. Otherwise the next Activate would report the dialog as still active.
struct ActiveGuard {
    DialogImpl& d;
    ~ActiveGuard() { d.active_ = false; }
};

// Drops every ampersand, doubled ones too, unlike plainText. That is enough for comparing, since
// both captions pass through it: a step saying "OK" finds "&OK", and "A && B" still matches
// itself.
std::string stripAmp(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c != '&')
            r += c;
    return r;
}

}  // namespace

// Plays the prepared steps against the real widgets without showing the window. Handlers and valid
// clauses run as they would for a user, because the steps go through the same press, commit and
// close methods.
int DialogImpl::runScripted(const std::function<void()>& onInit)
{
    std::string caption = widget_->windowTitle().toStdString();
    ModalTicket t = TakeModalAnswer(ModalKind::Dialog, name_, caption);
    scripted_ = true;
    active_ = true;
    ActiveGuard guard{*this};
    std::string who = name_.empty() ? "\"" + caption + "\"" : "\"" + name_ + "\"";
    // Records the dialog's state before reporting, so the controls can be inspected as they were
    // at the failing step. The code after each call counts on it not returning; the button search,
    // for one, dereferences its result right after.
    auto fail = [&](const std::string& what) {
        RecordModal(t.slot, record());
        ModalFault("dialog " + who + ": " + what);
    };
    if (onInit)
        onInit();
    for (Edit* e : selectAllEdits_) {
        // No focus events arrive for a window that is not shown, so the entry is reported by hand.
        editEntered(e);
        static_cast<QLineEdit*>(e->widget())->selectAll();
    }
    for (const ModalStep& s : t.answer.steps()) {
        // Checked at the start of each step, so a last step that ends the dialog is fine and only
        // a further one is a fault.
        if (ended_)
            fail("steps are left after it ended");
        std::string sid = std::to_string(s.id);
        switch (s.op) {
        case ModalStep::Op::Call:
            s.call();
            break;
        case ModalStep::Op::Close:
            userClose();
            break;
        // Looks through the redefined buttons only. When captions repeat, the last match is
        // pressed.
        case ModalStep::Op::PressText: {
            Button* found = nullptr;
            for (auto& c : owned_)
                if (auto* b = dynamic_cast<Button*>(c.get()))
                    if (auto* pb = static_cast<QPushButton*>(b->widget()))
                        if (stripAmp(pb->text().toStdString()) == stripAmp(s.text))
                            found = b;
            if (!found)
                fail("no button \"" + s.text + "\"");
            // The window itself is never shown here, so isVisible() would be false for everything.
            // isVisibleTo asks whether the button would be seen if the dialog were.
            if (!found->enabled() || !found->widget()->isVisibleTo(widget_.get()))
                fail("button \"" + s.text + "\" cannot be pressed");
            pressButton(*found);
            break;
        }
        case ModalStep::Op::Press: {
            Control* c = control(s.id);
            if (!c) {
                auto it = templateControls_.find(s.id);
                if (it == templateControls_.end())
                    fail("no control " + sid);
                if (!templateWidgets_.at(s.id)->isEnabledTo(widget_.get()))
                    fail("control " + sid + " is disabled");
                break;  // a control nobody redefined does nothing
            }
            if (!c->enabled())
                fail("control " + sid + " is disabled");
            if (auto* b = dynamic_cast<Button*>(c))
                pressButton(*b);
            else if (auto* p = dynamic_cast<Picture*>(c))
                clickPicture(*p);
            else if (auto* r = dynamic_cast<Radio*>(c)) {
                // Turns the pressed button's id into its option number: with ids 101, 102, 103, a
                // press on 102 chooses option 2.
                for (std::size_t i = 0; i < r->ids().size(); ++i)
                    if (r->ids()[i] == s.id)
                        r->userChose(int(i) + 1);
            } else if (auto* ch = dynamic_cast<Check*>(c))
                ch->set(!ch->checked());
            else
                fail("control " + sid + " cannot be pressed");
            break;
        }
        case ModalStep::Op::Set: {
            Control* c = control(s.id);
            if (!c)
                fail("no redefined control " + sid);
            if (!c->enabled())
                fail("control " + sid + " is disabled");
            if (auto* e = dynamic_cast<Edit*>(c)) {
                // Another field that refuses to be left cancels this step without a fault, as a
                // user could not get into the new field either. The script goes on with its next
                // step.
                if (!commitFocus(e))
                    break;  // the field that refused keeps the focus
                // Enter, type and leave, as a user would. If the valid clause refuses the text,
                // editLeft is skipped and the field keeps the focus for the following steps.
                editEntered(e);
                e->setText(s.text);
                if (e->leave())
                    editLeft(e);
            } else if (auto* cb = dynamic_cast<Combo*>(c)) {
                // 0 means not found, as positions count from 1. If the same text occurs twice, the
                // later entry is chosen.
                int pos = 0;
                for (std::size_t i = 0; i < cb->items().size(); ++i)
                    if (cb->items()[i] == s.text)
                        pos = int(i) + 1;
                if (pos == 0)
                    fail("combo box " + sid + " has no entry \"" + s.text + "\"");
                cb->select(pos);
            } else if (auto* l = dynamic_cast<List*>(c)) {
                int pos = 0;
                for (std::size_t i = 0; i < l->items().size(); ++i)
                    if (l->items()[i] == s.text)
                        pos = int(i) + 1;
                if (pos == 0)
                    fail("list box " + sid + " has no entry \"" + s.text + "\"");
                l->select(pos);
            } else
                fail("control " + sid + " takes no text");
            break;
        }
        case ModalStep::Op::Select: {
            Control* c = control(s.id);
            if (!c)
                fail("no redefined control " + sid);
            if (!c->enabled())
                fail("control " + sid + " is disabled");
            if (auto* cb = dynamic_cast<Combo*>(c)) {
                if (s.position < 1 || s.position > int(cb->items().size()))
                    fail("combo box " + sid + " has no entry " + std::to_string(s.position));
                cb->select(s.position);
            } else if (auto* l = dynamic_cast<List*>(c)) {
                if (s.position < 1 || s.position > int(l->items().size()))
                    fail("list box " + sid + " has no entry " + std::to_string(s.position));
                l->select(s.position);
            } else
                fail("control " + sid + " is no combo or list box");
            break;
        }
        case ModalStep::Op::Check: {
            Control* c = control(s.id);
            // The cast of a null pointer gives null, so a missing control and one of another kind
            // end in the same message.
            auto* ch = dynamic_cast<Check*>(c);
            if (!ch)
                fail("control " + sid + " is no redefined check box");
            if (!ch->enabled())
                fail("control " + sid + " is disabled");
            // Sets the given state, whereas a Press step on a check box flips it.
            ch->set(s.on);
            break;
        }
        }
    }
    // Nobody is there to finish the dialog, so a script that leaves it open is a fault rather than
    // a wait.
    if (!ended_)
        fail("the scripted steps ran out before it ended");
    RecordModal(t.slot, record());
    return result_;
}

// Shows the window and blocks in exec() until it ends. Starting values, focus and onInit are
// handled from inside that loop.
int DialogImpl::runShown(bool centred, const std::function<void()>& onInit)
{
    scripted_ = false;
    active_ = true;
    ActiveGuard guard{*this};
    // No parent widget: the dialog belongs to this object alone, whatever window closes
    // meanwhile; it is modal for the whole application.
    widget_->setWindowModality(Qt::ApplicationModal);
    if (centred) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect area = screen->availableGeometry();
            // Centres on the part of the primary screen that is free of task bars. For an area of
            // 1920 by 1040 at the origin the centre is (959, 519), and a dialog of 400 by 300 goes
            // to (759, 369).
            widget_->move(area.center() - QPoint(widget_->width() / 2, widget_->height() / 2));
        }
    }
    // A zero timer fires once exec() runs its event loop, when the window can take the focus. With
    // several such edits the last one keeps it. onInit comes afterwards and may therefore move the
    // focus or end the dialog.
    QTimer::singleShot(0, widget_.get(), [this, onInit] {
        for (Edit* e : selectAllEdits_) {
            auto* le = static_cast<QLineEdit*>(e->widget());
            le->setFocus(Qt::OtherFocusReason);
            le->selectAll();
        }
        if (onInit && !ended_)
            onInit();
    });
    if (!ended_)
        widget_->exec();
    if (!ended_) {  // the dialog went away without a button (its parent closed)
        ended_ = true;
        closed_ = true;
        result_ = TDialog::Closed;
    }
    return result_;
}

// Takes a snapshot of the widgets as they stand, for both a finished and a failed scripted run.
ModalRecord DialogImpl::record() const
{
    ModalRecord r;
    r.kind = ModalKind::Dialog;
    r.name = name_;
    r.title = widget_->windowTitle().toStdString();
    r.result = result_;
    r.closed = closed_;
    std::map<int, QWidget*> all = templateWidgets_;
    // Adds redefined controls that have no template entry, such as those of a dialog built in
    // code. emplace leaves an id already present alone, and the map puts the records in order of
    // id.
    for (auto& [id, c] : byId_)
        if (c->widget())
            all.emplace(id, c->widget());
    for (auto& [id, w] : all) {
        ControlRecord cr;
        cr.id = id;
        cr.enabled = w->isEnabledTo(widget_.get());
        Control* c = control(id);
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            cr.kind = "button";
            cr.text = b->text().toStdString();
            r.buttons.push_back(cr.text);
        } else if (auto* rb = qobject_cast<QRadioButton*>(w)) {
            cr.kind = "radio";
            cr.text = rb->text().toStdString();
            cr.checked = rb->isChecked();
            // The position is that of the whole group, so each button of a redefined group carries
            // the same number, while checked tells about the single button.
            if (auto* radio = dynamic_cast<Radio*>(c))
                cr.position = radio->value();
        } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            cr.kind = "check";
            cr.text = cb->text().toStdString();
            cr.checked = cb->isChecked();
        } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
            cr.kind = "edit";
            cr.text = le->text().toStdString();
        } else if (auto* co = qobject_cast<QComboBox*>(w)) {
            cr.kind = "combo";
            cr.text = co->currentText().toStdString();
            // Qt counts from 0 and gives -1 for no choice, so adding 1 yields the 1 .. n and 0
            // used by the bound variables.
            cr.position = co->currentIndex() + 1;
            for (int i = 0; i < co->count(); ++i)
                cr.items.push_back(co->itemText(i).toStdString());
        } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
            cr.kind = "list";
            cr.position = lw->currentRow() + 1;
            if (lw->currentItem())
                cr.text = lw->currentItem()->text().toStdString();
            for (int i = 0; i < lw->count(); ++i)
                cr.items.push_back(lw->item(i)->text().toStdString());
        } else if (dynamic_cast<PictureLabel*>(w)) {
            cr.kind = "bitmap";
            // A redefined picture reports the bitmap it was last given, and any other the name
            // from its template.
            if (auto* p = dynamic_cast<Picture*>(c))
                cr.text = p->bitmap();
            else if (auto it = templateControls_.find(id); it != templateControls_.end())
                cr.text = it->second->text;
        } else if (auto* m = dynamic_cast<Meter*>(c)) {
            cr.kind = "meter";
            cr.position = m->position();
            cr.text = std::to_string(m->position()) + "/" + std::to_string(m->total());
        } else if (auto* gb = qobject_cast<QGroupBox*>(w)) {
            cr.kind = "group";
            cr.text = gb->title().toStdString();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label that holds a pixmap is an icon; one without is a static text.
            cr.kind = l->pixmap().isNull() ? "text" : "icon";
            cr.text = l->text().toStdString();
        } else
            cr.kind = "control";
        r.controls.push_back(std::move(cr));
    }
    return r;
}

}  // namespace fw

// ---- TDialog -------------------------------------------------------------------------------------

using fw::DialogImpl;

// An unknown resource name throws at construction, not at Activate. An empty caption keeps the one
// from the template.
TDialog::TDialog(std::string_view resourceName, std::string caption) : d_(std::make_unique<DialogImpl>())
{
    const res::DialogTemplate* tpl = res::FindDialog(resourceName);
    if (!tpl)
        throw std::runtime_error("the resource library holds no dialog \"" + std::string(resourceName) + "\"");
    d_->buildFromTemplate(*tpl);
    if (!caption.empty())
        setCaption(caption);
}

TDialog::TDialog(const res::DialogTemplate& tpl, std::string caption) : d_(std::make_unique<DialogImpl>())
{
    d_->buildFromTemplate(tpl);
    if (!caption.empty())
        setCaption(caption);
}

TDialog::TDialog(double top, double left, double bottom, double right, std::string caption)
    : d_(std::make_unique<DialogImpl>())
{
    d_->buildInCode(top, left, bottom, right);
    setCaption(caption);
}

TDialog::~TDialog() = default;

const std::string& TDialog::name() const { return d_->name_; }
void TDialog::setCaption(const std::string& caption) { d_->widget_->setWindowTitle(QString::fromStdString(caption)); }
std::string TDialog::caption() const { return d_->widget_->windowTitle().toStdString(); }

fw::Control* TDialog::control(int id) const { return d_->control(id); }
void TDialog::setValid(std::function<bool()> fn) { d_->valid_ = std::move(fn); }

// The current font is the base, so a DlgFont that asks for nothing leaves it as it is. The window
// size and the control positions already computed are not adjusted to the new font.
void TDialog::setFont(const DlgFont& font)
{
    d_->font_ = fw::dlgFontOf(font, d_->font_);
    d_->widget_->setFont(d_->font_);
}

// Runs the dialog and returns its outcome, or Closed. The state of an earlier run is reset, so the
// same object can be activated again, but not from within its own run, which would overwrite the
// state in use.
int TDialog::Activate(bool centred, std::function<void()> onInit)
{
    if (d_->active_)
        throw std::runtime_error("dialog \"" + d_->name_ + "\" is already active");
    fw::ModalScope scope;
    d_->ended_ = false;
    d_->closed_ = false;
    d_->result_ = Closed;
    if (fw::ModalScripted())
        return d_->runScripted(onInit);
    return d_->runShown(centred, onInit);
}

bool TDialog::End(int outcome) { return d_->end(outcome); }
// False as soon as the dialog has ended, even while Activate has yet to return.
bool TDialog::active() const { return d_->active_ && !d_->ended_; }
int TDialog::result() const { return d_->result_; }
bool TDialog::closed() const { return d_->closed_; }
