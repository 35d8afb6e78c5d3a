// The flat and the three-dimensional pie: set-up, angles (the all-zero series by the division
// rule), the box in the plot area, pulled-out slices, the drawing order, the reference series
// and filters, on metafile records and pixels.
#include <QImage>
#include <algorithm>

#include "chart/pies.h"
#include "platform/win/gdi/gdi_qt.h"
#include "series_fixture.h"

namespace {

using namespace seriestest;

constexpr double kPi = 3.141592654;
constexpr double kDeg = 2 * kPi / 360;

class Pies : public SeriesChart {
protected:
    // The reference series in column 2 with these values; the plot area 400 wide, 200 high.
    void Pie(int nType, const std::vector<rt::Value>& values, int nSubType = 0, WndArea plot = {0, 0, 200, 400})
    {
        std::vector<std::vector<rt::Value>> rows{{rt::Value(), "A", "B"}};
        for (std::size_t i = 0; i < values.size(); ++i)
            rows.push_back({"k" + std::to_string(i), values[i], "t"});
        Make(rows, nType, nSubType);
        Layout(plot);
    }
    std::vector<HotSpot> Slices() const
    {
        std::vector<HotSpot> v;
        for (auto& s : g->aHotSpot)
            if (s.lPie)
                v.push_back(s);
        return v;
    }
};

TEST_F(Pies, SetUp)
{
    Pie(7, {1});
    EXPECT_EQ(g->Graph(1).nType, 7);
    EXPECT_EQ(g->Graph(2).nType, 2);  // the flat pie is element 1 alone
    EXPECT_EQ(g->nGraphTyp, 3);
    EXPECT_EQ(g->X_nShow, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(g->YAxis(i).nKind, 6);
    EXPECT_EQ(g->aKuchenOff, std::vector<double>(10, 0));
    EXPECT_EQ(g->nKuchXPOS, 2);
    EXPECT_EQ(g->nKuchYPOS, 2);
    EXPECT_EQ(g->Graph(1).nHitKind, 1);  // left as the bar set-up made it

    // Subtype 1 pulls every slice out by 15; choosing a subtype again resets dragged slices.
    g->aKuchenOff[3] = 80;
    g->nKuchXPOS = 3;
    g->SetGrObject(0, 8, 1);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(g->Graph(n).nType, 8);
    EXPECT_EQ(g->aKuchenOff, std::vector<double>(10, 15));
    EXPECT_EQ(g->nKuchXPOS, 3);  // the reference stays
    g->SetGrObject(0, 7, 0);
    EXPECT_EQ(g->aKuchenOff, std::vector<double>(10, 0));
    EXPECT_TRUE(g->Graph(1).bDraw);
}

// Offsets read from a document before any pie was set up come without a reference series.
TEST_F(Pies, OffsetsWithoutAReferenceStartOnTheFirstSeries)
{
    Pie(2, {1});
    g->aKuchenOff.assign(10, 0);
    g->SetGrObject(0, 7, 0);
    EXPECT_EQ(g->nKuchXPOS, 2);
    EXPECT_EQ(g->nKuchYPOS, 2);
}

// 1, 1, 2: 90, 90 and 180 degrees, the first from 3 o'clock to 12 o'clock.
TEST_F(Pies, SlicesOfAQuarterAQuarterAndAHalf)
{
    Pie(7, {1, 1, 2});
    auto ops = Draw();
    auto pies = Only(ops, META_PIE);
    ASSERT_EQ(pies.size(), 3u);
    // {yEnd, xEnd, yStart, xStart, bottom, right, top, left}: the box 235.29 wide, centred
    EXPECT_EQ(pies[0].p, (std::vector<int>{0, 200, 100, 318, 200, 318, 0, 82}));
    EXPECT_EQ(pies[1].p, (std::vector<int>{100, 82, 0, 200, 200, 318, 0, 82}));
    EXPECT_EQ(pies[2].p, (std::vector<int>{100, 318, 100, 82, 200, 318, 0, 82}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pies[std::size_t(i)].brush.colour, COLORTORGB(i + 1)) << "slice " << i;
    auto s = Slices();
    ASSERT_EQ(s.size(), 3u);
    const double want[3][2] = {{0, kPi / 2}, {kPi / 2, kPi}, {kPi, 2 * kPi}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[std::size_t(i)].id(), 3001 + i);
        EXPECT_EQ(s[std::size_t(i)].prio(), 1);
        EXPECT_NEAR(s[std::size_t(i)].nStart, want[i][0], 1e-9);
        EXPECT_NEAR(s[std::size_t(i)].nEnd, want[i][1], 1e-9);
        EXPECT_DOUBLE_EQ(s[std::size_t(i)].nTop, 100);   // centre row
        EXPECT_DOUBLE_EQ(s[std::size_t(i)].nLeft, 200);  // centre column
        EXPECT_DOUBLE_EQ(s[std::size_t(i)].nBottom, 100);
        EXPECT_NEAR(s[std::size_t(i)].nRight, 117.647, 0.001);
        EXPECT_EQ(s[std::size_t(i)].nDepth, 0);
    }
    EXPECT_DOUBLE_EQ(g->nKuchX, 200);
    EXPECT_DOUBLE_EQ(g->nKuchY, 100);
    EXPECT_EQ(PenDepth(), 0);
}

// Small values get one degree at least; values not above 0 take no slice and no share of the
// sum, so the slices always close the pie once.
TEST_F(Pies, OneDegreeAtLeastAndNoSliceForValuesNotAbove0)
{
    struct {
        std::vector<rt::Value> values;
        std::vector<int> ids;
        std::vector<double> angles;
    } cases[] = {
        {{1000, 0.1}, {3001, 3002}, {1000 / 1000.1 * 2 * kPi, kDeg}},
        {{0, 0, 0}, {}, {}},
        {{4, 0, 4}, {3001, 3003}, {kPi, kPi}},
        {{-2, 4}, {3002}, {2 * kPi}},
        {{10, -5, 20, 15}, {3001, 3003, 3004}, {10.0 / 45 * 2 * kPi, 20.0 / 45 * 2 * kPi, 15.0 / 45 * 2 * kPi}},
        {{10, -20}, {3001}, {2 * kPi}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << &c - cases);
        Pie(7, c.values);
        auto ops = Draw();
        EXPECT_EQ(Only(ops, META_PIE).size(), c.ids.size());
        auto s = Slices();
        std::sort(s.begin(), s.end(), [](const HotSpot& a, const HotSpot& b) { return a.nStart < b.nStart; });
        ASSERT_EQ(s.size(), c.angles.size());
        double start = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i].id(), c.ids[i]) << "slice " << i;
            EXPECT_NEAR(s[i].nStart, start, 1e-9) << "slice " << i;
            EXPECT_NEAR(s[i].nEnd - s[i].nStart, c.angles[i], 1e-9) << "slice " << i;
            start += c.angles[i];
        }
        sheet = std::make_shared<MemorySheet>();
    }
}

TEST_F(Pies, TheBoxInThePlotArea)
{
    struct {
        int nType;
        WndArea plot, box;
        double depth;
    } cases[] = {
        {7, {0, 0, 200, 400}, {0, 82, 200, 318}, 0},    // 235.29 x 200
        {8, {0, 0, 200, 400}, {0, 22, 200, 378}, 20},   // 355.55 x 200, depth 20
        {7, {0, 0, 400, 200}, {100, 0, 300, 200}, 0},   // a square, centred vertically
        {8, {0, 0, 400, 200}, {100, 0, 300, 200}, 20},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.nType << ", plot " << c.plot.nBottom << " high");
        Pie(c.nType, {1, 2}, 0, c.plot);
        Draw();
        EXPECT_EQ(g->Area(5), c.box) << "type " << c.nType << ", plot " << c.plot.nBottom << " high";
        auto s = Slices();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0].nDepth, c.depth);
        sheet = std::make_shared<MemorySheet>();
    }
}

// Subtype 1: the box shrinks by half the largest pulled-out component on each side, and each
// slice moves 15 % of the radius along its middle direction.
TEST_F(Pies, PulledOutSlices)
{
    Pie(7, {1, 1, 1, 1}, 1);
    auto ops = Draw();
    const double m = 0.15 * (200 / 0.85 / 2) * std::cos(kPi / 4);  // 12.478
    const double hw = 200 / 0.85 / 2 - m / 2, hh = 100 - m / 2;
    EXPECT_EQ(g->Area(5), (WndArea{6, 89, 194, 311}));
    auto s = Slices();
    ASSERT_EQ(s.size(), 4u);
    const double sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(s[i].nRight, hw, 1e-6);
        EXPECT_NEAR(s[i].nBottom, hh, 1e-6);
        EXPECT_NEAR(s[i].nLeft, 200 + sx[i] * 0.15 * hw * std::cos(kPi / 4), 1e-6) << "slice " << i;
        EXPECT_NEAR(s[i].nTop, 100 - sy[i] * 0.15 * hh * std::sin(kPi / 4), 1e-6) << "slice " << i;
    }
    // The segment of slice 1 is drawn on the box moved up and right.
    auto pies = Only(ops, META_PIE);
    ASSERT_EQ(pies.size(), 4u);
    EXPECT_EQ(pies[0].p[7], 100);  // left 88.59 + 11.82
    EXPECT_EQ(pies[0].p[6], -4);   // top 6.24 - 9.95
}

// In 3-D the slices are drawn from the back of the pie to its front.
TEST_F(Pies, ThreeDimensionalSlicesBackToFront)
{
    Pie(8, {0.1, 10, 10});
    Draw();
    auto s = Slices();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].id(), 3002);  // middle angle near pi / 2: the back
    EXPECT_EQ(s[1].id(), 3001);  // middle angle near 0
    EXPECT_EQ(s[2].id(), 3003);  // middle angle 3 pi / 2: the front
    EXPECT_EQ(s[0].nDepth, 20);
    EXPECT_DOUBLE_EQ(s[0].nTop, 100 - 20);  // the centre of the top face
    EXPECT_NEAR(PieDepthKey(kPi / 2), 0, 1e-12);
    EXPECT_NEAR(PieDepthKey(3 * kPi / 2), 1, 1e-12);
    EXPECT_NEAR(PieDepthKey(0), 0.5, 1e-12);
    EXPECT_NEAR(PieDepthKey(7 * kPi / 4), 0.75, 1e-12);
    EXPECT_EQ(PenDepth(), 0);
}

TEST_F(Pies, FilteredOrEmptyReferenceSeries)
{
    Pie(7, {1, 2});
    sheet->colFilter = {false, false, true};
    auto ops = Draw();
    EXPECT_TRUE(Only(ops, META_PIE).empty());
    EXPECT_TRUE(g->aHotSpot.empty());
    EXPECT_EQ(g->Area(5), (WndArea{0, 82, 200, 318}));  // the box is fitted all the same
    sheet->colFilter.clear();
    g->nKuchXPOS = 3;  // a column of texts
    ops = Draw();
    EXPECT_TRUE(Only(ops, META_PIE).empty());
    EXPECT_TRUE(g->aHotSpot.empty());
}

// At most ten drawn points make slices, and only those of sheet rows 2 to 11 have an element.
TEST_F(Pies, SlicesOfTheFirstTenDrawnPoints)
{
    std::vector<rt::Value> v;
    for (int i = 0; i < 14; ++i)
        v.push_back(1);
    Pie(7, v);
    Draw();
    EXPECT_EQ(Slices().size(), 10u);
    sheet->rowFilter = {false, false, true, true};  // rows 2 and 3 out: rows 4 .. 13 remain
    Layout({0, 0, 200, 400});
    Draw();
    auto s = Slices();
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s.front().id(), 3003);
    EXPECT_EQ(s.back().id(), 3010);
    EXPECT_NEAR(s.back().nEnd, 2 * kPi, 1e-9);  // the slices drawn fill the pie
}

// The reference series by the sheet's current cell; with series in rows the pie shows a row.
TEST_F(Pies, ReferenceSeriesFromTheCurrentCell)
{
    sheet->Fill({{rt::Value(), "a", "b", "c"}, {"r2", 1, 1, 1}, {"r3", 1, 1, 1}, {"r4", 1, 1, 1}, {"r5", 1, 3, "x"}});
    sheet->nCurRow = 5;
    sheet->nCurCol = 3;
    g = TGraph::NewOn(0, sheet);
    g->SetGrObject(0, 7, 0);
    g->nRowCol = 0;
    SET_BEZUG(*g);
    EXPECT_EQ(g->nKuchYPOS, 5);
    EXPECT_EQ(g->nKuchXPOS, 3);
    Layout({0, 0, 200, 400});
    Draw();
    auto s = Slices();
    ASSERT_EQ(s.size(), 2u);  // columns 2 and 3 of row 5; the text in column 4 gives none
    EXPECT_EQ(s[0].id(), 3001);
    EXPECT_NEAR(s[0].nEnd, kPi / 2, 1e-9);
    EXPECT_NEAR(s[1].nEnd, 2 * kPi, 1e-9);
}

// The drawing layer, as Windows, draws a segment whose two points coincide as the whole ellipse.
// That is right for a slice that is the whole pie, which closes on its own start point (else a
// flat pie shows a line from the centre and a 3-D pie a bowl without a top), and wrong for the
// lower face of a slice that ends on the pie's left edge, which has no front arc (else a dark
// ellipse covers the back of the 3-D pie).
TEST_F(Pies, OnlyAWholeSliceIsDrawnAsTheWholeEllipse)
{
    const std::vector<rt::Value> ten(10, rt::Value(1));
    struct {
        const char* name;
        int nType;
        std::vector<rt::Value> values;
        double nOffset2;  // how far slice 2 is dragged out
        WndArea plot;
        std::size_t segments, wholes;  // top faces and lower faces; those drawn whole
    } cases[] = {
        {"1, 1, 2 in 3-D", 8, {1, 1, 2}, 0, {0, 0, 200, 400}, 3 + 1, 0},
        {"four equal values in 3-D", 8, {1, 1, 1, 1}, 0, {0, 0, 200, 400}, 4 + 2, 0},
        {"ten equal values in 3-D", 8, ten, 0, {0, 0, 200, 400}, 10 + 5, 0},
        {"a back slice dragged out in 3-D", 8, {1, 1, 2}, 40, {0, 0, 200, 400}, 3 + 1, 0},
        {"one value above 0, flat", 7, {5, 0, -2}, 0, {0, 0, 201, 401}, 1, 1},
        {"one data row, flat", 7, {7}, 0, {0, 0, 151, 301}, 1, 1},
        {"one value above 0 in 3-D", 8, {5, 0, -2}, 0, {0, 0, 201, 401}, 2, 1},  // the top face whole
        // a slice of one degree whose ends meet in a small pie: not drawn, not the whole pie
        {"a thin slice in a small pie", 7, {1000, 0.1}, 0, {0, 0, 30, 40}, 1, 1},
    };
    for (auto& c : cases) {
        Pie(c.nType, c.values, 0, c.plot);
        g->aKuchenOff[1] = c.nOffset2;
        auto pies = Only(Draw(), META_PIE);
        std::size_t wholes = 0;
        for (auto& p : pies)
            wholes += p.p[0] == p.p[2] && p.p[1] == p.p[3];  // {yEnd, xEnd, yStart, xStart, ...}
        EXPECT_EQ(pies.size(), c.segments) << c.name;
        EXPECT_EQ(wholes, c.wholes) << c.name;
        sheet = std::make_shared<MemorySheet>();
    }
}

// On pixels: the flat pie's slices in their elements' colours, and the 3-D pie's darker side.
TEST_F(Pies, DrawnSlicesOnPixels)
{
    Pie(7, {1, 1, 2});
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    g->hDC = dc;
    SHOW_GRAFI(*g);
    g->hDC = 0;
    DeleteDC(dc);
    EXPECT_EQ(image.pixel(250, 50), qRgb(0, 0, 128));    // slice 1, upper right: navy
    EXPECT_EQ(image.pixel(150, 50), qRgb(0, 128, 0));    // slice 2, upper left: green
    EXPECT_EQ(image.pixel(200, 150), qRgb(0, 128, 128)); // slice 3, the lower half
    EXPECT_EQ(image.pixel(20, 100), qRgb(255, 255, 255)); // outside the pie

    sheet = std::make_shared<MemorySheet>();
    Pie(8, {1});
    g->Graph(1).nFillColor = 9;  // blue; its sides navy
    QImage image3(400, 200, QImage::Format_RGB32);
    image3.fill(Qt::white);
    dc = CreateImageDC(&image3);
    g->hDC = dc;
    SHOW_GRAFI(*g);
    g->hDC = 0;
    DeleteDC(dc);
    EXPECT_EQ(image3.pixel(120, 120), qRgb(0, 0, 255));  // the top face
    EXPECT_EQ(image3.pixel(200, 190), qRgb(0, 0, 128));  // the front side below it
}

}  // namespace
