// The 2-D bar chart: the subtypes' bar positions in a slot, the base line on screen and
// printer, mixed charts, filtered points, brushes and hot spots, on metafile records.
#include "chart/bars.h"
#include "series_fixture.h"

namespace {

using namespace seriestest;

// A bar as {left, top, right, bottom} from its RECTANGLE (or PATBLT) record.
struct Bar {
    int l, t, r, b;
    friend bool operator==(const Bar&, const Bar&) = default;
};
std::ostream& operator<<(std::ostream& o, const Bar& b) { return o << "{" << b.l << ", " << b.t << ", " << b.r << ", " << b.b << "}"; }

std::vector<Bar> Bars(const std::vector<Op>& ops)
{
    std::vector<Bar> v;
    for (auto& o : ops) {
        if (o.fn == META_RECTANGLE)
            v.push_back({o.p[3], o.p[2], o.p[1], o.p[0]});
        else if (o.fn == META_PATBLT)
            v.push_back({o.p[5], o.p[4], o.p[5] + o.p[3], o.p[4] + o.p[2]});
    }
    return v;
}

class Bars2D : public SeriesChart {
protected:
    // n series of one value each in a single slot of 100 (columns 100 .. 200).
    void OneSlot(int n, int nSubType, double value = 50)
    {
        std::vector<rt::Value> names{rt::Value()}, row{"k1"};
        for (int i = 0; i < n; ++i) {
            names.push_back("S" + std::to_string(i));
            row.push_back(value);
        }
        Make({names, row}, 2, nSubType);
        Layout({50, 100, 450, 200});
    }
};

TEST_F(Bars2D, SetUpOfTheSubtypes)
{
    struct {
        int sub;
        double overlap, gap;
        int scale;
    } cases[] = {{0, 0, 15, 1}, {1, 0, 0, 1}, {2, 50, 5, 1}, {3, -50, 5, 1}, {4, 0, 15, 2}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "subtype " << c.sub);
        OneSlot(1, c.sub);
        EXPECT_EQ(g->X_Ueberlapp, c.overlap) << "subtype " << c.sub;
        EXPECT_EQ(g->X_Abstand, c.gap) << "subtype " << c.sub;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(g->YAxis(i).nScale, c.scale) << "subtype " << c.sub << " axis " << i;
        EXPECT_EQ(g->Graph(5).nHitKind, 1);
        EXPECT_TRUE(g->Graph(5).bDraw);
        EXPECT_EQ(g->X_nShow, 1);
        sheet = std::make_shared<MemorySheet>();
    }
}

// Overlap and gap are the chart's: the last bar set-up sets them for every bar series, and
// a linear subtype after the logarithmic one makes the axes linear again.
TEST_F(Bars2D, TheLastSetUpSetsOverlapAndScaleForAll)
{
    OneSlot(2, 0);
    g->SetGrObject(1, 2, 4);
    EXPECT_EQ(g->YAxis(2).nScale, 2);
    EXPECT_EQ(g->Y_nXSchnitt, 1);  // the crossing of a logarithmic axis 1
    g->SetGrObject(2, 2, 2);
    EXPECT_EQ(g->X_Ueberlapp, 50);
    EXPECT_EQ(g->X_Abstand, 5);
    EXPECT_EQ(g->YAxis(1).nScale, 1);
    EXPECT_EQ(g->Y_nXSchnitt, 0);
    Layout({50, 100, 450, 200});
    auto bars = Bars(Draw());
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].l, 105);  // element 1 (subtype 4) takes the chart's overlap of subtype 2
    EXPECT_EQ(bars[1].l, 135);
}

TEST_F(Bars2D, TwoSeriesInASlotOfOneHundred)
{
    struct {
        int sub;
        Bar a, b;
    } cases[] = {
        {0, {115, 250, 150, 451}, {150, 250, 185, 451}},
        {1, {100, 250, 150, 451}, {150, 250, 200, 451}},
        {2, {105, 250, 165, 451}, {135, 250, 195, 451}},
        {3, {105, 250, 141, 451}, {159, 250, 195, 451}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "subtype " << c.sub);
        OneSlot(2, c.sub);
        auto bars = Bars(Draw());
        ASSERT_EQ(bars.size(), 2u) << "subtype " << c.sub;
        EXPECT_EQ(bars[0], c.a) << "subtype " << c.sub;
        EXPECT_EQ(bars[1], c.b) << "subtype " << c.sub;
        EXPECT_EQ(BarCount(), 2);
        sheet = std::make_shared<MemorySheet>();
    }
}

TEST_F(Bars2D, ThreeSeriesShareTheSlotWithWholeWidths)
{
    OneSlot(3, 0);
    auto bars = Bars(Draw());
    ASSERT_EQ(bars.size(), 3u);
    // b = int(70 / 3) = 23; left edges at 15, 38.33, 61.67 of the slot
    EXPECT_EQ(bars[0], (Bar{115, 250, 138, 451}));
    EXPECT_EQ(bars[1], (Bar{138, 250, 161, 451}));
    EXPECT_EQ(bars[2], (Bar{162, 250, 185, 451}));
    auto s = SpotsOf(3002);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].prio(), 3006);  // 3009 - sheet index 3
    EXPECT_NEAR(s[0].nLeft, 138.333, 0.001);
    EXPECT_NEAR(s[0].nRight, 161.333, 0.001);
    EXPECT_DOUBLE_EQ(s[0].nTop, 250);
    EXPECT_DOUBLE_EQ(s[0].nBottom, 451);
}

// Two bar series and a line: the bars split the slot in two, the line stays at the centre.
TEST_F(Bars2D, BarsAndALineInOneChart)
{
    Make({{rt::Value(), "A", "B", "C"}, {"k1", 10, 20, 30}, {"k2", 10, 20, 40}}, 2);
    g->SetGrObject(3, 1, 0);
    g->Graph(3).nLineColor = 12;
    Layout({50, 100, 450, 300});
    auto ops = Draw();
    auto bars = Bars(ops);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0].l, 115);
    EXPECT_EQ(bars[1].l, 215);
    EXPECT_EQ(bars[2].l, 150);
    EXPECT_EQ(bars[3].l, 250);
    auto line = LinesIn(ops, COLORTORGB(12));
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].x1, 150);
    EXPECT_EQ(line[0].x2, 250);
}

// The base line where the axis crosses 0 (row 250): on screen a bar above reaches one row
// below it and a bar below starts on it; on the printer one row higher each.
TEST_F(Bars2D, BarsAboveAndBelowTheBaseLine)
{
    Make({{rt::Value(), "A"}, {"k1", 25}, {"k2", -25}}, 2);
    Layout({50, 100, 450, 300});
    Axis(1, -50, 50);
    auto bars = Bars(Draw());
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].t, 150);
    EXPECT_EQ(bars[0].b, 251);
    EXPECT_EQ(bars[1].t, 250);
    EXPECT_EQ(bars[1].b, 350);
    g->lPrint = true;
    bars = Bars(Draw());
    g->lPrint = false;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].b, 250);
    EXPECT_EQ(bars[1].t, 249);
}

TEST_F(Bars2D, AFilteredPointMovesTheFollowingBarsLeft)
{
    Make({{rt::Value(), "A"}, {"k1", 10}, {"k2", 20}, {"k3", 30}, {"k4", "x"}}, 2);
    sheet->rowFilter = {false, false, false, true};
    Layout({50, 100, 450, 400}, 3);
    auto bars = Bars(Draw());
    ASSERT_EQ(bars.size(), 2u);  // the text cell leaves its slot empty
    EXPECT_EQ(bars[0].l, 115);
    EXPECT_EQ(bars[1].l, 215);   // row 4 in slot 2
    EXPECT_EQ(bars[1].t, 330);   // 450 - 4 x 30
}

TEST_F(Bars2D, PenAndBrushOfTheElement)
{
    OneSlot(1, 0);
    GraphElement& e = g->Graph(1);
    e.nLineColor = 12;
    e.nLineWidth = 2;
    e.nFillPattern = 5;  // cross
    e.nFillColor = 14;
    auto ops = Draw();
    auto rects = Only(ops, META_RECTANGLE);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].pen.colour, COLORTORGB(12));
    EXPECT_EQ(rects[0].pen.width, 2);
    EXPECT_EQ(rects[0].brush.style, BS_HATCHED);
    EXPECT_EQ(rects[0].brush.hatch, HS_CROSS);
    EXPECT_EQ(rects[0].brush.colour, COLORTORGB(14));
    // Without the outline the bar is only filled; without the fill it is white.
    e.lLine = 0;
    e.lFill = 0;
    ops = Draw();
    EXPECT_TRUE(Only(ops, META_RECTANGLE).empty());
    auto fills = Only(ops, META_PATBLT);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].brush.colour, RGB(255, 255, 255));
    EXPECT_EQ(Bars(ops)[0], (Bar{115, 250, 185, 451}));
}

TEST_F(Bars2D, TheBarCounterStartsEachPaintAfresh)
{
    OneSlot(3, 0);
    Draw();
    EXPECT_EQ(BarCount(), 3);
    RESET_2DBA();
    EXPECT_EQ(BarCount(), 0);
    auto bars = Bars(Draw());  // a second paint lays the bars out as the first
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].l, 115);
}

TEST(BarLayout, WidthAndStep)
{
    struct {
        double w, g, o;
        int n;
        double b, t;
    } cases[] = {{100, 15, 0, 2, 35, 35}, {100, 0, 0, 2, 50, 50}, {100, 5, 50, 2, 60, 30},
                 {100, 5, -50, 2, 36, 54}, {100, 15, 0, 1, 70, 70}, {0, 0, 0, 0, 0, 0}};
    for (auto c : cases) {
        BarGeometry r = BarLayout(c.w, c.n, c.g, c.o);
        EXPECT_DOUBLE_EQ(r.nWidth, c.b) << c.n << " bars, overlap " << c.o;
        EXPECT_DOUBLE_EQ(r.nStep, c.t) << c.n << " bars, overlap " << c.o;
    }
}

}  // namespace
