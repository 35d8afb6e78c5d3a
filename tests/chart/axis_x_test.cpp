// The category axis with its time-range labels and group texts, and the numeric axis, read back
// from recorded metafile records.
#include <gtest/gtest.h>

#include <algorithm>

#include "axis_test_support.h"
#include "chart/paint.h"
#include "chart/xaxis.h"
#include "platform/rt/dates.h"

namespace {

using axistest::AxisChart;
using axistest::Drawing;

std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The axis band: rows 400..440, columns 50..550 (500 wide); the plot above it from row 40.
class CategoryAxis : public AxisChart {
protected:
    void SetUp() override
    {
        AxisChart::SetUp();
        sheet->Fill({{rt::Value(), "A"}, {"Mo", 1}, {"Di", 2}, {"Mi", 3}, {"Do", 4}, {"Fr", 5}});
        g->nRowCol = 1;  // series in columns: the categories are the rows
        g->nAnY = 5;
        g->nStartY = 2;
        g->X_nShow = 1;
        g->X_lZeitraum = false;
        g->Area(1) = {0, 0, 480, 600};
        g->Area(2) = {40, 20, 400, 50};
        g->Area(3) = {400, 50, 440, 550};
        g->nYSchnitt = 400;
    }
    Drawing Draw() { return Run([&] { SHOW_1XACH(*g); }); }
    int Width(const std::string& s)
    {
        HDC dc = GetDC(0);
        HFONT f = CreateFont(-16, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, f);
        const int w = LOWORD(GetTextExtent(dc, s.c_str()));
        SelectObject(dc, old);
        DeleteObject(f);
        ReleaseDC(0, dc);
        return w;
    }
};

TEST_F(CategoryAxis, FiveCategoriesOverFiveHundredPixels)
{
    const Drawing d = Draw();
    EXPECT_EQ(g->X_aEint, (std::array<double, 3>{50, 500, 5}));
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(g->X_bPixel(i), 50 + 100 * i);
    // Axis line along the crossing row; grid lines at every boundary over the plot.
    EXPECT_EQ(d.RowsFromTo(50, 550), std::vector<int>{400});
    EXPECT_EQ(d.ColsFromTo(40, 400), (std::vector<int>{50, 150, 250, 350, 450, 550}));
    // Major ticks across the line, 8 % of the depth below the band's top (80): 394 .. 407.
    EXPECT_EQ(d.ColsFromTo(394, 407), (std::vector<int>{50, 150, 250, 350, 450, 550}));
    // Labels centred in their intervals, below the plot.
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"Mo", "Di", "Mi", "Do", "Fr"}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.texts[std::size_t(i)].x, 100 + 100 * i);
        EXPECT_EQ(d.texts[std::size_t(i)].y, 408 + 16);
        EXPECT_EQ(d.texts[std::size_t(i)].align, TA_CENTER);
    }
    // Hot spots over the axis line and over the labels.
    std::vector<std::pair<double, double>> spots;
    for (const auto& s : g->aHotSpot)
        if (s.id() == 2004)
            spots.push_back({s.nTop, s.nBottom});
    EXPECT_EQ(spots, (std::vector<std::pair<double, double>>{{398, 402}, {408, 448}}));
}

TEST_F(CategoryAxis, TickModesAndLabelRows)
{
    g->nXSkal = 0;
    g->X_nHTS = 1;
    Drawing d = Draw();
    EXPECT_EQ(d.ColsFromTo(400, 407).size(), 6u);  // down from the line
    EXPECT_TRUE(d.ColsFromTo(40, 400).empty());
    g->X_nHTS = 2;
    EXPECT_EQ(Draw().ColsFromTo(400, 395).size(), 6u);  // up from the line to int(393.6 + 0.5) + 1

    g->X_nPos = 1;  // below the axis line: 10 % of the depth
    EXPECT_EQ(Draw().texts.front().y, 408 + 16);
    g->nYSchnitt = 300;
    EXPECT_EQ(Draw().texts.front().y, 308 + 16);
    g->X_nPos = 2;  // above the plot
    EXPECT_EQ(Draw().texts.front().y, 40 - 16 + 16);
}

TEST_F(CategoryAxis, FilteredLinesAreSkipped)
{
    sheet->rowFilter = {false, false, false, true};  // row 3 ("Di") left out
    g->nAnY = 4;
    const Drawing d = Draw();
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"Mo", "Mi", "Do", "Fr"}));
    EXPECT_EQ(g->X_aEint[2], 4);
}

TEST_F(CategoryAxis, CategoriesInColumnsAndCellsOfAnyKind)
{
    sheet->Fill({{rt::Value(), "  Jan  ", 2024, rt::Value()}, {"s", 1, 2, 3}});
    g->nRowCol = 0;
    g->nAnX = 3;
    g->nStartX = 2;
    const Drawing d = Draw();
    // Trimmed text, a number as its trimmed display text, an empty cell as an empty label.
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"Jan", "2024", ""}));
}

TEST_F(CategoryAxis, LabelsThatDoNotFitAreLeftOut)
{
    std::string text = "Langer Name";
    while (Width(text) * 1.1 <= 100)
        text += "x";
    ASSERT_LT(Width(text) * 1.1, 200);
    sheet->Fill({{rt::Value(), "A"}, {text, 1}, {text, 2}, {text, 3}, {text, 4}, {text, 5}});
    const Drawing d = Draw();
    ASSERT_EQ(d.texts.size(), 3u);  // the first, third and fifth; each tried against the same end
    EXPECT_EQ(d.texts[0].x, 100);
    EXPECT_EQ(d.texts[1].x, 300);
    EXPECT_EQ(d.texts[2].x, 500);
}

TEST_F(CategoryAxis, OneTitleFromTheFirstCell)
{
    g->X_nShowMode = 1;
    EXPECT_TRUE(Draw().texts.empty());  // cell (1, 1) is empty: no label at all
    sheet->Set(1, 1, "Wochentage");
    const Drawing d = Draw();
    ASSERT_EQ(d.Strings(), std::vector<std::string>{"Wochentage"});
    EXPECT_EQ(d.texts[0].x, 300);
    g->X_nShowMode = 0;
    g->X_lNoFont = true;
    EXPECT_TRUE(Draw().texts.empty());
}

TEST_F(CategoryAxis, DaysWithMonthGroups)
{
    g->X_lZeitraum = true;
    g->X_aZeitraum = rt::Value(rt::ValueArray{2, "00:00:00", rt::makeDate(1995, 1, 30), "00:00:00", rt::Date{}});
    const Drawing d = Draw();
    // A group's text is drawn when the first label of the next group is placed.
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"30", "31", "1", "Januar", "2", "3", "Februar"}));
    const auto* jan = d.Find("Januar");
    const auto* feb = d.Find("Februar");
    ASSERT_TRUE(jan && feb);
    EXPECT_NEAR(jan->x, 150, 1);  // under the first two: from 50 to 250
    EXPECT_NEAR(feb->x, 400, 1);  // under the rest: from 250 to the right end
    EXPECT_EQ(jan->y, 408 + 16 + 16);  // one font height below the labels
}

TEST_F(CategoryAxis, YearsHaveNoGroupTexts)
{
    g->X_lZeitraum = true;
    g->X_aZeitraum = rt::Value(rt::ValueArray{5, "00:00:00", rt::makeDate(1995, 1, 1), "00:00:00", rt::Date{}});
    EXPECT_EQ(Draw().Strings(), (std::vector<std::string>{"1995", "1996", "1997", "1998", "1999"}));
}

TEST(ZeitraumLabels, EveryUnit)
{
    auto range = [](int unit, const char* time, rt::Date d) {
        return rt::Value(rt::ValueArray{unit, time, d, "00:00:00", rt::Date{}});
    };
    struct Case {
        rt::Value z;
        std::vector<std::pair<std::string, std::string>> want;  // categories 0, 1, 2, 3
    } cases[] = {
        {range(1, "22:00:00", rt::makeDate(1995, 1, 1)),
         {{"22", "1. Januar"}, {"23", "1. Januar"}, {"0", "2. Januar"}, {"1", "2. Januar"}}},
        {range(2, "00:00:00", rt::makeDate(1995, 1, 30)),
         {{"30", "Januar"}, {"31", "Januar"}, {"1", "Februar"}, {"2", "Februar"}}},
        {range(3, "00:00:00", rt::makeDate(1995, 1, 1)),  // a Sunday
         {{"1", "Januar"}, {"2", "Januar"}, {"3", "Januar"}, {"4", "Januar"}}},
        {range(3, "00:00:00", rt::makeDate(1994, 12, 31)),  // a Saturday
         {{"53", "Dezember"}, {"1", "Januar"}, {"2", "Januar"}, {"3", "Januar"}}},
        {range(4, "00:00:00", rt::makeDate(1995, 1, 31)),
         {{"Jan", "1995"}, {"Feb", "1995"}, {"Mär", "1995"}, {"Apr", "1995"}}},
        {range(4, "00:00:00", rt::makeDate(1995, 11, 15)),
         {{"Nov", "1995"}, {"Dez", "1995"}, {"Jan", "1996"}, {"Feb", "1996"}}},
        {range(5, "00:00:00", rt::makeDate(1995, 1, 1)), {{"1995", ""}, {"1996", ""}, {"1997", ""}, {"1998", ""}}},
        // A start time of any other form: its digits and colons count.
        {range(1, "7", rt::makeDate(1995, 1, 1)), {{"7", "1. Januar"}, {"8", "1. Januar"}, {"9", "1. Januar"}, {"10", "1. Januar"}}},
        // No start date: no labels (and nothing that breaks).
        {range(2, "00:00:00", rt::Date{}), {{"", ""}, {"", ""}, {"", ""}, {"", ""}}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            const TimeLabel t = ZeitraumLabel(c.z, i);
            EXPECT_EQ(t.cLabel, c.want[std::size_t(i)].first) << "unit " << c.z.at(1).toInt() << " category " << i;
            EXPECT_EQ(t.cGroup, c.want[std::size_t(i)].second) << "unit " << c.z.at(1).toInt() << " category " << i;
        }
    }
    // Months from the 31st fall back to the last day of shorter months and come back.
    const rt::Value m = range(4, "00:00:00", rt::makeDate(1995, 1, 31));
    EXPECT_EQ(ZeitraumLabel(m, 2).cLabel, "Mär");
    EXPECT_EQ(ZeitraumLabel(range(2, "", rt::makeDate(1995, 1, 31)), 28).cLabel, "28");  // 28 February
}

// ---- The numeric axis ----

class NumericAxis : public CategoryAxis {
protected:
    void SetUp() override
    {
        CategoryAxis::SetUp();
        g->X_nShow = 2;
        g->X_nMin = 0;
        g->X_nMax = 100;
        g->X_nHI = 20;
        g->X_nUI = 5;
    }
    Drawing DrawN() { return Run([&] { SHOW_2XACH(*g); }); }
};

TEST_F(NumericAxis, LinearScale)
{
    const Drawing d = DrawN();
    EXPECT_DOUBLE_EQ(g->X_bPixel(50), 300);
    EXPECT_DOUBLE_EQ(g->X_bPixel(33), 215);
    EXPECT_EQ(g->X_aEint, (std::array<double, 3>{50, 500, 5}));
    EXPECT_EQ(d.RowsFromTo(50, 550), std::vector<int>{400});
    EXPECT_EQ(d.ColsFromTo(40, 400), (std::vector<int>{50, 150, 250, 350, 450, 550}));
    // Major ticks 20 % of the band height each way, minor ticks 12 %.
    EXPECT_EQ(d.ColsFromTo(408, 392), (std::vector<int>{50, 150, 250, 350, 450, 550}));
    EXPECT_EQ(d.ColsFromTo(405, 395).size(), 15u);
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    EXPECT_EQ(d.Find("20")->x, 150);
    EXPECT_EQ(d.Find("20")->y, 403 + 16);
    std::vector<double> spot;
    for (const auto& s : g->aHotSpot)
        if (s.id() == 2004)
            spot = {s.nTop, s.nBottom};
    EXPECT_EQ(spot, (std::vector<double>{403, 423}));

    // Mode 1 up from the line, mode 2 down.
    g->X_nHTS = 1;
    g->X_nUTS = 2;
    const Drawing e = DrawN();
    EXPECT_EQ(e.ColsFromTo(400, 392).size(), 6u);
    EXPECT_EQ(e.ColsFromTo(400, 405).size(), 15u);
}

// A scale of 0 .. 0.3 in steps of 0.05 ends on its last tick; no minor tick lies beyond it.
TEST_F(NumericAxis, TheScaleEndsOnItsLastTickWithNoMinorTicksBeyond)
{
    g->X_nMin = 0;
    g->X_nMax = 0.05 * 6;
    g->X_nHI = 0.05;
    g->X_nUI = 0.0125;
    const Drawing d = DrawN();
    const std::vector<int> majors = d.ColsFromTo(408, 392);
    ASSERT_EQ(majors.size(), 7u);
    EXPECT_EQ(majors.back(), 550);
    for (int col : d.ColsFromTo(405, 395))
        EXPECT_LT(col, 550) << "a minor tick at or beyond the axis end";
}

TEST_F(NumericAxis, LogarithmicGridAndLabels)
{
    g->X_nSkalTyp = 2;
    g->X_nMin = 1;
    g->X_nMax = 1000;
    g->X_nHI = 3;
    g->X_nUI = 1;
    g->nXSkal = 0;
    Drawing d = DrawN();
    EXPECT_TRUE(d.ColsFromTo(40, 400).empty());  // no grid at all
    EXPECT_EQ(Sorted(d.ColsFromTo(408, 392)), (std::vector<int>{50, 217, 383, 550}));
    EXPECT_EQ(d.ColsFromTo(405, 395).size(), 24u);
    for (const char* s : {"1", "10", "100", "1000"})
        EXPECT_NE(d.Find(s), nullptr) << s;
    // Minor labels only where they keep clear of the last label and of the next decade's.
    EXPECT_EQ(d.Find("9"), nullptr);
    EXPECT_NE(d.Find("2"), nullptr);
    EXPECT_EQ(g->X_aEint[2], 999.0 / 3);

    g->nXSkal = 1;
    g->X_nUTS = 2;
    d = DrawN();
    EXPECT_EQ(Sorted(d.ColsFromTo(40, 400)), (std::vector<int>{50, 217, 383, 550}));  // decades only
    g->X_nUTS = 3;
    EXPECT_EQ(DrawN().ColsFromTo(40, 400).size(), 4u + 24u);
    g->X_lNoFont = true;
    EXPECT_TRUE(DrawN().texts.empty());
}

}  // namespace
