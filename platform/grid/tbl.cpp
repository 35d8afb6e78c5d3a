/*
 * Translates between the program's own types and the plain structs of the table library, then
 * makes the library call. Attributes go out through wire and come back through unwire, and cell
 * ranges are put into RECT order by rect; the short wrappers just pass numbers or a C string on.
 * TBLGETTXT and TBLLSTDATA call no export: they look up the grid object behind the window handle
 * and read its model, so they must deal with an unknown handle themselves. This code keeps no
 * state of its own between calls.
 */
#include "platform/grid/tbl.h"

#include "platform/grid/gridlib.h"
#include "platform/rt/text.h"

namespace {

// The attribute record of a CellAttr; the face pointer lives as long as `a`.
CKTBLATTR wire(const CellAttr& a)
{
    CKTBLATTR w;
    w.flags = a.nFlags;
    w.textColor = a.nTextColor;
    w.backColor = a.nBackColor;
    // An absent face goes out as a null pointer, while a face that is present but empty goes out
    // as an empty string.
    w.faceName = a.cFaceName ? a.cFaceName->c_str() : nullptr;
    // The size crosses as 16 raw bits: -12 goes out as 65524, and the int16_t cast in unwire makes
    // it -12 again.
    w.size = uint16_t(a.nSize);
    w.bold = a.lBold;
    w.italic = a.lItalic;
    w.strikeOut = a.lStrikeOut;
    w.underline = a.lUnderline;
    w.hFont = a.hFont;
    w.textLimit = a.nTextLimit;
    w.reserved = nullptr;
    return w;
}

// A CellAttr read from the library: a null face arrives as an empty text.
CellAttr unwire(const CKTBLATTR& w)
{
    CellAttr a;
    a.nFlags = w.flags;
    a.nTextColor = w.textColor;
    a.nBackColor = w.backColor;
    // std::string must not be built from a null pointer, hence the replacement text. The name is
    // copied, so the result does not depend on the library's buffer.
    a.cFaceName = std::string(w.faceName ? w.faceName : "");
    a.nSize = int16_t(w.size);
    a.lBold = w.bold != 0;
    a.lItalic = w.italic != 0;
    a.lStrikeOut = w.strikeOut != 0;
    a.lUnderline = w.underline != 0;
    a.hFont = w.hFont;
    a.nTextLimit = w.textLimit;
    return a;
}

// RECT lists left before top, while the functions here name the row first. Rows 2 to 5 and columns
// 1 to 3 come in as rect(2, 1, 5, 3) and give RECT{1, 2, 3, 5}.
RECT rect(int top, int left, int bottom, int right) { return RECT{left, top, right, bottom}; }

}  // namespace

void TBLCLEAR(HWND h) { CKTBLCLEAR(h); }
void TBLSETSIZE(HWND h, int rows, int cols) { CKTBLSETSIZE(h, rows, cols); }
void TBLSETROWS(HWND h, int rows) { CKTBLSETROWS(h, rows); }
void TBLSETCOLS(HWND h, int cols) { CKTBLSETCOLUMNS(h, cols); }
int TBLGETCOLS(HWND h) { return CKTBLGETCOLUMNS(h); }
int TBLGETROWS(HWND h) { return CKTBLGETROWS(h); }
void TBLSETFLAG(HWND h, uint32_t flags) { CKTBLSETFLAGS(h, flags); }
uint32_t TBLGETFLAG(HWND h) { return CKTBLGETFLAGS(h); }
int TBLCURROW(HWND h) { return CKTBLGETCURRENTROW(h); }
int TBLCURCOL(HWND h) { return CKTBLGETCURRENTCOLUMN(h); }
void TBLSETFCEL(HWND h, int row, int col) { CKTBLSETFOCUSTOCELL(h, row, col); }
int TBLGETTROW(HWND h) { return CKTBLGETTOPROW(h); }
int TBLGETLCOL(HWND h) { return CKTBLGETLEFTCOLUMN(h); }
void TBLSETLTOP(HWND h, int a, int b) { CKTBLSETLEFTTOP(h, a, b); }
bool TBLINEDIT(HWND h) { return CKTBLINEDIT(h); }
void TBLSTARTED(HWND h, int row, int col, const std::string& text) { CKTBLSTARTEDIT(h, row, col, text.c_str()); }
void TBLSRTEDRE(HWND h, int row, int col, const std::string& text) { CKTBLSTARTEDITREQUEST(h, row, col, text.c_str()); }
void TBLENDEDIT(HWND h, bool accept) { CKTBLENDEDIT(h, accept); }
void TBLSHOWCEL(HWND h, int row, int col) { CKTBLSHOWCELL(h, row, col); }

CellAttr TBLGCELLAT(HWND h)
{
    CKTBLATTR w;
    CKTBLGETCELLATTR(h, &w);
    return unwire(w);
}
void TBLSCELLAT(HWND h, const CellAttr& a)
{
    CKTBLATTR w = wire(a);
    CKTBLSETCELLATTR(h, &w);
}
CellAttr TBLGLABAT(HWND h)
{
    CKTBLATTR w;
    CKTBLGETLABELATTR(h, &w);
    return unwire(w);
}
void TBLSLABAT(HWND h, const CellAttr& a)
{
    CKTBLATTR w = wire(a);
    CKTBLSETLABELATTR(h, &w);
}
void TBLSETDCOW(HWND h, int w) { CKTBLSETDEFAULTCOLUMNWIDTH(h, w); }
void TBLSETDROH(HWND h, int ht) { CKTBLSETDEFAULTROWHEIGHT(h, ht); }
void TBLSETCOW(HWND h, int col, int w) { CKTBLSETCOLUMNWIDTH(h, col, w); }
void TBLSETROH(HWND h, int row, int ht) { CKTBLSETROWHEIGHT(h, row, ht); }
void TBLINSROW(HWND h, int after, int count) { CKTBLINSERTROWSAFTER(h, after, count); }
void TBLINSCOL(HWND h, int after, int count) { CKTBLINSERTCOLUMNSAFTER(h, after, count); }
void TBLDELROWS(HWND h, int first, int last) { CKTBLREMOVEROWS(h, first, last); }
void TBLDELCOLS(HWND h, int first, int last) { CKTBLREMOVECOLUMNS(h, first, last); }

std::string TBLGETTXT(HWND h, int row, int col)
{
    // A handle without a grid gives an empty text, which a caller cannot tell from an empty cell.
    auto g = grid::FromHwnd(h);
    if (!g)
        return std::string();
    // The whole text: what a cell holds is what copy and save give.
    return g->model.text(row, col);
}
void TBLSETTXT(HWND h, int row, int col, const std::string& text) { CKTBLSETTEXT(h, row, col, text.c_str()); }
void TBLSETRTXT(HWND h, int top, int left, int bottom, int right, const std::string& text)
{
    RECT r = rect(top, left, bottom, right);
    CKTBLSETRECTTEXT(h, &r, text.c_str());
}
void TBLSETATTR(HWND h, const CellAttr& a, int row, int col)
{
    CKTBLATTR w = wire(a);
    CKTBLSETATTR(h, row, col, &w);
}
CellAttr TBLGETATTR(HWND h, int row, int col)
{
    CKTBLATTR w;
    CKTBLGETATTR(h, row, col, &w);
    return unwire(w);
}
void TBLSETRATT(HWND h, int top, int left, int bottom, int right, const CellAttr& a)
{
    RECT r = rect(top, left, bottom, right);
    CKTBLATTR w = wire(a);
    CKTBLSETRECTATTR(h, &r, &w);
}
void TBLSETSATT(HWND h, const CellAttr& a)
{
    CKTBLATTR w = wire(a);
    CKTBLSETSELATTR(h, &w);
}
void TBLCLRSEL(HWND h) { CKTBLCLEARSELECTION(h); }
void TBLSETSEL(HWND h, int top, int left, int bottom, int right)
{
    RECT r = rect(top, left, bottom, right);
    CKTBLSETSELECTION(h, &r);
}
int TBLGETSESI(HWND h) { return CKTBLGETSELECTIONSIZE(h); }
CellRange TBLGETSEL(HWND h)
{
    RECT r;
    // The rectangle is read only after a true answer; otherwise it may hold nothing useful.
    if (!CKTBLGETSELECTION(h, 1, &r))
        return CellRange{};
    // The reverse of rect: RECT{1, 2, 3, 5} becomes the range 2, 1, 5, 3, row first again.
    return CellRange{r.top, r.left, r.bottom, r.right};
}

EditRecord TBLEDITARG(LPARAM lParam)
{
    const CKTBLEDITINFO* e = grid::EditInfo(lParam);
    // A parameter without edit data gives a default record. A null text inside a valid one becomes
    // an empty text, while row and column are kept.
    if (!e)
        return EditRecord{};
    return EditRecord{e->row, e->col, e->text ? e->text : ""};
}

std::pair<int, int> TBLLSTDATA(HWND h)
{
    auto g = grid::FromHwnd(h);
    // An unknown handle gives the same {0, 0} as a grid without any text.
    return g ? g->model.lastData() : std::pair<int, int>{0, 0};
}
