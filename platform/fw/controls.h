// Controls of a dialog (dialog.h), as the program redefines them by id. A control handle is
// owned by its dialog and lives as long as it. Bound variables are updated as the control
// changes (by the user or by code); the dialog's code decides what to write back where.
//
// Change handlers run whenever the control's value is set: by the user, by a scripted step,
// and by the code's own set()/select() (so a "defaults" button that selects entries runs their
// handling, as the dialogs expect).
#pragma once

#include "platform/rt/value.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;
class QButtonGroup;
class TDialog;

namespace fw {

class DialogImpl;

// Getter and setter of a bound variable.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int id() const { return id_; }
    virtual void enable(bool on = true);
    void disable() { enable(false); }
    virtual bool enabled() const;
    void setFocus();
    virtual void show(bool on = true);
    QWidget* widget() const { return widget_; }

protected:
    Control(DialogImpl* d, int id, QWidget* w) : d_(d), id_(id), widget_(w) {}
    friend class DialogImpl;
    friend class ::TDialog;
    DialogImpl* d_;
    int id_;
    QWidget* widget_;
};

// A push button: acts (and the dialog stays) or ends the dialog with an outcome.
class Button : public Control {
public:
    Button& onClick(std::function<void()> fn);
    // Ends the dialog with this outcome when pressed (after its action, if any).
    Button& ends(int outcome);
    // A cancelling button: pressing it does not ask the edits' valid clauses first.
    Button& cancel(bool on = true);
    void setText(const std::string& caption);
    // Presses the button as the user would (the valid clause of a refusing edit first).
    void click();

private:
    friend class DialogImpl;
    friend class ::TDialog;
    using Control::Control;
    std::function<void()> action_;
    bool ends_ = false;
    int outcome_ = 0;
    bool cancel_ = false;
};

// A radio group bound to a number: option 1 .. n for the ids in the order given, 0 for none.
class Radio : public Control {
public:
    int value() const;
    // Selects option n (1 .. n) and runs the change handler.
    void set(int option);
    Radio& onChange(std::function<void(int)> fn);
    void enable(bool on = true) override;
    bool enabled() const override;
    void show(bool on = true) override;
    // The caption of option n (1 .. n).
    void setText(int option, const std::string& caption);
    const std::vector<int>& ids() const { return ids_; }

private:
    friend class DialogImpl;
    friend class ::TDialog;
    Radio(DialogImpl* d, std::vector<int> ids, QButtonGroup* g, Binding<int> b);
    void userChose(int option);
    std::vector<int> ids_;
    QButtonGroup* group_;
    Binding<int> bind_;
    std::function<void(int)> change_;
};

// A drop-down list with fixed entries, bound to the chosen position (1 .. n, 0 for none).
class Combo : public Control {
public:
    int position() const;
    std::string text() const;
    // Chooses entry n and runs the change handler.
    void select(int position);
    // Chooses the entry with this text (nothing when no entry has it).
    void select(const std::string& text);
    void setItems(std::vector<std::string> items);
    const std::vector<std::string>& items() const { return items_; }
    Combo& onChange(std::function<void(int)> fn);

private:
    friend class DialogImpl;
    friend class ::TDialog;
    Combo(DialogImpl* d, int id, QWidget* w, std::vector<std::string> items, Binding<int> b);
    std::vector<std::string> items_;
    Binding<int> bind_;
    std::function<void(int)> change_;
};

// A list box with fixed entries, bound to the chosen position (1 .. n, 0 for none).
class List : public Control {
public:
    int position() const;
    std::string text() const;
    void select(int position);
    void setItems(std::vector<std::string> items);
    const std::vector<std::string>& items() const { return items_; }
    List& onChange(std::function<void(int)> fn);

private:
    friend class DialogImpl;
    friend class ::TDialog;
    List(DialogImpl* d, int id, QWidget* w, std::vector<std::string> items, Binding<int> b);
    std::vector<std::string> items_;
    Binding<int> bind_;
    std::function<void(int)> change_;
};

class Check : public Control {
public:
    bool checked() const;
    // Sets the state and runs the change handler.
    void set(bool on);
    Check& onChange(std::function<void(bool)> fn);

private:
    friend class DialogImpl;
    friend class ::TDialog;
    Check(DialogImpl* d, int id, QWidget* w, Binding<bool> b);
    Binding<bool> bind_;
    std::function<void(bool)> change_;
};

// An edit field bound to a Value, shown through a picture:
//   number   "9999999.999", "999.9", "9999": the number rounded to the picture's decimals;
//            leaving the field reads the number back (VAL).
//   date     "xx.xx.xx" or none: "dd.mm.yy"; leaving reads the date back (an impossible date
//            gives the empty date).
//   text     "xx:xx:xx" or none: the text, at most as long as the picture (or limit()).
// Leaving the field (focus out, a scripted set(), or a button press while it has the focus)
// stores the value, then asks the valid clause: when it refuses, the focus stays in the field
// and no other button acts until the field holds an accepted value; when it accepts, the
// lost-focus action runs.
class Edit : public Control {
public:
    std::string text() const;
    void setText(const std::string& text);
    const rt::Value& value() const { return *value_; }
    void setValue(const rt::Value& v);
    Edit& valid(std::function<bool(const rt::Value&)> fn);
    Edit& onLostFocus(std::function<void()> fn);
    // At the start of the dialog the field takes the focus with its whole text selected.
    Edit& selectAll();
    // At most n characters.
    Edit& limit(int n);
    // Leaves the field as focus out would; false when the valid clause refused. A text that
    // was refused is not offered to the clause again until it changes.
    bool leave();
    // The valid clause refused the last leaving and the field holds the focus.
    bool refused() const { return refused_; }

private:
    friend class DialogImpl;
    friend class ::TDialog;
    // value nullptr: the edit holds its value itself and writeBack copies it to the caller's.
    Edit(DialogImpl* d, int id, QWidget* w, rt::Value* value, std::string picture, rt::Value own = {},
         std::function<void()> writeBack = {});
    std::string display() const;
    rt::Value* value_;
    rt::Value own_;  // for edits bound to a text or number of the caller
    std::string picture_;
    std::function<bool(const rt::Value&)> valid_;
    std::function<void()> lostFocus_;
    std::function<void()> writeBack_;
    bool selectAll_ = false;
    bool refused_ = false;
    std::string refusedText_;  // the text the valid clause refused
};

// A static text; with a source, refresh() shows what the source says now.
class Say : public Control {
public:
    void setText(const std::string& text);
    std::string text() const;
    void refresh();

private:
    friend class DialogImpl;
    friend class ::TDialog;
    Say(DialogImpl* d, int id, QWidget* w, std::function<std::string()> source);
    std::function<std::string()> source_;
};

// A picture showing a bitmap resource, stretched to the control; clickable.
class Picture : public Control {
public:
    void setBitmap(const std::string& name);
    const std::string& bitmap() const { return name_; }
    Picture& onClick(std::function<void()> fn);
    void click();

private:
    friend class DialogImpl;
    friend class ::TDialog;
    Picture(DialogImpl* d, int id, QWidget* w);
    std::string name_;
    std::function<void()> click_;
};

// A progress meter: position out of total, shown as a bar (a total of 0 shows an empty bar).
class Meter : public Control {
public:
    void setTotal(int total);
    int total() const { return total_; }
    void set(int position);
    void advance(int by = 1) { set(position_ + by); }
    int position() const { return position_; }

private:
    friend class DialogImpl;
    friend class ::TDialog;
    Meter(DialogImpl* d, int id, QWidget* w, int total, int* bound);
    void redraw();
    int total_;
    int position_ = 0;
    int* bound_;
};

}  // namespace fw
