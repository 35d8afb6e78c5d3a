// The sheet's sample drawn by every series and pie type through the whole paint run on a
// window: the parts each type registers, the pens given back, pixels in the elements' colours.
#include <algorithm>

#include "chart/draw.h"
#include "chart/pies.h"
#include "chart_fixture.h"

namespace {

class SampleCharts : public ChartOnWindow {};

TEST_F(SampleCharts, EveryTypeDrawsTheSample)
{
    struct {
        int nType, nSubType;
        int spots1, spots2;  // parts of elements 1 ("CSB") and 2 ("BSB5")
        bool lPie;
    } cases[] = {
        {1, 0, 3, 3, false},  // line segments between four points
        {2, 0, 4, 4, false},  // one bar per point
        {2, 4, 4, 4, false},  // on logarithmic axes
        {4, 0, 4, 4, false},  // one slot per point
        {7, 0, 1, 1, true},   // the pie of "CSB": four slices, elements 1 to 4
        {8, 1, 1, 1, true},
    };
    MakeChart(640, 480);
    for (auto& c : cases) {
        g->SetGrObject(0, c.nType, c.nSubType);
        for (int n = 1; n <= 10; ++n) {
            g->Graph(n).nFillColor = 9;  // blue areas, bars and slices
            g->Graph(n).nLineColor = 12;
        }
        g->Refresh();
        int n1 = 0, n2 = 0, pies = 0;
        for (auto& s : g->aHotSpot) {
            n1 += s.id() == 3001;
            n2 += s.id() == 3002;
            pies += s.lPie;
        }
        const std::string what = "type " + std::to_string(c.nType) + "." + std::to_string(c.nSubType);
        EXPECT_EQ(n1, c.spots1) << what;
        EXPECT_EQ(n2, c.spots2) << what;
        EXPECT_EQ(pies, c.lPie ? 4 : 0) << what;
        EXPECT_EQ(PenDepth(), 0) << what;
        HDC dc = GetDC(hwnd);
        const WndArea p = g->Area(5);
        int coloured = 0;
        for (int y = p.nTop; y < p.nBottom; y += 2)
            for (int x = p.nLeft; x < p.nRight; x += 2) {
                const COLORREF px = GetPixel(dc, x, y);
                coloured += px == RGB(0, 0, 255) || px == RGB(255, 0, 0);
            }
        ReleaseDC(hwnd, dc);
        EXPECT_GT(coloured, 50) << what;
    }
}

// The reference series moves the pie to another column of the sample.
TEST_F(SampleCharts, AnotherReferenceSeries)
{
    MakeChart(640, 480);
    g->SetGrObject(0, 7, 0);
    sheet->nCurCol = 3;
    SET_BEZUG(*g);
    g->Refresh();
    std::vector<double> ends;
    for (auto& s : g->aHotSpot)
        if (s.lPie)
            ends.push_back(s.nEnd);
    ASSERT_EQ(ends.size(), 4u);
    std::sort(ends.begin(), ends.end());
    EXPECT_NEAR(ends[0], 10.0 / 30 * 2 * 3.141592654, 1e-9);  // "BSB5": 10, 15, 3, 2
}

}  // namespace
