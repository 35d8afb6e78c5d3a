// Modal dialogs: from a dialog resource by name, with the controls the program redefines by id,
// or built in code on the character grid. Shown through the modal driver (modal.h).
//
//   TDialog dlg("y_skalierung");                      // the template of the resource library
//   dlg.setCaption("Skalierung - Y-Achse 1");
//   auto& autoBox = dlg.check(101, lAuto);
//   dlg.edit(102, nMin, "9999999.999").onLostFocus([&] { autoBox.set(false); });
//   dlg.radio({110, 111}, nScale).onChange([&](int) { autoBox.set(true); });
//   dlg.button(200).ends(IDOK);
//   dlg.button(201).ends(IDCANCEL).cancel();
//   int how = dlg.Activate();                         // IDOK, IDCANCEL, or TDialog::Closed
//   if (how == IDOK) { ...write the copies back... }
//
// Activate answers the outcome of the button that ended the dialog, the value given to End(),
// or TDialog::Closed (0) when the user closed it by the close box or Escape; closed() tells the
// two apart even for an outcome of 0. Controls of the template that nobody redefines show as
// the template says and do nothing.
//
// A dialog resource that the library does not hold is a fault of the library: the constructor
// throws std::runtime_error naming it.
#pragma once

#include "platform/fw/controls.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace res {
struct DialogTemplate;
}

// The font of a control built in code: face, character height in pixels, bold.
struct DlgFont {
    std::string face = "Arial";
    int height = 0;  // 0: the dialog's font
    bool bold = false;
};

// Looks of a static text built in code.
enum : unsigned { SAY_LEFT = 0, SAY_CENTER = 1, SAY_RIGHT = 2, SAY_FRAMED = 4 };

class TDialog {
public:
    static constexpr int Closed = 0;

    // From the dialog resource of that name; the caption is the template's unless given.
    explicit TDialog(std::string_view resourceName, std::string caption = {});
    // From a template held by the caller (tests, dialogs made up at run time).
    explicit TDialog(const res::DialogTemplate& tpl, std::string caption = {});
    // Built in code: the rectangle in rows and columns of the character grid (a cell is
    // CharWidth x CharHeight pixels), with this caption.
    TDialog(double top, double left, double bottom, double right, std::string caption);
    ~TDialog();
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;

    static constexpr int CharWidth = 8;
    static constexpr int CharHeight = 16;

    const std::string& name() const;  // the resource name ("" for a dialog built in code)
    void setCaption(const std::string& caption);
    std::string caption() const;

    // ---- Controls of the template, redefined by id ------------------------------------------
    // Each throws std::runtime_error when the template has no control of the right kind under
    // the id (radio: every id must be a radio button).
    fw::Button& button(int id, std::function<void()> action = {});
    fw::Radio& radio(std::initializer_list<int> ids, int& option);
    fw::Radio& radio(std::vector<int> ids, fw::Binding<int> option);
    fw::Combo& combo(int id, std::vector<std::string> items, int& position);
    fw::Combo& combo(int id, std::vector<std::string> items, fw::Binding<int> position);
    fw::List& listbox(int id, std::vector<std::string> items, int& position);
    fw::Check& check(int id, bool& on);
    fw::Check& check(int id, fw::Binding<bool> on);
    fw::Edit& edit(int id, rt::Value& value, std::string picture = {});
    fw::Edit& edit(int id, double& number, std::string picture);
    fw::Edit& edit(int id, std::string& text, std::string picture = {});
    fw::Say& say(int id, std::string text);
    fw::Say& say(int id, std::function<std::string()> source);
    fw::Picture& bitmap(int id, std::string name = {});

    // ---- Controls built in code (row and column on the character grid, size in pixels) -----
    fw::Say& addSay(double row, double col, int width, int height, std::string text,
                    unsigned look = SAY_LEFT, const DlgFont& font = {});
    fw::List& addListbox(double row, double col, int width, int height, std::vector<std::string> items,
                         int& position);
    fw::Button& addButton(double row, double col, int width, int height, std::string caption,
                          std::function<void()> action = {});
    // A progress meter bound to its position.
    fw::Meter& addMeter(double row, double col, int width, int height, int total, int& position);
    // Moves a control by pixels (the layouts that nudge a control from its grid place).
    void nudge(fw::Control& c, int dx, int dy);

    // The font of the whole dialog (before Activate).
    void setFont(const DlgFont& font);

    // A redefined control by id (nullptr when none).
    fw::Control* control(int id) const;

    // ---- Running -----------------------------------------------------------------------------
    // The dialog may end only while this answers true (End(), ending buttons, the close box).
    void setValid(std::function<bool()> fn);
    // Shows the dialog modally (centred on the screen when asked), runs onInit once it is up,
    // and answers how it ended.
    int Activate(bool centred = true, std::function<void()> onInit = {});
    // Ends the dialog with this outcome (asks the valid gate first); false when refused.
    bool End(int outcome);
    bool active() const;
    int result() const;
    bool closed() const;

    fw::DialogImpl& impl() { return *d_; }

private:
    std::unique_ptr<fw::DialogImpl> d_;
};
