// The grid control through its class CKTBL16 and the library functions, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/grid/cktbl16.h"
#include "platform/grid/gridlib.h"
#include "platform/grid/tbl.h"

namespace {

// Gives each test a fresh grid of 10 rows and 5 columns without a parent window. Row 0 and column
// 0 hold the labels and come on top of these counts.
struct Grid : ::testing::Test {
    CKTBL16 g;
    void SetUp() override
    {
        g.New(0, 0, 200, 100, nullptr);
        g.SetRows(10);
        g.SetCols(5);
    }
};

TEST_F(Grid, StartAddsTheScrollFlagsCachesDefaultsAndFocusesTheFirstCell)
{
    // Nobody asked for these two flag bits; the grid adds them itself when it starts.
    EXPECT_EQ(g.GetFlags() & 0x60000u, 0x60000u);
    EXPECT_EQ(g.GetCurRow(), 1);
    EXPECT_EQ(g.GetCurCol(), 1);
    // A cell without an attribute of its own answers the default, so any untouched data cell can
    // stand for the cached one, and any cell of row 0 for the label default.
    EXPECT_EQ(g.aCellAttr, g.GetAttr(3, 3));
    EXPECT_EQ(g.aLabAttr, g.GetAttr(0, 3));
    EXPECT_EQ(g.aLabAttr.nBackColor, 0x00C0C0C0u);
    EXPECT_EQ(g.aCellAttr.align(), 0u);
}

TEST_F(Grid, WritingBeyondTheSizeGrowsTheGrid)
{
    // One write lies outside in both directions, and the grid grows exactly to the written cell:
    // from 10 rows to 13 and from 5 columns to 7.
    g.SetText(13, 7, "x");
    EXPECT_EQ(g.GetRows(), 13);
    EXPECT_EQ(g.GetCols(), 7);
    EXPECT_EQ(g.GetText(13, 7), "x");
    // Reads beyond the size answer an empty text and the default attribute.
    EXPECT_EQ(g.GetText(99, 99), "");
    EXPECT_EQ(g.GetAttr(99, 99), g.aCellAttr);
}

TEST_F(Grid, ReadsTheWholeTextAndKeepsItsNumber)
{
    // 128 bytes is what an import puts into a cell; copy and save read the cell whole.
    g.SetText(1, 1, std::string(150, 'a'));
    EXPECT_EQ(g.GetText(1, 1), std::string(150, 'a'));
    std::string umlauts;
    // 64 letters of two bytes each in UTF-8 make exactly 128 bytes, so a limit counted in bytes
    // and one counted in letters would show differently.
    for (int i = 0; i < 64; ++i)
        umlauts += "ä";
    g.SetText(1, 2, umlauts);
    EXPECT_EQ(g.GetText(1, 2), umlauts);

    // Every write keeps the number the text reads as next to it, also through line moves.
    const grid::GridModel& m = g.control()->model;
    // The number is what the start of the text reads as: leading blanks are skipped and reading
    // stops at the first character that does not fit, so "3,5" gives 3 without decimals. Text
    // without a number gives 0 but is not blank; blank means empty or white space alone.
    struct Case {
        const char* text;
        double number;
        int decimals;
        bool blank;
    } cases[] = {
        {"12.35", 12.35, 2, false}, {"  -7", -7, 0, false}, {"3,5", 3, 0, false},
        {"abc", 0, 0, false},      {" \t\r\n", 0, 0, true}, {"", 0, 0, true},
        {"6000000000000.00", 6e12, 2, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        g.SetText(4, 3, c.text);
        EXPECT_EQ(m.number(4, 3), c.number);
        EXPECT_EQ(m.numberDecimals(4, 3), c.decimals);
        EXPECT_EQ(m.blank(4, 3), c.blank);
    }
    g.SetText(4, 3, "41.5");
    // Three rows go in after row 2 and one column after column 1, so the cell moves from (4, 3) to
    // (7, 4) and a new empty cell takes its old place.
    g.InsertRows(2, 3);
    g.InsertCols(1, 1);
    EXPECT_EQ(m.number(7, 4), 41.5);
    EXPECT_TRUE(m.blank(4, 3));
    // The second argument is the last row to go, not a count as in InsertRows: rows 3 to 5 vanish
    // and row 7 becomes row 4.
    g.RemoveRows(3, 5);
    EXPECT_EQ(m.number(4, 4), 41.5);
    g.Clear();
    EXPECT_TRUE(m.blank(4, 4));
    EXPECT_EQ(m.number(4, 4), 0.0);
}

TEST_F(Grid, LastDataScansDataCellsOnly)
{
    EXPECT_EQ(TBLLSTDATA(g.hWnd), std::make_pair(0, 0));
    // Texts in row 0 and column 0 are labels and do not count as data, so the answer stays (0, 0).
    g.SetText(0, 4, "label");
    g.SetText(7, 0, "label");
    EXPECT_EQ(TBLLSTDATA(g.hWnd), std::make_pair(0, 0));
    g.SetText(6, 2, "a");
    g.SetText(3, 4, "b");
    // The last row and the last column are found separately: row 6 comes from one cell and column
    // 4 from the other, and the cell (6, 4) itself is empty.
    EXPECT_EQ(TBLLSTDATA(g.hWnd), std::make_pair(6, 4));
    g.SetText(6, 2, "");
    // Emptying a cell takes it out of the search, so the extent shrinks again.
    EXPECT_EQ(TBLLSTDATA(g.hWnd), std::make_pair(3, 4));
}

TEST_F(Grid, AttributesOwnOverDefaultAndThroughTheRecordRules)
{
    CellAttr a = g.GetAttr(2, 2);
    a.nFlags = 2;
    a.nTextColor = 0x0000FF;
    a.lBold = true;
    a.cFaceName = "Arial";
    a.nSize = 100;
    g.SetAttr(a, 2, 2);
    EXPECT_EQ(g.GetAttr(2, 2), a);
    // The neighbour still answers the default, so the attribute belongs to the one cell.
    EXPECT_EQ(g.GetAttr(2, 3), g.aCellAttr);

    // A face of nothing is sent as a null pointer and comes back as an empty text.
    CellAttr noFace = a;
    noFace.cFaceName.reset();
    g.SetAttr(noFace, 4, 4);
    ASSERT_TRUE(g.GetAttr(4, 4).cFaceName.has_value());
    EXPECT_EQ(*g.GetAttr(4, 4).cFaceName, "");

    // From the positional record: a style given as a number stays off, a missing face is none.
    rt::Value v = a.toValue();
    // The record is addressed by position: index 6 is the bold style and index 4 the face. A style
    // has to be a true logical value, so the number 1 does not switch it on.
    v[6] = 1;
    v[4] = rt::Value();
    CellAttr back = CellAttr::fromValue(v);
    EXPECT_FALSE(back.lBold);
    EXPECT_FALSE(back.cFaceName.has_value());
    EXPECT_EQ(back.nFlags, 2u);
    EXPECT_EQ(back.nTextColor, 0x0000FFu);
    EXPECT_EQ(back.nSize, 100);
    // Turning an attribute into a record and back must lose nothing.
    EXPECT_EQ(CellAttr::fromValue(a.toValue()), a);
}

TEST_F(Grid, AttributeWithoutCellActsOnTheCurrentCell)
{
    g.SetFocusCell(3, 4);
    CellAttr a = g.aCellAttr;
    a.nBackColor = 0x00FFFF;
    // Without a row and a column the call goes to the current cell, here (3, 4), and so does the
    // GetAttr without arguments below.
    g.SetAttr(a);
    EXPECT_EQ(g.GetAttr(3, 4).nBackColor, 0x00FFFFu);
    EXPECT_EQ(g.GetAttr().nBackColor, 0x00FFFFu);
    g.SetFocusCell(1, 1);
    // Without an attribute as well, the current cell gets the cached default.
    g.SetAttr();
    EXPECT_EQ(g.GetAttr(1, 1), g.aCellAttr);
}

TEST_F(Grid, LineInsertAndRemoveCarryTextsAndAttributes)
{
    CellAttr red = g.aCellAttr;
    red.nTextColor = 0xFF;
    // Each row carries its own number as text, so after every move the text tells which row it
    // was.
    for (int r = 1; r <= 10; ++r)
        g.SetText(r, 2, std::to_string(r));
    g.SetAttr(red, 6, 2);
    g.InsertRows(5, 2);  // new rows 6 and 7
    EXPECT_EQ(g.GetRows(), 12);
    EXPECT_EQ(g.GetText(5, 2), "5");
    EXPECT_EQ(g.GetText(6, 2), "");
    EXPECT_EQ(g.GetText(7, 2), "");
    EXPECT_EQ(g.GetText(8, 2), "6");
    // The attribute travels with its row: old row 6 is now row 8, and the new row 6 starts with
    // the default.
    EXPECT_EQ(g.GetAttr(8, 2).nTextColor, 0xFFu);
    EXPECT_EQ(g.GetAttr(6, 2), g.aCellAttr);

    // Something has to be selected here, or the check after the removal would prove nothing.
    g.SetSel(1, 1, 2, 2);
    // Rows 2 to 4 go, so the text "5" moves up to row 2 and the red cell from row 8 to row 5.
    g.RemoveRows(2, 4);
    EXPECT_EQ(g.GetRows(), 9);
    EXPECT_EQ(g.GetText(2, 2), "5");
    EXPECT_EQ(g.GetAttr(5, 2).nTextColor, 0xFFu);
    EXPECT_EQ(g.GetSelSize(), 0) << "no selection after a removal";

    g.SetText(1, 3, "c3");
    // The column goes in after column 2 and pushes column 3 to 4; removing column 3, from 3 to 3,
    // then undoes it.
    g.InsertCols(2, 1);
    EXPECT_EQ(g.GetCols(), 6);
    EXPECT_EQ(g.GetText(1, 4), "c3");
    g.RemoveCols(3, 3);
    EXPECT_EQ(g.GetText(1, 3), "c3");
    EXPECT_EQ(g.GetCols(), 5);
}

TEST_F(Grid, ClearKeepsTheCountsAndDropsTextsAttributesAndSizes)
{
    CellAttr a = g.aCellAttr;
    a.nBackColor = 1;
    g.SetText(2, 2, "x");
    g.SetAttr(a, 2, 2);
    // A width set by hand counts as content too: Clear has to bring back the default width, while
    // the row and column counts stay.
    g.SetColWidth(2, 200);
    g.Clear();
    EXPECT_EQ(g.GetRows(), 10);
    EXPECT_EQ(g.GetCols(), 5);
    EXPECT_EQ(g.GetText(2, 2), "");
    EXPECT_EQ(g.GetAttr(2, 2), g.aCellAttr);
    EXPECT_EQ(g.control()->model.colWidth(2), g.control()->model.defColWidth());
}

TEST_F(Grid, SelectionAndBlockFunctions)
{
    EXPECT_EQ(g.GetSelSize(), 0);
    g.SetSel(4, 3, 2, 1);  // given upside down
    ASSERT_EQ(g.GetSelSize(), 1);
    // The corners are sorted into top, left, bottom, right, whatever order they were given in.
    EXPECT_EQ(g.GetSel(), (CellRange{2, 1, 4, 3}));
    g.SetRectText(1, 1, 2, 2, "t");
    EXPECT_EQ(g.GetText(2, 2), "t");
    EXPECT_EQ(g.GetText(3, 2), "");
    CellAttr a = g.aCellAttr;
    a.nBackColor = 7;
    g.SetSelAttr(a);
    // Cell (4, 3) is the far corner of the selection and still inside, while row 5 is already
    // outside.
    EXPECT_EQ(g.GetAttr(4, 3).nBackColor, 7u);
    EXPECT_EQ(g.GetAttr(5, 3).nBackColor, g.aCellAttr.nBackColor);
    g.SetRectAttr(5, 5, 5, 5);  // the cached default
    // Setting the default explicitly still stores an attribute of the cell's own, although its
    // values equal those of an untouched cell.
    EXPECT_TRUE(g.control()->model.hasOwnAttr(5, 5));
    g.ClearSel();
    EXPECT_EQ(g.GetSelSize(), 0);
    EXPECT_EQ(g.GetSel(), CellRange{});
}

TEST_F(Grid, SetLeftTopTakesTheColumnFirst)
{
    // Column 3, row 7: the order is the reverse of that in SetText and SetFocusCell, which take
    // the row first.
    g.SetLeftTop(3, 7);
    EXPECT_EQ(g.GetLeftCol(), 3);
    EXPECT_EQ(g.GetTopRow(), 7);
}

// ---- the edit notifications ----

struct Owner : CKTBL16 {
    std::vector<std::string> log;
    // Both answers start as nothing, which leaves the grid to its default; a test puts in a number
    // to replace that default.
    rt::Value startAnswer, endAnswer;
    rt::Value EditStart(const EditRecord& r) override
    {
        log.push_back("start " + std::to_string(r.nRow) + "," + std::to_string(r.nCol) + " " + r.cText);
        return startAnswer;
    }
    rt::Value EditEnd(const EditRecord& r) override
    {
        log.push_back("end " + std::to_string(r.nRow) + "," + std::to_string(r.nCol) + " " + r.cText);
        return endAnswer;
    }
    // A cancelled edit reports just the cell, without a text, so there is no edit record here.
    rt::Value EditCancelled(int row, int col) override
    {
        log.push_back("cancel " + std::to_string(row) + "," + std::to_string(col));
        return rt::Value();
    }
};

TEST(GridEdit, NothingLetsTheGridDoItsDefault)
{
    Owner g;
    g.New();
    g.SetSize(5, 5);
    g.SetText(2, 3, "old");
    g.StartEdReq(2, 3, "old");
    EXPECT_TRUE(g.InEdit());
    // Stands in for typing, as there is no editor widget here: the model holds the text until the
    // edit ends.
    g.control()->model.setEditText("new");
    // True accepts the edit: the owner is told first, and as it answers nothing, the grid stores
    // the text.
    g.EndEdit(true);
    EXPECT_FALSE(g.InEdit());
    EXPECT_EQ(g.GetText(2, 3), "new");
    EXPECT_EQ(g.log, (std::vector<std::string>{"start 2,3 old", "end 2,3 new"}));
}

TEST(GridEdit, ANumberReplacesTheDefault)
{
    Owner g;
    g.New();
    g.SetSize(5, 5);
    g.startAnswer = 0;
    g.StartEdReq(1, 1, "");
    EXPECT_FALSE(g.InEdit()) << "EDITSTART answered a number: the editor stays closed";

    // Back to nothing, or the editor would stay closed again and there would be no edit to end.
    g.startAnswer = rt::Value();
    g.endAnswer = 0;
    g.StartEdReq(1, 1, "");
    g.control()->model.setEditText("typed");
    g.EndEdit(true);
    EXPECT_EQ(g.GetText(1, 1), "") << "EDITEND answered 0: the grid does not store the text";
}

TEST(GridEdit, CancelSendsRowAndColumn)
{
    Owner g;
    g.New();
    g.SetSize(5, 5);
    g.SetText(4, 2, "keep");
    g.StartEdReq(4, 2, "keep");
    g.control()->model.setEditText("changed");
    // False drops the edit: the typed text is thrown away, the cell keeps its own and the owner
    // hears of a cancellation instead of an end.
    g.EndEdit(false);
    EXPECT_EQ(g.GetText(4, 2), "keep");
    EXPECT_EQ(g.log.back(), "cancel 4,2");
}

TEST(GridEdit, HooksOfTheBaseClassAndReentry)
{
    CKTBL16 g;
    g.New();
    g.SetSize(5, 5);
    EditRecord seen;
    // The hook writes into the grid and moves the focus while the notification runs.
    g.bEditEnd = rt::Value::callback([&](rt::Args& a) {
        seen = EditRecord::fromValue(a[0]);
        g.SetText(seen.nRow, seen.nCol, "[" + seen.cText + "]");
        g.SetFocusCell(seen.nRow + 1, seen.nCol);
        // The number keeps the grid from storing "v" itself, which would overwrite the "[v]"
        // written by the hook.
        return rt::Value(0);
    });
    g.StartEdReq(2, 2, "");
    g.control()->model.setEditText("v");
    g.EndEdit(true);
    EXPECT_EQ(seen.nRow, 2);
    EXPECT_EQ(seen.cText, "v");
    EXPECT_EQ(g.GetText(2, 2), "[v]");
    // The focus set inside the hook, one row below the edited cell, has to survive the end of the
    // edit.
    EXPECT_EQ(g.GetCurRow(), 3);
    // Without hooks the methods answer nothing.
    CKTBL16 bare;
    bare.New();
    EXPECT_TRUE(bare.EditStart(EditRecord{}).isNil());
    EXPECT_TRUE(bare.EditEnd(EditRecord{}).isNil());
    EXPECT_TRUE(bare.EditCancelled(1, 1).isNil());
}

TEST(GridEdit, EditInfoLivesOnlyDuringTheNotification)
{
    CKTBL16 g;
    g.New();
    g.SetSize(3, 3);
    // Keeps the bare message argument beyond the notification, to ask later whether it still leads
    // to a record.
    LPARAM seen = 0;
    g.bEditStart = rt::Value::callback([&](rt::Args& a) {
        EXPECT_EQ(EditRecord::fromValue(a[0]).cText, "abc");
        return rt::Value();
    });
    auto* ctl = g.control();
    auto prev = ctl->owner;
    // Put in front of the control's owner to see the raw message. It has to pass everything on to
    // the previous owner, or the hook set above would not run.
    ctl->owner = [&](UINT m, WPARAM w, LPARAM l) {
        if (m == CKTBLN_EDITSTART) {
            seen = l;
            EXPECT_EQ(TBLEDITARG(l).cText, "abc");
            EXPECT_EQ(TBLEDITARG(l).nRow, 1);
        }
        return prev(m, w, l);
    };
    g.StartEdReq(1, 2, "abc");
    EXPECT_NE(seen, 0);
    // The argument was not zero, yet once the call is over it no longer leads to a record, so an
    // owner must copy what it needs while it is being notified.
    EXPECT_EQ(grid::EditInfo(seen), nullptr);
}

}  // namespace
