// The data sheet's cells: the typing rule, the typed write and read, the number pictures,
// editing with its change reports, and cells as the document file stores them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/grid/gridlib.h"
#include "platform/rt/dates.h"
#include "platform/rt/text.h"
#include "sheet/ttab.h"

namespace {

// Checks how the data sheet turns input into cells, with a fresh sheet and a recorder of its
// change reports for a test. The tests write through SetText, PutText, LoadCell or the grid's
// editor, then compare the shown text, the alignment and the value uGetVal reads back. The
// recorder is installed after Init and takes kind, value, row and column in the callback's order.
// isNumberCell goes by a non-zero alignment, so a centred cell would count too. A new
// nZFormatNachk is followed by storing CALCZFORMA in cZahlFormat before the next write.
struct Sheet : ::testing::Test {
    TTab tab;
    struct Report {
        int kind;
        rt::Value value;
        rt::Value row, col;
    };
    std::vector<Report> reports;
    void SetUp() override
    {
        tab.Init();
        tab.bChanged = rt::Value::callback([this](rt::Args& a) {
            reports.push_back(Report{a[0].toInt(), a[1], a[2], a[3]});
            return rt::Value();
        });
    }
    bool isNumberCell(int r, int c) const { return tab.GetAttr(r, c).align() != 0; }
};

struct WriteCase {
    rt::Value in;
    const char* cell;  // the text the cell holds
    bool number;       // right-aligned number cell
    rt::Value read;    // what uGetVal answers
};

// A single comma or point is the decimal sign, so "12,5" becomes "12.50" and reads 12.5, while a
// second separator, as in "1.234,5", leaves the input as text. The number read back is the rounded
// one: 12.345 reads as 12.35.
TEST_F(Sheet, TypedWriteAndRead)
{
    const std::vector<WriteCase> cases = {
        {"12,5", "12.50", true, 12.5},
        {"12.5", "12.50", true, 12.5},
        {"12.345", "12.35", true, 12.35},
        {"-3.5", "-3.50", true, -3.5},
        {"+7", "7.00", true, 7.0},
        {" 42 ", "42.00", true, 42.0},
        {".5", "0.50", true, 0.5},
        {"5.", "5.00", true, 5.0},
        {"1.234,5", "1.234,5", false, "1.234,5"},
        {"1,2,3", "1,2,3", false, "1,2,3"},
        {"1e5", "1e5", false, "1e5"},
        // A text is a number only when all of it is one.
        {"1 000", "1 000", false, "1 000"},
        {"12-3", "12-3", false, "12-3"},
        {"-", "-", false, "-"},
        {"+", "+", false, "+"},
        {".", ".", false, "."},
        {"1-", "1-", false, "1-"},
        {"--1", "--1", false, "--1"},
        {" wort ", " wort", false, " wort"},
        {"CSB", "CSB", false, "CSB"},
        {34, "34.00", true, 34.0},
        {rt::Value(2.5), "2.50", true, 2.5},
        {rt::Value(true), ".T.", false, ".T."},
        {rt::Value(rt::makeDate(1994, 1, 1)), "01.01.94", false, "01.01.94"},
        {"ä ö", "ä ö", false, "ä ö"},
    };
    // A separate row for each case keeps the alignment left by one write out of the next check.
    int row = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(rt::Value(c.in).isText() ? c.in.text() : std::string(c.cell));
        tab.SetText(row, 2, c.in);
        EXPECT_EQ(tab.GetText(row, 2), c.cell);
        EXPECT_EQ(isNumberCell(row, 2), c.number);
        rt::Value v = tab.uGetVal(row, 2);
        // The kinds must agree first, because the branch below picks num() or text() for both
        // sides by the kind of v alone.
        ASSERT_EQ(v.kind(), c.read.kind());
        if (v.isNumber())
            EXPECT_DOUBLE_EQ(v.num(), c.read.num());
        else
            EXPECT_EQ(v.text(), c.read.text());
        ++row;
    }
}

TEST_F(Sheet, BlankWriteEmptiesTheTextAndKeepsTheAttribute)
{
    tab.SetText(3, 3, "17");
    ASSERT_TRUE(isNumberCell(3, 3));
    for (rt::Value blank : {rt::Value("   "), rt::Value(" \t\r\n"), rt::Value(""), rt::Value()}) {
        SCOPED_TRACE(testing::PrintToString(blank.isNil() ? std::string("nil") : blank.text()));
        // Writing the number again lets each blank meet a filled cell, not the empty one left by
        // the pass before.
        tab.SetText(3, 3, "17");
        tab.SetText(3, 3, blank);
        EXPECT_EQ(tab.GetText(3, 3), "");
        EXPECT_TRUE(isNumberCell(3, 3)) << "a former number cell stays right-aligned";
        EXPECT_TRUE(tab.uGetVal(3, 3).isNil());
    }
    // A text written over a number cell makes it a text cell again.
    tab.SetText(3, 3, "abc");
    EXPECT_FALSE(isNumberCell(3, 3));
}

// The typed write replaces the alignment bits and leaves the rest: 0x100 with centring becomes
// 0x100 for a text and 0x102 for a number.
TEST_F(Sheet, OtherFlagBitsPassThroughTheTypedWrite)
{
    CellAttr a = tab.GetAttr(4, 4);
    a.nFlags = 0x100 | CKTBL_ALIGN_CENTER;
    tab.CKTBL16::SetAttr(a, 4, 4);
    tab.SetText(4, 4, "x");
    EXPECT_EQ(tab.GetAttr(4, 4).nFlags, 0x100u);
    tab.SetText(4, 4, "1");
    EXPECT_EQ(tab.GetAttr(4, 4).nFlags, 0x102u);
}

// Without a mode the whole text must be a number; otherwise it stays text, losing its trailing
// blanks but not the leading ones. Mode 2 takes the number at the front, so "12-3" gives 12. Mode
// 3 gives text even for digits.
TEST_F(Sheet, CheckTypeModes)
{
    EXPECT_DOUBLE_EQ(CHECK_TYPE("12,5").num(), 12.5);
    EXPECT_TRUE(CHECK_TYPE("1 000").isText());
    EXPECT_EQ(CHECK_TYPE("  a  ").text(), "  a");
    EXPECT_DOUBLE_EQ(CHECK_TYPE("1 000", 2).num(), 1.0);
    EXPECT_DOUBLE_EQ(CHECK_TYPE("12-3", 2).num(), 12.0);
    EXPECT_EQ(CHECK_TYPE("12  ", 3).text(), "12");
}

TEST_F(Sheet, NumberPictures)
{
    const char* shown[] = {"1235", "1234.6", "1234.57", "1234.567"};
    // nZFormatNachk is one more than the number of decimals: 1 rounds 1234.567 to "1235", 4 shows
    // all three decimals.
    for (int n = 1; n <= 4; ++n) {
        tab.nZFormatNachk = n;
        tab.cZahlFormat = CALCZFORMA(tab);
        tab.SetText(2, 2, 1234.567);
        EXPECT_EQ(tab.GetText(2, 2), shown[n - 1]) << n;
    }
    tab.nZFormatNachk = 3;
    EXPECT_EQ(CALCZFORMA(tab), "9999999999999.99");
    EXPECT_EQ(ZFORMAT2(1, 3, 1), "99999999.99");
    EXPECT_EQ(ZFORMAT2(2, 4, 2), "99.999.999,999");
    EXPECT_EQ(ZFORMAT2(1, 1, 3), "99,999,999");
    EXPECT_EQ(ZFORMAT2(1, 2, 4), "99 999 999.9");
}

// The picture with two decimals has 13 places before the point, so the 14 digits of 12345678901234
// do not fit and the cell must grow rather than lose digits. Surplus decimals are still rounded
// away: 9999999999999.994 reads as 9999999999999.99.
TEST_F(Sheet, NoNumberTurnsIntoAnother)
{
    // Typed numbers of 13 digits and more keep their value through the picture and a rewrite.
    struct Case {
        const char* typed;
        const char* cell;
        double value;
    } cases[] = {
        {"6000000000000", "6000000000000.00", 6e12},
        {"9999999999999.994", "9999999999999.99", 9999999999999.99},
        {"12345678901234", "12345678901234.00", 12345678901234.0},
        {"-12345678901234,5", "-12345678901234.50", -12345678901234.5},
    };
    int row = 2;
    for (auto& c : cases) {
        SCOPED_TRACE(c.typed);
        tab.SetText(row, 2, c.typed);
        EXPECT_EQ(tab.GetText(row, 2), c.cell);
        EXPECT_TRUE(isNumberCell(row, 2));
        // This comparison is exact; EXPECT_DOUBLE_EQ would let a difference in the last binary
        // places through.
        EXPECT_EQ(tab.uGetVal(row, 2).num(), c.value);
        ++row;
    }
    tab.nZFormatNachk = 4;
    tab.cZahlFormat = CALCZFORMA(tab);
    tab.GetLstRowCol();
    tab.SetText(4, 2, tab.uGetVal(4, 2));
    EXPECT_EQ(tab.GetText(4, 2), "12345678901234.000");
    // A picture of other characters gives up its asterisks for the digits too.
    tab.cZahlFormat = "99,999.99";
    // Five places cannot hold seven digits, so the grouping comma goes too, while the two decimals
    // stay.
    tab.SetText(6, 2, "1234567");
    EXPECT_EQ(tab.GetText(6, 2), "1234567.00");
    EXPECT_EQ(tab.uGetVal(6, 2).num(), 1234567.0);
}

TEST_F(Sheet, TheKeptNumberIsWhatTheTextReadsAs)
{
    // However a cell was written, the number kept beside its text is VAL of that text.
    const grid::GridModel& m = tab.control()->model;
    // A fixed start value repeats the same sequence on each run. It must not be zero, since the
    // shifts and xors below would then yield only zeros.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    int row = 2;
    for (int nachk = 1; nachk <= 4; ++nachk) {
        tab.nZFormatNachk = nachk;
        tab.cZahlFormat = CALCZFORMA(tab);
        for (int i = 0; i < 200; ++i, ++row) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            std::string d = std::to_string(x % 100000000000000000ull);
            // Bit 0 gives the sign, bit 1 the separator, and the digits are split in the middle:
            // 1234567 has both bits set and becomes "-123,4567".
            std::string t = (x & 1 ? "-" : "") + d.substr(0, d.size() / 2) + ((x & 2) ? "," : ".") + d.substr(d.size() / 2);
            // Typed text, PutText and a number value take turns, so the three ways of writing are
            // held to the same rule.
            if (i % 3 == 0)
                tab.SetText(row, 2, t);
            else if (i % 3 == 1)
                tab.PutText(row, 2, t);
            else
                tab.SetText(row, 2, rt::ValNumber(t.replace(t.find_first_of(".,"), 1, ".")));
            const std::string& cell = m.text(row, 2);
            int decimals = -1;
            // This call also fills decimals, so it has to come before the check of numberDecimals.
            ASSERT_EQ(m.number(row, 2), rt::ValNumber(cell, &decimals)) << t << " -> " << cell;
            EXPECT_EQ(m.numberDecimals(row, 2), decimals);
        }
    }
}

TEST_F(Sheet, InitWritesTheSampleAndBoldNames)
{
    TTab t;
    // The outer array gives the rows from row 1, the inner ones the columns from column 1. Numbers
    // go through the picture, so 34 shows as "34.00".
    rt::Value sample = rt::Value(rt::ValueArray{
        rt::Value(rt::ValueArray{rt::Value(), "CSB", "BSB5"}),
        rt::Value(rt::ValueArray{"01.01.1994", 34, 10}),
        rt::Value(rt::ValueArray{"", 32, rt::Value()}),
    });
    t.Init(nullptr, nullptr, sample, nullptr);
    EXPECT_EQ(t.GetText(1, 2), "CSB");
    EXPECT_EQ(t.GetText(2, 1), "01.01.1994");
    EXPECT_EQ(t.GetText(2, 2), "34.00");
    EXPECT_EQ(t.GetText(3, 3), "");
    // Row 1 and column 1 are bold even where the sample wrote nothing, as here and at (300, 1).
    EXPECT_TRUE(t.GetAttr(1, 5).lBold);
    EXPECT_TRUE(t.GetAttr(300, 1).lBold);
    EXPECT_FALSE(t.GetAttr(2, 2).lBold);
    EXPECT_EQ(t.GetCurRow(), 1);
    EXPECT_EQ(t.GetRows(), 512);
    EXPECT_EQ(t.GetCols(), 32);
    // The change callback is callable before the application sets its own.
    t.Changed();
}

TEST_F(Sheet, EditReportsOldAndNewValueAndMovesDown)
{
    // A direct write sends no report, so the two counted below come from the edit alone.
    tab.SetText(5, 3, "alt");
    tab.SetFocusCell(5, 3);
    auto* g = tab.control();
    g->requestEdit(5, 3, tab.GetText(5, 3));
    EXPECT_TRUE(tab.lEdit);
    g->model.setEditText("12");
    g->endEdit(true);
    EXPECT_FALSE(tab.lEdit);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, CHANGE_OLDVAL);
    EXPECT_EQ(reports[0].value.text(), "alt");
    EXPECT_EQ(reports[0].row.toInt(), 5);
    EXPECT_EQ(reports[0].col.toInt(), 3);
    EXPECT_EQ(reports[1].kind, CHANGE_NEWVAL);
    EXPECT_DOUBLE_EQ(reports[1].value.num(), 12.0);
    EXPECT_EQ(tab.GetText(5, 3), "12.00") << "the sheet typed the text, the grid did not store it raw";
    EXPECT_EQ(tab.GetCurRow(), 6);
    EXPECT_TRUE(tab.lGEAENDERT);
}

// With the old and new value both empty, only the reports are left out: the commit still marks the
// sheet as changed and moves down a row.
TEST_F(Sheet, EditOfAnEmptyCellIntoAnEmptyCellReportsNothing)
{
    auto* g = tab.control();
    g->requestEdit(7, 2, "");
    g->endEdit(true);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(tab.lGEAENDERT);
    EXPECT_EQ(tab.GetCurRow(), 8);

    // A cancelled edit only closes the editor.
    tab.lGEAENDERT = false;
    g->requestEdit(7, 2, "");
    g->model.setEditText("99");
    g->endEdit(false);
    EXPECT_FALSE(tab.lEdit);
    EXPECT_EQ(tab.GetText(7, 2), "");
    EXPECT_FALSE(tab.lGEAENDERT);
}

TEST_F(Sheet, ChangedWithoutKindIsAGeneralChange)
{
    tab.Changed();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, CHANGE_GENERAL);
    EXPECT_TRUE(reports[0].value.isNil());
}

// nLastARow and nLastACol keep the result of the last count and go stale with a write. An empty
// sheet counts as (0, 0).
TEST_F(Sheet, LastRowAndColumnAreCountedOnDemand)
{
    EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(0, 0));
    tab.SetText(9, 4, "x");
    EXPECT_EQ(tab.nLastARow, 0) << "only GetLstRowCol counts";
    EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(9, 4));
    EXPECT_EQ(tab.nLastARow, 9);
    EXPECT_EQ(tab.nLastACol, 4);
}

TEST_F(Sheet, LoadedCellsKeepTheirStoredTextAndNoFontHandle)
{
    // Written with three decimals, loaded while the default picture (two) is in force.
    CellAttr a = tab.GetAttr(2, 2);
    a.nFlags = CKTBL_ALIGN_RIGHT;
    // A font handle has no meaning outside the run that created it, so loading must clear it while
    // the alignment stays.
    a.hFont = 0x1234;
    tab.LoadCell(2, 2, "1234.567", a);
    // Sent through the two-decimal picture, this would have become 1234.57.
    EXPECT_EQ(tab.GetText(2, 2), "1234.567");
    EXPECT_DOUBLE_EQ(tab.uGetVal(2, 2).num(), 1234.567);
    EXPECT_EQ(tab.GetAttr(2, 2).hFont, 0);
    EXPECT_EQ(tab.GetAttr(2, 2).align(), CKTBL_ALIGN_RIGHT);
    // A stored cell beyond the table grows it, and the line arrays follow.
    tab.LoadCell(600, 3, "x", tab.GetAttr(1, 1));
    EXPECT_EQ(tab.GetRows(), 600);
    EXPECT_GE(tab.aRowFilter.len(), 600u);
}

TEST_F(Sheet, DeleteKeyRunsTheDeleteCommandOnlyOutsideTheEditor)
{
    // Outside the editor the key is the sheet's (the delete command asks first; it is answered
    // in the command tests), so here only the swallowing is looked at while editing.
    tab.lEdit = true;
    EXPECT_TRUE(tab.HandleEvent(WM_KEYDOWN, VK_DELETE, 0).isNil()) << "the editor gets the key";
    tab.lEdit = false;
    // Nil means the sheet leaves the key alone, which holds for the left arrow outside the editor
    // as well.
    EXPECT_TRUE(tab.HandleEvent(WM_KEYDOWN, VK_LEFT, 0).isNil());
}

}  // namespace
