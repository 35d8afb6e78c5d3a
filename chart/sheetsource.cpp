// The sheet as the chart reads it: the in-memory sheet.
#include "chart/sheetsource.h"

#include <algorithm>

// Keeps a sheet as a sparse map of cells, with filters and axis numbers in vectors that may be
// shorter than the sheet. Set, which Fill also uses, raises the last row and column but never
// lowers them.
void MemorySheet::Set(int nRow, int nCol, rt::Value v)
{
    cells[{nRow, nCol}] = std::move(v);
    nLastRow = std::max(nLastRow, nRow);
    nLastCol = std::max(nLastCol, nCol);
}

void MemorySheet::Fill(const std::vector<std::vector<rt::Value>>& rows)
{
    // List positions count from 0 and cells from 1, so rows[0][2] lands in (1, 3). Empty entries
    // are skipped and leave an existing cell as it was.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isNil())
                Set(int(r + 1), int(c + 1), rows[r][c]);
}

rt::Value MemorySheet::Value(int nRow, int nCol) const
{
    auto it = cells.find({nRow, nCol});
    return it == cells.end() ? rt::Value() : it->second;
}

bool MemorySheet::RowFiltered(int nRow) const
{
    return nRow >= 0 && std::size_t(nRow) < rowFilter.size() && rowFilter[std::size_t(nRow)];
}

bool MemorySheet::ColFiltered(int nCol) const
{
    return nCol >= 0 && std::size_t(nCol) < colFilter.size() && colFilter[std::size_t(nCol)];
}

int MemorySheet::AxisOf(int k) const
{
    if (k < 0 || std::size_t(k) >= axes.size())
        return 1;
    return axes[std::size_t(k)] < 1 ? 1 : axes[std::size_t(k)];
}
