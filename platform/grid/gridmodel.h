// The grid's model: cells, labels, their attributes, line sizes, selection, current cell and the
// in-place editor's state. No widget and no window in here; the grid widget draws this model and
// turns keys and clicks into its operations, and the grid functions reach it by window handle.
//
// Rows 1..rows() and columns 1..cols() are data cells; row 0 and column 0 are the labels, which
// the grid numbers itself unless a label text was written. A cell has a text and, optionally,
// an attribute of its own; without one it shows the default cell (or label) attribute. Next to
// its text each cell keeps the number the text reads as (the run time's VAL) and whether the
// text is blank, both set by every write, so readers of values never parse texts again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/grid/cellattr.h"

namespace grid {

class GridModel {
public:
    static constexpr int kDefColWidth = 72;  // pixels
    static constexpr int kDefRowHeight = 20;
    static constexpr int kLabelColWidth = 44;

    GridModel(int rows = 0, int cols = 0);

    // ---- size ----
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    void setRows(int n);
    void setCols(int n);
    void setSize(int rows, int cols)
    {
        setRows(rows);
        setCols(cols);
    }
    // All texts and own attributes cleared, line sizes back to their defaults; counts kept.
    void clear();

    // ---- lines (texts, attributes and sizes move with their lines) ----
    void insertRowsAfter(int after, int count);  // new rows after+1 .. after+count
    void insertColsAfter(int after, int count);
    void removeRows(int first, int last);  // inclusive
    void removeCols(int first, int last);

    // ---- cells ----
    // Writing beyond the last row or column grows the grid to include the cell. Negative
    // coordinates are ignored.
    void setText(int row, int col, std::string text);
    // The same for a text whose VAL the caller knows: number and decimals as VAL reads them.
    void setText(int row, int col, std::string text, double number, int decimals);
    // The text as stored (labels: the written label text, or "" when the grid numbers it).
    const std::string& text(int row, int col) const;
    // The text a label shows: the written one, or the grid's number ("1", "2" .. / "A", "B" ..).
    std::string labelText(int row, int col) const;
    bool hasText(int row, int col) const { return !text(row, col).empty(); }
    // The number the text reads as (VAL: 0 without digits) and the decimals read with it.
    double number(int row, int col) const;
    int numberDecimals(int row, int col) const;
    // Empty, or only blanks, tabs, carriage returns and line feeds.
    bool blank(int row, int col) const;

    // Own attribute of a cell or label; clearAttr drops it, so the default shows again.
    void setAttr(int row, int col, const CellAttr& a);
    // The cell's own attribute becomes its effective one with these alignment bits (the data
    // sheet's cell type); cells written in a run share the result.
    void setAlign(int row, int col, uint32_t align);
    void clearAttr(int row, int col);
    bool hasOwnAttr(int row, int col) const;
    // The effective attribute: own, else the default of cells or labels.
    const CellAttr& attr(int row, int col) const;

    const CellAttr& cellAttr() const { return cellAttr_; }
    const CellAttr& labelAttr() const { return labelAttr_; }
    void setCellAttr(const CellAttr& a)
    {
        cellAttr_ = a;
        alignCache_ = {};
    }
    void setLabelAttr(const CellAttr& a)
    {
        labelAttr_ = a;
        alignCache_ = {};
    }

    // Calls f(text, attribute) for each data cell of rows 1..rows and columns 1..cols, row by row,
    // with what text() and attr() answer, until f answers false; false then. One walk over the
    // cells for a reader of all of them (the document's writer: a million cells).
    template <class F>
    bool forEachCell(int rows, int cols, F&& f) const
    {
        static const std::string none;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                const Cell* cell = r <= rows_ && c <= cols_ ? &cells_[std::size_t(r)][std::size_t(c)] : nullptr;
                if (!f(cell ? cell->text : none, cell && cell->attr ? *cell->attr : cellAttr_))
                    return false;
            }
        return true;
    }

    // {last row, last column} of the data cells that hold text, 0 when there is none. The scan
    // starts from the far end and stops at the first hit; labels are never looked at.
    std::pair<int, int> lastData() const;

    // ---- line sizes ----
    int colWidth(int col) const;
    int rowHeight(int row) const;
    void setColWidth(int col, int w);
    void setRowHeight(int row, int h);
    void setDefColWidth(int w);
    void setDefRowHeight(int h);
    int defColWidth() const { return defColWidth_; }
    int defRowHeight() const { return defRowHeight_; }

    // ---- flags ----
    uint32_t flags() const { return flags_; }
    void setFlags(uint32_t f) { flags_ = f; }

    // ---- current cell and view ----
    int curRow() const { return curRow_; }
    int curCol() const { return curCol_; }
    // Moves the current cell; clamped to the data cells (at least 1, at most the counts).
    void setFocusCell(int row, int col);
    int topRow() const { return topRow_; }
    int leftCol() const { return leftCol_; }
    void setLeftTop(int col, int row);

    // ---- selection: a list of blocks; "no selection" is an empty list ----
    const std::vector<CellRange>& selection() const { return sel_; }
    void setSel(const CellRange& r);
    void addSel(const CellRange& r) { sel_.push_back(normalized(r)); }
    void clearSel() { sel_.clear(); }
    bool isSelected(int row, int col) const;
    static CellRange normalized(CellRange r);

    // ---- in-place editor state ----
    bool inEdit() const { return inEdit_; }
    int editRow() const { return editRow_; }
    int editCol() const { return editCol_; }
    const std::string& editText() const { return editText_; }
    void openEditor(int row, int col, std::string text);
    void setEditText(std::string t) { editText_ = std::move(t); }
    void closeEditor() { inEdit_ = false; }

    // Bumped by every change; the widget repaints when it differs from what it drew.
    uint64_t generation() const { return gen_; }

private:
    struct Cell {
        std::string text;
        std::shared_ptr<const CellAttr> attr;  // null: the default
        double num = 0;                        // VAL of text
        int16_t decimals = 0;
        bool blank = true;
    };
    using Row = std::vector<Cell>;  // index 0 .. cols_

    Cell* cellAt(int row, int col);
    // The cell, the grid first grown to hold it; nothing for a negative row or column.
    Cell* grownCellAt(int row, int col);
    const Cell* cellAt(int row, int col) const;
    void touch() { ++gen_; }
    void clampCursor();

    int rows_ = 0;
    int cols_ = 0;
    std::vector<Row> cells_;  // index 0 .. rows_
    // The attribute last given to a cell: a run of cells with the same attribute shares it.
    std::shared_ptr<const CellAttr> lastAttr_;
    struct AlignedAttr {
        std::shared_ptr<const CellAttr> hold;  // keeps the source alive, so its address stays its own
        const CellAttr* source = nullptr;
        uint32_t align = 0;
        std::shared_ptr<const CellAttr> result;
    };
    std::array<AlignedAttr, 4> alignCache_{};
    unsigned alignNext_ = 0;
    CellAttr cellAttr_;
    CellAttr labelAttr_;
    int defColWidth_ = kDefColWidth;
    int defRowHeight_ = kDefRowHeight;
    std::vector<int> colWidth_;   // 0 = default; index 0 .. cols_
    std::vector<int> rowHeight_;  // index 0 .. rows_
    uint32_t flags_ = 0;
    int curRow_ = 1, curCol_ = 1;
    int topRow_ = 1, leftCol_ = 1;
    std::vector<CellRange> sel_;
    bool inEdit_ = false;
    int editRow_ = 0, editCol_ = 0;
    std::string editText_;
    uint64_t gen_ = 0;
};

}  // namespace grid
