// The sheet commands with their dialogs answered through the modal script, and the clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fw/modal.h"
#include "platform/fw/tclipboard.h"
#include "platform/grid/gridlib.h"
#include "platform/res/resource.h"
#include "platform/win/clipboard.h"
#include "platform/win/globalmem.h"
#include "sheet/ttab.h"

using fw::ModalScript;

namespace {

// Returns the clipboard's text, or an empty string when there is no CF_TEXT data, so a caller
// cannot tell an empty text from none. The length is bounded by GlobalSize and ends at the first
// NUL, since a block may be larger than the text in it.
std::string clipboardText()
{
    OpenClipboard(0);
    std::string out;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            out.assign(p, strnlen(p, GlobalSize(h)));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return out;
}

// Puts text on the clipboard together with its closing NUL, hence size + 1 for both the block and
// the copy. With none set the clipboard is just emptied, which gives a paste that finds no text at
// all.
void putClipboard(const std::string& text, bool none = false)
{
    OpenClipboard(0);
    EmptyClipboard();
    if (!none) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
        std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        // The handle goes over to the clipboard with this call, so it is unlocked before and not
        // freed here.
        SetClipboardData(CF_TEXT, h);
    }
    CloseClipboard();
}

// A sheet with scripted dialogs and a counter of change reports. Answers are queued before the
// command that shows the dialog, because the command does not return until its dialog is done.
// SetText does not raise the counter, so tests can fill cells first and then count only what the
// commands report.
struct Commands : ::testing::Test {
    // The dialogs come from the resource file, which is loaded once per process; another suite in
    // the same program may have done it already.
    static void SetUpTestSuite()
    {
        if (!res::IsLoaded()) {
            ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
        }
    }
    ModalScript script;
    TTab tab;
    int changes = 0;
    void SetUp() override
    {
        tab.Init();
        // Each report is checked for its kind as well as counted, so a command that reports a
        // different kind of change fails here.
        tab.bChanged = rt::Value::callback([this](rt::Args& a) {
            EXPECT_EQ(a[0].toInt(), CHANGE_GENERAL);
            ++changes;
            return rt::Value();
        });
    }
    // A queued answer that was not used means an expected dialog did not appear, so the test fails
    // even if its other checks hold.
    void TearDown() override { EXPECT_EQ(script.unused(), 0u); }
    // a b c / d e f at rows 2-3, columns 2-4
    void fillBlock()
    {
        const char* t[] = {"a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < 6; ++i)
            tab.SetText(2 + i / 3, 2 + i % 3, t[i]);
    }
    // Back colour of a cell; row 0 and column 0 address the labels, which the filter tests look at
    // too.
    uint32_t back(int r, int c) const { return tab.GetAttr(r, c).nBackColor; }
};

// ---- clipboard --------------------------------------------------------------------------------

TEST_F(Commands, CopyOfABlockAndOfOneCell)
{
    fillBlock();  // typed after the last count: copy counts afresh
    tab.SetSel(2, 2, 3, 4);
    tab.COPY(false);
    // Cells are joined by TAB and each row ends in CR LF, the last one included. Copying leaves
    // the cells alone, reports nothing and does not mark the sheet as changed.
    EXPECT_EQ(clipboardText(), "a\tb\tc\r\nd\te\tf\r\n");
    EXPECT_EQ(tab.GetText(2, 2), "a");
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(tab.lGEAENDERT);

    tab.ClearSel();
    // Without a selection the current cell is what gets copied.
    tab.SetFocusCell(3, 3);
    tab.COPY(false);
    EXPECT_EQ(clipboardText(), "e\r\n");
}

TEST_F(Commands, CopyAndPasteCarryWholeCells)
{
    // An imported item of 128 bytes, umlauts and all, goes out as the cell holds it.
    std::string item;
    // "Größe " takes eight bytes in UTF-8, as ö and ß are two each, so the loop ends after fifteen
    // rounds at 120 bytes.
    while (item.size() < 120)
        item += "Größe ";
    putClipboard(item + "\t1\r\n");
    tab.SetFocusCell(3, 2);
    script.answer();  // the progress dialog
    tab.INSERT();
    // Read from the model to compare the whole stored text, not what GetText gives back.
    const std::string held = tab.control()->model.text(3, 2);
    EXPECT_EQ(held, item.substr(0, item.size() - 1)) << "its trailing blank aside";
    tab.SetSel(3, 2, 3, 3);
    tab.COPY(false);
    // The second cell was pasted as 1 and is copied as 1.00: a copy carries numbers in the form
    // the sheet shows them.
    EXPECT_EQ(clipboardText(), held + "\t1.00\r\n");
}

TEST_F(Commands, PasteGivesTypedQuotesBackAsTheyWere)
{
    tab.SetText(2, 2, rt::Value("\"Hallo\""));
    tab.SetText(2, 3, rt::Value("\"\""));
    tab.SetText(2, 4, rt::Value("\"12\""));
    tab.SetSel(2, 2, 2, 4);
    tab.COPY(false);
    tab.ClearSel();
    tab.SetFocusCell(5, 2);
    script.answer();  // the progress dialog
    tab.INSERT();
    EXPECT_EQ(tab.GetText(5, 2), "\"Hallo\"");
    EXPECT_EQ(tab.GetText(5, 3), "\"\"");
    EXPECT_EQ(tab.GetText(5, 4), "\"12\"");
    // The quotes keep "12" a text. If the paste took them off, the cell would turn into the number
    // 12.
    EXPECT_TRUE(tab.uGetVal(5, 4).isText());
}

TEST_F(Commands, CopyThroughTheClipboardObject)
{
    fw::TClipboard clip(CF_TEXT, 0);
    // With oCLIP set the copy goes through this object; the result on the clipboard has the same
    // form as without it.
    tab.oCLIP = &clip;
    fillBlock();
    tab.SetSel(2, 2, 2, 3);
    tab.COPY(false);
    EXPECT_EQ(clipboardText(), "a\tb\r\n");
    EXPECT_FALSE(clip.lOpened) << "the command closes the clipboard again";
    tab.ClearSel();
    tab.SetFocusCell(4, 2);
    script.answer();  // the progress dialog
    tab.INSERT();
    EXPECT_EQ(tab.GetText(4, 3), "b");
}

TEST_F(Commands, CopyStopsAtTheLastUsedRowAndColumn)
{
    fillBlock();
    tab.SetSel(1, 3, 40, 20);
    tab.COPY(false);
    // The block asked for is rows 1-40, columns 3-20, but the last used cell is at row 3, column
    // 4. So rows 1-3 and columns 3-4 go out: an empty row with its TAB, then b c and e f.
    EXPECT_EQ(clipboardText(), "\t\r\nb\tc\r\ne\tf\r\n");
    // A block that starts beyond the last used cell has nothing to copy.
    tab.SetSel(10, 10, 12, 12);
    tab.COPY(false);
    EXPECT_EQ(clipboardText(), "");
}

TEST_F(Commands, CutEmptiesTheCopiedCellsOnly)
{
    fillBlock();
    tab.SetText(2, 9, "far");
    tab.SetSel(2, 3, 3, 3);
    tab.COPY(true);
    EXPECT_EQ(clipboardText(), "b\r\ne\r\n");
    EXPECT_EQ(tab.GetText(2, 3), "");
    EXPECT_EQ(tab.GetText(3, 3), "");
    EXPECT_EQ(tab.GetText(2, 2), "a");
    // Two cells are emptied, but the cut is reported as one change.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(tab.lGEAENDERT);
}

TEST_F(Commands, PasteWritesTheBlockAtTheCurrentCell)
{
    fillBlock();
    // The decimal comma is accepted on input; the cell then holds the number 2.5 and shows 2.50.
    tab.SetText(3, 4, "2,5");
    tab.SetSel(2, 2, 3, 4);
    tab.COPY(false);
    tab.ClearSel();
    tab.SetFocusCell(5, 3);
    script.answer();  // the progress dialog
    tab.INSERT();
    EXPECT_EQ(tab.GetText(5, 3), "a");
    EXPECT_EQ(tab.GetText(5, 5), "c");
    EXPECT_EQ(tab.GetText(6, 4), "e");
    EXPECT_EQ(tab.GetText(6, 5), "2.50");
    EXPECT_DOUBLE_EQ(tab.uGetVal(6, 5).num(), 2.5);
    // The CR LF after the last copied row ends that row and does not start a third one.
    EXPECT_EQ(tab.GetText(7, 3), "");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(tab.lGEAENDERT);
    // Round trip: copying the pasted block gives the same text.
    tab.SetSel(5, 3, 6, 5);
    tab.COPY(false);
    EXPECT_EQ(clipboardText(), "a\tb\tc\r\nd\te\t2.50\r\n");
}

TEST_F(Commands, PasteOfTextWithOtherLineEnds)
{
    // The last line has no end of its own and must still be read in full, or cell (3, 3) would
    // stay empty.
    putClipboard("1\t2\n3\t4");  // LF and no line end at the end
    tab.SetFocusCell(2, 2);
    script.answer();  // the progress dialog
    tab.INSERT();
    EXPECT_EQ(tab.GetText(2, 3), "2.00");
    EXPECT_EQ(tab.GetText(3, 2), "3.00");
    EXPECT_EQ(tab.GetText(3, 3), "4.00");
}

TEST_F(Commands, PasteWithoutTextOrTooWideChangesNothing)
{
    putClipboard("", true);
    // Only the message box is scripted. The progress dialog belongs to a paste that fills cells,
    // and neither paste here gets that far.
    script.answer().press(IDOK);
    tab.INSERT();
    EXPECT_EQ(script.last().text, "Daten konnten nicht eingefügt werden.");
    EXPECT_EQ(script.last().title, "Achtung!");
    EXPECT_EQ(changes, 0);

    std::string wide;
    // The numbers 0 to 32 make 33 items, one more than the sheet has columns.
    for (int i = 0; i < 33; ++i)
        wide += (i ? "\t" : "") + std::to_string(i);
    putClipboard(wide + "\r\n");
    script.answer().press(IDOK);
    tab.INSERT();
    EXPECT_EQ(script.last().text, "Es dürfen maximal 32 Spalten eingefügt werden. (33)");
    EXPECT_EQ(tab.GetText(1, 1), "");
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(tab.lGEAENDERT);
}

// ---- delete, select all -----------------------------------------------------------------------

TEST_F(Commands, DeleteAsksFirst)
{
    fillBlock();
    tab.SetSel(2, 2, 2, 3);
    // In this dialog 102 declines and 101 confirms; closing the window counts as declining.
    script.answer("Loeschen").press(102);
    tab.ENTFERNEN();
    script.answer("Loeschen").close();
    tab.ENTFERNEN();
    EXPECT_EQ(tab.GetText(2, 2), "a");
    EXPECT_EQ(changes, 0);

    script.answer("Loeschen").press(101);
    tab.ENTFERNEN();
    EXPECT_EQ(tab.GetText(2, 2), "");
    EXPECT_EQ(tab.GetText(2, 3), "");
    EXPECT_EQ(tab.GetText(2, 4), "c");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(tab.lGEAENDERT);
}

TEST_F(Commands, DeleteKeyOutsideTheEditorRunsTheCommand)
{
    tab.SetText(4, 4, "x");
    tab.SetFocusCell(4, 4);
    script.answer("Loeschen").press(101);
    rt::Value answer = tab.HandleEvent(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(answer.isNumber()) << "the key does not reach the grid";
    EXPECT_EQ(tab.GetText(4, 4), "");
}

TEST_F(Commands, DeleteEmptiesTheWholeBlockAndKeepsAttributes)
{
    tab.SetText(20, 20, "5");
    // The block is larger than its one filled cell, which lies in the middle at (20, 20). Emptying
    // takes the text away but must leave the alignment, so the attribute checked below is still
    // set.
    tab.SetSel(19, 19, 21, 21);
    script.answer("Loeschen").press(101);
    tab.ENTFERNEN();
    EXPECT_EQ(tab.GetText(20, 20), "");
    EXPECT_NE(tab.GetAttr(20, 20).align(), 0u);
}

TEST_F(Commands, MarkAllThenDeleteRowsDeletesNothingButReports)
{
    tab.SetText(2, 2, "x");
    tab.MARK_ALL();
    // The base class counts the label row and column as 0 and reports them as selected, while the
    // sheet's own GetSel starts at the first data cell. Calling the wrong one shifts a block by a
    // row and a column.
    EXPECT_EQ(tab.CKTBL16::GetSel(), (CellRange{0, 0, 512, 32}));
    EXPECT_EQ(tab.GetSel(), (CellRange{1, 1, 512, 32}));
    // All 512 rows are selected, and a sheet may not lose them all, so none goes. A change is
    // reported nevertheless.
    tab.DEL_ZEILE();
    EXPECT_EQ(tab.GetRows(), 512);
    EXPECT_EQ(tab.GetText(2, 2), "x");
    EXPECT_EQ(changes, 1);
}

// ---- rows or columns ------------------------------------------------------------------------

TEST_F(Commands, RowsOrColumnsAnswersOnlyOnOk)
{
    // Buttons 101 and 102 choose rows and columns, 103 is OK and 104 cancels. The answer is 1 for
    // rows, 2 for columns and 0 for a cancelled dialog, whatever was chosen before.
    script.answer("choose_zeile_spalte").press(103);
    EXPECT_EQ(tab.CH_ROW_COL("Zeile/Spalte löschen"), 2) << "series in columns: columns preset";
    EXPECT_EQ(script.last().title, "Zeile/Spalte löschen");
    EXPECT_TRUE(script.last().control(102)->checked);

    script.answer("choose_zeile_spalte").press(101).press(103);
    EXPECT_EQ(tab.CH_ROW_COL("x"), 1);
    script.answer("choose_zeile_spalte").press(101).press(104);
    EXPECT_EQ(tab.CH_ROW_COL("x"), 0);
    script.answer("choose_zeile_spalte").press(101).close();
    EXPECT_EQ(tab.CH_ROW_COL("x"), 0) << "Escape and the close box cancel";

    // With the orientation switched, OK alone answers 1: the preset follows the way the series
    // run.
    tab.SetRowCol(2);
    script.answer("choose_zeile_spalte").press(103);
    EXPECT_EQ(tab.CH_ROW_COL("x"), 1);
}

TEST_F(Commands, FilterClosedByEscapeChangesNothing)
{
    script.answer("choose_zeile_spalte").close();
    tab.SetFocusCell(4, 4);
    tab.FILTEIN();
    // Set directly in the array, so that the cancelled FILTAUS below has a filter it could wrongly
    // remove.
    tab.aColFilter[4] = true;
    script.answer("choose_zeile_spalte").press(101).close();
    tab.FILTAUS();
    EXPECT_TRUE(tab.ColFilter(4));
    tab.aColFilter[4] = false;
    EXPECT_FALSE(tab.ColFilter(4));
    EXPECT_EQ(back(4, 4), 0x00FFFFFFu);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(tab.lGEAENDERT);
}

// ---- lines ------------------------------------------------------------------------------------

TEST_F(Commands, InsertRowBeforeTheCurrentRow)
{
    tab.SetText(3, 2, "three");
    tab.SetFocusCell(3, 2);
    // The new row goes in before row 3, so "three" moves to row 4 and the sheet grows from 512 to
    // 513 rows.
    tab.INS_ZEILE();
    EXPECT_EQ(tab.GetText(3, 2), "");
    EXPECT_EQ(tab.GetText(4, 2), "three");
    EXPECT_EQ(tab.GetRows(), 513);
    tab.SetFocusCell(2, 2);
    tab.INS_ZEILE();
    EXPECT_EQ(tab.GetRows(), 513) << "nothing is inserted before row 2";
    // Two calls, two reports: the one at row 2 inserted nothing but is counted as well.
    EXPECT_EQ(changes, 2);

    tab.SetFocusCell(5, 4);
    tab.SetSel(7, 1, 9, 1);  // three rows high; the position comes from the current row
    tab.INS_ZEILE();
    EXPECT_EQ(tab.GetRows(), 516);
    // The selection at rows 7-9 gives only the height, three. The rows go in before current row 5,
    // so the text in row 4 stays put.
    EXPECT_EQ(tab.GetText(4, 2), "three");
    tab.SetFocusCell(2, 2);
    // Columns keep the same rule as rows: nothing goes in before column 2, while column 4 takes
    // one.
    tab.INS_SPALTE();
    EXPECT_EQ(tab.GetCols(), 32);
    tab.SetFocusCell(2, 4);
    tab.INS_SPALTE();
    EXPECT_EQ(tab.GetCols(), 33);
}

TEST_F(Commands, DeleteRowsAndColumns)
{
    for (int r = 2; r <= 8; ++r)
        tab.SetText(r, 2, std::to_string(r));
    // Rows 3 and 4 go, so the 5 typed in row 5 moves up to row 3. The next removal takes that row
    // too and brings up the 6, which leaves 512 - 2 - 1 = 509 rows.
    tab.SetSel(3, 2, 4, 5);
    tab.DEL_ZEILE();
    EXPECT_EQ(tab.GetText(3, 2), "5.00");
    EXPECT_EQ(tab.GetSelSize(), 0);
    tab.SetFocusCell(3, 2);
    tab.DEL_ZEILE();  // no selection after the removal: only the current row
    EXPECT_EQ(tab.GetText(3, 2), "6.00");
    EXPECT_EQ(tab.GetRows(), 509);
    tab.SetText(2, 3, "c");
    tab.SetFocusCell(2, 2);
    tab.DEL_SPALTE();
    EXPECT_EQ(tab.GetText(2, 2), "c");
    EXPECT_EQ(tab.GetCols(), 31);
    EXPECT_EQ(changes, 3);
}

// ---- filters ----------------------------------------------------------------------------------

TEST_F(Commands, RowFilterWithABlockColoursTheLabels)
{
    // Setting a filter colours 20 columns past the last used one, here up to 25, and removing it
    // resets up to 30. The wider reset also covers cells coloured while the sheet reached a little
    // further.
    tab.SetText(10, 5, "x");  // last column 5: limits 25 and 30
    tab.SetSel(3, 2, 4, 2);
    script.answer("choose_zeile_spalte").press(101).press(103);
    tab.FILTEIN();
    EXPECT_EQ(script.last().title, "Filter setzen");
    EXPECT_TRUE(tab.RowFilter(3));
    EXPECT_TRUE(tab.RowFilter(4));
    EXPECT_FALSE(tab.RowFilter(5));
    EXPECT_EQ(back(3, 0), 0x0000FFFFu);
    EXPECT_EQ(back(4, 25), 0x0000FFFFu);
    EXPECT_EQ(back(4, 26), 0x00FFFFFFu);
    EXPECT_EQ(tab.GetText(10, 5), "x");

    script.answer("choose_zeile_spalte").press(101).press(103);
    tab.FILTAUS();
    EXPECT_EQ(script.last().title, "Filter löschen");
    EXPECT_FALSE(tab.RowFilter(3));
    // A row's label gets its own colour back, which differs from that of the cells.
    EXPECT_EQ(back(3, 0), 0x00C0C0C0u);
    EXPECT_EQ(back(3, 30), 0x00FFFFFFu);
    EXPECT_EQ(changes, 2);
}

TEST_F(Commands, ColumnFilterLimitsAndTheSingleLineForm)
{
    tab.SetText(2, 20, "x");  // last column 20: the limit 40 is cut to 32
    // The filled cells lie at the far ends of the sheet's used area because the limits derive from
    // it: 30 + 20 gives row 50 as the last coloured one, and row 51 stays plain.
    tab.SetText(30, 2, "y");  // last row 30: row limit 50
    tab.SetFocusCell(2, 7);
    script.answer("choose_zeile_spalte").press(103);  // columns preset
    tab.FILTEIN();
    EXPECT_TRUE(tab.ColFilter(7));
    EXPECT_EQ(back(1, 7), 0x0000FFFFu);
    EXPECT_EQ(back(50, 7), 0x0000FFFFu);
    EXPECT_EQ(back(51, 7), 0x00FFFFFFu);
    EXPECT_EQ(back(0, 7), tab.aLabAttr.nBackColor) << "without a block the label stays";

    tab.SetFocusCell(3, 1);
    script.answer("choose_zeile_spalte").press(101).press(103);
    tab.FILTEIN();
    // The row is coloured up to column 32, the edge of the sheet, where the computed limit of 40
    // would lie outside.
    EXPECT_EQ(back(3, 32), 0x0000FFFFu);
    EXPECT_TRUE(tab.RowFilter(3));

    tab.SetFocusCell(2, 7);
    script.answer("choose_zeile_spalte").press(103);
    tab.FILTAUS();
    EXPECT_FALSE(tab.ColFilter(7));
    EXPECT_EQ(back(55, 7), 0x00FFFFFFu);
}

// ---- value axes -------------------------------------------------------------------------------

TEST_F(Commands, AxisAssignmentPresetsTheRoundedMean)
{
    tab.SetYAchse(3, 1);
    tab.SetYAchse(4, 2);
    tab.SetYAchse(5, 2);
    tab.SetSel(2, 3, 2, 5);
    // Here 110 is OK and 111 cancels, while 101 to 103 stand for axes 1 to 3. The preset is the
    // mean of the selected columns' axes, (1 + 2 + 2) / 3 = 1.67, rounded to 2.
    script.answer("y_achse_zuweisen").press(111);
    tab.YZUWEISEN();
    EXPECT_TRUE(script.last().control(102)->checked) << "mean 1.67 presets axis 2";
    EXPECT_EQ(tab.YAchse(3), 1);
    EXPECT_EQ(changes, 0);

    tab.SetSel(2, 3, 2, 4);  // axes 1 and 2: 1.5 rounds up
    script.answer("y_achse_zuweisen").press(103).press(110);
    tab.YZUWEISEN();
    EXPECT_TRUE(script.last().control(103)->checked);
    EXPECT_EQ(tab.YAchse(3), 3);
    EXPECT_EQ(tab.YAchse(4), 3);
    // Column 5 is outside the second selection and keeps the axis it had.
    EXPECT_EQ(tab.YAchse(5), 2);
    EXPECT_EQ(changes, 1);

    // Choosing an axis has no effect until OK; closing the dialog afterwards leaves axis 3 in
    // place.
    script.answer("y_achse_zuweisen").press(101).close();
    tab.YZUWEISEN();
    EXPECT_EQ(tab.YAchse(3), 3);
}

TEST_F(Commands, AxisAssignmentFollowsTheOrientation)
{
    // With orientation 2 the index of an axis is a row number. The focus at (6, 2) therefore
    // changes entry 6, and entry 2, the column, keeps its default of 1.
    tab.SetRowCol(2);
    tab.SetFocusCell(6, 2);
    script.answer("y_achse_zuweisen").press(102).press(110);
    tab.YZUWEISEN();
    EXPECT_EQ(tab.YAchse(6), 2);
    EXPECT_EQ(tab.YAchse(2), 1);
}

// ---- number format ----------------------------------------------------------------------------

TEST_F(Commands, NumberFormatRewritesNumberCellsAndReportsAChange)
{
    tab.SetText(2, 2, "12.345");
    tab.SetText(2, 3, "text");
    tab.SetText(40, 9, "1");  // typed after any count: the rewrite counts afresh
    EXPECT_EQ(tab.GetText(2, 2), "12.35");
    script.answer("zahlenformat").press(124).press(201);
    tab.ZFORMAT();
    EXPECT_EQ(script.last().control(301)->text, "99999999.999");
    EXPECT_FALSE(script.last().control(111)->enabled);
    EXPECT_FALSE(script.last().control(131)->enabled);
    // Button 124 is the fourth of its group and is stored as 4, yet the format has three decimals:
    // the field holds the position of the choice, not the number of decimals.
    EXPECT_EQ(tab.nZFormatNachk, 4);
    EXPECT_EQ(tab.cZahlFormat, "9999999999999.999");
    // The cell showed 12.35 before, and the new format makes 12.350 of it, not 12.345: digits
    // rounded away by the earlier format do not come back.
    EXPECT_EQ(tab.GetText(2, 2), "12.350");
    EXPECT_EQ(tab.GetText(40, 9), "1.000");
    EXPECT_EQ(tab.GetText(2, 3), "text");
    EXPECT_TRUE(tab.lGEAENDERT);
    EXPECT_EQ(changes, 1);

    // Button 202 cancels, as closing does; the choice made just before is dropped both times.
    script.answer("zahlenformat").press(121).press(202);
    tab.ZFORMAT();
    script.answer("zahlenformat").press(121).close();
    tab.ZFORMAT();
    EXPECT_EQ(tab.nZFormatNachk, 4);
    EXPECT_EQ(tab.GetText(2, 2), "12.350");
    EXPECT_EQ(changes, 1);
}

}  // namespace
