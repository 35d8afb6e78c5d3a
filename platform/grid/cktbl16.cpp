/*
 * Creates a grid, ties its notifications to this object and passes the other calls on to the
 * library through hWnd. New stores the geometry, creates the grid and then prepares it, in that
 * order, because the preparing calls already need the handle. Messages come back through the owner
 * callback to HandleEvent, which hands edit notifications to the hooks. The cached aCellAttr and
 * aLabAttr stand in wherever a caller gives no attribute.
 */
#include "platform/grid/cktbl16.h"

#include "platform/grid/gridhost.h"
#include "platform/grid/gridlib.h"
#include "platform/grid/tbl.h"

// Shared by all objects: whichever of New or Redefine runs first registers the class, and later
// calls skip it.
bool CKTBL16::lRegistered = false;

CKTBL16::~CKTBL16()
{
    // The owner callback holds a plain pointer to this object, so it is cut before the window is
    // destroyed; messages sent during destruction would otherwise call into an object already
    // being torn down.
    if (auto* g = grid::FromHwnd(hWnd))
        g->owner = nullptr;  // nothing reaches this object while its window goes
    if (hWnd) {
        // The window goes first, then the grid behind it. A grid without a window passes through
        // here too, as hostDestroy destroys only a handle that is a real window.
        grid::hostDestroy(hWnd);
        grid::DestroyGrid(hWnd);
    }
}

CKTBL16& CKTBL16::New(int top, int left, int width, int height, TWindow* parent)
{
    nTop = top;
    nLeft = left;
    // Edges are inclusive: top 10 and height 60 give nBottom 69, and createGrid gets the height
    // back as 69 - 10 + 1 = 60.
    nBottom = top + height - 1;
    nRight = left + width - 1;
    oWnd = parent;
    cCaption.clear();
    nStyle = CKTBL_WS_CHILD | CKTBL_WS_VISIBLE | CKTBL_WS_TABSTOP | CKTBL_WS_VSCROLL | CKTBL_WS_HSCROLL;
    lDrag = false;
    if (!lRegistered) {
        grid::hostRegisterClass();
        lRegistered = true;
    }
    createGrid();
    Start();
    return *this;
}

CKTBL16& CKTBL16::Redefine(int id, TWindow* parent)
{
    nId = id;
    oWnd = parent;
    hWnd = 0;
    cCaption.clear();
    lDrag = false;
    lCaptured = false;
    if (!lRegistered) {
        grid::hostRegisterClass();
        lRegistered = true;
    }
    return *this;
}

void CKTBL16::createGrid()
{
    // A window of class "CKTBL16" when the parent has one; else the library's own handle.
    hWnd = grid::hostCreateWindow(oWnd, nLeft, nTop, nRight - nLeft + 1, nBottom - nTop + 1);
    grid::GridControl* g = hWnd ? grid::FromHwnd(hWnd) : nullptr;
    // Reached when there is no parent, when the parent has no window yet, or when the grid window
    // could not be made; the detached handle then serves the same calls.
    if (!g) {
        hWnd = grid::CreateDetachedGrid();
        g = grid::FromHwnd(hWnd);
    }
    // Set only after the window has been created, moved and shown, so messages from those steps do
    // not reach HandleEvent. Capturing this is possible because the class cannot be copied and the
    // destructor clears the callback.
    g->owner = [this](UINT msg, WPARAM w, LPARAM l) { return HandleEvent(msg, w, l); };
}

void CKTBL16::Start()
{
    // Adds the two bits to the flags the grid already has, since SetFlags is given the whole
    // value.
    SetFlags(GetFlags() | CKTBL_FLAG_HSCROLLALL | CKTBL_FLAG_VSCROLLALL);
    // Called for its side effect: it fills aCellAttr, which SetAttr and SetRectAttr later fall
    // back on.
    GetCellAttr();
    GetLabelAttr();
    SetFocusCell(1, 1);
}

void CKTBL16::Adjust()
{
    int w = 0, h = 0;
    // Without a parent window there is no client area to fill, so position and size stay as they
    // are.
    if (!grid::hostParentClientSize(oWnd, w, h))
        return;
    nRight = w;
    nBottom = h;
    grid::hostMoveWindow(hWnd, nLeft, nTop, w, h);
}

rt::Value CKTBL16::HandleEvent(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
        return rt::Value();
    case CKTBLN_EDITSTART:
        return EditStart(TBLEDITARG(lParam));
    case CKTBLN_EDITEND:
        return EditEnd(TBLEDITARG(lParam));
    case CKTBLN_EDITCANCEL:
        // A cancelled edit carries the row and column directly in the two parameters, whereas
        // start and end carry a record that TBLEDITARG unpacks.
        return EditCancelled(int(wParam), int(lParam));
    default:
        return rt::Value();
    }
}

rt::Value CKTBL16::EditStart(const EditRecord& rec)
{
    // The hook gets one array of row, column and text, and its answer goes back to the grid
    // unchanged; without a hook the answer is nothing.
    return bEditStart.isCallback() ? bEditStart(rec.toValue()) : rt::Value();
}

rt::Value CKTBL16::EditEnd(const EditRecord& rec)
{
    return bEditEnd.isCallback() ? bEditEnd(rec.toValue()) : rt::Value();
}

rt::Value CKTBL16::EditCancelled(int row, int col)
{
    // Unlike the other two hooks, this one gets row and column as separate arguments.
    return bEditCancelled.isCallback() ? bEditCancelled(row, col) : rt::Value();
}

grid::GridControl* CKTBL16::control() const { return grid::FromHwnd(hWnd); }

void CKTBL16::Clear() { TBLCLEAR(hWnd); }
void CKTBL16::SetSize(int rows, int cols) { TBLSETSIZE(hWnd, rows, cols); }
void CKTBL16::SetRows(int rows) { TBLSETROWS(hWnd, rows); }
void CKTBL16::SetCols(int cols) { TBLSETCOLS(hWnd, cols); }
int CKTBL16::GetCols() const { return TBLGETCOLS(hWnd); }
int CKTBL16::GetRows() const { return TBLGETROWS(hWnd); }
void CKTBL16::SetFlags(uint32_t flags) { TBLSETFLAG(hWnd, flags); }
uint32_t CKTBL16::GetFlags() const { return TBLGETFLAG(hWnd); }
int CKTBL16::GetCurRow() const { return TBLCURROW(hWnd); }
int CKTBL16::GetCurCol() const { return TBLCURCOL(hWnd); }
void CKTBL16::SetFocusCell(int row, int col) { TBLSETFCEL(hWnd, row, col); }
int CKTBL16::GetTopRow() const { return TBLGETTROW(hWnd); }
int CKTBL16::GetLeftCol() const { return TBLGETLCOL(hWnd); }
void CKTBL16::SetLeftTop(int a, int b) { TBLSETLTOP(hWnd, a, b); }
bool CKTBL16::InEdit() const { return TBLINEDIT(hWnd); }
void CKTBL16::StartEdit(int row, int col, const std::string& text) { TBLSTARTED(hWnd, row, col, text); }
void CKTBL16::StartEdReq(int row, int col, const std::string& text) { TBLSRTEDRE(hWnd, row, col, text); }
void CKTBL16::EndEdit(bool accept) { TBLENDEDIT(hWnd, accept); }
void CKTBL16::ShowCell(int row, int col) { TBLSHOWCEL(hWnd, row, col); }

CellAttr CKTBL16::GetCellAttr()
{
    aCellAttr = TBLGCELLAT(hWnd);
    return aCellAttr;
}

void CKTBL16::SetCellAttr(const std::optional<CellAttr>& a)
{
    // A given attribute replaces the cache before it is sent, so cache and grid agree. Without one
    // the cache is sent again, which lets a caller change fields of aCellAttr and then apply them.
    if (a)
        aCellAttr = *a;
    TBLSCELLAT(hWnd, aCellAttr);
}

CellAttr CKTBL16::GetLabelAttr()
{
    aLabAttr = TBLGLABAT(hWnd);
    return aLabAttr;
}

void CKTBL16::SetLabelAttr(const std::optional<CellAttr>& a)
{
    if (a)
        aLabAttr = *a;
    TBLSLABAT(hWnd, aLabAttr);
}

void CKTBL16::SetDefColWidth(int w) { TBLSETDCOW(hWnd, w); }
void CKTBL16::SetDefRowHeight(int h) { TBLSETDROH(hWnd, h); }
void CKTBL16::SetColWidth(int col, int w) { TBLSETCOW(hWnd, col, w); }
void CKTBL16::SetRowHeight(int row, int h) { TBLSETROH(hWnd, row, h); }
void CKTBL16::InsertRows(int after, int count) { TBLINSROW(hWnd, after, count); }
void CKTBL16::InsertCols(int after, int count) { TBLINSCOL(hWnd, after, count); }
// Takes the first and last index, not a count as InsertRows does.
void CKTBL16::RemoveRows(int first, int last) { TBLDELROWS(hWnd, first, last); }
void CKTBL16::RemoveCols(int first, int last) { TBLDELCOLS(hWnd, first, last); }
std::string CKTBL16::GetText(int row, int col) const { return TBLGETTXT(hWnd, row, col); }
void CKTBL16::SetText(int row, int col, const std::string& text) { TBLSETTXT(hWnd, row, col, text); }
void CKTBL16::SetRectText(int top, int left, int bottom, int right, const std::string& text)
{
    TBLSETRTXT(hWnd, top, left, bottom, right, text);
}
void CKTBL16::SetAttr(const CellAttr& a, int row, int col) { TBLSETATTR(hWnd, a, row, col); }
void CKTBL16::SetAttr(const CellAttr& a) { TBLSETATTR(hWnd, a, GetCurRow(), GetCurCol()); }
// Uses the cached attribute as it stands, without asking the grid for its default again.
void CKTBL16::SetAttr() { TBLSETATTR(hWnd, aCellAttr, GetCurRow(), GetCurCol()); }
CellAttr CKTBL16::GetAttr(int row, int col) const { return TBLGETATTR(hWnd, row, col); }
CellAttr CKTBL16::GetAttr() const { return TBLGETATTR(hWnd, GetCurRow(), GetCurCol()); }
void CKTBL16::SetRectAttr(int top, int left, int bottom, int right, const std::optional<CellAttr>& a)
{
    TBLSETRATT(hWnd, top, left, bottom, right, a ? *a : aCellAttr);
}
void CKTBL16::SetSelAttr(const std::optional<CellAttr>& a) { TBLSETSATT(hWnd, a ? *a : aCellAttr); }
void CKTBL16::ClearSel() { TBLCLRSEL(hWnd); }
void CKTBL16::SetSel(int top, int left, int bottom, int right) { TBLSETSEL(hWnd, top, left, bottom, right); }
int CKTBL16::GetSelSize() const { return TBLGETSESI(hWnd); }
CellRange CKTBL16::GetSel() { return TBLGETSEL(hWnd); }
