// The value axes and the probability axis, read back from recorded metafile records.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "axis_test_support.h"
#include "chart/parts.h"
#include "chart/draw.h"
#include "chart/yaxis.h"
#include "chart_fixture.h"
#include "platform/rt/files.h"
#include "platform/win/gdi/gdi_qt.h"

namespace {

using axistest::AxisChart;
using axistest::Drawing;

// Band of axis 1: rows 40..440 (400 high), columns 20..70 (50 wide); the plot to its right.
class ValueAxis : public AxisChart {
protected:
    void SetUp() override
    {
        AxisChart::SetUp();
        g->nAnYAchsen = 1;
        g->Area(1) = {0, 0, 480, 640};
        g->Area(2) = {40, 20, 440, 70};
        g->Area(3) = {440, 70, 477, 620};
        g->Area(5) = {40, 70, 440, 620};
        g->Area(6) = {40, 20, 440, 70};
        YAchse& a = g->YAxis(1);
        a.nKind = 1;
        a.nMin = 0;
        a.nMax = 100;
        a.nMajorInt = 20;
        a.nMinorInt = 5;
        a.nScale = 1;
    }
    Drawing Draw() { return Run([&] { SHOW_1YACH(*g); }); }
};

std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(ValueAxis, LinearScaleTicksGridAndLabels)
{
    const Drawing d = Draw();
    // Axis line in the band's right column.
    EXPECT_EQ(d.ColsFromTo(40, 440), std::vector<int>{70});
    // Major ticks across the line, 12 % of the band width each way: at 0, 20, ..., 100.
    EXPECT_EQ(Sorted(d.RowsFromTo(64, 76)), (std::vector<int>{40, 120, 200, 280, 360, 440}));
    // Minor ticks, 6 %: 5, 10, 15, 25, ..., 95; none above 100.
    // (55: 440 - 0.55 x 400 is 219.99999999999997 in binary floating point, cut to 219.)
    EXPECT_EQ(Sorted(d.RowsFromTo(67, 73)),
              (std::vector<int>{60, 80, 100, 140, 160, 180, 219, 240, 260, 300, 320, 340, 380, 400, 420}));
    // One grid line across the plot at every major value.
    EXPECT_EQ(Sorted(d.RowsFromTo(70, 620)), (std::vector<int>{40, 120, 200, 280, 360, 440}));
    // Labels end 13 % of the band width left of the line, centred on their rows.
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    for (const auto& t : d.texts) {
        EXPECT_EQ(t.align, TA_RIGHT);
        EXPECT_EQ(t.x, 63);  // 20 + 0.87 x 50
    }
    EXPECT_EQ(d.Find("0")->y, 448);  // row 440 - 8 + font height 16
    EXPECT_EQ(d.Find("100")->y, 48);
    // Left behind for the series: the mapping, the crossing row and the geometry.
    const YAchse& a = g->YAxis(1);
    ASSERT_TRUE(a.bToY);
    EXPECT_EQ(a.bToY(50), 240);
    EXPECT_EQ(a.bToY(33), 308);  // 440 - 132, cut
    EXPECT_EQ(g->nYSchnitt, 440);
    EXPECT_EQ(a.aGeometry.at(1).num(), 440);
    EXPECT_EQ(a.aGeometry.at(2).num(), 400);
    EXPECT_EQ(a.aGeometry.at(3).num(), 80);
}

// The automatic scales of 0 .. 0.7 and 0 .. 0.3 end on their top tick: the major steps are
// counted, not summed (a sum of 0.05 ends a hair below 0.3 and would add minor ticks above the
// axis top, one of 0.1 a hair above 0.7 and would drop the top tick).
TEST_F(ValueAxis, TheScaleEndsOnItsTopTickWithNoMinorTicksAbove)
{
    struct {
        const char* name;
        double nTop;
        std::size_t majors;
    } cases[] = {{"0 .. 0.7", 0.7, 8}, {"0 .. 0.3", 0.3, 7}};
    for (auto& c : cases) {
        sheet->Fill({{rt::Value(), "A"}, {"x", 0}, {"y", c.nTop}});
        YAchse& a = g->YAxis(1);
        a.lAutoScale = true;
        g->SetAllMinMax();
        const Drawing d = Draw();
        EXPECT_EQ(d.RowsFromTo(64, 76).size(), c.majors) << c.name;
        EXPECT_EQ(Sorted(d.RowsFromTo(64, 76)).front(), 40) << c.name;  // the top tick on the band's top
        for (int row : d.RowsFromTo(67, 73))
            EXPECT_GT(row, 40) << "a minor tick at or above the top of " << c.name;
    }
}

TEST_F(ValueAxis, TickModesAndSwitches)
{
    YAchse& a = g->YAxis(1);
    a.nMajorTick = 1;  // towards the plot
    a.nMinorTick = 2;  // away from it
    a.lNoLabels = true;
    a.nAxisLine = 0;
    g->nYSkal = 0;
    Drawing d = Draw();
    EXPECT_EQ(d.RowsFromTo(70, 76).size(), 6u);
    EXPECT_EQ(d.RowsFromTo(70, 67).size(), 15u);
    EXPECT_TRUE(d.ColsFromTo(40, 440).empty());
    EXPECT_TRUE(d.RowsFromTo(70, 620).empty());
    EXPECT_TRUE(d.texts.empty());

    a.nMajorTick = 0;
    a.nMinorTick = 0;
    d = Draw();
    EXPECT_TRUE(d.lines.empty());
}

TEST_F(ValueAxis, NoValueGridWithMoreThanOneAxis)
{
    g->nAnYAchsen = 2;
    g->Area(7) = {40, 70, 440, 110};
    YAchse& b = g->YAxis(2);
    b.nKind = 1;
    b.nMin = 0;
    b.nMax = 10;
    b.nMajorInt = 5;
    b.nMinorInt = 1;
    b.nScale = 1;
    const Drawing d = Draw();
    EXPECT_TRUE(d.RowsFromTo(70, 620).empty());
    EXPECT_EQ(d.ColsFromTo(40, 440), (std::vector<int>{70, 110}));
    EXPECT_NE(d.Find("10"), nullptr);  // axis 2's top label
    EXPECT_EQ(g->YAxis(2).bToY(5), 240);

    // A hidden axis among those in use is skipped.
    b.nKind = 0;
    EXPECT_EQ(Draw().ColsFromTo(40, 440), std::vector<int>{70});
}

TEST_F(ValueAxis, CrossingModes)
{
    struct {
        double mode, value;
        int row;
    } cases[] = {
        {0, 0, 440}, {0, 50, 240}, {0, 150, 40}, {0, -50, 440}, {1, 50, 440}, {2, 50, 40},
    };
    for (auto c : cases) {
        g->Y_nXSchnModus = c.mode;
        g->Y_nXSchnitt = c.value;
        Draw();
        EXPECT_EQ(g->nYSchnitt, c.row) << "mode " << c.mode << " value " << c.value;
    }
}

TEST_F(ValueAxis, LogarithmicDecadesAndMinorLabels)
{
    YAchse& a = g->YAxis(1);
    a.nScale = 2;
    a.nMin = 1;
    a.nMax = 1000;
    a.nMajorInt = 3;
    a.nMinorInt = 1;
    a.nMinorTick = 2;  // no minor grid
    Drawing d = Draw();
    // Decades at 440, 306, 173, 40 with their grid lines, nothing in between.
    EXPECT_EQ(Sorted(d.RowsFromTo(64, 76)), (std::vector<int>{40, 173, 306, 440}));
    EXPECT_EQ(Sorted(d.RowsFromTo(70, 620)), (std::vector<int>{40, 173, 306, 440}));
    EXPECT_EQ(d.RowsFromTo(70, 67).size(), 24u);  // 2..9, 20..90, 200..900
    for (const char* s : {"1", "10", "100", "1000", "2", "3", "4", "6"})
        EXPECT_NE(d.Find(s), nullptr) << s;
    // Too close to the label below or to the next decade: left out.
    for (const char* s : {"5", "7", "8", "9"})
        EXPECT_EQ(d.Find(s), nullptr) << s;
    EXPECT_EQ(a.bToY(10), 306);
    EXPECT_EQ(a.bToY(0), a.bToY(0.0001));  // 0 is placed as 0.0001
    EXPECT_EQ(g->nYSchnitt, 440);          // crossing 0 clamped to the minimum

    // Minor ticks in mode 1 or 3 draw minor grid lines too.
    a.nMinorTick = 3;
    d = Draw();
    EXPECT_EQ(d.RowsFromTo(70, 620).size(), 4u + 24u);
    // No grid at all when it is switched off.
    g->nYSkal = 0;
    EXPECT_TRUE(Draw().RowsFromTo(70, 620).empty());
}

TEST_F(ValueAxis, LogarithmicMinimumZeroStartsAtTheStandIn)
{
    YAchse& a = g->YAxis(1);
    a.nScale = 2;
    a.nMin = 0;
    a.nMax = 100;
    const Drawing d = Draw();
    ASSERT_FALSE(d.texts.empty());
    EXPECT_EQ(d.texts.front().s, "0.00001");
    EXPECT_EQ(d.RowsFromTo(64, 76).size(), 8u);  // 10^-5 .. 10^2
    EXPECT_EQ(a.bToY(0.00001), 440);
}

TEST_F(ValueAxis, EqualBoundsPutEveryValueOnTheBottom)
{
    YAchse& a = g->YAxis(1);
    a.nMin = a.nMax = 5;
    const Drawing d = Draw();
    EXPECT_EQ(a.bToY(5), 440);
    EXPECT_EQ(a.bToY(1000), 440);
    EXPECT_EQ(a.aGeometry.at(3).num(), 0);
    EXPECT_EQ(d.Strings(), std::vector<std::string>{"5"});
}

TEST_F(ValueAxis, IntervalsThatCannotBeSteppedDrawTheLineOnly)
{
    YAchse& a = g->YAxis(1);
    a.nMajorInt = 0;
    Drawing d = Draw();
    EXPECT_EQ(d.ColsFromTo(40, 440), std::vector<int>{70});
    EXPECT_TRUE(d.texts.empty());
    a.nMajorInt = 20;
    a.nMinorInt = 0;  // a document may hold it: majors only, no endless loop
    d = Draw();
    EXPECT_EQ(d.RowsFromTo(64, 76).size(), 6u);
    EXPECT_TRUE(d.RowsFromTo(67, 73).empty());
}

// ---- The probability axis ----

class ProbabilityAxis : public ValueAxis {
protected:
    void SetUp() override
    {
        ValueAxis::SetUp();
        g->YAxis(1).nKind = 2;
    }
    Drawing DrawP() { return Run([&] { SHOW_2YACH(*g); }); }
};

TEST_F(ProbabilityAxis, RowsLabelsAndGrid)
{
    g->nAnYAchsen = 3;  // the probability grid does not care
    const Drawing d = DrawP();
    EXPECT_EQ(d.RowsFromTo(70, 620).size(), 14u);
    EXPECT_EQ(d.RowsFromTo(64, 76).size(), 14u);
    EXPECT_EQ(d.RowsFromTo(67, 73).size(), 27u);
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{" 1", " 3", " 5", "10", "20", "30", "40", "50", "60", "70",
                                                       "80", "90", "95", "99"}));
    for (const auto& t : d.texts) {
        EXPECT_EQ(t.align, TA_RIGHT);
        EXPECT_EQ(t.x, 65);  // 20 - 5 + 50: ends 10 % of the width left of the line
    }
    const YAchse& a = g->YAxis(1);
    EXPECT_DOUBLE_EQ(a.bToY(2.673215), 440);  // 1 % on the bottom
    EXPECT_DOUBLE_EQ(a.bToY(7.326785), 40);   // 99 % on the top
    EXPECT_DOUBLE_EQ(a.bToY(5), 240);
    EXPECT_EQ(g->nYSchnitt, 440);
    EXPECT_EQ(a.aGeometry.at(3).num(), 0);
}

TEST_F(ProbabilityAxis, CrowdedLabelsAreLeftOutWithoutMovingTheReference)
{
    g->Area(2) = {240, 20, 440, 70};  // 200 high
    const Drawing d = DrawP();
    EXPECT_NE(d.Find(" 3"), nullptr);
    EXPECT_EQ(d.Find(" 5"), nullptr);  // within one font height of " 3"
    EXPECT_NE(d.Find("10"), nullptr);  // measured against " 3", not " 5"
    EXPECT_NE(d.Find("20"), nullptr);
    EXPECT_EQ(d.Find("30"), nullptr);
    EXPECT_EQ(d.RowsFromTo(70, 620).size(), 14u);  // every major row keeps its grid line

    g->YAxis(1).lNoLabels = true;
    EXPECT_TRUE(DrawP().texts.empty());
}

TEST(ProbabilityRows, FortyOneRowsFourteenMajor)
{
    const auto& rows = ProbabilityRows();
    int majors = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        majors += rows[i].lMajor;
        if (i > 0) {
            EXPECT_LT(rows[i - 1].nPercent, rows[i].nPercent);
            EXPECT_LT(rows[i - 1].nProbit, rows[i].nProbit);
        }
        // Symmetric about 50 %.
        for (const auto& o : rows) {
            if (o.nPercent == 100 - rows[i].nPercent) {
                EXPECT_NEAR(o.nProbit - 5, 5 - rows[i].nProbit, 2e-6) << rows[i].nPercent;
            }
        }
    }
    EXPECT_EQ(majors, 14);
}

// ---- The scale switch ----

TEST_F(ValueAxis, ScaleSwitchResetsTheCrossing)
{
    sheet->Fill({{rt::Value(), "A"}, {"x", 3}, {"y", 700}});
    g->Y_nXSchnModus = 2;
    g->Y_nXSchnitt = 40;
    g->lGeaendert = false;
    SET_YACHSE(*g, 1, 1);  // the scale it has: nothing, not even the crossing
    EXPECT_EQ(g->Y_nXSchnModus, 2);
    EXPECT_EQ(g->Y_nXSchnitt, 40);

    SET_YACHSE(*g, 1, 2);
    const YAchse& a = g->YAxis(1);
    EXPECT_EQ(a.nScale, 2);
    EXPECT_EQ(a.nMin, 1);  // rescaled by whole decades
    EXPECT_EQ(g->Y_nXSchnModus, 0);
    EXPECT_EQ(g->Y_nXSchnitt, 1);
    EXPECT_FALSE(g->lGeaendert);

    SET_YACHSE(*g, 1, 1);
    EXPECT_EQ(g->Y_nXSchnitt, 0);
}

// ---- Through the paint pipeline ----

class AxesInTheRun : public ChartOnWindow {};

TEST_F(AxesInTheRun, AMetafileRunDrawsTheAxesBeforeTheSeries)
{
    MakeChart(640, 480);
    ASSERT_TRUE(Parts().SHOW_1YACH);
    g->YAxis(1).nKind = 1;
    g->X_nShow = 1;
    g->X_lZeitraum = false;
    g->SetAllMinMax();
    double rowAtDraw = -1;
    for (int n = 1; n <= 10; ++n)
        g->Graph(n).bDraw = [&](TGraph& c, SeriesArgs*) { rowAtDraw = c.YAxis(1).bToY(0); };
    g->lMeta = true;
    g->Refresh();
    MetaListing l = ReadMetaRecords(g->hMetaFile);
    const Drawing d = axistest::Decode(l);
    EXPECT_EQ(rowAtDraw, g->nYSchnitt);  // the mapping was ready for the series
    EXPECT_NE(d.Find("0"), nullptr);
    EXPECT_NE(d.Find("01.01.1994"), nullptr);  // a category label of the sheet
    bool xSpot = false;
    for (const auto& s : g->aHotSpot)
        xSpot = xSpot || s.id() == 2004;
    EXPECT_TRUE(xSpot);
    rt::eraseFile("meta.tmp");
}

}  // namespace

// ---- On pixels ----

namespace {

TEST_F(ValueAxis, PensOnPixels)
{
    YAchse& a = g->YAxis(1);
    a.nAxLineColor = 12;  // red axis line and ticks
    a.nAxLineWidth = 1;
    a.lNoLabels = true;
    g->YSk_nLineCol = 9;  // blue grid
    g->YSk_nLineStyle = 0;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    g->hDC = dc;
    SHOW_1YACH(*g);
    g->hDC = 0;
    DeleteDC(dc);
    EXPECT_EQ(image.pixel(70, 300), qRgb(255, 0, 0));   // the axis line between two ticks
    EXPECT_EQ(image.pixel(300, 200), qRgb(0, 0, 255));  // grid line at 50
    EXPECT_EQ(image.pixel(300, 201), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(64, 360), qRgb(255, 0, 0));   // the major tick at 20 reaches left
    EXPECT_EQ(image.pixel(63, 360), qRgb(255, 255, 255));
    EXPECT_EQ(PenDepth(), 0);
}

}  // namespace
