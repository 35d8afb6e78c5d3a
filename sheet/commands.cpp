// The sheet commands: clipboard, delete, lines, filters, value axes, number format, select all.
#include <algorithm>
#include <cmath>

#include "platform/grid/gridlib.h"
#include "platform/rt/encoding.h"
#include "platform/rt/files.h"
#include "sheet/import.h"
#include "sheet/sheetui.h"
#include "sheet/ttab.h"
#include "platform/rt/toint.h"

namespace {
const char* const kTitle = "Achtung!";
}

// Writes the cells as text, with a tab between cells and CR LF after each row, so a block of two
// by two becomes "a\tb\r\nc\td\r\n". With cut, the cells read are emptied as well.
void TTab::COPY(bool cut)
{
    if (Editing()) {
        // While a cell is being edited, copy and cut take the editor's selection, as paste puts
        // text into the editor; the cells stay as they are. Nothing selected copies nothing.
        auto* g = control();
        // The text is fetched before the clipboard is opened, so an empty selection leaves the
        // clipboard's old content alone.
        std::string text = g ? g->takeEditorSelection(cut) : std::string();
        if (text.empty())
            return;
        sheetui::ClipOpen(oCLIP);
        sheetui::ClipSetText(oCLIP, text);
        sheetui::ClipClose(oCLIP);
        return;
    }
    sheetui::ClipOpen(oCLIP);
    // Cells typed since the last count must not be left out.
    GetLstRowCol();
    std::string text;
    // A selection size of 0 means that no block is marked; the commands here then work on the
    // current cell or line.
    if (GetSelSize() == 0) {
        int row = GetCurRow(), col = GetCurCol();
        text = GetText(row, col) + "\r\n";
        sheetui::ClipSetText(oCLIP, text);
        if (cut) {
            SetText(row, col, rt::Value());
            lGEAENDERT = true;
            Changed(CHANGE_GENERAL);
        }
    } else {
        CellRange b = GetSel();
        // The block is trimmed to the used area, which GetLstRowCol has just brought up to date.
        // With row 12 the last one used, a mark over rows 0 to 500 yields rows 0 to 12 and not
        // hundreds of blank lines.
        b.nBottomRow = std::min(b.nBottomRow, nLastARow);
        b.nRightCol = std::min(b.nRightCol, nLastACol);
        for (int r = b.nTopRow; r <= b.nBottomRow; ++r) {
            for (int c = b.nLeftCol; c <= b.nRightCol; ++c) {
                text += GetText(r, c);
                if (c != b.nRightCol)
                    text += '\t';
                // Each cell is emptied only after its text has been added above. Changed waits
                // until the whole block is done.
                if (cut)
                    SetText(r, c, rt::Value());
            }
            text += "\r\n";
        }
        sheetui::ClipSetText(oCLIP, text);
        if (cut) {
            Changed(CHANGE_GENERAL);
            lGEAENDERT = true;
        }
    }
    sheetui::ClipClose(oCLIP);
}

void TTab::INSERT()
{
    if (lEdit || InEdit()) {
        // While a cell is being edited, paste goes into its editor: the first line of the text.
        sheetui::ClipOpen(oCLIP);
        auto block = sheetui::ClipTextBlock();
        sheetui::ClipClose(oCLIP);
        if (!block)
            return;
        std::string_view t(*block);
        // The length 3 is needed because the set starts with a NUL, at which a plain C string
        // would end. Without a match the whole text stays. "12\t7\r\n5" is cut to "12\t7" and
        // reaches the editor as "12 7".
        t = t.substr(0, t.find_first_of(std::string_view("\0\r\n", 3)));
        std::string text = rt::toUtf8FromTextLine(t);
        for (char& ch : text)
            if (ch == '\t')
                ch = ' ';
        if (auto* g = control())
            g->insertIntoEditor(text);
        return;
    }
    sheetui::ClipOpen(oCLIP);
    // The text goes through a file so that the import can read it; an empty name means that there
    // was nothing to import.
    std::string file = CLPTXT2FIL();
    if (file.empty()) {
        sheetui::Warn("Daten konnten nicht eingefügt werden.", kTitle);
    } else {
        // The import starts at the current cell. Only a successful one marks the sheet as changed,
        // but the file is erased either way.
        if (IMPORT_TXT(*this, file, GetCurRow(), GetCurCol(), false)) {
            Changed(CHANGE_GENERAL);
            lGEAENDERT = true;
        }
        rt::eraseFile(file);
    }
    sheetui::ClipClose(oCLIP);
}

void TTab::ENTFERNEN()
{
    // Any answer but 101 leaves the cells untouched.
    if (sheetui::DialogLoeschen() != 101)
        return;
    if (GetSelSize() == 0) {
        SetText(GetCurRow(), GetCurCol(), rt::Value());
        lGEAENDERT = true;
        Changed(CHANGE_GENERAL);
        return;
    }
    CellRange b = GetSel();
    // Unlike COPY, this walks the marked block in full, without trimming it to the used area.
    for (int c = b.nLeftCol; c <= b.nRightCol; ++c)
        for (int r = b.nTopRow; r <= b.nBottomRow; ++r)
            SetText(r, c, rt::Value());
    Changed(CHANGE_GENERAL);
    lGEAENDERT = true;
}

// Starts at row 0 and column 0, so the labels are marked too.
void TTab::MARK_ALL() { SetSel(0, 0, GetRows(), GetCols()); }

int TTab::CH_ROW_COL(const std::string& title)
{
    // The answer counts the other way round from nRowCol: 1 stands for rows and 2 for columns,
    // while YZUWEISEN reads nRowCol 2 as rows. The preset therefore turns 1 into 2 and anything
    // else into 1.
    int choice = nRowCol == 1 ? 2 : 1;
    int button = sheetui::DialogRowCol(title, choice);
    // Only OK answers the choice: Escape, the close box and Cancel leave the lines alone.
    return button == 103 ? choice : 0;
}

void TTab::DEL_ZEILE()
{
    if (GetSelSize() == 0) {
        int r = GetCurRow();
        RemoveRows(r, r);
    } else {
        CellRange b = GetSel();
        // Both bounds belong to the range, as the single-row call with r twice shows.
        RemoveRows(b.nTopRow, b.nBottomRow);
    }
    Changed(CHANGE_GENERAL);
    lGEAENDERT = true;
}

void TTab::DEL_SPALTE()
{
    if (GetSelSize() == 0) {
        int c = GetCurCol();
        RemoveCols(c, c);
    } else {
        CellRange b = GetSel();
        RemoveCols(b.nLeftCol, b.nRightCol);
    }
    Changed(CHANGE_GENERAL);
    lGEAENDERT = true;
}

void TTab::INS_ZEILE()
{
    int n = 1;
    if (GetSelSize() != 0) {
        CellRange b = GetSel();
        n = b.nBottomRow - b.nTopRow + 1;
    }
    // A marked block sets only the count: rows 3 to 5 give 5 - 3 + 1 = 3. The place comes from the
    // current row, not from the block.
    InsertRows(GetCurRow() - 1, n);
    Changed(CHANGE_GENERAL);
    lGEAENDERT = true;
}

void TTab::INS_SPALTE()
{
    int n = 1;
    if (GetSelSize() != 0) {
        CellRange b = GetSel();
        n = b.nRightCol - b.nLeftCol + 1;
    }
    InsertCols(GetCurCol() - 1, n);
    Changed(CHANGE_GENERAL);
    lGEAENDERT = true;
}

namespace {
void setBack(TTab& t, int r, int c, uint32_t colour)
{
    // Reads the cell's attributes first so that only the background changes. The qualified call
    // goes straight to the base class and past any SetAttr of TTab.
    CellAttr a = t.GetAttr(r, c);
    a.nBackColor = colour;
    t.CKTBL16::SetAttr(a, r, c);
}
}  // namespace

// Answer 1 filters rows, any other columns. The caller must run GetLstRowCol first, because the
// limits are taken from the last used row and column.
void TTab::applyFilter(bool on, int answer)
{
    // Colour runs past the used area, up to the table's edge. With last column 10, setting paints
    // to column 30 and clearing to 35, so clearing still reaches all the colour when the used area
    // has shrunk by up to five lines.
    int extra = on ? 20 : 25;
    int colLimit = std::min(nLastACol + extra, GetCols());
    int rowLimit = std::min(nLastARow + extra, GetRows());
    uint32_t cell = on ? TAB_CLR_FILTERED : TAB_CLR_CELL;
    uint32_t label = on ? TAB_CLR_FILTERED : TAB_CLR_LABEL;
    bool block = GetSelSize() != 0;
    if (answer == 1) {
        int first = GetCurRow(), last = first;
        if (block) {
            CellRange b = GetSel();
            first = b.nTopRow;
            last = b.nBottomRow;
        }
        for (int r = first; r <= last; ++r) {
            // The label cell changes colour only for a marked block, not for a single current row.
            if (block)
                setBack(*this, r, 0, label);
            for (int c = 1; c <= colLimit; ++c)
                setBack(*this, r, c, cell);
            // Row 0 holds labels and has no filter entry. Entries count from 1, so writing entry r
            // needs a length of at least r.
            if (r >= 1) {
                if (int(aRowFilter.len()) < r)
                    FixLineArrays();
                aRowFilter[std::size_t(r)] = on;
            }
        }
    } else {
        int first = GetCurCol(), last = first;
        if (block) {
            CellRange b = GetSel();
            first = b.nLeftCol;
            last = b.nRightCol;
        }
        for (int c = first; c <= last; ++c) {
            if (block)
                setBack(*this, 0, c, label);
            for (int r = 1; r <= rowLimit; ++r)
                setBack(*this, r, c, cell);
            if (c >= 1) {
                if (int(aColFilter.len()) < c)
                    FixLineArrays();
                aColFilter[std::size_t(c)] = on;
            }
        }
    }
    Changed(CHANGE_GENERAL);
    lGEAENDERT = true;
}

void TTab::FILTEIN()
{
    // Brings nLastARow and nLastACol up to date for the limits in applyFilter.
    GetLstRowCol();
    int answer = CH_ROW_COL("Filter setzen");
    if (answer == 0)
        return;
    applyFilter(true, answer);
}

void TTab::FILTAUS()
{
    GetLstRowCol();
    int answer = CH_ROW_COL("Filter löschen");
    if (answer == 0)
        return;
    applyFilter(false, answer);
}

void TTab::YZUWEISEN()
{
    // Run twice: before the dialog to work out the preset, and after it so that the axis goes to
    // the lines marked by then. The swap keeps first <= last, on which the loops and the divisor
    // rely.
    auto lines = [this](int& first, int& last) {
        if (GetSelSize() == 0) {
            first = last = nRowCol == 2 ? GetCurRow() : GetCurCol();
        } else {
            CellRange b = GetSel();
            first = nRowCol == 2 ? b.nTopRow : b.nLeftCol;
            last = nRowCol == 2 ? b.nBottomRow : b.nRightCol;
        }
        if (first > last)
            std::swap(first, last);
    };
    int first = 0, last = 0;
    lines(first, last);
    int axis;
    if (first == last)
        axis = YAchse(first);
    else {
        double sum = 0;
        for (int k = first; k <= last; ++k)
            sum += YAchse(k);
        // The preset for several lines is their mean axis, rounded with halves going up: axes 1,
        // 1, 2 give 1.33 and so 1, while axes 1 and 2 give 1.5 and so 2.
        axis = rt::toInt(std::floor(sum / (last - first + 1) + 0.5));
    }
    if (sheetui::DialogYAchse(axis) != 110)
        return;
    lines(first, last);
    for (int k = first; k <= last; ++k)
        SetYAchse(k, axis);
    Changed(CHANGE_GENERAL);
    lGEAENDERT = true;
}

// Sets each number again with its own value so that its text is made in the current format. Row 1,
// column 1 and the labels are left out, and so are cells that hold no number.
void TTab::rewriteNumbers()
{
    for (int c = 2; c <= nLastACol; ++c)
        for (int r = 2; r <= nLastARow; ++r) {
            rt::Value v = uGetVal(r, c);
            if (v.isNumber())
                SetText(r, c, v);
        }
}

void TTab::ZFORMAT()
{
    // The dialog gets copies, so any answer but 201 leaves the sheet's format as it was.
    int dez = nZFormatDez, nachk = nZFormatNachk, taus = nZFormatTaus;
    if (sheetui::DialogZFormat(dez, nachk, taus) != 201)
        return;
    nZFormatDez = dez;
    nZFormatNachk = nachk;
    nZFormatTaus = taus;
    // CALCZFORMA is handed the sheet itself, so the three fields must be set before it, and the
    // format must be ready before the numbers are rewritten.
    cZahlFormat = CALCZFORMA(*this);
    GetLstRowCol();
    rewriteNumbers();
    lGEAENDERT = true;
    // The cells have new texts: the chart follows as after any general change.
    Changed(CHANGE_GENERAL);
}
