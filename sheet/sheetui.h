// The sheet's ties to the window class library: its window, its dialogs and message boxes, the
// clipboard and the progress meter. The sheet's logic calls only these, so it stays free of the
// toolkit and its tests can answer every dialog.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/rt/value.h"

namespace fw {
class TMdiFrame;
class TMdiChild;
class TWindow;
class TClipboard;
}  // namespace fw
using fw::TClipboard;
using fw::TMdiChild;
using fw::TMdiFrame;
using fw::TWindow;
class TTab;

namespace sheetui {

// ---- the sheet window ----
// Creates the MDI child "Tabelle" (icon "grid_icon") on the frame; w and h receive its client
// size. nullptr without a frame.
std::shared_ptr<TMdiChild> CreateSheetWindow(TMdiFrame* frame, TTab* tab, int& w, int& h);
TWindow* SheetWindowAsParent(TMdiChild* child);
// Shows the sheet window with the sheet's resize callback and Quit as its close check.
void ShowSheetWindow(TMdiChild* child, TTab* tab);
// Drops the window's callbacks into the sheet (the sheet object is going away).
void ForgetSheetWindow(TMdiChild* child);

// ---- dialogs: the id of the button that closed the dialog, 0 for any other close ----
// "Loeschen": 101 Yes, 102 No.
int DialogLoeschen();
// "choose_zeile_spalte" with the title as caption, radio 101/102 preset from `choice` (1, 2).
// Answers the button (103 OK, 104 Cancel, 0 otherwise) and the choice shown at the close.
int DialogRowCol(const std::string& title, int& choice);
// "y_achse_zuweisen": radio 101..103 preset from `axis`; 110 OK, 111 Cancel.
int DialogYAchse(int& axis);
// "zahlenformat": the three choices, 201 OK, 202 Cancel. The sample (301) follows the decimals.
int DialogZFormat(int& dez, int& nachk, int& taus);

// A warning message box with an OK button.
void Warn(const std::string& text, const std::string& title);

// ---- clipboard (text) ----
void ClipOpen(TClipboard* clip);
void ClipClose(TClipboard* clip);
// Empties the clipboard and puts the text in (standard text format).
void ClipSetText(TClipboard* clip, const std::string& text);
// The raw bytes of the clipboard's text block (its NUL and what follows included), or nothing
// when the clipboard holds no text.
std::optional<std::string> ClipTextBlock();

// ---- progress meter ----
struct Meter {
    virtual ~Meter() = default;
    virtual void SetTotal(long total) = 0;
    virtual void Set(long pos) = 0;
    // Lets the pending window messages run.
    virtual void Pump() = 0;
    // The user pressed "&Abbruch".
    virtual bool Cancelled() const = 0;
};
// Shows the progress dialog with the message and title and runs the action inside it.
void RunMeter(const std::string& msg, const std::string& title, const std::function<void(Meter&)>& action);

}  // namespace sheetui
