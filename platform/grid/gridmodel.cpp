/*
 * Stores the grid as rows of cells, with two vectors of line sizes beside them; index 0 of each is
 * the label line, so all of them are one longer than the counts. Operations that add or remove
 * lines change the cells, the sizes and the count together, since the other methods index by the
 * counts without further checks. Reads go through cellAt and fall back to a default outside the
 * grid, while writes of text and attributes go through grownCellAt, which enlarges it first.
 * Attributes are shared, constant objects, so changing a cell's look means giving it another
 * object.
 */
#include "platform/grid/gridmodel.h"

#include <algorithm>

#include "platform/rt/text.h"

namespace grid {

namespace {
CellAttr defaultLabelAttr()
{
    CellAttr a;
    a.nFlags = CKTBL_ALIGN_CENTER;
    a.nBackColor = 0x00C0C0C0;
    a.cFaceName = std::string();
    return a;
}
CellAttr defaultCellAttr()
{
    CellAttr a;
    a.cFaceName = std::string();
    return a;
}
// text() returns a reference, so its answer for a cell outside the grid must be an object that
// outlives the call.
const std::string kEmpty;
}  // namespace

GridModel::GridModel(int rows, int cols) : cellAttr_(defaultCellAttr()), labelAttr_(defaultLabelAttr())
{
    // The label corner has to exist before setSize, which resizes from there and leaves index 0 in
    // place.
    cells_.assign(1, Row(1));
    colWidth_.assign(1, 0);
    rowHeight_.assign(1, 0);
    setSize(rows, cols);
}

// ---- size -------------------------------------------------------------------------------------

void GridModel::setRows(int n)
{
    n = std::max(0, n);
    // New rows get the current column count plus the label cell, so that each row can be indexed
    // up to cols_.
    cells_.resize(std::size_t(n) + 1, Row(std::size_t(cols_) + 1));
    rowHeight_.resize(std::size_t(n) + 1, 0);
    rows_ = n;
    // Blocks are cut to the new size. Going down to 4 rows, a block of rows 3 to 8 becomes 3 to 4,
    // while rows 6 to 8 become 6 to 4 and are dropped below.
    for (auto& b : sel_)
        b.nBottomRow = std::min(b.nBottomRow, rows_);
    std::erase_if(sel_, [](const CellRange& b) { return b.nTopRow > b.nBottomRow; });
    // Runs after rows_ is set, because it clamps to the new count.
    clampCursor();
    touch();
}

void GridModel::setCols(int n)
{
    n = std::max(0, n);
    for (auto& r : cells_)
        r.resize(std::size_t(n) + 1);
    colWidth_.resize(std::size_t(n) + 1, 0);
    cols_ = n;
    for (auto& b : sel_)
        b.nRightCol = std::min(b.nRightCol, cols_);
    std::erase_if(sel_, [](const CellRange& b) { return b.nLeftCol > b.nRightCol; });
    clampCursor();
    touch();
}

void GridModel::clear()
{
    // Otherwise the cache would keep attributes of cleared cells alive.
    alignCache_ = {};
    for (auto& r : cells_)
        for (auto& c : r)
            if (!c.text.empty() || c.attr)
                c = Cell{};  // an empty cell without attribute holds nothing to clear
    std::fill(colWidth_.begin(), colWidth_.end(), 0);
    std::fill(rowHeight_.begin(), rowHeight_.end(), 0);
    sel_.clear();
    touch();
}

// ---- lines ------------------------------------------------------------------------------------

void GridModel::insertRowsAfter(int after, int count)
{
    if (count <= 0 || after < 0)
        return;
    if (after > rows_)
        after = rows_;
    // Row n sits at index n, so the new rows start at index after + 1. With after 0 they go
    // between the labels and the first data row; a larger value than the count appends.
    cells_.insert(cells_.begin() + after + 1, std::size_t(count), Row(std::size_t(cols_) + 1));
    rowHeight_.insert(rowHeight_.begin() + after + 1, std::size_t(count), 0);
    rows_ += count;
    touch();
}

void GridModel::insertColsAfter(int after, int count)
{
    if (count <= 0 || after < 0)
        return;
    if (after > cols_)
        after = cols_;
    for (auto& r : cells_)
        r.insert(r.begin() + after + 1, std::size_t(count), Cell{});
    colWidth_.insert(colWidth_.begin() + after + 1, std::size_t(count), 0);
    cols_ += count;
    touch();
}

void GridModel::removeRows(int first, int last)
{
    // Starting at 1 at the least keeps the label row. Removing rows 3 to 5 erases indexes 3, 4 and
    // 5, and the count falls by 3.
    first = std::max(first, 1);
    last = std::min(last, rows_);
    if (first > last)
        return;
    cells_.erase(cells_.begin() + first, cells_.begin() + last + 1);
    rowHeight_.erase(rowHeight_.begin() + first, rowHeight_.begin() + last + 1);
    rows_ -= last - first + 1;
    sel_.clear();
    clampCursor();
    touch();
}

void GridModel::removeCols(int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, cols_);
    if (first > last)
        return;
    // The label row is in cells_ too, so written column labels go with their columns.
    for (auto& r : cells_)
        r.erase(r.begin() + first, r.begin() + last + 1);
    colWidth_.erase(colWidth_.begin() + first, colWidth_.begin() + last + 1);
    cols_ -= last - first + 1;
    sel_.clear();
    clampCursor();
    touch();
}

// ---- cells ------------------------------------------------------------------------------------

GridModel::Cell* GridModel::cellAt(int row, int col)
{
    if (row < 0 || col < 0 || row > rows_ || col > cols_)
        return nullptr;
    return &cells_[std::size_t(row)][std::size_t(col)];
}

const GridModel::Cell* GridModel::cellAt(int row, int col) const
{
    if (row < 0 || col < 0 || row > rows_ || col > cols_)
        return nullptr;
    return &cells_[std::size_t(row)][std::size_t(col)];
}

// Growing can move the cells in memory, so a pointer from an earlier call is no longer good after
// a call that grows the grid.
GridModel::Cell* GridModel::grownCellAt(int row, int col)
{
    if (row < 0 || col < 0)
        return nullptr;
    if (row > rows_)
        setRows(row);
    if (col > cols_)
        setCols(col);
    return &cells_[std::size_t(row)][std::size_t(col)];
}

void GridModel::setText(int row, int col, std::string text)
{
    Cell* cell = grownCellAt(row, col);
    if (!cell)
        return;
    Cell& c = *cell;
    c.text = std::move(text);
    c.blank = true;
    for (char ch : c.text)
        if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') {
            c.blank = false;
            break;
        }
    int decimals = 0;
    // VAL is skipped for blank text, which leaves the number and the decimals at 0.
    c.num = c.blank ? 0.0 : rt::ValNumber(c.text, &decimals);
    c.decimals = int16_t(std::min(decimals, 32767));
    touch();
}

// Takes the caller's number without checking it against the text; an empty text still gets 0 for
// both values.
void GridModel::setText(int row, int col, std::string text, double number, int decimals)
{
    Cell* cell = grownCellAt(row, col);
    if (!cell)
        return;
    Cell& c = *cell;
    c.text = std::move(text);
    c.blank = c.text.empty();
    c.num = c.blank ? 0.0 : number;
    c.decimals = int16_t(c.blank ? 0 : std::min(decimals, 32767));
    touch();
}

double GridModel::number(int row, int col) const
{
    auto c = cellAt(row, col);
    return c ? c->num : 0.0;
}

int GridModel::numberDecimals(int row, int col) const
{
    auto c = cellAt(row, col);
    return c ? c->decimals : 0;
}

bool GridModel::blank(int row, int col) const
{
    auto c = cellAt(row, col);
    return !c || c->blank;
}

const std::string& GridModel::text(int row, int col) const
{
    auto c = cellAt(row, col);
    return c ? c->text : kEmpty;
}

std::string GridModel::labelText(int row, int col) const
{
    const std::string& t = text(row, col);
    // A data cell returns its text even when empty; only labels go on to the numbering below, and
    // the corner stays empty.
    if (!t.empty() || (row != 0 && col != 0))
        return t;
    if (row == 0 && col == 0)
        return std::string();
    if (col == 0)
        return std::to_string(row);
    // Columns: A .. Z, AA .. AZ, ...
    std::string s;
    // Letters come out from the right, in base 26 without a zero digit, hence the n - 1. Column 28
    // gives B, then n is 1 and gives A, so the label is "AB"; column 26 gives just "Z".
    for (int n = col; n > 0; n = (n - 1) / 26)
        s.insert(s.begin(), char('A' + (n - 1) % 26));
    return s;
}

void GridModel::setAttr(int row, int col, const CellAttr& a)
{
    Cell* cell = grownCellAt(row, col);
    if (!cell)
        return;
    auto& c = *cell;
    if (!c.attr || !(*c.attr == a)) {
        // Only the last attribute is compared, so a run of equal writes shares one object, while
        // alternating between two attributes makes a new one each time.
        if (!lastAttr_ || !(*lastAttr_ == a))
            lastAttr_ = std::make_shared<const CellAttr>(a);
        c.attr = lastAttr_;
    }
    touch();
}

void GridModel::setAlign(int row, int col, uint32_t align)
{
    Cell* cell = grownCellAt(row, col);
    if (!cell)
        return;
    auto& c = *cell;
    // The starting point is what the cell shows now: its own attribute, else the default for
    // labels or cells.
    const CellAttr* source = c.attr ? c.attr.get() : (row == 0 || col == 0) ? &labelAttr_ : &cellAttr_;
    align &= CKTBL_ALIGN_MASK;
    // The source is compared by address, which is cheap and is why an entry must keep its source
    // alive. A run of cells that still show the default finds the result made for the first one.
    for (auto& e : alignCache_)
        if (e.result && e.source == source && e.align == align) {
            if (c.attr != e.result)
                c.attr = e.result;
            touch();
            return;
        }
    CellAttr a = *source;
    a.nFlags = (a.nFlags & ~uint32_t(CKTBL_ALIGN_MASK)) | align;
    // The four slots are reused in turn, the oldest entry first.
    AlignedAttr& e = alignCache_[alignNext_++ % alignCache_.size()];
    // Taken before setAttr, which may drop the last other reference to the source. For a default
    // attribute it is null; those live in the model, and their setters empty the cache.
    e.hold = c.attr;
    e.source = source;
    e.align = align;
    // The cell exists by now, so this call does not grow the grid and c stays valid for the next
    // line.
    setAttr(row, col, a);
    e.result = c.attr;
}

void GridModel::clearAttr(int row, int col)
{
    if (auto c = cellAt(row, col)) {
        c->attr.reset();
        touch();
    }
}

bool GridModel::hasOwnAttr(int row, int col) const
{
    auto c = cellAt(row, col);
    return c && c->attr;
}

const CellAttr& GridModel::attr(int row, int col) const
{
    auto c = cellAt(row, col);
    if (c && c->attr)
        return *c->attr;
    return (row == 0 || col == 0) ? labelAttr_ : cellAttr_;
}

std::pair<int, int> GridModel::lastData() const
{
    int lastRow = 0, lastCol = 0;
    // Finds the last row that holds text, going upwards from the end.
    for (int r = rows_; r >= 1 && !lastRow; --r) {
        const Row& row = cells_[std::size_t(r)];
        for (int c = cols_; c >= 1; --c)
            if (!row[std::size_t(c)].text.empty()) {
                lastRow = r;
                break;
            }
    }
    if (!lastRow)
        return {0, 0};  // no text at all: the column scan would find nothing either
    // Rows below lastRow are known to be empty and are left out. With texts at row 5, column 2 and
    // row 3, column 7 the answer is {5, 7}, which need not be a cell with text.
    for (int c = cols_; c >= 1 && !lastCol; --c)
        for (int r = lastRow; r >= 1; --r)
            if (!cells_[std::size_t(r)][std::size_t(c)].text.empty()) {
                lastCol = c;
                break;
            }
    return {lastRow, lastCol};
}

// ---- line sizes -------------------------------------------------------------------------------

int GridModel::colWidth(int col) const
{
    if (col < 0 || col > cols_)
        return defColWidth_;
    int w = colWidth_[std::size_t(col)];
    if (w > 0)
        return w;
    // A stored 0 means no width of its own: column 0 then gets 44 pixels, the others the current
    // default.
    return col == 0 ? kLabelColWidth : defColWidth_;
}

int GridModel::rowHeight(int row) const
{
    if (row < 0 || row > rows_)
        return defRowHeight_;
    int h = rowHeight_[std::size_t(row)];
    return h > 0 ? h : defRowHeight_;
}

void GridModel::setColWidth(int col, int w)
{
    if (col >= 0 && col <= cols_) {
        // A zero or negative width returns the column to its default.
        colWidth_[std::size_t(col)] = std::max(0, w);
        touch();
    }
}

void GridModel::setRowHeight(int row, int h)
{
    if (row >= 0 && row <= rows_) {
        rowHeight_[std::size_t(row)] = std::max(0, h);
        touch();
    }
}

void GridModel::setDefColWidth(int w)
{
    if (w > 0) {
        defColWidth_ = w;
        touch();
    }
}

void GridModel::setDefRowHeight(int h)
{
    if (h > 0) {
        defRowHeight_ = h;
        touch();
    }
}

// ---- current cell, view, selection ------------------------------------------------------------

void GridModel::clampCursor()
{
    // The upper bound is at least 1 because std::clamp needs its bounds in order; in an empty grid
    // the current cell and the view therefore stay at 1.
    curRow_ = std::clamp(curRow_, 1, std::max(1, rows_));
    curCol_ = std::clamp(curCol_, 1, std::max(1, cols_));
    topRow_ = std::clamp(topRow_, 1, std::max(1, rows_));
    leftCol_ = std::clamp(leftCol_, 1, std::max(1, cols_));
}

void GridModel::setFocusCell(int row, int col)
{
    curRow_ = row;
    curCol_ = col;
    clampCursor();
    touch();
}

void GridModel::setLeftTop(int col, int row)
{
    leftCol_ = col;
    topRow_ = row;
    clampCursor();
    touch();
}

CellRange GridModel::normalized(CellRange r)
{
    if (r.nTopRow > r.nBottomRow)
        std::swap(r.nTopRow, r.nBottomRow);
    if (r.nLeftCol > r.nRightCol)
        std::swap(r.nLeftCol, r.nRightCol);
    return r;
}

void GridModel::setSel(const CellRange& r)
{
    // Replaces the whole list with this one block, whereas addSel appends.
    sel_.assign(1, normalized(r));
    touch();
}

bool GridModel::isSelected(int row, int col) const
{
    for (auto& b : sel_)
        if (b.contains(row, col))
            return true;
    return false;
}

void GridModel::openEditor(int row, int col, std::string text)
{
    // The cell itself is not touched; the edited text stays apart until endEdit writes it with
    // setText.
    inEdit_ = true;
    editRow_ = row;
    editCol_ = col;
    editText_ = std::move(text);
    touch();
}

}  // namespace grid
