// TTab: the data sheet, an MDI child "Tabelle" filled by the grid control.
//
// The sheet keeps no copy of the cells: texts and attributes live in the grid. A cell whose
// alignment bits (nFlags bits 0-1) are 0 is a text cell; any other value marks a number cell,
// whose text is the number formatted with cZahlFormat. Row 1 and column 1 hold the names;
// values start at row 2, column 2. Per grid line the sheet keeps a filter flag (aRowFilter,
// aColFilter) and, for the series lines of the current orientation, a value axis (aYAchse):
// entry k belongs to grid line k, and every line operation keeps the entries with their lines.
//
// Use (the application object):
//   oTTab = std::make_unique<TTab>();
//   oTTab->Init(frame, menu, sample, clipboard);          // creates the window, PreInit, AftInit
//   oTTab->bChanged = rt::Value::callback([&](rt::Args& a) { TAB_CHANGE(app, a[0], a[1], a[2], a[3]); return rt::Value(); });
//   oTTab->Changed();                                     // a general change (kind 1)
// The chart reads through uGetVal, YAchse/RowFilter/ColFilter (or the arrays), nLastARow,
// nLastACol, nRowCol, GetCurRow, GetCurCol.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/grid/cktbl16.h"
#include "platform/rt/value.h"

namespace fw {
class TMdiFrame;
class TMdiChild;
class TClipboard;
}  // namespace fw
using fw::TClipboard;
using fw::TMdiChild;
using fw::TMdiFrame;

// The code of the change callback's first argument.
enum ChangeKind : int {
    CHANGE_GENERAL = 1,  // cells, lines, filters or axes changed; the chart recomputes its ranges
    CHANGE_OLDVAL = 2,   // the value of an edited cell before the edit
    CHANGE_NEWVAL = 3,   // the value of an edited cell after the edit
};

// Background colours of the filter marks.
enum : uint32_t {
    TAB_CLR_FILTERED = 0x0000FFFF,  // yellow: the line is left out of the chart
    TAB_CLR_CELL = 0x00FFFFFF,      // white: a data cell of a line taken back
    TAB_CLR_LABEL = 0x00C0C0C0,     // light grey: a label cell of a line taken back
};

class TTab : public CKTBL16 {
public:
    TTab();
    ~TTab() override;

    // ---- construction and reset ----
    // Creates the sheet window (an MDI child of the frame, captioned "Tabelle", icon "grid_icon")
    // with the grid inside, keeps the clipboard object, resets the sheet, writes the sample rows
    // (an array of rows, each an array of cell values) and finishes with AftInit. The menu is not
    // used. Without a frame (tests) the sheet lives without a window.
    TTab& Init(TMdiFrame* frame = nullptr, const void* menu = nullptr, const rt::Value& sample = rt::Value(),
               TClipboard* clip = nullptr);
    // An empty 512 x 32 table with the default settings; an editor still open belongs to the
    // old contents and is closed without storing.
    void PreInit();
    // Focus on (1, 1); row 1 and column 1 take the attribute of cell (1, 1), bold.
    void AftInit();

    // ---- events ----
    // True while the in-place editor is open on a cell.
    bool Editing() const { return lEdit || InEdit(); }
    // Ends an open edit as Enter does: the typed text goes into its cell (and the change is
    // reported). Commands that read or replace the document call it first.
    void TakeEdit();
    rt::Value HandleEvent(UINT msg, WPARAM wParam, LPARAM lParam) override;
    rt::Value EditStart(const EditRecord& rec) override;
    rt::Value EditEnd(const EditRecord& rec) override;

    // ---- cells ----
    // Element j of row i of the array goes to cell (i, j) through the typed write.
    void SetArr2Grid(const rt::Value& rows);
    // Counts the last row and column that hold text into nLastARow / nLastACol and answers them.
    std::pair<int, int> GetLstRowCol();
    // The typed write: a number text becomes a right-aligned number cell in cZahlFormat; nothing
    // or a blank text empties the cell and leaves its attribute.
    void SetText(int row, int col, const rt::Value& value);
    // SetText of a text, and of a number as it stands (formatted with cZahlFormat; a number too
    // wide for the picture keeps all its digits).
    void PutText(int row, int col, std::string_view text);
    void PutNumber(int row, int col, double value);
    // SetText of a number given as its decimal text (sign, digits, one point or comma).
    void PutNumberText(int row, int col, std::string_view text);
    // The typed read: nothing for an empty cell, the text of a text cell, the number of a number
    // cell (the number its text reads as, kept by the grid next to the text).
    rt::Value uGetVal(int row, int col) const;
    // The number of a number cell; false for text cells and empty cells.
    bool NumberAt(int row, int col, double& value) const;
    // The first selected block, a top row or left column of 0 raised to 1.
    CellRange GetSel() override;

    // A cell as the document file stored it: the text goes in as it was stored (no retyping, so
    // the picture in force cannot round it) and the attribute without its font handle (a handle
    // from another run means nothing). Growth of the grid keeps the line arrays in step.
    void LoadCell(int row, int col, const std::string& text, const CellAttr& attr);
    // Brings aYAchse, aRowFilter and aColFilter up to the grid's line counts with default
    // entries; the document loader calls it after it has replaced the arrays.
    void FixLineArrays();

    // ---- lines (the per-line arrays follow) ----
    void Clear() override;
    void SetSize(int rows, int cols) override;
    void SetRows(int rows) override;
    void SetCols(int cols) override;
    void InsertRows(int after, int count) override;
    void InsertCols(int after, int count) override;
    void RemoveRows(int first, int last) override;
    void RemoveCols(int first, int last) override;
    // 1 series in columns, 2 series in rows.
    void SetRowCol(int orientation);

    // ---- the per-line arrays, by grid line (1-based); defaults beyond their ends ----
    int YAchse(int line) const;  // the value axis (1..3) of series line `line`
    bool RowFilter(int row) const;
    bool ColFilter(int col) const;
    void SetYAchse(int line, int axis);

    // ---- window ----
    bool Quit() const { return lQuit; }
    void Resize();
    // Evaluates bChanged with (kind, value, row, column, fifth); a kind of nothing is 1.
    void Changed(const rt::Value& kind = rt::Value(), const rt::Value& value = rt::Value(),
                 const rt::Value& row = rt::Value(), const rt::Value& col = rt::Value(),
                 const rt::Value& fifth = rt::Value());
    TMdiChild* Window() const { return oMdiChild.get(); }

    // ---- commands (menu, buttons, the Delete key) ----
    void ENTFERNEN();          // delete the contents of the current cell or block, after asking
    void COPY(bool cut);       // copy (and with cut, empty) the current cell or block
    void INSERT();             // paste the clipboard's text at the current cell
    void DEL_ZEILE();
    void DEL_SPALTE();
    void INS_ZEILE();
    void INS_SPALTE();
    void FILTEIN();            // leave rows or columns out of the chart
    void FILTAUS();            // take them back
    void ZFORMAT();            // the number-format dialog
    void MARK_ALL();
    // Rows or columns? 1 rows, 2 columns, 0 cancelled (only OK answers a choice).
    int CH_ROW_COL(const std::string& title);
    void YZUWEISEN();          // assign a value axis to series lines

    // ---- members ----
    rt::Value uEditOld;        // value of the cell being edited, taken when the edit starts
    bool lQuit = false;        // the sheet window may close
    rt::Value bChanged;        // change callback (ChangeKind, value, row, column)
    std::string TITLE;
    bool lGEAENDERT = false;   // modified flag
    bool& lGeaendert = lGEAENDERT;
    rt::Value nCOL_WIDTH;      // declared, never used
    TClipboard* oCLIP = nullptr;
    int nRowCol = 1;           // 1 series in columns, 2 series in rows
    std::string cZahlFormat;   // number picture of number cells
    rt::Value aListFormat;     // kept for the document file only
    rt::Value aYAchse;         // array of numbers 1..3, one per series line
    rt::Value aRowFilter;      // array of logicals, one per row
    rt::Value aColFilter;      // array of logicals, one per column
    int nLastARow = 0;         // as last counted by GetLstRowCol
    int nLastACol = 0;
    bool lEdit = false;        // the in-place editor is open
    int nZFormatDez = 1;       // 1 ".", 2 ","
    int nZFormatNachk = 3;     // 1..4: 0..3 decimals
    int nZFormatTaus = 1;      // 1 none, 2 ".", 3 ",", 4 blank

    std::shared_ptr<TMdiChild> oMdiChild;  // the sheet window (also reachable as oWnd, the grid's parent)

private:
    // Stores the text; align >= 0 also makes the cell a text (0) or number (2) cell.
    // With value: the number the text reads as (the grid need not read it again).
    void putCell(int row, int col, std::string text, int align, const double* value = nullptr);
    bool putNumberText(int row, int col, std::string_view text);
    void growArrays();
    void analysePicture();
    struct Picture {
        std::string text;  // cZahlFormat as analysed
        bool plain = false;
        int places = 0, decimals = 0, width = 0;
    } picture_;
    int seriesLines() const;
    void rewriteNumbers();
    void applyFilter(bool on, int answer);
};

// The sample picture shown in the number-format dialog.
std::string ZFORMAT2(int dez, int nachk, int taus);
// The number picture of the sheet's current choices: 13 digit places and nachk - 1 decimals.
std::string CALCZFORMA(const TTab& tab);
// The typing rule. Mode 1: the number the text reads as when the whole text (blanks trimmed at
// both ends) is a number (sign, digits, at most one decimal point or comma, at least one digit),
// else the text without trailing blanks. Mode 2: the number the text reads as. Mode 3: the text
// without trailing blanks.
rt::Value CHECK_TYPE(const std::string& text, int mode = 1);
