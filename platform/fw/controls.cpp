// The controls of TDialog and their redefinition by id.
#include "platform/fw/controls.h"

#include "platform/fw/dialog.h"
#include "platform/fw/dialog_qt.h"
#include "platform/res/resource_qt.h"
#include "platform/rt/dates.h"
#include "platform/rt/text.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <stdexcept>
#include "platform/rt/toint.h"

namespace fw {

// ---- Control -------------------------------------------------------------------------------------

void Control::enable(bool on)
{
    // A control without a widget ignores the call, so callers need no test of their own.
    if (widget_)
        widget_->setEnabled(on);
}

// Asks about enabling only up to the dialog's own widget: a control inside a disabled dialog still
// counts as enabled, while one that was switched off itself, or sits in a disabled container
// within the dialog, does not. Without a widget the answer is false.
bool Control::enabled() const { return widget_ && widget_->isEnabledTo(d_->widget_.get()); }

void Control::setFocus()
{
    if (!widget_)
        return;
    widget_->setFocus(Qt::OtherFocusReason);
    // Edits have a valid clause and a leaving step, so the dialog is also told which edit was
    // entered by code; for the other kinds, moving the Qt focus is enough.
    if (auto* e = dynamic_cast<Edit*>(this))
        d_->editEntered(e);
}

void Control::show(bool on)
{
    if (widget_)
        widget_->setVisible(on);
}

// ---- Button --------------------------------------------------------------------------------------

Button& Button::onClick(std::function<void()> fn)
{
    action_ = std::move(fn);
    return *this;
}

Button& Button::ends(int outcome)
{
    // A flag of its own is needed beside the outcome, because 0 is a possible outcome and could
    // not mean "does not end the dialog".
    ends_ = true;
    outcome_ = outcome;
    return *this;
}

Button& Button::cancel(bool on)
{
    cancel_ = on;
    return *this;
}

void Button::setText(const std::string& caption) { static_cast<QPushButton*>(widget_)->setText(QString::fromStdString(caption)); }

// Takes the same path as the widget's clicked signal, so a scripted press and a real one are
// handled alike.
void Button::click() { d_->pressButton(*this); }

// ---- Radio ---------------------------------------------------------------------------------------

Radio::Radio(DialogImpl* d, std::vector<int> ids, QButtonGroup* g, Binding<int> b)
    : Control(d, ids.front(), g->button(1)), ids_(std::move(ids)), group_(g), bind_(std::move(b))
{
    // The group must already be filled when this constructor runs: the base class takes button 1
    // as the control's widget, and the bound option is looked up by its number. A value outside 1
    // .. n checks nothing here, and neither the binding's setter nor a change handler is called.
    int v = bind_.get ? bind_.get() : 0;
    if (v >= 1 && v <= int(ids_.size()))
        group_->button(v)->setChecked(true);
}

int Radio::value() const
{
    // QButtonGroup answers -1 when no button is checked; that becomes 0, the number for "none" in
    // the binding.
    int id = group_->checkedId();
    return id < 1 ? 0 : id;
}

void Radio::set(int option)
{
    if (option >= 1 && option <= int(ids_.size())) {
        group_->button(option)->setChecked(true);
    } else {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted while the buttons are cleared and restored afterwards. Without this the old
        // choice would stay visible.
        group_->setExclusive(false);
        for (auto* b : group_->buttons())
            b->setChecked(false);
        group_->setExclusive(true);
    }
    // The bound variable is written before the handler runs, so a handler that reads the variable
    // already finds the new option.
    if (bind_.set)
        bind_.set(option);
    if (change_)
        change_(option);
}

void Radio::userChose(int option) { set(option); }

Radio& Radio::onChange(std::function<void(int)> fn)
{
    change_ = std::move(fn);
    return *this;
}

void Radio::enable(bool on)
{
    // The inherited version would reach only the first button, which is the group's widget_; the
    // whole group has to be switched together.
    for (auto* b : group_->buttons())
        b->setEnabled(on);
}

// The first button stands for the group, which holds as long as the buttons are enabled and
// disabled together through enable().
bool Radio::enabled() const { return group_->button(1)->isEnabledTo(d_->widget_.get()); }

void Radio::setText(int option, const std::string& caption)
{
    if (auto* b = group_->button(option))
        b->setText(QString::fromStdString(caption));
}

void Radio::show(bool on)
{
    for (auto* b : group_->buttons())
        b->setVisible(on);
}

// ---- Combo ---------------------------------------------------------------------------------------

Combo::Combo(DialogImpl* d, int id, QWidget* w, std::vector<std::string> items, Binding<int> b)
    : Control(d, id, w), bind_(std::move(b))
{
    setItems(std::move(items));
}

int Combo::position() const { return static_cast<QComboBox*>(widget_)->currentIndex() + 1; }
std::string Combo::text() const { return static_cast<QComboBox*>(widget_)->currentText().toStdString(); }

// Shared by user choices and calls from code. The order is widget, then bound variable, then
// handler, so the handler sees both already changed.
void Combo::select(int position)
{
    auto* cb = static_cast<QComboBox*>(widget_);
    {
        QSignalBlocker block(cb);
        // Positions count from 1 and Qt's indexes from 0, with -1 for no entry. With 3 entries,
        // position 2 becomes index 1, while 0 or 5 becomes -1.
        cb->setCurrentIndex(position >= 1 && position <= cb->count() ? position - 1 : -1);
    }
    // The position is read back from the widget instead of taken from the argument, so an
    // out-of-range request is stored and reported as 0. With 3 entries, select(5) writes 0 to the
    // binding.
    int pos = cb->currentIndex() + 1;
    if (bind_.set)
        bind_.set(pos);
    if (change_)
        change_(pos);
}

void Combo::select(const std::string& text)
{
    // The comparison is exact and the first match wins when entries repeat. With no match the
    // choice, the binding and the handler are all left alone.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == text) {
            select(int(i) + 1);
            return;
        }
}

// Replaces the entries and then shows the choice the binding holds now. The binding is only read:
// if it says 4 and the new list has 3 entries, nothing is shown as chosen but the variable stays
// 4. The change handler does not run.
void Combo::setItems(std::vector<std::string> items)
{
    items_ = std::move(items);
    auto* cb = static_cast<QComboBox*>(widget_);
    QSignalBlocker block(cb);
    cb->clear();
    for (auto& s : items_)
        cb->addItem(QString::fromStdString(s));
    int v = bind_.get ? bind_.get() : 0;
    cb->setCurrentIndex(v >= 1 && v <= cb->count() ? v - 1 : -1);
}

Combo& Combo::onChange(std::function<void(int)> fn)
{
    change_ = std::move(fn);
    return *this;
}

// ---- List ----------------------------------------------------------------------------------------

List::List(DialogImpl* d, int id, QWidget* w, std::vector<std::string> items, Binding<int> b)
    : Control(d, id, w), bind_(std::move(b))
{
    setItems(std::move(items));
}

int List::position() const { return static_cast<QListWidget*>(widget_)->currentRow() + 1; }

std::string List::text() const
{
    auto* lw = static_cast<QListWidget*>(widget_);
    // With no current row there is no item to ask, so the text is empty.
    return lw->currentItem() ? lw->currentItem()->text().toStdString() : std::string();
}

void List::select(int position)
{
    auto* lw = static_cast<QListWidget*>(widget_);
    {
        // The list's currentRowChanged signal is connected to this method. Unblocked, setting the
        // row here would call select() again from inside itself and run the setter and handler
        // twice.
        QSignalBlocker block(lw);
        lw->setCurrentRow(position >= 1 && position <= lw->count() ? position - 1 : -1);
    }
    int pos = lw->currentRow() + 1;
    if (bind_.set)
        bind_.set(pos);
    if (change_)
        change_(pos);
}

void List::setItems(std::vector<std::string> items)
{
    items_ = std::move(items);
    auto* lw = static_cast<QListWidget*>(widget_);
    // Emptying and filling a QListWidget can move its current row, and that signal leads to
    // select(), which writes the binding. Blocking it keeps the bound position intact until it is
    // read below, and keeps the change handler quiet.
    QSignalBlocker block(lw);
    lw->clear();
    for (auto& s : items_)
        lw->addItem(QString::fromStdString(s));
    int v = bind_.get ? bind_.get() : 0;
    lw->setCurrentRow(v >= 1 && v <= lw->count() ? v - 1 : -1);
}

List& List::onChange(std::function<void(int)> fn)
{
    change_ = std::move(fn);
    return *this;
}

// ---- Check ---------------------------------------------------------------------------------------

Check::Check(DialogImpl* d, int id, QWidget* w, Binding<bool> b) : Control(d, id, w), bind_(std::move(b))
{
    // The first state comes from the binding, or is unchecked without a getter. No handler can be
    // attached yet, so nothing is reported.
    static_cast<QAbstractButton*>(widget_)->setChecked(bind_.get ? bind_.get() : false);
}

bool Check::checked() const { return static_cast<QAbstractButton*>(widget_)->isChecked(); }

void Check::set(bool on)
{
    auto* b = static_cast<QAbstractButton*>(widget_);
    {
        QSignalBlocker block(b);
        b->setChecked(on);
    }
    // Setting the state it already has still writes the binding and runs the handler; there is no
    // test for an actual change.
    if (bind_.set)
        bind_.set(on);
    if (change_)
        change_(on);
}

Check& Check::onChange(std::function<void(bool)> fn)
{
    change_ = std::move(fn);
    return *this;
}

// ---- Edit ----------------------------------------------------------------------------------------

namespace {

// Tells number pictures from text and date ones: every character must be a digit place or a
// separator. "999.9" qualifies, "xx:xx:xx" fails at its first character, and an empty picture does
// not count as numeric.
bool numericPicture(const std::string& p)
{
    if (p.empty())
        return false;
    for (char c : p)
        if (c != '9' && c != '#' && c != '.' && c != ',')
            return false;
    return true;
}

int pictureDecimals(const std::string& p)
{
    // Counts the characters after the first point: "9999999.999" has 11 characters with the point
    // at index 7, giving 11 - 7 - 1 = 3. "9999" has no point and gives 0.
    auto dot = p.find('.');
    return dot == std::string::npos ? 0 : int(p.size() - dot - 1);
}

}  // namespace

Edit::Edit(DialogImpl* d, int id, QWidget* w, rt::Value* value, std::string picture, rt::Value own,
           std::function<void()> writeBack)
    : Control(d, id, w), value_(value ? value : &own_), own_(std::move(own)), picture_(std::move(picture)),
      writeBack_(std::move(writeBack))
{
    // value_ points either to the caller's Value or to own_ in this object. The second is sound
    // because controls cannot be copied, so own_ stays at its address. A caller's Value must
    // outlive the edit.
    auto* le = static_cast<QLineEdit*>(widget_);
    if (numericPicture(picture_)) {
        le->setMaxLength(int(picture_.size()) + 1);  // room for a sign typed in front
        // Only what a number can hold can be typed; a script's text goes in as it is.
        le->setValidator(new QRegularExpressionValidator(QRegularExpression("[ 0-9.+-]*"), le));
    } else if (!picture_.empty())
        le->setMaxLength(int(rt::charCount(picture_)));
    // Filled last, once the length limit is set, because QLineEdit cuts text set by code to its
    // maximum length as well.
    le->setText(QString::fromStdString(display()));
}

// Builds the shown text from the stored value, choosing by the value's type and not by the
// picture. Numbers are formatted through the picture and trimmed; dates ignore it; for text it has
// no effect here, since it only limited the length in the constructor. A nil value shows as an
// empty field.
std::string Edit::display() const
{
    const rt::Value& v = *value_;
    if (v.isNumber())
        return rt::AllTrim(picture_.empty() ? rt::XTOC(v) : rt::Transform(v, picture_));
    if (v.isDate())
        return rt::DTOC(v.date());
    if (v.isNil())
        return {};
    return picture_.empty() ? rt::XTOC(v) : v.text();
}

std::string Edit::text() const { return static_cast<QLineEdit*>(widget_)->text().toStdString(); }

void Edit::setText(const std::string& text) { static_cast<QLineEdit*>(widget_)->setText(QString::fromStdString(text)); }

// Stores by code: the value goes to its target and the caller's variable first, then the field is
// redrawn from it. Unlike leave(), this asks no valid clause and runs no lost-focus action, and
// the value may change its type.
void Edit::setValue(const rt::Value& v)
{
    *value_ = v;
    if (writeBack_)
        writeBack_();
    setText(display());
}

Edit& Edit::valid(std::function<bool(const rt::Value&)> fn)
{
    valid_ = std::move(fn);
    return *this;
}

Edit& Edit::onLostFocus(std::function<void()> fn)
{
    lostFocus_ = std::move(fn);
    return *this;
}

Edit& Edit::selectAll()
{
    // The test keeps an edit from being entered twice in the dialog's list when this is called
    // repeatedly.
    if (!selectAll_)
        d_->selectAllEdits_.push_back(this);
    selectAll_ = true;
    return *this;
}

Edit& Edit::limit(int n)
{
    // Replaces the length the constructor derived from the picture, so the later call wins.
    static_cast<QLineEdit*>(widget_)->setMaxLength(n);
    return *this;
}

// Reads the typed text into the bound value, has it judged, and on acceptance redraws the field. A
// refused value remains stored; only the return value and refused_ tell that it was not accepted.
bool Edit::leave()
{
    std::string t = text();
    // The same text was already refused, so it is turned down without storing it or asking the
    // clause again. A clause that shows a message would otherwise repeat it at each attempt to
    // leave.
    if (refused_ && t == refusedText_)
        return false;
    rt::Value& v = *value_;
    // The value's present type decides how the text is read, so a field keeps its type across
    // edits. A nil value has none yet, and a numeric picture makes it a number: with "999.9",
    // typing 12.5 stores 12.5 with 1 decimal.
    if (v.isNumber() || (v.isNil() && numericPicture(picture_))) {
        double n = rt::ValNum(t);
        // Only the number itself is replaced; the width and decimals the value already carried are
        // kept for later formatting.
        if (v.isNumber())
            v = rt::Value(rt::Number{n, v.numberInfo().width, v.numberInfo().decimals});
        else
            v = rt::Value::numberDec(n, pictureDecimals(picture_));
    } else if (v.isDate()) {
        v = rt::Value(rt::CTOD(t));
    } else {
        v = rt::Value(t);
    }
    // Must come before the valid clause, so that a clause reading the caller's own variable sees
    // the new value and not the previous one.
    if (writeBack_)
        writeBack_();
    if (valid_ && !valid_(v)) {
        refused_ = true;
        refusedText_ = t;
        return false;
    }
    refused_ = false;
    // The typed text is replaced by the formatted value. Because this happens after the clause, a
    // correction the clause made to the bound Value is shown too, and the lost-focus action below
    // finds the field in its final form.
    setText(display());
    if (lostFocus_)
        lostFocus_();
    return true;
}

// ---- Say -----------------------------------------------------------------------------------------

Say::Say(DialogImpl* d, int id, QWidget* w, std::function<std::string()> source)
    : Control(d, id, w), source_(std::move(source))
{
    // Without a source this does nothing, so a label that already has its text keeps it.
    refresh();
}

void Say::setText(const std::string& text) { static_cast<QLabel*>(widget_)->setText(QString::fromStdString(text)); }
std::string Say::text() const { return static_cast<QLabel*>(widget_)->text().toStdString(); }

void Say::refresh()
{
    if (source_)
        setText(source_());
}

// ---- Picture -------------------------------------------------------------------------------------

Picture::Picture(DialogImpl* d, int id, QWidget* w) : Control(d, id, w) {}

void Picture::setBitmap(const std::string& name)
{
    // The name is recorded even when it is empty, so bitmap() answers what was last set; an empty
    // name clears the picture instead of looking up a resource.
    name_ = name;
    auto* l = static_cast<QLabel*>(widget_);
    if (name.empty())
        l->clear();
    else
        l->setPixmap(res::BitmapPixmap(name));
}

Picture& Picture::onClick(std::function<void()> fn)
{
    click_ = std::move(fn);
    return *this;
}

void Picture::click() { d_->clickPicture(*this); }

// ---- Meter ---------------------------------------------------------------------------------------

Meter::Meter(DialogImpl* d, int id, QWidget* w, int total, int* bound)
    : Control(d, id, w), total_(total), position_(bound ? *bound : 0), bound_(bound)
{
    redraw();
}

void Meter::setTotal(int total)
{
    total_ = total;
    redraw();
}

void Meter::set(int position)
{
    // The position is stored and passed to the bound variable as given, without clamping; only the
    // bar is limited. With a total of 100, set(120) shows a full bar while position() answers 120.
    position_ = position;
    if (bound_)
        *bound_ = position;
    redraw();
}

void Meter::redraw()
{
    auto* bar = static_cast<QProgressBar*>(widget_);
    // QProgressBar treats a range of 0 to 0 as "busy" and shows a moving indicator. A range of 0
    // to 1 at value 0 gives a plain empty bar instead, and the return also keeps std::clamp from
    // getting an upper bound below its lower one.
    if (total_ <= 0) {
        bar->setRange(0, 1);
        bar->setValue(0);
        return;
    }
    bar->setRange(0, total_);
    bar->setValue(std::clamp(position_, 0, total_));
}

}  // namespace fw

// ---- Redefinition by id --------------------------------------------------------------------------

using namespace fw;

namespace {

template <class T>
T* existing(DialogImpl& d, int id)
{
    // Gives nullptr both when the id has no control yet and when its control is of another kind.
    return dynamic_cast<T*>(d.control(id));
}

// These small tests are handed to templateWidget() along with the name of the kind, so each
// redefining method accepts only template controls of its own sort.
bool isButtonTpl(const res::ControlTemplate& c) { return c.isButton(); }
bool isRadioTpl(const res::ControlTemplate& c) { return c.isRadio(); }
bool isCheckTpl(const res::ControlTemplate& c) { return c.isCheck(); }
bool isEditTpl(const res::ControlTemplate& c) { return c.kind == res::ControlKind::Edit; }
bool isComboTpl(const res::ControlTemplate& c) { return c.kind == res::ControlKind::ComboBox; }
bool isListTpl(const res::ControlTemplate& c) { return c.kind == res::ControlKind::ListBox; }
bool isTextTpl(const res::ControlTemplate& c) { return c.isStaticText(); }
bool isBitmapTpl(const res::ControlTemplate& c) { return c.kind == res::ControlKind::Bitmap; }

QRect gridRect(double row, double col, int width, int height)
{
    // Only the place is in grid cells; width and height are pixels already. Column 10 and row 2.5
    // give 80.5 and 40.5 before the conversion to int; the added half makes a conversion that cuts
    // off the fraction round to the nearest pixel.
    return QRect(rt::toInt(col * TDialog::CharWidth + 0.5), rt::toInt(row * TDialog::CharHeight + 0.5), width, height);
}

}  // namespace

fw::Button& TDialog::button(int id, std::function<void()> action)
{
    // Asking again for a button that is already redefined returns the same handle, so it is
    // connected only once. An empty action leaves the earlier one in place, which lets code fetch
    // the button merely to chain further settings.
    if (auto* b = existing<Button>(*d_, id)) {
        if (action)
            b->action_ = std::move(action);
        return *b;
    }
    QWidget* w = d_->templateWidget(id, "push button", isButtonTpl);
    auto& b = d_->adopt(std::unique_ptr<Button>(new Button(d_.get(), id, w)));
    b.action_ = std::move(action);
    DialogImpl* d = d_.get();
    QObject::connect(static_cast<QPushButton*>(w), &QPushButton::clicked, w, [d, &b] { d->pressButton(b); });
    d_->bindId(id, &b);
    return b;
}

fw::Radio& TDialog::radio(std::initializer_list<int> ids, int& option)
{
    // The binding keeps a reference to the caller's variable, so that variable must live as long
    // as the dialog. The other overloads that take a plain variable rely on the same rule.
    return radio(std::vector<int>(ids), Binding<int>{[&option] { return option; }, [&option](int v) { option = v; }});
}

fw::Radio& TDialog::radio(std::vector<int> ids, fw::Binding<int> option)
{
    // Checked first because the Radio constructor takes the first id and button 1 of the group
    // without testing for them.
    if (ids.empty())
        throw std::runtime_error("a radio group needs at least one id");
    auto* group = new QButtonGroup(d_->widget_.get());
    group->setExclusive(true);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        QWidget* w = d_->templateWidget(ids[i], "radio button", isRadioTpl);
        auto* rb = static_cast<QAbstractButton*>(w);
        // A button may already belong to another group; it is taken out so that the choice is made
        // among the given ids alone.
        if (rb->group())
            rb->group()->removeButton(rb);
        rb->setChecked(false);
        // The group number is the place in the list, not the resource id: for {110, 111}, button
        // 111 becomes option 2. Radio relies on these numbers running from 1 to n.
        group->addButton(rb, int(i) + 1);
    }
    // The ids are copied, not moved, because the loop below still needs them.
    auto& r = d_->adopt(std::unique_ptr<Radio>(new Radio(d_.get(), ids, group, std::move(option))));
    // idClicked comes from clicks and not from setChecked(), so the change made inside
    // Radio::set() does not come back here.
    QObject::connect(group, &QButtonGroup::idClicked, group, [&r](int id) { r.userChose(id); });
    // Each id of the group leads to the same Radio, so control() finds it by any of them.
    for (int id : ids)
        d_->bindId(id, &r);
    return r;
}

fw::Combo& TDialog::combo(int id, std::vector<std::string> items, int& position)
{
    return combo(id, std::move(items), Binding<int>{[&position] { return position; }, [&position](int v) { position = v; }});
}

fw::Combo& TDialog::combo(int id, std::vector<std::string> items, fw::Binding<int> position)
{
    QWidget* w = d_->templateWidget(id, "combo box", isComboTpl);
    auto& c = d_->adopt(std::unique_ptr<Combo>(new Combo(d_.get(), id, w, std::move(items), std::move(position))));
    // activated is sent for the user's choices only, also when the entry already shown is picked
    // again; the handler then runs once more for the same position.
    QObject::connect(static_cast<QComboBox*>(w), &QComboBox::activated, w, [&c](int index) { c.select(index + 1); });
    d_->bindId(id, &c);
    return c;
}

fw::List& TDialog::listbox(int id, std::vector<std::string> items, int& position)
{
    QWidget* w = d_->templateWidget(id, "list box", isListTpl);
    Binding<int> b{[&position] { return position; }, [&position](int v) { position = v; }};
    auto& l = d_->adopt(std::unique_ptr<List>(new List(d_.get(), id, w, std::move(items), std::move(b))));
    // currentRowChanged reports mouse and keyboard moves alike. It also fires for changes made by
    // code, which is why List blocks it while it sets the row itself.
    QObject::connect(static_cast<QListWidget*>(w), &QListWidget::currentRowChanged, w, [&l](int row) { l.select(row + 1); });
    d_->bindId(id, &l);
    return l;
}

fw::Check& TDialog::check(int id, bool& on)
{
    return check(id, Binding<bool>{[&on] { return on; }, [&on](bool v) { on = v; }});
}

fw::Check& TDialog::check(int id, fw::Binding<bool> on)
{
    QWidget* w = d_->templateWidget(id, "check box", isCheckTpl);
    auto& c = d_->adopt(std::unique_ptr<Check>(new Check(d_.get(), id, w, std::move(on))));
    // clicked is used rather than toggled, since toggled would also answer to setChecked().
    QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w, [&c](bool state) { c.set(state); });
    d_->bindId(id, &c);
    return c;
}

fw::Edit& TDialog::edit(int id, rt::Value& value, std::string picture)
{
    QWidget* w = d_->templateWidget(id, "edit field", isEditTpl);
    // The edit works directly on the caller's Value, so no write-back is needed and changes are
    // visible there at once.
    auto& e = d_->adopt(std::unique_ptr<Edit>(new Edit(d_.get(), id, w, &value, std::move(picture))));
    w->installEventFilter(new EditFocusFilter(d_.get(), &e, w));
    d_->bindId(id, &e);
    return e;
}

fw::Edit& TDialog::edit(int id, double& number, std::string picture)
{
    QWidget* w = d_->templateWidget(id, "edit field", isEditTpl);
    Edit* e = new Edit(d_.get(), id, w, nullptr, std::move(picture), rt::Value::numberDec(number, 0));
    // The edit keeps the number in own_ and copies it to the caller's double after every store.
    // The function is attached after construction because it needs the edit's address; until then
    // the caller's variable is untouched.
    e->writeBack_ = [&number, e] { number = e->own_.num(); };
    d_->adopt(std::unique_ptr<Edit>(e));
    w->installEventFilter(new EditFocusFilter(d_.get(), e, w));
    d_->bindId(id, e);
    return *e;
}

fw::Edit& TDialog::edit(int id, std::string& text, std::string picture)
{
    QWidget* w = d_->templateWidget(id, "edit field", isEditTpl);
    // Starting from a text value keeps the field textual even when digits are typed: "007" comes
    // back as "007" and not as 7.
    Edit* e = new Edit(d_.get(), id, w, nullptr, std::move(picture), rt::Value(text));
    e->writeBack_ = [&text, e] { text = e->own_.text(); };
    d_->adopt(std::unique_ptr<Edit>(e));
    w->installEventFilter(new EditFocusFilter(d_.get(), e, w));
    d_->bindId(id, e);
    return *e;
}

fw::Say& TDialog::say(int id, std::string text)
{
    QWidget* w = d_->templateWidget(id, "static text", isTextTpl);
    // No source is given, so a later refresh() leaves this fixed text alone.
    auto& s = d_->adopt(std::unique_ptr<Say>(new Say(d_.get(), id, w, {})));
    s.setText(text);
    d_->bindId(id, &s);
    return s;
}

fw::Say& TDialog::say(int id, std::function<std::string()> source)
{
    QWidget* w = d_->templateWidget(id, "static text", isTextTpl);
    auto& s = d_->adopt(std::unique_ptr<Say>(new Say(d_.get(), id, w, std::move(source))));
    d_->bindId(id, &s);
    return s;
}

fw::Picture& TDialog::bitmap(int id, std::string name)
{
    QWidget* w = d_->templateWidget(id, "bitmap", isBitmapTpl);
    // With no name given, only the template's own name is recorded for bitmap(); the picture the
    // widget shows is not loaded again here.
    auto& p = d_->adopt(std::unique_ptr<Picture>(new Picture(d_.get(), id, w)));
    if (auto it = d_->templateControls_.find(id); name.empty() && it != d_->templateControls_.end())
        p.name_ = it->second->text;
    if (!name.empty())
        p.setBitmap(name);
    DialogImpl* d = d_.get();
    static_cast<PictureLabel*>(w)->clicked = [d, &p] { d->clickPicture(p); };
    d_->bindId(id, &p);
    return p;
}

fw::Say& TDialog::addSay(double row, double col, int width, int height, std::string text, unsigned look,
                         const DlgFont& font)
{
    auto* l = new QLabel(QString::fromStdString(text), d_->widget_.get());
    l->setGeometry(gridRect(row, col, width, height));
    l->setWordWrap(true);
    // The two low bits hold the alignment and SAY_FRAMED is a separate bit, so they combine: a
    // look of 5 is 5 & 3 = 1, centred, plus the frame.
    Qt::Alignment a = (look & 3) == SAY_CENTER ? Qt::AlignHCenter : (look & 3) == SAY_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    l->setAlignment(a | Qt::AlignVCenter);
    if (look & SAY_FRAMED)
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setFont(dlgFontOf(font, d_->font_));
    // Controls built in code have no resource id, so they take the next number from the dialog's
    // counter and are registered under it like the others.
    int id = d_->nextCodeId_++;
    auto& s = d_->adopt(std::unique_ptr<Say>(new Say(d_.get(), id, l, {})));
    d_->bindId(id, &s);
    return s;
}

fw::List& TDialog::addListbox(double row, double col, int width, int height, std::vector<std::string> items,
                              int& position)
{
    auto* lw = new QListWidget(d_->widget_.get());
    lw->setGeometry(gridRect(row, col, width, height));
    int id = d_->nextCodeId_++;
    Binding<int> b{[&position] { return position; }, [&position](int v) { position = v; }};
    auto& l = d_->adopt(std::unique_ptr<List>(new List(d_.get(), id, lw, std::move(items), std::move(b))));
    QObject::connect(lw, &QListWidget::currentRowChanged, lw, [&l](int row) { l.select(row + 1); });
    d_->bindId(id, &l);
    return l;
}

fw::Button& TDialog::addButton(double row, double col, int width, int height, std::string caption,
                               std::function<void()> action)
{
    auto* pb = new QPushButton(QString::fromStdString(caption), d_->widget_.get());
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // the one with the focus.
    pb->setAutoDefault(false);
    pb->setGeometry(gridRect(row, col, width, height));
    int id = d_->nextCodeId_++;
    auto& b = d_->adopt(std::unique_ptr<Button>(new Button(d_.get(), id, pb)));
    b.action_ = std::move(action);
    DialogImpl* d = d_.get();
    QObject::connect(pb, &QPushButton::clicked, pb, [d, &b] { d->pressButton(b); });
    d_->bindId(id, &b);
    return b;
}

void TDialog::nudge(fw::Control& c, int dx, int dy)
{
    // The shift is relative to the present place, so repeated calls add up.
    if (c.widget())
        c.widget()->move(c.widget()->pos() + QPoint(dx, dy));
}

fw::Meter& TDialog::addMeter(double row, double col, int width, int height, int total, int& position)
{
    auto* bar = new QProgressBar(d_->widget_.get());
    bar->setTextVisible(false);
    bar->setGeometry(gridRect(row, col, width, height));
    int id = d_->nextCodeId_++;
    // The meter reads the position once now and writes it back on each set(). Changing the
    // variable directly does not move the bar.
    auto& m = d_->adopt(std::unique_ptr<Meter>(new Meter(d_.get(), id, bar, total, &position)));
    d_->bindId(id, &m);
    return m;
}
