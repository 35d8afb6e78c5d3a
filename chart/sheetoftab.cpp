// The sheet as the chart reads it: the view of a TTab.
#include "chart/sheetsource.h"

#include "sheet/ttab.h"

namespace {

// Lets the chart read a TTab through the ChartSheet interface. Each call is passed straight to the
// table, so the view holds no copy and shows the table's present state.
class TabSheet : public ChartSheet {
public:
    explicit TabSheet(TTab* tab) : tab_(tab) {}
    int LastRow() const override { return tab_->nLastARow; }
    int LastCol() const override { return tab_->nLastACol; }
    rt::Value Value(int nRow, int nCol) const override { return tab_->uGetVal(nRow, nCol); }
    bool Number(int nRow, int nCol, double& x) const override { return tab_->NumberAt(nRow, nCol, x); }
    bool RowFiltered(int nRow) const override { return tab_->RowFilter(nRow); }
    bool ColFiltered(int nCol) const override { return tab_->ColFilter(nCol); }
    int AxisOf(int k) const override
    {
        int a = tab_->YAchse(k);
        // Only the lower end is corrected. A number above 3 passes through, and the range and
        // series code limits it to 3.
        return a < 1 ? 1 : a;
    }
    int AxisCount() const override { return int(tab_->aYAchse.len()); }
    int CurRow() const override { return tab_->GetCurRow(); }
    int CurCol() const override { return tab_->GetCurCol(); }

private:
    // Not owned: the table must outlive every shared pointer to this view.
    TTab* tab_;
};

}  // namespace

std::shared_ptr<ChartSheet> SheetOfTab(TTab* tab)
{
    if (!tab)
        return nullptr;
    return std::make_shared<TabSheet>(tab);
}
