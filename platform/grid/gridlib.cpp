/*
 * Finds grids by window handle, runs their cell edits and puts a flat set of CKTBL functions on
 * top. One registry owns the grids; a call looks its grid up there, works on the model and, when
 * it changes something, ends in changed(), which tells the widget or waits for an UpdateHold to
 * end. The owner is asked before a requested editor opens and again before accepted text is
 * stored; an answer of nothing means go on. The edit record travels as a number, which EditInfo
 * resolves while the notification runs.
 */
#include "platform/grid/gridlib.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/grid/gridview.h"

namespace grid {

namespace {

// Owns the grids: erasing or replacing an entry destroys its grid, so pointers from FromHwnd and
// AttachGrid are borrowed and last only as long as the entry.
std::map<HWND, std::unique_ptr<GridControl>>& registry()
{
    static std::map<HWND, std::unique_ptr<GridControl>> r;
    return r;
}

// Handles of detached grids come from the top of the handle range, far from the window layer's.
HWND nextDetached = 0xFFF0;

// The records of the notifications now running, by number. Notifications can nest, for example
// when a handler starts another edit, so there may be several at once.
std::map<LPARAM, CKTBLEDITINFO>& editBlocks()
{
    static std::map<LPARAM, CKTBLEDITINFO> m;
    return m;
}
// Numbers start at 1, so a long parameter of 0 finds no record.
LPARAM nextBlock = 1;

// Lives for the duration of one notification; its number is the long parameter.
struct EditBlock {
    LPARAM id;
    // The record in the map points into this copy, so it has to live as long as the entry does.
    std::string text;
    EditBlock(int row, int col, std::string t) : id(nextBlock++), text(std::move(t))
    {
        if (nextBlock <= 0)
            nextBlock = 1;
        // The record holds row and column as 16-bit numbers and borrows the text.
        editBlocks()[id] = CKTBLEDITINFO{int16_t(row), int16_t(col), text.c_str()};
    }
    ~EditBlock() { editBlocks().erase(id); }
    // A copy would erase the same number a second time, and the record would still point at the
    // first object's text.
    EditBlock(const EditBlock&) = delete;
    EditBlock& operator=(const EditBlock&) = delete;
};

}  // namespace

// Without an owner the answer is nothing, which the edit functions take as consent: the editor
// opens and accepted text is stored.
rt::Value GridControl::send(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return owner ? owner(msg, wParam, lParam) : rt::Value();
}

// Answers whether the editor was opened. Any value from the owner refuses the edit, even 0 or a
// false logical; only nothing lets it start.
bool GridControl::requestEdit(int row, int col, const std::string& text)
{
    // A running edit is accepted first, so the owner gets its end notification before the start
    // notification of the new one.
    if (model.inEdit())
        endEdit(true);
    rt::Value answer;
    {
        // The inner scope withdraws the record as soon as the owner has answered, before the
        // editor opens.
        EditBlock b(row, col, text);
        answer = send(CKTBLN_EDITSTART, 0, b.id);
    }
    if (!answer.isNil())
        return false;
    startEdit(row, col, text);
    return true;
}

// Opens the editor without asking the owner; requestEdit is the way that asks.
void GridControl::startEdit(int row, int col, const std::string& text)
{
    model.openEditor(row, col, text);
    changed();
}

void GridControl::endEdit(bool accept)
{
    if (!model.inEdit())
        return;
    // Position and text are taken before closeEditor, as they belong to the open editor.
    int row = model.editRow(), col = model.editCol();
    std::string text = model.editText();
    // The editor closes before the owner is told. A handler that calls endEdit again therefore
    // finds no edit and returns at once instead of notifying twice.
    model.closeEditor();
    changed();
    if (accept) {
        rt::Value answer;
        {
            EditBlock b(row, col, text);
            answer = send(CKTBLN_EDITEND, 0, b.id);
        }
        // Any value from the owner keeps the typed text out of the cell; the handler may have
        // stored something else itself.
        if (answer.isNil())
            model.setText(row, col, text);
    } else {
        // A cancel passes row and column directly, with no edit record, and its answer is not
        // used.
        send(CKTBLN_EDITCANCEL, WPARAM(row), LPARAM(col));
    }
    // Reported a second time because the cell text, or whatever a handler touched, may have
    // changed since the editor closed.
    changed();
}

// With a widget the view places the text; without one it is appended to the edit text.
void GridControl::insertIntoEditor(const std::string& text)
{
    if (!model.inEdit())
        return;
    if (widget)
        gridViewInsertText(widget, text);
    else
        model.setEditText(model.editText() + text);
}

// The selection belongs to the widget's editor, so a grid without a widget answers an empty text
// even during an edit.
std::string GridControl::takeEditorSelection(bool cut)
{
    if (!model.inEdit() || !widget)
        return {};
    return gridViewTakeSelection(widget, cut);
}

// While a hold is active a change is only noted, so many changes cost the view one notice.
void GridControl::changed()
{
    if (holds > 0)
        heldChange = true;
    else if (widget)
        gridViewChanged(widget);
}

// Holds nest by counting: with two on one grid, the first to end takes the count from 2 to 1 and
// only the second, reaching 0, passes on the noted change.
UpdateHold::UpdateHold(HWND h) : h_(h), g_(FromHwnd(h))
{
    if (g_)
        ++g_->holds;
}

UpdateHold::~UpdateHold()
{
    // The grid of the handle may have gone, and another taken its handle.
    if (!g_ || FromHwnd(h_) != g_)
        return;
    if (--g_->holds == 0 && g_->heldChange) {
        // Cleared first, so the next hold starts with no change noted.
        g_->heldChange = false;
        g_->changed();
    }
}

GridControl* FromHwnd(HWND h)
{
    auto& r = registry();
    auto it = r.find(h);
    return it == r.end() ? nullptr : it->second.get();
}

// A grid already under this handle is destroyed and replaced, which leaves earlier pointers to it
// invalid.
GridControl* AttachGrid(HWND h)
{
    auto& slot = registry()[h];
    slot = std::make_unique<GridControl>(h);
    return slot.get();
}

HWND CreateDetachedGrid()
{
    auto& r = registry();
    // Skips 0, which stands for no window, and handles that already have a grid. With none taken,
    // the first call gives 0xFFF0 and the next 0xFFEF.
    while (nextDetached == 0 || r.count(nextDetached))
        nextDetached = HWND(nextDetached - 1);
    HWND h = nextDetached;
    nextDetached = HWND(nextDetached - 1);
    AttachGrid(h);
    return h;
}

void DestroyGrid(HWND h)
{
    auto& r = registry();
    auto it = r.find(h);
    if (it == r.end())
        return;
    // The grid leaves the registry first but lives until the function returns: during the detach
    // FromHwnd no longer finds it, while the object the widget was using still exists.
    auto keep = std::move(it->second);
    r.erase(it);
    if (keep->widget)
        gridViewDetach(keep->widget);
}

// The record and its text last only while the notification runs; a handler that needs them later
// must copy them. An unknown number answers nullptr.
const CKTBLEDITINFO* EditInfo(LPARAM lParam)
{
    auto& m = editBlocks();
    auto it = m.find(lParam);
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace grid

// ---- exports ----------------------------------------------------------------------------------

using grid::FromHwnd;

namespace {

struct AttrOut {
    // Face texts handed out by CKTBLGET*ATTR stay valid until the next such call.
    std::string face;
};
AttrOut& attrOut()
{
    static AttrOut a;
    return a;
}

CellAttr fromWire(const CKTBLATTR* a)
{
    CellAttr c;
    // CellAttr starts with a white background; clearing it makes a null record mean all zero.
    c.nBackColor = 0;
    if (!a)
        return c;
    c.nFlags = a->flags;
    c.nTextColor = a->textColor;
    c.nBackColor = a->backColor;
    // A null face name stays "no face given", which differs from an empty name.
    if (a->faceName)
        c.cFaceName = std::string(a->faceName);
    // The size is signed here but unsigned in the record: 65526 there is -10 here, and toWire
    // turns it back.
    c.nSize = int16_t(a->size);
    c.lBold = a->bold != 0;
    c.lItalic = a->italic != 0;
    c.lStrikeOut = a->strikeOut != 0;
    c.lUnderline = a->underline != 0;
    c.hFont = a->hFont;
    c.nTextLimit = a->textLimit;
    return c;
}

void toWire(const CellAttr& c, CKTBLATTR* a)
{
    if (!a)
        return;
    *a = CKTBLATTR{};
    a->flags = c.nFlags;
    a->textColor = c.nTextColor;
    a->backColor = c.nBackColor;
    if (c.cFaceName) {
        // One buffer serves all grids, so reading a label attribute with a face after a cell
        // attribute overwrites the face text of the first. Callers copy the name before the next
        // read.
        attrOut().face = *c.cFaceName;
        a->faceName = attrOut().face.c_str();
    }
    a->size = uint16_t(c.nSize);
    a->bold = c.lBold;
    a->italic = c.lItalic;
    a->strikeOut = c.lStrikeOut;
    a->underline = c.lUnderline;
    a->hFont = c.hFont;
    a->textLimit = c.nTextLimit;
}

// The block of a RECT: left column, top row, right column, bottom row.
CellRange fromRect(const RECT* r)
{
    // RECT counts columns as x and rows as y: left 2, top 5, right 4, bottom 9 is rows 5 to 9,
    // columns 2 to 4. A null pointer gives the single cell (0, 0).
    return r ? CellRange{r->top, r->left, r->bottom, r->right} : CellRange{};
}

// For calls that change the grid: reports the change once after f has run. An unknown handle does
// nothing.
template <class F>
void with(HWND h, F f)
{
    if (auto g = FromHwnd(h)) {
        f(*g);
        g->changed();
    }
}
// For calls that only read: no change is reported, and an unknown handle answers none.
template <class T, class F>
T get(HWND h, T none, F f)
{
    auto g = FromHwnd(h);
    return g ? f(*g) : none;
}

}  // namespace

void CKTBLCLEAR(HWND h) { with(h, [](auto& g) { g.model.clear(); }); }
void CKTBLSETSIZE(HWND h, int rows, int cols) { with(h, [&](auto& g) { g.model.setSize(rows, cols); }); }
void CKTBLSETROWS(HWND h, int rows) { with(h, [&](auto& g) { g.model.setRows(rows); }); }
void CKTBLSETCOLUMNS(HWND h, int cols) { with(h, [&](auto& g) { g.model.setCols(cols); }); }
int CKTBLGETCOLUMNS(HWND h) { return get(h, 0, [](auto& g) { return g.model.cols(); }); }
int CKTBLGETROWS(HWND h) { return get(h, 0, [](auto& g) { return g.model.rows(); }); }
void CKTBLSETFLAGS(HWND h, uint32_t flags) { with(h, [&](auto& g) { g.model.setFlags(flags); }); }
uint32_t CKTBLGETFLAGS(HWND h) { return get(h, uint32_t(0), [](auto& g) { return g.model.flags(); }); }
int CKTBLGETCURRENTROW(HWND h) { return get(h, 0, [](auto& g) { return g.model.curRow(); }); }
int CKTBLGETCURRENTCOLUMN(HWND h) { return get(h, 0, [](auto& g) { return g.model.curCol(); }); }
void CKTBLSETFOCUSTOCELL(HWND h, int row, int col)
{
    with(h, [&](auto& g) {
        g.model.setFocusCell(row, col);
        // The position is read back from the model, so the view follows the cell the model settled
        // on, even if it is not the one asked for.
        if (g.widget)
            grid::gridViewShowCell(g.widget, g.model.curRow(), g.model.curCol());
    });
}
int CKTBLGETTOPROW(HWND h) { return get(h, 0, [](auto& g) { return g.model.topRow(); }); }
int CKTBLGETLEFTCOLUMN(HWND h) { return get(h, 0, [](auto& g) { return g.model.leftCol(); }); }
// Takes the column before the row, unlike the calls that name a cell.
void CKTBLSETLEFTTOP(HWND h, int col, int row) { with(h, [&](auto& g) { g.model.setLeftTop(col, row); }); }
bool CKTBLINEDIT(HWND h) { return get(h, false, [](auto& g) { return g.model.inEdit(); }); }
void CKTBLSTARTEDIT(HWND h, int row, int col, const char* text)
{
    if (auto g = FromHwnd(h))
        g->startEdit(row, col, text ? text : "");
}
void CKTBLSTARTEDITREQUEST(HWND h, int row, int col, const char* text)
{
    // The refusal is not passed on; a caller can ask CKTBLINEDIT afterwards.
    if (auto g = FromHwnd(h))
        g->requestEdit(row, col, text ? text : "");
}
void CKTBLENDEDIT(HWND h, bool accept)
{
    if (auto g = FromHwnd(h))
        g->endEdit(accept);
}
void CKTBLSHOWCELL(HWND h, int row, int col)
{
    with(h, [&](auto& g) {
        // Without a widget the view moves only up or left. With top row 10 and left column 3, cell
        // (4, 7) gives top row 4 and leaves column 3; a cell further down and right moves nothing.
        if (g.widget)
            grid::gridViewShowCell(g.widget, row, col);
        else {
            // Without a widget the view has no size: bring the cell to the top left.
            if (row < g.model.topRow() || col < g.model.leftCol())
                g.model.setLeftTop(std::min(col, g.model.leftCol()), std::min(row, g.model.topRow()));
        }
    });
}
void CKTBLGETCELLATTR(HWND h, CKTBLATTR* a)
{
    // An unknown handle leaves the caller's record as it was.
    if (auto g = FromHwnd(h))
        toWire(g->model.cellAttr(), a);
}
void CKTBLSETCELLATTR(HWND h, const CKTBLATTR* a) { with(h, [&](auto& g) { g.model.setCellAttr(fromWire(a)); }); }
void CKTBLGETLABELATTR(HWND h, CKTBLATTR* a)
{
    if (auto g = FromHwnd(h))
        toWire(g->model.labelAttr(), a);
}
void CKTBLSETLABELATTR(HWND h, const CKTBLATTR* a) { with(h, [&](auto& g) { g.model.setLabelAttr(fromWire(a)); }); }
void CKTBLSETDEFAULTCOLUMNWIDTH(HWND h, int w) { with(h, [&](auto& g) { g.model.setDefColWidth(w); }); }
void CKTBLSETDEFAULTROWHEIGHT(HWND h, int ht) { with(h, [&](auto& g) { g.model.setDefRowHeight(ht); }); }
void CKTBLSETCOLUMNWIDTH(HWND h, int col, int w) { with(h, [&](auto& g) { g.model.setColWidth(col, w); }); }
void CKTBLSETROWHEIGHT(HWND h, int row, int ht) { with(h, [&](auto& g) { g.model.setRowHeight(row, ht); }); }
void CKTBLINSERTROWSAFTER(HWND h, int after, int count) { with(h, [&](auto& g) { g.model.insertRowsAfter(after, count); }); }
void CKTBLINSERTCOLUMNSAFTER(HWND h, int after, int count) { with(h, [&](auto& g) { g.model.insertColsAfter(after, count); }); }
void CKTBLREMOVEROWS(HWND h, int first, int last) { with(h, [&](auto& g) { g.model.removeRows(first, last); }); }
void CKTBLREMOVECOLUMNS(HWND h, int first, int last) { with(h, [&](auto& g) { g.model.removeCols(first, last); }); }

void CKTBLGETTEXT(HWND h, int row, int col, char* buf, int size)
{
    if (!buf || size <= 0)
        return;
    // Emptied before the lookup, so an unknown handle leaves a valid empty text.
    buf[0] = 0;
    auto g = FromHwnd(h);
    if (!g)
        return;
    const std::string& t = g->model.text(row, col);
    // The size includes the closing zero. For the bytes 61 C3 A9 and size 3, n starts at 2, where
    // A9 continues a character, and steps back to 1, so only the first letter is copied.
    std::size_t n = std::min(t.size(), std::size_t(size - 1));
    // Never cut inside a UTF-8 sequence.
    while (n > 0 && n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buf, t.data(), n);
    buf[n] = 0;
}
void CKTBLSETTEXT(HWND h, int row, int col, const char* text)
{
    with(h, [&](auto& g) { g.model.setText(row, col, text ? text : ""); });
}
void CKTBLSETRECTTEXT(HWND h, const RECT* r, const char* text)
{
    // One with() around the loops tells the view once, not once per cell.
    with(h, [&](auto& g) {
        CellRange b = grid::GridModel::normalized(fromRect(r));
        for (int row = b.nTopRow; row <= b.nBottomRow; ++row)
            for (int col = b.nLeftCol; col <= b.nRightCol; ++col)
                g.model.setText(row, col, text ? text : "");
    });
}
void CKTBLSETATTR(HWND h, int row, int col, const CKTBLATTR* a) { with(h, [&](auto& g) { g.model.setAttr(row, col, fromWire(a)); }); }
void CKTBLGETATTR(HWND h, int row, int col, CKTBLATTR* a)
{
    if (auto g = FromHwnd(h))
        toWire(g->model.attr(row, col), a);
}
void CKTBLSETRECTATTR(HWND h, const RECT* r, const CKTBLATTR* a)
{
    with(h, [&](auto& g) {
        CellAttr c = fromWire(a);
        CellRange b = grid::GridModel::normalized(fromRect(r));
        for (int row = b.nTopRow; row <= b.nBottomRow; ++row)
            for (int col = b.nLeftCol; col <= b.nRightCol; ++col)
                g.model.setAttr(row, col, c);
    });
}
void CKTBLSETSELATTR(HWND h, const CKTBLATTR* a)
{
    with(h, [&](auto& g) {
        CellAttr c = fromWire(a);
        // A copy of the block list, so the loops do not depend on the model's own list while
        // attributes are set.
        auto blocks = g.model.selection();
        for (auto& b : blocks)
            for (int row = b.nTopRow; row <= b.nBottomRow; ++row)
                for (int col = b.nLeftCol; col <= b.nRightCol; ++col)
                    g.model.setAttr(row, col, c);
    });
}
void CKTBLCLEARSELECTION(HWND h) { with(h, [](auto& g) { g.model.clearSel(); }); }
void CKTBLSETSELECTION(HWND h, const RECT* r) { with(h, [&](auto& g) { g.model.setSel(fromRect(r)); }); }
int CKTBLGETSELECTIONSIZE(HWND h) { return get(h, 0, [](auto& g) { return int(g.model.selection().size()); }); }
bool CKTBLGETSELECTION(HWND h, int index, RECT* r)
{
    auto g = FromHwnd(h);
    // Blocks count from 1. On false the caller's rectangle is untouched.
    if (!g || !r || index < 1 || index > int(g->model.selection().size()))
        return false;
    const CellRange& b = g->model.selection()[std::size_t(index - 1)];
    *r = RECT{b.nLeftCol, b.nTopRow, b.nRightCol, b.nBottomRow};
    return true;
}
