// The per-line arrays of the data sheet: each grid line keeps its filter flag and value axis
// through inserts, removals, growth, resets and a change of orientation.
#include <gtest/gtest.h>

#include "sheet/ttab.h"

namespace {

// Each test starts from a freshly initialised table of 512 rows and 32 columns, with the series in
// columns.
struct Lines : ::testing::Test {
    TTab tab;
    void SetUp() override { tab.Init(); }
};

TEST_F(Lines, ResetGivesDefaultArraysForTheTable)
{
    EXPECT_EQ(tab.aRowFilter.len(), 512u);
    EXPECT_EQ(tab.aColFilter.len(), 32u);
    EXPECT_EQ(tab.aYAchse.len(), 32u);
    EXPECT_EQ(tab.YAchse(7), 1);
    EXPECT_FALSE(tab.RowFilter(7));
    tab.InsertRows(5, 3);
    tab.SetRowCol(2);
    tab.aRowFilter[4] = true;
    tab.PreInit();
    EXPECT_EQ(tab.GetRows(), 512);
    EXPECT_EQ(tab.nRowCol, 1);
    EXPECT_EQ(tab.aRowFilter.len(), 512u);
    EXPECT_EQ(tab.aYAchse.len(), 32u);
    EXPECT_FALSE(tab.RowFilter(4));
}

TEST_F(Lines, InsertRowsMovesTheFlagsWithTheirRows)
{
    tab.aRowFilter[6] = true;
    tab.SetText(6, 2, "six");
    // Two rows go in before row 5, so row 6 lands on 8 with its flag and text, and row 7 now holds
    // the old, unflagged row 5.
    tab.InsertRows(5, 2);
    EXPECT_EQ(tab.GetRows(), 514);
    EXPECT_EQ(tab.aRowFilter.len(), 514u);
    EXPECT_TRUE(tab.RowFilter(8));
    EXPECT_FALSE(tab.RowFilter(6));
    EXPECT_FALSE(tab.RowFilter(7));
    EXPECT_EQ(tab.GetText(8, 2), "six");
    // Series in columns: aYAchse follows the columns, not the rows.
    EXPECT_EQ(tab.aYAchse.len(), 32u);
}

TEST_F(Lines, InsertColsMovesAxesAndFlags)
{
    tab.SetYAchse(4, 3);
    tab.aColFilter[4] = true;
    // Column 4 moves to 5 with axis 3 and its flag; its place is taken by the old column 3, which
    // still has the defaults.
    tab.InsertCols(3, 1);
    EXPECT_EQ(tab.GetCols(), 33);
    EXPECT_EQ(tab.YAchse(5), 3);
    EXPECT_TRUE(tab.ColFilter(5));
    EXPECT_EQ(tab.YAchse(4), 1);
    EXPECT_FALSE(tab.ColFilter(4));
    EXPECT_EQ(tab.aYAchse.len(), 33u);
}

TEST_F(Lines, RemovalKeepsTheArrayLengths)
{
    tab.SetYAchse(5, 2);
    tab.SetYAchse(8, 3);
    tab.aColFilter[8] = true;
    // The arguments are the first and the last column, so two go (32 - 2 = 30) and column 8 lands
    // on 6. Axis 2 goes with column 5, and the old column 7 brings the default 1 to that place.
    tab.RemoveCols(5, 6);
    EXPECT_EQ(tab.GetCols(), 30);
    EXPECT_EQ(tab.aYAchse.len(), 32u) << "entries move up, defaults are appended";
    EXPECT_EQ(tab.YAchse(6), 3);
    EXPECT_TRUE(tab.ColFilter(6));
    EXPECT_EQ(tab.YAchse(5), 1);
    tab.aRowFilter[10] = true;
    tab.RemoveRows(3, 3);
    EXPECT_TRUE(tab.RowFilter(9));
    EXPECT_EQ(tab.aRowFilter.len(), 512u);
}

TEST_F(Lines, TheNamesLineCanNeitherBeRemovedNorPushedDown)
{
    tab.SetText(1, 2, "name");
    tab.SetText(2, 2, "v");
    tab.InsertRows(1, 1);
    tab.InsertRows(0, 1);
    // The range is refused whole because it starts at the names line; cut down to rows 2 to 3, it
    // would take "v" away.
    tab.RemoveRows(1, 3);
    tab.InsertCols(1, 1);
    tab.RemoveCols(1, 1);
    EXPECT_EQ(tab.GetRows(), 512);
    EXPECT_EQ(tab.GetCols(), 32);
    EXPECT_EQ(tab.GetText(1, 2), "name");
    EXPECT_EQ(tab.GetText(2, 2), "v");
}

TEST_F(Lines, GrowthByAWriteExtendsTheArrays)
{
    tab.SetText(513, 2, "1");
    EXPECT_EQ(tab.GetRows(), 513);
    // Only a lower bound: the arrays may be longer than the table, but not shorter.
    EXPECT_GE(tab.aRowFilter.len(), 513u);
    tab.SetText(2, 35, "1");
    EXPECT_EQ(tab.GetCols(), 35);
    EXPECT_GE(tab.aColFilter.len(), 35u);
    EXPECT_GE(tab.aYAchse.len(), 35u);
    EXPECT_EQ(tab.YAchse(35), 1);
}

TEST_F(Lines, OrientationBringsTheAxesToTheSeriesLines)
{
    // The values run 2, 3, 1, so neighbours differ and a shift by one line would show.
    for (int k = 1; k <= 32; ++k)
        tab.SetYAchse(k, 1 + k % 3);
    tab.SetRowCol(2);
    EXPECT_EQ(tab.aYAchse.len(), 512u);
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(tab.YAchse(k), 1 + k % 3) << k;
    EXPECT_EQ(tab.YAchse(100), 1);
    // Series in rows: the row operations carry the axes now.
    tab.SetYAchse(10, 3);
    tab.InsertRows(4, 1);
    EXPECT_EQ(tab.YAchse(11), 3);
    tab.SetRowCol(1);
    EXPECT_EQ(tab.aYAchse.len(), 32u);
    EXPECT_EQ(tab.YAchse(2), 1 + 2 % 3);
    EXPECT_EQ(tab.GetRows(), 513) << "the line counts stay";
}

TEST_F(Lines, ClearRebuildsTheArraysForTheCurrentCounts)
{
    tab.InsertRows(5, 4);
    tab.aRowFilter[7] = true;
    tab.Clear();
    EXPECT_EQ(tab.aRowFilter.len(), 516u);
    EXPECT_FALSE(tab.RowFilter(7));
}

TEST_F(Lines, ArraysReplacedByTheDocumentAreExtended)
{
    // Both arrays are shorter than the table. The given entries must stay and defaults follow
    // them; the second element answers to RowFilter(2), so lines count from 1.
    tab.aRowFilter = rt::Value(rt::ValueArray{false, true});
    tab.aYAchse = rt::Value(rt::ValueArray{1, 2, 3});
    tab.FixLineArrays();
    EXPECT_EQ(tab.aRowFilter.len(), 512u);
    EXPECT_TRUE(tab.RowFilter(2));
    EXPECT_EQ(tab.aYAchse.len(), 32u);
    EXPECT_EQ(tab.YAchse(3), 3);
    EXPECT_EQ(tab.YAchse(4), 1);
}

}  // namespace
