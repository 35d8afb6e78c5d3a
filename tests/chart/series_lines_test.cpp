// Line and area charts: set-up, the drawn lines, markers and areas on metafile records and
// pixels, and the hot spots they register.
#include <QImage>
#include <set>

#include "chart/draw.h"
#include "chart/lines.h"
#include "chart/series_draw.h"
#include "chart_fixture.h"
#include "platform/win/gdi/gdi_qt.h"
#include "series_fixture.h"

namespace {

using namespace seriestest;

constexpr COLORREF kRed = 0x0000FF;   // colour index 12
constexpr COLORREF kBlue = 0xFF0000;  // colour index 9

class Lines : public SeriesChart {
protected:
    // One series in column 2 with these values; element 1 a red line with blue circles.
    void Series(const std::vector<rt::Value>& values)
    {
        std::vector<std::vector<rt::Value>> rows{{rt::Value(), "A"}};
        for (std::size_t i = 0; i < values.size(); ++i)
            rows.push_back({"k" + std::to_string(i), values[i]});
        Make(rows, 1);
        GraphElement& e = g->Graph(1);
        e.nLineColor = 12;
        e.nMarkColor = 9;
        e.nMarkStyle = 3;
    }
    // Marker centres {column, row} (circles: Ellipse from centre - 5 to centre + 4).
    static std::set<std::pair<int, int>> Markers(const std::vector<Op>& ops)
    {
        std::set<std::pair<int, int>> v;
        for (auto& o : Only(ops, META_ELLIPSE))
            v.insert({o.p[3] + 5, o.p[2] + 5});
        return v;
    }
    static int MarkerDraws(const std::vector<Op>& ops) { return int(Only(ops, META_ELLIPSE).size()); }
};

TEST_F(Lines, SetUpMakesLineElementsOnLinearValueAxes)
{
    Series({5});
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(g->Graph(n).nType, 1);
        EXPECT_EQ(g->Graph(n).nHitKind, 4);
        EXPECT_TRUE(g->Graph(n).bDraw);
    }
    EXPECT_EQ(g->X_nShow, 1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(g->YAxis(i).nKind, 1);
        EXPECT_EQ(g->YAxis(i).nScale, 1);
    }
    EXPECT_EQ(g->nGraphTyp, 1);
    // Another subtype installs no drawer.
    auto fresh = TGraph::NewOn(0, sheet);
    fresh->Graph(3).bDraw = nullptr;
    fresh->SetGrObject(3, 1, 1);
    EXPECT_FALSE(fresh->Graph(3).bDraw);
    EXPECT_EQ(fresh->Graph(3).nHitKind, 4);
}

// 5, a text, 7: one line from the first slot to the third, markers on both, none between.
TEST_F(Lines, ALineRunsAcrossATextCell)
{
    Series({5, "x", 7});
    auto ops = Draw();
    auto lines = LinesIn(ops, kRed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, 167);  // slot centre 100 + 133.33 / 2
    EXPECT_EQ(lines[0].y1, 430);  // 450 - 4 x 5
    EXPECT_EQ(lines[0].x2, 433);
    EXPECT_EQ(lines[0].y2, 422);
    EXPECT_EQ(Markers(ops), (std::set<std::pair<int, int>>{{167, 430}, {433, 422}}));
    // The first marker is drawn again over the line.
    EXPECT_EQ(MarkerDraws(ops), 3);
    for (auto& o : Only(ops, META_ELLIPSE))
        EXPECT_EQ(o.pen.colour, kBlue);
    auto spots = SpotsOf(3001);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].prio(), 1);
    EXPECT_FALSE(spots[0].lPie);
    EXPECT_DOUBLE_EQ(spots[0].nTop, 422);
    EXPECT_DOUBLE_EQ(spots[0].nBottom, 430);
    EXPECT_NEAR(spots[0].nLeft, 166.667, 0.001);
    EXPECT_NEAR(spots[0].nRight, 433.333, 0.001);
    EXPECT_EQ(g->aHotSpot.size(), 1u);
}

TEST_F(Lines, WithoutTheLineOnlyMarkersButEverySegmentsHotSpot)
{
    Series({10, 20, 30});
    g->Graph(1).lLine = 0;
    auto ops = Draw();
    EXPECT_TRUE(LinesIn(ops, kRed).empty());
    EXPECT_EQ(Markers(ops).size(), 3u);
    EXPECT_EQ(SpotsOf(3001).size(), 2u);
    // And without markers nothing at all is drawn in them.
    g->Graph(1).lMarks = 0;
    ops = Draw();
    EXPECT_TRUE(Only(ops, META_ELLIPSE).empty());
    EXPECT_EQ(SpotsOf(3001).size(), 2u);
}

TEST_F(Lines, OneNumberShowsItsMarkerOnly)
{
    Series({"x", 40, rt::Value()});
    auto ops = Draw();
    EXPECT_TRUE(LinesIn(ops, kRed).empty());
    EXPECT_EQ(Markers(ops), (std::set<std::pair<int, int>>{{300, 290}}));
    EXPECT_TRUE(g->aHotSpot.empty());
}

TEST_F(Lines, ValuesOutsideTheAxisLieOnItsEdge)
{
    Series({150, -20});
    auto lines = LinesIn(Draw(), kRed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y1, 50);   // the maximum 100
    EXPECT_EQ(lines[0].y2, 450);  // the minimum 0
}

// Slots count drawn points only: with the middle row filtered the third point takes slot 2.
TEST_F(Lines, AFilteredPointTakesNoSlot)
{
    Series({5, 9, 7});
    sheet->rowFilter = {false, false, false, true};
    Layout();
    auto lines = LinesIn(Draw(), kRed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, 200);
    EXPECT_EQ(lines[0].x2, 400);
    EXPECT_EQ(lines[0].y2, 422);
}

TEST_F(Lines, PenOfTheElementAndTheSeriesAxis)
{
    sheet->Fill({{rt::Value(), "A", "B"}, {"k1", 10, 100}, {"k2", 20, 50}});
    sheet->axes = {1, 1, 1, 2};  // column 3 is drawn on value axis 2
    g = TGraph::NewOn(0, sheet);
    g->SetGrObject(0, 1, 0);
    Layout();
    Axis(2, 0, 200);
    g->Graph(1).nLineColor = 12;
    g->Graph(1).nLineStyle = 1;
    g->Graph(2).nLineColor = 9;
    g->Graph(2).nLineWidth = 3;
    auto ops = Draw();
    auto red = LinesIn(ops, kRed), blue = LinesIn(ops, kBlue);
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_EQ(red[0].pen.style, PS_DASH);
    EXPECT_EQ(red[0].pen.width, 1);
    EXPECT_EQ(blue[0].pen.width, 3);
    EXPECT_EQ(blue[0].y1, 250);  // 100 on an axis of 0 .. 200
    EXPECT_EQ(blue[0].y2, 350);
    EXPECT_EQ(SpotsOf(3001).size(), 1u);
    EXPECT_EQ(SpotsOf(3002).size(), 1u);
}

// ---- Areas -------------------------------------------------------------------------------------

class Areas : public SeriesChart {
protected:
    void Series(const std::vector<rt::Value>& values)
    {
        std::vector<std::vector<rt::Value>> rows{{rt::Value(), "A"}};
        for (std::size_t i = 0; i < values.size(); ++i)
            rows.push_back({"k" + std::to_string(i), values[i]});
        Make(rows, 4);
        g->Graph(1).nLineColor = 12;
    }
    // The vertices {x, y} of the polygons drawn.
    static std::vector<std::vector<std::pair<int, int>>> Polygons(const std::vector<Op>& ops)
    {
        std::vector<std::vector<std::pair<int, int>>> v;
        for (auto& o : Only(ops, META_POLYGON)) {
            std::vector<std::pair<int, int>> pts;
            for (int i = 0; i < o.p[0]; ++i)
                pts.push_back({o.p[std::size_t(1 + 2 * i)], o.p[std::size_t(2 + 2 * i)]});
            v.push_back(pts);
        }
        return v;
    }
};

TEST_F(Areas, SetUpMakesFilledElements)
{
    Series({5});
    EXPECT_EQ(g->Graph(4).nType, 4);
    EXPECT_EQ(g->Graph(4).nHitKind, 1);
    EXPECT_TRUE(g->Graph(4).bDraw);
    EXPECT_EQ(g->X_nShow, 1);
    EXPECT_EQ(g->YAxis(3).nKind, 1);
}

// One value: base, point, base; the outline is the two vertical edges.
TEST_F(Areas, OneValueGivesThreeVerticesAndTwoEdges)
{
    Series({50});
    auto ops = Draw();
    auto polys = Polygons(ops);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0], (std::vector<std::pair<int, int>>{{300, 450}, {300, 250}, {300, 450}}));
    auto poly = Only(ops, META_POLYGON)[0];
    EXPECT_EQ(poly.pen.style, PS_NULL);  // no border on the fill
    EXPECT_EQ(poly.brush.style, BS_SOLID);
    EXPECT_EQ(poly.brush.colour, COLORTORGB(1));
    auto edges = LinesIn(ops, kRed);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].y1, 450);
    EXPECT_EQ(edges[0].y2, 250);
    EXPECT_EQ(edges[1].y1, 250);
    EXPECT_EQ(edges[1].y2, 450);
    auto spots = SpotsOf(3001);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].prio(), 3007);  // 3009 - sheet index 2
    EXPECT_DOUBLE_EQ(spots[0].nTop, 250);
    EXPECT_DOUBLE_EQ(spots[0].nBottom, 450);
    EXPECT_DOUBLE_EQ(spots[0].nLeft, 100);
    EXPECT_DOUBLE_EQ(spots[0].nRight, 500);
}

// The area runs across a gap; the top edges join the numeric points, the base is not drawn.
TEST_F(Areas, TheOutlineLeavesTheBaseLineOut)
{
    Series({25, "x", 50, 75});
    auto ops = Draw();
    auto polys = Polygons(ops);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0], (std::vector<std::pair<int, int>>{{150, 450}, {150, 350}, {350, 250}, {450, 150}, {450, 450}}));
    auto edges = LinesIn(ops, kRed);
    ASSERT_EQ(edges.size(), 4u);
    for (auto& e : edges)
        EXPECT_FALSE(e.y1 == 450 && e.y2 == 450) << "a base edge was drawn";
    EXPECT_EQ(SpotsOf(3001).size(), 3u);
}

TEST_F(Areas, AnAreaOfEveryLengthIsDrawn)
{
    // Up to the sheet's 511 points: every point a vertex, between the two on the base line.
    for (int n : {97, 98, 511}) {
        std::vector<rt::Value> v(std::size_t(n), rt::Value(10));
        v[std::size_t(n / 2)] = 20;
        Series(v);
        auto ops = Draw();
        auto polys = Polygons(ops);
        ASSERT_EQ(polys.size(), 1u) << n << " points";
        EXPECT_EQ(polys[0].size(), std::size_t(n + 2)) << n << " points";
        EXPECT_EQ(polys[0].front().second, polys[0].back().second) << n << " points";
        EXPECT_LT(polys[0][std::size_t(n / 2 + 1)].second, polys[0][1].second) << "the peak is drawn";
        EXPECT_EQ(LinesIn(ops, kRed).size(), std::size_t(n + 1)) << n << " points";
        EXPECT_EQ(SpotsOf(3001).size(), std::size_t(n)) << n << " points";
        sheet = std::make_shared<MemorySheet>();
    }
}

TEST_F(Areas, TheBaseLineFollowsTheCrossing)
{
    struct {
        double nModus, nSchnitt;
        int row;
    } cases[] = {{0, 0, 450}, {0, 25, 350}, {1, 25, 450}, {2, 0, 50}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nModus << ", crossing " << c.nSchnitt);
        Series({50});
        g->Y_nXSchnModus = c.nModus;
        g->Y_nXSchnitt = c.nSchnitt;
        auto polys = Polygons(Draw());
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(polys[0].front().second, c.row) << "mode " << c.nModus;
        EXPECT_EQ(polys[0].back().second, c.row) << "mode " << c.nModus;
        sheet = std::make_shared<MemorySheet>();
    }
}

TEST_F(Areas, FillPatternOrWhite)
{
    Series({50, 60});
    g->Graph(1).nFillPattern = 3;  // forward diagonal
    g->Graph(1).nFillColor = 10;
    auto poly = Only(Draw(), META_POLYGON);
    ASSERT_EQ(poly.size(), 1u);
    EXPECT_EQ(poly[0].brush.style, BS_HATCHED);
    EXPECT_EQ(poly[0].brush.hatch, HS_FDIAGONAL);
    EXPECT_EQ(poly[0].brush.colour, COLORTORGB(10));
    g->Graph(1).lFill = 0;
    poly = Only(Draw(), META_POLYGON);
    ASSERT_EQ(poly.size(), 1u);
    EXPECT_EQ(poly[0].brush.style, BS_SOLID);
    EXPECT_EQ(poly[0].brush.colour, RGB(255, 255, 255));
}

// On pixels: an unfilled area is white and hides what lies behind it.
TEST_F(Areas, AnUnfilledAreaHidesWhatLiesBehind)
{
    Series({100, 100});
    g->Graph(1).lFill = 0;
    g->Graph(1).lLine = 0;
    QImage image(600, 500, QImage::Format_RGB32);
    image.fill(Qt::black);
    HDC dc = CreateImageDC(&image);
    g->hDC = dc;
    SHOW_GRAFI(*g);
    g->hDC = 0;
    DeleteDC(dc);
    EXPECT_EQ(image.pixel(300, 250), qRgb(255, 255, 255));  // inside the area
    EXPECT_EQ(image.pixel(300, 470), qRgb(0, 0, 0));        // below the base line
    EXPECT_EQ(image.pixel(150, 250), qRgb(0, 0, 0));        // left of the first point
}

// The whole pipeline on a window: a line chart's lines, markers and hot spots in a screen run.
class LinesOnWindow : public ChartOnWindow {};

TEST_F(LinesOnWindow, ARefreshDrawsTheLines)
{
    MakeChart();
    g->SetGrObject(0, 1, 0);
    g->Graph(1).nLineColor = 12;
    g->Graph(1).lMarks = 0;
    g->lShowLeg = false;
    g->Refresh();
    int n1 = 0, n2 = 0;
    for (auto& s : g->aHotSpot) {
        n1 += s.id() == 3001;
        n2 += s.id() == 3002;
    }
    EXPECT_EQ(n1, 3);  // four values of "CSB"
    EXPECT_EQ(n2, 3);
    EXPECT_EQ(PenDepth(), 0);
    // The red line is on the window.
    HDC dc = GetDC(hwnd);
    const WndArea p = g->Area(5);
    int red = 0;
    for (int y = p.nTop; y <= p.nBottom; ++y)
        for (int x = p.nLeft; x <= p.nRight; ++x)
            red += GetPixel(dc, x, y) == kRed;
    ReleaseDC(hwnd, dc);
    EXPECT_GT(red, 20);
}

}  // namespace
