// The grid control library: window class "CKTBL16", one grid per window handle.
//
// Each grid is a GridControl: its model (gridmodel.h), the window procedure of its owner (the
// CKTBL16 object's HandleEvent, which gets the edit notifications and every key before the grid
// acts on it) and, when it is shown, a widget that draws the model. The exported functions below
// are the library's interface, by window handle, in the library's own record types (CKTBLATTR,
// CKTBLEDITINFO and a RECT for a block of cells: left column, top row, right column, bottom row).
// Their export names carry a leading underscore ("_CKTBLCLEAR"); here they go without it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/grid/gridmodel.h"
#include "platform/rt/value.h"
#include "platform/win/wintypes.h"

// Notifications the grid sends to its own window.
enum : UINT {
    CKTBLN_EDITSTART = WM_USER + 100,   // lParam: CKTBLEDITINFO; nothing opens the editor
    CKTBLN_EDITEND = WM_USER + 101,     // lParam: CKTBLEDITINFO; nothing lets the grid store the text
    CKTBLN_EDITCANCEL = WM_USER + 102,  // wParam row, lParam column
};

// The library's attribute record.
struct CKTBLATTR {
    uint32_t flags = 0;
    uint32_t textColor = 0;
    uint32_t backColor = 0;
    const char* faceName = nullptr;  // NUL-terminated; null for none
    uint16_t size = 0;               // tenths of a point
    uint16_t bold = 0, italic = 0, strikeOut = 0, underline = 0;
    uint16_t hFont = 0;
    uint16_t textLimit = 0;
    void* reserved = nullptr;  // the library's own; callers send null
};

// The block behind the long parameter of CKTBLN_EDITSTART and CKTBLN_EDITEND.
struct CKTBLEDITINFO {
    int16_t row = 0;
    int16_t col = 0;
    const char* text = nullptr;
};

namespace grid {

class GridWidget;

class GridControl {
public:
    // The owner's window procedure: an answer of nothing means the grid's default handling.
    using Handler = std::function<rt::Value(UINT msg, WPARAM wParam, LPARAM lParam)>;

    explicit GridControl(HWND h) : hWnd(h) {}

    HWND hWnd;
    GridModel model;
    Handler owner;
    GridWidget* widget = nullptr;  // set while a widget shows this grid

    // Sends a message to the grid's own window (its owner's procedure).
    rt::Value send(UINT msg, WPARAM wParam, LPARAM lParam);

    // Editing. requestEdit asks the owner first (CKTBLN_EDITSTART); an answer of nothing opens
    // the editor on the given text, a number keeps it closed. startEdit opens it without asking.
    bool requestEdit(int row, int col, const std::string& text);
    void startEdit(int row, int col, const std::string& text);
    // accept: CKTBLN_EDITEND with the edited text; an answer of nothing stores it. Otherwise
    // CKTBLN_EDITCANCEL. The editor is closed before the owner hears of it, so its handlers can
    // use the grid freely.
    void endEdit(bool accept);
    // Text into the open editor at its cursor (a paste while editing); nothing when it is closed.
    void insertIntoEditor(const std::string& text);
    // The text selected in the open editor (a copy or cut while editing); with cut, the
    // selection leaves the editor. Empty when nothing is selected or the editor is closed.
    std::string takeEditorSelection(bool cut);

    // The widget repaints after changes of the model; a no-op without a widget. While updates
    // are held, the widget hears of the changes once, when the last hold ends.
    void changed();
    int holds = 0;
    bool heldChange = false;
};

// Holds back the widget's updates of a grid while it lives: a batch of changes (an import, a
// paste, a document read) updates the grid once, at its end. Holds nest; a grid that goes away
// meanwhile is left alone.
class UpdateHold {
public:
    explicit UpdateHold(HWND h);
    ~UpdateHold();
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;

private:
    HWND h_;
    GridControl* g_;
};

// The grid of a window handle, or nullptr.
GridControl* FromHwnd(HWND h);
// Makes a grid for a window handle that the window layer created (class "CKTBL16").
GridControl* AttachGrid(HWND h);
// A grid without a window of the window layer (a handle of the library's own). For the data
// sheet's logic and for tests; a widget may still show it.
HWND CreateDetachedGrid();
void DestroyGrid(HWND h);

// The edit-information block that the long parameter of an edit notification stands for;
// nullptr once the notification is over.
const CKTBLEDITINFO* EditInfo(LPARAM lParam);

}  // namespace grid

// ---- the library's exports -----------------------------------------------------------------
void CKTBLCLEAR(HWND h);
void CKTBLSETSIZE(HWND h, int rows, int cols);
void CKTBLSETROWS(HWND h, int rows);
void CKTBLSETCOLUMNS(HWND h, int cols);
int CKTBLGETCOLUMNS(HWND h);
int CKTBLGETROWS(HWND h);
void CKTBLSETFLAGS(HWND h, uint32_t flags);
uint32_t CKTBLGETFLAGS(HWND h);
int CKTBLGETCURRENTROW(HWND h);
int CKTBLGETCURRENTCOLUMN(HWND h);
void CKTBLSETFOCUSTOCELL(HWND h, int row, int col);
int CKTBLGETTOPROW(HWND h);
int CKTBLGETLEFTCOLUMN(HWND h);
void CKTBLSETLEFTTOP(HWND h, int col, int row);
bool CKTBLINEDIT(HWND h);
void CKTBLSTARTEDIT(HWND h, int row, int col, const char* text);
void CKTBLSTARTEDITREQUEST(HWND h, int row, int col, const char* text);
void CKTBLENDEDIT(HWND h, bool accept);
void CKTBLSHOWCELL(HWND h, int row, int col);
void CKTBLGETCELLATTR(HWND h, CKTBLATTR* a);
void CKTBLSETCELLATTR(HWND h, const CKTBLATTR* a);
void CKTBLGETLABELATTR(HWND h, CKTBLATTR* a);
void CKTBLSETLABELATTR(HWND h, const CKTBLATTR* a);
void CKTBLSETDEFAULTCOLUMNWIDTH(HWND h, int w);
void CKTBLSETDEFAULTROWHEIGHT(HWND h, int ht);
void CKTBLSETCOLUMNWIDTH(HWND h, int col, int w);
void CKTBLSETROWHEIGHT(HWND h, int row, int ht);
void CKTBLINSERTROWSAFTER(HWND h, int after, int count);
void CKTBLINSERTCOLUMNSAFTER(HWND h, int after, int count);
void CKTBLREMOVEROWS(HWND h, int first, int last);
void CKTBLREMOVECOLUMNS(HWND h, int first, int last);
// Copies at most size - 1 bytes of the text (cut at a character boundary) and a NUL.
void CKTBLGETTEXT(HWND h, int row, int col, char* buf, int size);
void CKTBLSETTEXT(HWND h, int row, int col, const char* text);
void CKTBLSETRECTTEXT(HWND h, const RECT* r, const char* text);
void CKTBLSETATTR(HWND h, int row, int col, const CKTBLATTR* a);
void CKTBLGETATTR(HWND h, int row, int col, CKTBLATTR* a);
void CKTBLSETRECTATTR(HWND h, const RECT* r, const CKTBLATTR* a);
void CKTBLSETSELATTR(HWND h, const CKTBLATTR* a);
void CKTBLCLEARSELECTION(HWND h);
void CKTBLSETSELECTION(HWND h, const RECT* r);
int CKTBLGETSELECTIONSIZE(HWND h);
// Block index (1-based) into r; false when there is no such block.
bool CKTBLGETSELECTION(HWND h, int index, RECT* r);
