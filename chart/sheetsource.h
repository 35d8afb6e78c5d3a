// The sheet as the chart reads it: the last used row and column, the typed cell value, the row
// and column filters, the value axis of each series line and the current cell.
//
// The chart reads the data sheet only through this view. SheetOfTab (below) reads a real TTab;
// MemorySheet holds a table of Values, for a chart without a sheet window.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rt/value.h"

class TTab;

class ChartSheet {
public:
    virtual ~ChartSheet() = default;
    virtual int LastRow() const = 0;  // nLastARow as last counted
    virtual int LastCol() const = 0;  // nLastACol as last counted
    // uGetVal: nothing, a text or a number.
    virtual rt::Value Value(int nRow, int nCol) const = 0;
    // The number of a number cell without making a Value (the sheet keeps each cell's number
    // next to its text); false for a text or an empty cell. Readers of values use this one.
    virtual bool Number(int nRow, int nCol, double& x) const
    {
        rt::Value v = Value(nRow, nCol);
        if (!v.isNumber())
            return false;
        x = v.num();
        return true;
    }
    virtual bool RowFiltered(int nRow) const = 0;
    virtual bool ColFiltered(int nCol) const = 0;
    // The sheet's axis assignment list: axis 1..3 of series line k (an entry that does not
    // exist counts as 1).
    virtual int AxisOf(int k) const = 0;
    // Entries of the assignment list (all count for the number of axes in use).
    virtual int AxisCount() const = 0;
    virtual int CurRow() const { return 2; }
    virtual int CurCol() const { return 2; }
};

// A view of a TTab; nullptr when tab is null.
std::shared_ptr<ChartSheet> SheetOfTab(TTab* tab);

// A sheet held in memory: cells by (row, column), filters and axis assignment by index.
class MemorySheet : public ChartSheet {
public:
    int nLastRow = 0;
    int nLastCol = 0;
    std::map<std::pair<int, int>, rt::Value> cells;
    std::vector<bool> rowFilter;  // index k: row k
    std::vector<bool> colFilter;
    std::vector<int> axes;        // index k: series line k
    int nCurRow = 2;
    int nCurCol = 2;

    void Set(int nRow, int nCol, rt::Value v);
    // The table from (1, 1), rows of values; the last row and column follow it.
    void Fill(const std::vector<std::vector<rt::Value>>& rows);

    int LastRow() const override { return nLastRow; }
    int LastCol() const override { return nLastCol; }
    rt::Value Value(int nRow, int nCol) const override;
    bool RowFiltered(int nRow) const override;
    bool ColFiltered(int nCol) const override;
    int AxisOf(int k) const override;
    int AxisCount() const override { return int(axes.size()); }
    int CurRow() const override { return nCurRow; }
    int CurCol() const override { return nCurCol; }
};
