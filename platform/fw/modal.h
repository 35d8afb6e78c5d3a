// The one modal driver. Every modal thing of the program (message boxes, the file dialog,
// dialogs from resources and built in code, the print, printer set-up and font dialogs, the
// progress meter) goes through here. In the program each shows its real Qt dialog. Under a
// ModalScript (tests) nothing is shown and nothing waits: each modal request takes the next
// queued answer, and what was shown is recorded.
//
// A test:
//
//   fw::ModalScript script;                       // scripting on, until it goes out of scope
//   script.answer().press(IDYES);                 // the first modal request: a message box
//   script.answer("y_skalierung")                 // the second: that resource dialog
//       .check(101, false)                        //   untick check box 101
//       .set(102, "12.5")                         //   type into edit 102 and leave it
//       .select(103, 2)                           //   choose the 2nd entry of combo/list 103
//       .press(121)                               //   choose radio 121 / click picture 121
//       .press(200);                              //   press button 200 (ends the dialog)
//   script.answer().file("/tmp/a.zgr");           // a file dialog answers this name
//   script.answer().close();                      // close box / Escape
//   RunTheCommand();
//   EXPECT_EQ(script.shown(0).text, "Daten wurden geändert.\r\nSollen ...");
//   EXPECT_EQ(script.shown(1).control(102)->text, "12.500");
//
// Steps of an answer run in order on the open dialog, after its start action; a step that ends
// the dialog ends the answer. A dialog opened by a step (a button that opens a further dialog)
// takes the next answer in the queue, so queue them in the order they open.
// A modal request without an answer, an answer meant for another dialog, or an answer whose
// steps run out before the dialog ends, throws ModalScriptError: the test fails and says which.
// The fault is also kept in faults(), because a modal request made inside a window procedure
// that the message queue runs ends at the platform's error boundary, not in the test: a test
// that drives commands through the queue ends with EXPECT_TRUE(script.faults().empty()).
// Answers still queued when the script ends are reported by unused() (a test checks it).
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class ModalKind { MessageBox, FileDialog, Dialog, PrintDialog, PrintSetup, FontDialog, Meter };
const char* ModalKindName(ModalKind k);

// The state of one control when its dialog ended.
struct ControlRecord {
    int id = -1;
    std::string kind;  // "button", "radio", "check", "edit", "combo", "list", "text", "bitmap", ...
    std::string text;  // caption, edit text, chosen entry, bitmap name
    int position = 0;  // combo and list: the chosen entry from 1 (0: none); radio group: the option
    bool checked = false;
    bool enabled = true;
    std::vector<std::string> items;  // combo and list entries
};

// What one modal request showed and how it ended.
struct ModalRecord {
    ModalKind kind = ModalKind::MessageBox;
    std::string name;   // the dialog's resource name ("" for others)
    std::string title;  // caption
    std::string text;   // the message of a message box; the initial file name of a file dialog
    unsigned flags = 0; // MB_* of a message box, OFN_* of a file dialog
    std::string icon;   // message boxes: "stop", "question", "exclamation", "information" or ""
    std::vector<std::string> buttons;  // message box buttons ("OK", "Ja", ...); dialog buttons
    std::string filter;                // file dialog: the filter list as given
    std::vector<ControlRecord> controls;
    int result = 0;      // what the request answered (button id, IDYES, ...)
    std::string answer;  // file dialog: the chosen name ("" when cancelled)
    bool closed = false; // ended by the close box or Escape, not by a button

    const ControlRecord* control(int id) const;
};

struct ModalScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One scripted step on an open dialog.
struct ModalStep {
    enum class Op { Press, PressText, Set, Select, Check, Close, Call };
    Op op = Op::Press;
    int id = 0;
    std::string text;
    int position = 0;
    bool on = false;
    std::function<void()> call;
};

// The scripted answer to one modal request.
class ModalAnswer {
public:
    // A button (dialog button, message box IDOK/IDYES/IDNO/IDCANCEL), a radio button or a
    // clickable picture, by id.
    ModalAnswer& press(int id);
    // A button by its caption ("&Ende" or "Ende"): for dialogs built in code.
    ModalAnswer& press(std::string caption);
    // Types text into an edit (focus in, text, focus out: lost-focus action and valid run) or
    // chooses the combo/list entry with that text.
    ModalAnswer& set(int id, std::string text);
    // Chooses entry `position` (from 1) of a combo box or list box.
    ModalAnswer& select(int id, int position);
    ModalAnswer& check(int id, bool on = true);
    // The close box or Escape.
    ModalAnswer& close();
    // Runs code of the test while the dialog is open (to look at it mid-way).
    ModalAnswer& call(std::function<void()> fn);
    // File dialogs: the chosen name ("" cancels).
    ModalAnswer& file(std::string name);

    const std::string& expectedName() const { return expected_; }
    const std::vector<ModalStep>& steps() const { return steps_; }
    const std::string& fileName() const { return file_; }
    bool hasFile() const { return hasFile_; }

private:
    friend class ModalScript;
    std::string expected_;
    std::vector<ModalStep> steps_;
    std::string file_;
    bool hasFile_ = false;
};

// Scripting on for its lifetime (scripts do not nest).
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Queues the answer to the next modal request; with a name, the request must be the
    // resource dialog of that name (or a message box/file dialog with that title).
    ModalAnswer& answer(std::string_view expectedName = {});
    // Everything shown so far, in the order the requests were made.
    const std::vector<ModalRecord>& shown() const;
    const ModalRecord& shown(std::size_t i) const;
    const ModalRecord& last() const;
    // Answers not taken yet.
    std::size_t unused() const;
    // Every ModalScriptError raised so far, in order.
    const std::vector<std::string>& faults() const;
    void clear();
};

// ---- The driver's side, used by the modal things themselves ----------------------------------

// True while a ModalScript is active.
bool ModalScripted();
// Raises a ModalScriptError and keeps it in the script's faults().
[[noreturn]] void ModalFault(const std::string& what);
// The next answer for a request of this kind and name/title, with the place of its record in
// shown() (kept in the order of the requests, so an outer dialog comes before the one it
// opens). Throws ModalScriptError when the queue is empty or the answer was meant for another
// dialog.
struct ModalTicket {
    ModalAnswer answer;
    std::size_t slot = 0;
};
ModalTicket TakeModalAnswer(ModalKind kind, std::string_view name, std::string_view title);
// Fills the record of a finished scripted request.
void RecordModal(std::size_t slot, ModalRecord r);
// How deep modal requests are nested right now (0: none open).
int ModalDepth();

// Counts a modal request open for its scope.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace fw
