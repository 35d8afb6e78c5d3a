// CKTBL16: the program's control class over the grid library (window class "CKTBL16").
//
// It creates the grid as a child of a window and makes it fill the parent's client area, adds
// two flag bits and caches the grid's default cell and label attributes, turns the grid's three
// edit notifications into EditStart / EditEnd / EditCancelled (which evaluate the hooks
// bEditStart / bEditEnd / bEditCancelled), and offers the library's 42 functions as one-call
// methods. Row 0 and column 0 are the labels; data cells start at 1.
//
// Without a parent window (tests, and the sheet's logic before its window exists) the grid is
// created without a window of its own: every method works the same, nothing is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/grid/cellattr.h"
#include "platform/rt/value.h"
#include "platform/win/wintypes.h"

namespace fw {
class TWindow;
}
using fw::TWindow;

namespace grid {
class GridControl;
}

// Window styles of the grid window.
enum : uint32_t {
    CKTBL_WS_CHILD = 0x40000000,
    CKTBL_WS_VISIBLE = 0x10000000,
    CKTBL_WS_TABSTOP = 0x00010000,
    CKTBL_WS_VSCROLL = 0x00200000,
    CKTBL_WS_HSCROLL = 0x00100000,
};
// The two flag bits Start adds: the view may scroll over the whole range, across and down.
enum : uint32_t { CKTBL_FLAG_HSCROLLALL = 0x20000, CKTBL_FLAG_VSCROLLALL = 0x40000 };

class CKTBL16 {
public:
    CKTBL16() = default;
    virtual ~CKTBL16();
    CKTBL16(const CKTBL16&) = delete;
    CKTBL16& operator=(const CKTBL16&) = delete;

    // ---- construction ----
    // The grid as a child of `parent` at (left, top), width x height pixels. When the parent has
    // a window, the grid window is created, shown and prepared (Start); without a parent the grid
    // lives without a window and is prepared at once.
    CKTBL16& New(int top = 0, int left = 0, int width = 60, int height = 60, TWindow* parent = nullptr);
    // A grid that stands as a control of a dialog. Never used by the program.
    CKTBL16& Redefine(int id, TWindow* parent);
    // Flags += 0x20000 | 0x40000, caches the default attributes, focus to cell (1, 1).
    void Start();
    // The grid fills its parent's client area.
    void Adjust();

    // The window procedure of the grid window: the scroll messages and the three edit
    // notifications; anything else answers nothing (default handling). Every key reaches it as
    // WM_KEYDOWN before the grid acts on it; an answer of a number swallows the key.
    virtual rt::Value HandleEvent(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual rt::Value EditStart(const EditRecord& rec);
    virtual rt::Value EditEnd(const EditRecord& rec);
    virtual rt::Value EditCancelled(int row, int col);

    // ---- the 42 one-call methods ----
    virtual void Clear();                                 // 1
    virtual void SetSize(int rows, int cols);             // 2
    virtual void SetRows(int rows);                       // 3
    virtual void SetCols(int cols);                       // 4
    int GetCols() const;                                  // 5: index of the last column
    int GetRows() const;                                  // 6: index of the last row
    void SetFlags(uint32_t flags);                        // 7
    uint32_t GetFlags() const;                            // 8
    int GetCurRow() const;                                // 9
    int GetCurCol() const;                                // 10
    void SetFocusCell(int row, int col);                  // 11
    int GetTopRow() const;                                // 12
    int GetLeftCol() const;                               // 13
    void SetLeftTop(int a, int b);                        // 14: passed on (column, row)
    bool InEdit() const;                                  // 15
    void StartEdit(int row, int col, const std::string& text);   // 16
    void StartEdReq(int row, int col, const std::string& text);  // 17
    void EndEdit(bool accept);                            // 18
    void ShowCell(int row, int col);                      // 19
    CellAttr GetCellAttr();                               // 20: also into aCellAttr
    void SetCellAttr(const std::optional<CellAttr>& a = std::nullopt);   // 21
    CellAttr GetLabelAttr();                              // 22: also into aLabAttr
    void SetLabelAttr(const std::optional<CellAttr>& a = std::nullopt);  // 23
    void SetDefColWidth(int w);                           // 24
    void SetDefRowHeight(int h);                          // 25
    void SetColWidth(int col, int w);                     // 26
    void SetRowHeight(int row, int h);                    // 27
    virtual void InsertRows(int after, int count);        // 28: new rows after+1 .. after+count
    virtual void InsertCols(int after, int count);        // 29
    virtual void RemoveRows(int first, int last);         // 30
    virtual void RemoveCols(int first, int last);         // 31
    std::string GetText(int row, int col) const;          // 32: the whole text
    void SetText(int row, int col, const std::string& text);                   // 33
    void SetRectText(int top, int left, int bottom, int right, const std::string& text);  // 34
    void SetAttr(const CellAttr& a, int row, int col);    // 35
    void SetAttr(const CellAttr& a);                      // 35: the current cell
    void SetAttr();                                       // 35: aCellAttr on the current cell
    CellAttr GetAttr(int row, int col) const;             // 36: the effective attribute
    CellAttr GetAttr() const;                             // 36: of the current cell
    void SetRectAttr(int top, int left, int bottom, int right,
                     const std::optional<CellAttr>& a = std::nullopt);  // 37
    void SetSelAttr(const std::optional<CellAttr>& a = std::nullopt);  // 38
    void ClearSel();                                      // 39
    void SetSel(int top, int left, int bottom, int right);  // 40: the selection becomes this block
    int GetSelSize() const;                               // 41: number of selected blocks
    virtual CellRange GetSel();                           // 42: the first selected block

    // The grid behind the window handle (for the widget and for tests).
    grid::GridControl* control() const;

    // ---- members ----
    CellAttr aCellAttr;       // the grid's default cell attribute, as cached by Start
    CellAttr aLabAttr;        // the grid's default label attribute
    rt::Value bEditStart;     // hooks: callbacks or nothing
    rt::Value bEditEnd;
    rt::Value bEditCancelled;

    HWND hWnd = 0;            // the grid's window (or the library's handle without a window)
    int nId = 0;
    int nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;  // pixels, inclusive
    TWindow* oWnd = nullptr;  // the parent
    std::string cCaption;
    uint32_t nStyle = 0;
    bool lDrag = false;
    bool lCaptured = false;

private:
    void createGrid();
    static bool lRegistered;
};
