// The paint pipeline: layout, printer geometry, scale texts, the series loop, the targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/paint.h"
#include "chart_fixture.h"
#include "platform/rt/files.h"
#include "platform/win/gdi/metafile.h"

namespace {

TEST(Paint, Str2)
{
    struct {
        double n;
        const char* text;
    } cases[] = {{2.5, "2.5"}, {10, "10"}, {-0.025, "-0.025"}, {9999999, "9999999"}, {0, "0"}, {0.625, "0.625"},
                 // what does not fit 20 characters with 7 decimals, or is too small for them
                 {999999999999, "999999999999"}, {1e12, "1E+12"}, {-2.5e15, "-2.5E+15"}, {1.25e300, "1.25E+300"},
                 {0.0000025, "0.0000025"}, {2.5e-7, "2.5E-07"}};
    for (auto c : cases)
        EXPECT_EQ(STR2(c.n), c.text) << c.n;
}

TEST(Paint, NumberPictureFromSamples)
{
    EXPECT_EQ(GET_PIC2(" 10.50", "  3.00", "100.00"), "999.90");
    EXPECT_EQ(GET_PIC(12.5, 3, 100), "9999.9");
    EXPECT_EQ(GET_PIC(1, 2, 3), "99");
    EXPECT_EQ(GET_PIC(0.25, 0.5, 1.125), "99.999");
}

TEST(Paint, PrinterGeometryOfTheLowerHalf)
{
    const PrintGeometry p = PrinterGeometry(6600, 4800, 3);
    EXPECT_EQ(p.nMarginX, 240);
    EXPECT_EQ(p.nMarginY, 330);
    EXPECT_EQ(p.nExtX, 4320);
    EXPECT_EQ(p.nExtY, 2970);
    EXPECT_EQ(p.nTop, 3300);
    EXPECT_EQ(p.nLogHeight, 315);
    EXPECT_EQ(p.nLogWidth, 458);  // floor(700 x 4800 / 6600) = 509, x 4320 / 4800
    EXPECT_EQ(PrinterGeometry(6600, 4800, 2).nTop, 330);
    EXPECT_EQ(PrinterGeometry(6600, 4800, 2).nLogHeight, 315);
    EXPECT_EQ(PrinterGeometry(6600, 4800, 1).nLogHeight, 630);
    EXPECT_EQ(PrinterGeometry(6600, 4800, 1).nExtY, 5940);
}

TEST(Paint, AlignedTextSitsBelowItsRow)
{
    auto g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    g->hDCSCR = GetDC(0);
    g->hDC = CreateMetaFile(nullptr);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(FontHeight(font), 16);
    HGDIOBJ old = SelectObject(g->hDCSCR, font);
    const int w = LOWORD(GetTextExtent(g->hDCSCR, "10.5"));
    SelectObject(g->hDCSCR, old);
    WDRAWTEXT2(*g, 100, 50, "10.5", RGB(0, 0, 128), 40.0, font, 0);
    WDRAWTEXT2(*g, 100, 50, "10.5", RGB(0, 0, 128), 40.0, font, 1);
    WDRAWTEXT2(*g, 100, 50, "10.5", RGB(0, 0, 128), 40.0, font, 2);
    WDRAWTEXT2(*g, 100, 50, "10.5", RGB(0, 0, 128), std::nullopt, font, 1);
    WDRAWTEXT2(*g, 100, 50, "10.5", RGB(0, 0, 128), 40.0, font, 7);
    HMETAFILE mf = CloseMetaFile(g->hDC);
    g->hDC = 0;
    ReleaseDC(0, g->hDCSCR);
    g->hDCSCR = 0;
    DeleteObject(font);
    MetaListing l = ReadMetaRecords(mf);
    DeleteMetaFile(mf);
    ASSERT_TRUE(l.ok);
    std::vector<std::pair<int, int>> texts;  // {align, x}
    int align = -1;
    for (auto& r : l.records) {
        if (r.function == META_SETTEXTALIGN)
            align = r.p(0);
        if (r.function == META_TEXTOUT || r.function == META_EXTTEXTOUT) {
            const std::size_t n = r.params.size();
            const int y = r.function == META_TEXTOUT ? r.p(n - 2) : r.p(0);
            const int x = r.function == META_TEXTOUT ? r.p(n - 1) : r.p(1);
            EXPECT_EQ(y, 116);  // the bottom edge one font height below the row
            texts.push_back({align, x});
        }
    }
    const std::vector<std::pair<int, int>> want = {{TA_LEFT | TA_BOTTOM, 50},
                                                   {TA_CENTER | TA_BOTTOM, 70},
                                                   {TA_RIGHT | TA_BOTTOM, 90},
                                                   {TA_CENTER | TA_BOTTOM, 50 + w / 2},
                                                   {TA_CENTER | TA_BOTTOM, 50}};
    EXPECT_EQ(texts, want);
}

class Layout : public ChartOnWindow {};

TEST_F(Layout, AreasOfOneValueAxis)
{
    g = TGraph::NewOn(0, sheet);
    YAchse& a = g->YAxis(1);
    a.nKind = 1;
    a.nMin = 0;
    a.nMax = 40;
    GET_WNDARE(*g, {0, 0, 400, 600});
    // band: 2 characters x 9.6 + 15 = 34; category band 16 + 16 (time range) + 5 = 37
    EXPECT_EQ(g->Area(1), (WndArea{0, 0, 400, 600}));
    EXPECT_EQ(g->Area(2), (WndArea{32, 24, 331, 58}));
    EXPECT_EQ(g->Area(3), (WndArea{331, 58, 368, 582}));
    EXPECT_EQ(g->Area(4).nTop, 368);
    EXPECT_EQ(g->Area(4).nBottom, 368);
    EXPECT_EQ(g->Area(5), (WndArea{32, 58, 331, 582}));
    EXPECT_EQ(g->Area(6), (WndArea{32, 24, 331, 58}));
    EXPECT_EQ(g->Area(7), WndArea{});
}

TEST_F(Layout, ThreeAxesAndTheProbabilityAxis)
{
    g = TGraph::NewOn(0, sheet);
    for (auto& a : g->aYAchse) {
        a.nKind = 1;
        a.nMin = -200;
        a.nMax = 1000;
    }
    g->nAnYAchsen = 3;
    GET_WNDARE(*g, {0, 0, 480, 640});
    // "-200" and "1000": 4 characters x 9.6 + 15 = 53.4, each band 53 wide
    EXPECT_EQ(g->Area(6).nLeft, 26);
    EXPECT_EQ(g->Area(7).nLeft, 26 + 53);
    EXPECT_EQ(g->Area(8).nLeft, 26 + 106);
    EXPECT_EQ(g->Area(8).nRight, 26 + 159);
    EXPECT_EQ(g->Area(5).nLeft, 26 + 159);
    EXPECT_EQ(g->Area(2).nRight, 26 + 159);

    // One axis of kind 2 with labels: 2 x 9.6 + 5 = 24 wide, percentile band 16 high.
    g->nAnYAchsen = 1;
    g->YAxis(1).nKind = 2;
    g->X_lZeitraum = false;
    GET_WNDARE(*g, {0, 0, 480, 640});
    EXPECT_EQ(g->Area(6).nRight - g->Area(6).nLeft, 24);
    const int B = int(std::floor(480 - 38.4 - 16 - 21 + 0.5));
    EXPECT_EQ(g->Area(2).nBottom, B);
    EXPECT_EQ(g->Area(4).nTop, B + 21);
    EXPECT_EQ(g->Area(4).nBottom, B + 21 + 16);
}

// Each value axis's band holds the widest label drawn on it: 0.75 of axis 3 does not reach into
// the band of axis 2 (whose 22500 would read as "22500.75"), though its minimum and maximum are
// one character each.
TEST_F(Layout, EachAxisBandHoldsTheWidestLabelDrawnOnIt)
{
    sheet->Fill({{rt::Value(), "A", "B", "C"}, {"x", 10, 0, 0}, {"y", 20, 22500, 1}});
    sheet->axes = {0, 0, 1, 2, 3};
    MakeChart(800, 500);
    g->SetGrObject(0, 1, 0);
    g->lShowLeg = false;
    g->lMeta = true;
    g->Refresh();
    EXPECT_EQ(g->YAxis(3).nMajorInt, 0.25);
    MetaListing l = ReadMetaRecords(g->hMetaFile);
    ASSERT_TRUE(l.ok);
    // The labels of each axis, right-aligned: they must start right of the axis line before them.
    HDC scr = GetDC(0);
    HFONT font = CreateFont(-16, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(scr, font);
    int labels = 0;
    for (const auto& r : l.records) {
        if (r.function != META_TEXTOUT)
            continue;
        const std::size_t n = r.params.size();
        const int right = r.p(n - 1);
        for (int i = 2; i <= 3; ++i) {
            const WndArea& band = g->Area(5 + i);
            if (right > band.nLeft && right <= band.nRight) {
                const int w = LOWORD(GetTextExtent(scr, r.text().c_str()));
                EXPECT_GE(right - w, band.nLeft) << "\"" << r.text() << "\" of axis " << i;
                ++labels;
            }
        }
    }
    SelectObject(scr, old);
    DeleteObject(font);
    ReleaseDC(0, scr);
    EXPECT_GT(labels, 8);
    rt::eraseFile("meta.tmp");
}

// The selection follows what it marks: through a redraw it stays on the legend, and when the
// legend is hidden the handles go with it instead of moving onto another part (the band of the
// category axis took the legend's place in the list).
TEST_F(Layout, TheSelectionGoesWithTheLegendItMarks)
{
    MakeChart(640, 480);
    g->Refresh();
    auto index = [this](int id) {
        for (std::size_t i = 0; i < g->aHotSpot.size(); ++i)
            if (g->aHotSpot[i].id() == id)
                return int(i + 1);
        return 0;
    };
    g->nMark = index(1500);
    ASSERT_NE(g->nMark, 0);
    auto greyHandles = [this] {
        HDC dc = GetDC(hwnd);
        int n = 0;
        for (int y = 0; y < 440; ++y)
            for (int x = 0; x < 620; ++x)
                n += GetPixel(dc, x, y) == RGB(128, 128, 128);
        ReleaseDC(hwnd, dc);
        return n;
    };
    g->Refresh();
    EXPECT_EQ(g->nMark, index(1500));
    EXPECT_GE(greyHandles(), 4 * 64);  // four handles on the legend's corners
    g->lShowLeg = false;
    g->Refresh();
    EXPECT_EQ(g->nMark, 0);
    EXPECT_EQ(greyHandles(), 0);
}

TEST_F(Layout, AScreenRunLaysOutTheWindowLessItsFrame)
{
    MakeChart(800, 500);
    g->Refresh();
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(g->Area(1), (WndArea{0, 0, (r.bottom - r.top) - 27, (r.right - r.left) - 8}));
    // The value-axis band is a hot spot of id 2001 even before anything is drawn.
    ASSERT_FALSE(g->aHotSpot.empty());
    EXPECT_TRUE(std::any_of(g->aHotSpot.begin(), g->aHotSpot.end(), [](const HotSpot& s) { return s.id() == 2001; }));
    EXPECT_EQ(g->nAnX, 2);
    EXPECT_EQ(g->nAnY, 4);
    EXPECT_EQ(g->nStartX, 2);
}

// A drawer that records which element drew which series.
struct SeriesLog {
    std::vector<std::pair<int, int>> drawn;  // {element, series index}
};

class SeriesLoop : public ChartOnWindow {
protected:
    SeriesLog log;
    void SetUp() override
    {
        ChartOnWindow::SetUp();
        Parts().SHOW_LEGEN = nullptr;  // the series alone
        Parts().setup[2] = [this](TGraph& chart, int n) {
            chart.Graph(n).bDraw = [this, n](TGraph& c, SeriesArgs* a) {
                ASSERT_NE(a, nullptr);
                log.drawn.push_back({n, a->nCurSeries});
                // A bar of the series at its first value: the metafile run records it.
                if (c.hDC)
                    Rectangle(c.hDC, 10 * n, 10, 10 * n + 5, 50);
            };
        };
    }
};

TEST_F(SeriesLoop, ElevenSeriesWithFiltersDrawOnlyElementsUpToTen)
{
    // Columns 2 .. 14 hold series; columns 3 and 5 are filtered. The tenth unfiltered series
    // lies in column 13, which has no element: it is neither drawn nor anything after it.
    sheet->cells.clear();
    for (int c = 2; c <= 14; ++c) {
        sheet->Set(1, c, "S" + std::to_string(c));
        sheet->Set(2, c, c);
    }
    sheet->Set(2, 1, "x");
    sheet->colFilter.assign(15, false);
    sheet->colFilter[3] = sheet->colFilter[5] = true;
    MakeChart();
    g->Refresh();
    std::vector<std::pair<int, int>> want = {{1, 2}, {3, 4}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 11}};
    EXPECT_EQ(log.drawn, want);
}

TEST_F(SeriesLoop, TwelveSeriesDrawTen)
{
    sheet->cells.clear();
    for (int c = 2; c <= 13; ++c)
        sheet->Set(2, c, c);
    MakeChart();
    g->Refresh();
    ASSERT_EQ(log.drawn.size(), 10u);
    EXPECT_EQ(log.drawn.back(), (std::pair<int, int>{10, 11}));
}

TEST_F(SeriesLoop, AMetafileRunRecordsOnItsOwnLogicalRectangle)
{
    MakeChart(300, 200);
    g->lMeta = true;
    g->Refresh();
    EXPECT_FALSE(g->lMeta);
    ASSERT_NE(g->hMetaFile, 0);
    EXPECT_EQ(g->Area(1), (WndArea{0, 0, 480, 640}));
    MetaListing l = ReadMetaRecords(g->hMetaFile);
    ASSERT_TRUE(l.ok);
    int rects = 0;
    bool mapMode = false, ext = false;
    for (auto& r : l.records) {
        if (r.function == META_SETMAPMODE && r.p(0) == MM_ANISOTROPIC)
            mapMode = true;
        if (r.function == META_SETWINDOWEXT && r.p(0) == 480 && r.p(1) == 640)
            ext = true;
        if (r.function == META_RECTANGLE)
            ++rects;
    }
    EXPECT_TRUE(mapMode);
    EXPECT_TRUE(ext);
    EXPECT_EQ(rects, 3);  // the white background, then two series
    EXPECT_EQ(g->nMark, 0);
    rt::eraseFile("meta.tmp");
}

TEST_F(SeriesLoop, AnEmptySheetDrawsNothingButTheAxisSpots)
{
    sheet->cells.clear();
    sheet->nLastRow = sheet->nLastCol = 0;
    MakeChart();
    g->Refresh();
    EXPECT_TRUE(log.drawn.empty());
    ASSERT_EQ(g->aHotSpot.size(), 1u);
    EXPECT_EQ(g->Spot(1).id(), 2001);
}

TEST_F(SeriesLoop, ChartHiddenOrTypeWithoutDrawerDrawsNoSeries)
{
    MakeChart();
    g->lShowDia = false;
    g->Refresh();
    EXPECT_TRUE(log.drawn.empty());
    g->lShowDia = true;
    g->SetGrObject(0, 5, 0);  // no set-up routine: the elements keep the bar drawer
    g->Refresh();
    EXPECT_EQ(log.drawn.size(), 2u);
    Parts().setup[2] = nullptr;
    auto fresh = TGraph::NewOn(0, sheet);  // a bar chart whose type is not built draws nothing
    EXPECT_FALSE(fresh->Graph(1).bDraw);
}

TEST_F(SeriesLoop, RunsAndHitTestsLeaveNoGdiObjectsBehind)
{
    MakeChart();
    g->Refresh();  // the first run makes the window's own objects
    const int before = GdiLiveObjectCount();
    g->SetHotSpot(100, 200, 50, 80, HotTag{3001, 1}, 0, 4, 0);  // a slice of more than half
    g->nMark = int(g->aHotSpot.size());
    EXPECT_EQ(GET_HOT_SP(*g, 100, 150), int(g->aHotSpot.size()));
    SHOW_MARK(*g);
    g->Refresh();
    g->lMeta = true;
    g->Refresh();
    DeleteMetaFile(g->hMetaFile);
    g->hMetaFile = 0;
    rt::eraseFile("meta.tmp");
    EXPECT_EQ(GdiLiveObjectCount(), before);
}

TEST_F(SeriesLoop, AxesAreNeverHandedAScaleThatCannotBeDrawn)
{
    struct Seen {
        double min, max, major;
    };
    std::vector<Seen> seen;
    Parts().SHOW_1YACH = [&seen](TGraph& c) {
        for (int i = 1; i <= c.nAnYAchsen; ++i)
            seen.push_back({c.YAxis(i).nMin, c.YAxis(i).nMax, c.YAxis(i).nMajorInt});
    };
    double xMajor = -1;
    Parts().SHOW_2XACH = [&xMajor](TGraph& c) { xMajor = c.X_nHI; };
    MakeChart();
    sheet->axes = {1, 1, 1, 2};
    g->YAxis(1).nKind = 1;
    g->YAxis(2).nKind = 1;
    g->YAxis(1).lAutoScale = false;  // scaled by hand to a major interval of 0
    g->YAxis(1).nMin = 0;
    g->YAxis(1).nMax = 50;
    g->YAxis(1).nMajorInt = 0;
    g->YAxis(2).lAutoScale = false;  // and to a minimum above the maximum
    g->YAxis(2).nMin = 30;
    g->YAxis(2).nMax = 20;
    g->YAxis(2).nMajorInt = 5;
    g->X_nShow = 2;
    g->X_lAutoSkal = false;
    g->X_nSkalTyp = 2;  // logarithmic with a bound below 0
    g->X_nMin = -1;
    g->X_nMax = 100;
    g->Refresh();
    ASSERT_EQ(seen.size(), 2u);
    for (auto& s : seen) {
        EXPECT_EQ(s.min, 0);
        EXPECT_EQ(s.max, 10);
        EXPECT_EQ(s.major, 2);
    }
    EXPECT_EQ(g->X_nMin, 1);
    EXPECT_EQ(g->X_nMax, 10);
    EXPECT_EQ(xMajor, 1);
}

TEST_F(SeriesLoop, PieLegendGetsTheSlicesAsEntries)
{
    SeriesArgs seen;
    Parts().SHOW_LEGEN = [&seen](TGraph&, SeriesArgs& a) { seen = a; };
    MakeChart();
    g->Graph(1).nType = 7;
    g->Graph(1).bDraw = nullptr;
    GETMAINTYP(*g);
    ASSERT_EQ(g->nGraphTyp, 3);
    g->Refresh();
    EXPECT_EQ(seen.nSeries, 4);  // four points are the entries
    EXPECT_EQ(seen.nPoints, 2);
    EXPECT_EQ(seen.nFirstSeries, 2);
    // The value callback reads the same cells with its indices exchanged: (series, point).
    EXPECT_EQ(seen.value(3, 2).num(), 10);  // series column 3, point row 2
    EXPECT_EQ(seen.value(2, 3).num(), 32);  // series column 2, point row 3
}

}  // namespace
