// The chart reads a real data sheet.
#include <gtest/gtest.h>

#include "chart/sheetsource.h"
#include "chart/tgraph.h"
#include "sheet/ttab.h"

namespace {

TEST(SheetView, RangesOfTheSampleSheet)
{
    using rt::Value;
    using rt::ValueArray;
    ValueArray rows;
    rows.push_back(Value(ValueArray{Value(), "CSB", "BSB5"}));
    rows.push_back(Value(ValueArray{"01.01.1994", 34, 10}));
    rows.push_back(Value(ValueArray{"", 39, 1}));
    // The empty last cell leaves a gap in "BSB5", which must come through as nil and stay out of
    // the minimum.
    rows.push_back(Value(ValueArray{"", 30, Value()}));
    TTab tab;
    tab.Init(nullptr, nullptr, Value(rows));
    tab.GetLstRowCol();
    tab.SetYAchse(3, 2);  // BSB5 on value axis 2

    auto view = SheetOfTab(&tab);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->LastRow(), 4);
    EXPECT_EQ(view->LastCol(), 3);
    // Rows and columns count from 1 with the headings included, so (2, 2) is the first number
    // under "CSB".
    EXPECT_EQ(view->Value(2, 2).num(), 34);
    EXPECT_TRUE(view->Value(4, 3).isNil());
    EXPECT_EQ(view->AxisOf(3), 2);

    auto g = TGraph::NewOn(0, view);
    for (auto& a : g->aYAchse)
        a.nKind = 1;
    g->SetAllMinMax();
    EXPECT_EQ(g->nAnYAchsen, 2);
    // Index 0 holds value axis 1, here "CSB" with 34, 39 and 30.
    EXPECT_EQ(g->aMin[0], 30);
    EXPECT_EQ(g->aMax[0], 39);
    // From 10, 1 and the gap; a gap read as zero would make this minimum 0.
    EXPECT_EQ(g->aMin[1], 1);
    EXPECT_EQ(g->aMax[1], 10);
    EXPECT_EQ(SheetOfTab(nullptr), nullptr);
}

}  // namespace
