// The legend and the free labels as they are drawn: box sizes and places, frame and fill, the
// entries' samples and texts, the labels' boxes, margins and alignment, and their hot spots,
// all read back from recorded metafile records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/draw.h"
#include "chart/labels.h"
#include "chart/legend.h"
#include "chart/paint.h"
#include "chart/parts.h"
#include "legend_test_support.h"
#include "platform/rt/text.h"

namespace {

using namespace legendtest;

int R(double v) { return int(std::lround(v)); }

// The values the series loop hands on for series in sheet columns.
SeriesArgs ColumnArgs(MemorySheet& s, int nSeries, int nFirst = 2)
{
    SeriesArgs a;
    a.nPoints = s.LastRow() - 1;
    a.nSeries = nSeries;
    a.nFirstPoint = 2;
    a.nFirstSeries = nFirst;
    a.nCurPoint = 2;
    a.nCurSeries = nFirst;
    a.value = [&s](int p, int k) { return s.Value(p, k); };
    a.pointFilter = [&s](int p) { return s.RowFiltered(p); };
    a.seriesFilter = [&s](int k) { return s.ColFiltered(k); };
    return a;
}

class LegendDraw : public LegendChart {
protected:
    const double h = 16, c = 0.44 * 16;

    void SetUp() override
    {
        LegendChart::SetUp();
        sheet->Fill({{rt::Value(), "A", "BB", "CCC"}, {"x", 1, 2, 3}, {"y", 4, 5, 6}});
        g->aLegende.nPosX = 50;
        g->aLegende.nPosY = 50;
        // A line series, a bar series, a bar series without fill.
        g->Graph(1).nHitKind = 4;
        g->Graph(1).nLineColor = 12;
        g->Graph(1).nMarkColor = 9;
        g->Graph(2).nHitKind = 1;
        g->Graph(2).nFillColor = 2;
        g->Graph(3).nHitKind = 1;
        g->Graph(3).lFill = 0;
    }
    Drawing Legend(int nSeries, int nFirst = 2)
    {
        SeriesArgs a = ColumnArgs(*sheet, nSeries, nFirst);
        return Run([&] { SHOW_LEGEN(*g, a); });
    }
};

TEST_F(LegendDraw, EntriesBelowEachOther)
{
    const Drawing d = Legend(3);
    const double W = Width("CCC") + 2 * c + 15, H = 3 * h + h + 30;
    const double top = 220 - H / 2, left = 340 - W / 2;  // centred on the plot's middle
    ASSERT_FALSE(d.shapes.empty());
    const Shape& box = d.shapes.front();
    EXPECT_TRUE(box.outlined);
    EXPECT_EQ(box.top, R(top));
    EXPECT_EQ(box.left, R(left));
    EXPECT_EQ(box.bottom, R(top + H));
    EXPECT_EQ(box.right, R(left + W));
    EXPECT_EQ(box.pen.colour, 0u);
    EXPECT_EQ(box.pen.width, 1);
    EXPECT_EQ(box.brush.style, BS_SOLID);
    EXPECT_EQ(box.brush.colour, RGB(255, 255, 255));

    ASSERT_EQ(d.Strings(), (std::vector<std::string>{"A", "BB", "CCC"}));
    const double x = left + 5;
    const double rows[] = {top + 15 + h, top + 15 + 2.5 * h, top + 15 + 4 * h};
    for (int k = 0; k < 3; ++k) {
        const Text& t = d.texts[std::size_t(k)];
        EXPECT_EQ(t.y, int(rows[k])) << t.s;
        EXPECT_EQ(t.x, int(x + 2 * c + 5)) << t.s;
        EXPECT_EQ(t.align, TA_LEFT);
        EXPECT_EQ(t.colour, 0u);
        EXPECT_EQ(t.bkMode, TRANSPARENT);
        EXPECT_EQ(t.font.height, -16);
        EXPECT_EQ(t.font.weight, 700);
        EXPECT_EQ(t.font.face, "Arial");
    }

    // Entry 1, a line series: its line in the line colour through the middle of the text
    // height, and its marker centred on the line.
    const double mid = rows[0] - h / 2;
    bool sampleLine = false;
    for (const Line& l : d.lines)
        if (l.r1 == R(mid) && l.r2 == R(mid) && l.c1 == R(x) && l.c2 == R(x + 2 * c))
            sampleLine = l.pen.colour == RGB(255, 0, 0);
    EXPECT_TRUE(sampleLine);
    bool marker = false;  // the square of style 5 from four lines in the marker colour
    for (const Line& l : d.lines)
        if (l.pen.colour == RGB(0, 0, 255) && l.c1 == R(x + c) - 5 && l.r1 == R(mid) - 5)
            marker = true;
    EXPECT_TRUE(marker);

    // Entries 2 and 3, bars: a box from 1.1 h above the baseline to 0.05 h below it, in the
    // element's fill, or white without one.
    ASSERT_EQ(d.shapes.size(), 3u);
    for (int k = 1; k < 3; ++k) {
        const Shape& s = d.shapes[std::size_t(k)];
        EXPECT_EQ(s.top, R(rows[k] - 1.1 * h));
        EXPECT_EQ(s.bottom, R(rows[k] + 0.05 * h));
        EXPECT_EQ(s.left, R(x));
        EXPECT_EQ(s.right, R(x + 2 * c));
    }
    EXPECT_EQ(d.shapes[1].brush.colour, RGB(0, 128, 0));
    EXPECT_EQ(d.shapes[2].brush.colour, RGB(255, 255, 255));

    // The box is the legend's hot spot.
    ASSERT_EQ(g->aHotSpot.size(), 1u);
    const HotSpot& s = g->Spot(1);
    EXPECT_EQ(s.id(), 1500);
    EXPECT_DOUBLE_EQ(s.nTop, top);
    EXPECT_DOUBLE_EQ(s.nLeft, left);
    EXPECT_DOUBLE_EQ(s.nBottom, top + H);
    EXPECT_DOUBLE_EQ(s.nRight, left + W);
}

TEST_F(LegendDraw, EntriesSideBySide)
{
    g->aLegende.nOrient = 2;
    const Drawing d = Legend(3);
    const double wA = Width("A"), wB = Width("BB"), wC = Width("CCC");
    const double W = 10 + wA + wB + wC + 3 * (2 * c + 5) + 20, H = h + 30;
    const double top = 220 - H / 2, left = 340 - W / 2;
    ASSERT_FALSE(d.shapes.empty());
    EXPECT_EQ(d.shapes.front().right - d.shapes.front().left, R(left + W) - R(left));
    EXPECT_EQ(d.shapes.front().bottom, R(top + H));
    ASSERT_EQ(d.texts.size(), 3u);
    const double xs[] = {left + 5, left + 5 + wA + 2 * c + 5 + 10, left + 5 + wA + wB + 2 * (2 * c + 5) + 20};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(d.texts[std::size_t(k)].x, int(xs[k] + 2 * c + 5)) << k;
        EXPECT_EQ(d.texts[std::size_t(k)].y, int(top + 15 + h)) << k;
    }
}

TEST_F(LegendDraw, AFilteredSeriesIsLeftOutAndTheOthersKeepTheirElements)
{
    sheet->colFilter = {false, false, false, true};  // "BB" in column 3
    const Drawing d = Legend(2);
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"A", "CCC"}));
    // "CCC" still uses element 3: a white box (no fill), at the second entry's place.
    const double W = Width("CCC") + 2 * c + 15, H = 2 * h + 0.5 * h + 30;
    ASSERT_EQ(d.shapes.size(), 2u);
    EXPECT_EQ(d.shapes[1].brush.colour, RGB(255, 255, 255));
    EXPECT_EQ(d.shapes[0].bottom - d.shapes[0].top, R(220 - H / 2 + H) - R(220 - H / 2));
    EXPECT_EQ(d.shapes[0].right - d.shapes[0].left, R(340 - W / 2 + W) - R(340 - W / 2));
}

TEST_F(LegendDraw, ASeriesBeyondTheTenthElementEndsTheList)
{
    // Twelve series, the first two filtered: ten to list, but lines 12 and 13 have no element.
    std::vector<rt::Value> names{rt::Value()};
    for (int k = 1; k <= 12; ++k)
        names.push_back("S" + std::to_string(k));
    sheet->Fill({names, std::vector<rt::Value>(13, 1)});
    sheet->colFilter = {false, false, true, true};
    const Drawing d = Legend(10);
    EXPECT_EQ(d.texts.size(), 8u);  // lines 4 .. 11
    EXPECT_EQ(d.texts.front().s, "S3");
    EXPECT_EQ(d.texts.back().s, "S10");
}

TEST_F(LegendDraw, NumberNamesShowTheirDisplayText)
{
    sheet->Set(1, 2, 1994);
    const Drawing d = Legend(1);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].s, rt::XTOC(rt::Value(1994)));  // right-aligned, not trimmed
    EXPECT_NE(d.texts[0].s, "1994");
}

TEST_F(LegendDraw, TheBoxIsHeldInsideTheWholeArea)
{
    // Centre at the plot's right edge: the box reaches beyond it but its left edge stays.
    g->aLegende.nPosX = 100;
    Drawing d = Legend(3);
    const double W = Width("CCC") + 2 * c + 15;
    EXPECT_EQ(d.shapes.front().left, R(620 - W / 2));
    // Far beyond: the left edge goes back to the area's right edge - 20.
    g->aHotSpot.clear();
    g->aLegende.nPosX = 150;
    g->aLegende.nPosY = -40;
    d = Legend(3);
    EXPECT_EQ(d.shapes.front().left, 620);
    EXPECT_EQ(d.shapes.front().top, 0);
    g->aHotSpot.clear();
    g->aLegende.nPosY = 300;
    d = Legend(3);
    EXPECT_EQ(d.shapes.front().top, 460);
    // The stored percentages stay as they are.
    EXPECT_EQ(g->aLegende.nPosX, 150);
}

TEST_F(LegendDraw, FrameAndFill)
{
    struct Case {
        double lFrame, lFill, nPattern;
        int shapes;     // the box's shapes
        bool outlined;  // a rectangle (else a fill without outline)
        int boxLines;   // outline lines of the box
    } cases[] = {
        {1, 1, 0, 1, true, 0},
        {1, 0, 0, 0, false, 4},
        {0, 1, 0, 1, false, 0},
        {0, 0, 0, 0, false, 0},
        {1, 1, 5, 1, true, 0},
    };
    g->Graph(1).nHitKind = 1;  // every entry a box sample, no lines
    for (const Case& k : cases) {
        g->aHotSpot.clear();
        g->aLegende.lFrame = k.lFrame;
        g->aLegende.lFill = k.lFill;
        g->aLegende.nFillPattern = k.nPattern;
        g->aLegende.nFillColor = 10;
        g->aLegende.nFillBack = 14;
        g->aLegende.nFrameColor = 4;
        g->aLegende.nFrameWidth = 2;
        const Drawing d = Legend(3);
        const std::string what = std::to_string(int(k.lFrame)) + std::to_string(int(k.lFill));
        EXPECT_EQ(int(d.shapes.size()), k.shapes + 3) << what;
        EXPECT_EQ(int(d.lines.size()), k.boxLines) << what;
        for (const Line& l : d.lines) {
            EXPECT_EQ(l.pen.colour, RGB(128, 0, 0)) << what;
            EXPECT_EQ(l.pen.width, 2) << what;
        }
        if (k.shapes) {
            const Shape& s = d.shapes.front();
            EXPECT_EQ(s.outlined, k.outlined) << what;
            EXPECT_EQ(s.brush.colour, RGB(0, 255, 0)) << what;
            if (k.outlined) {
                EXPECT_EQ(s.pen.colour, RGB(128, 0, 0)) << what;
            }
            if (k.nPattern == 5) {
                // A cross hatch on the chosen background, the context's mode set back afterwards.
                EXPECT_EQ(s.brush.style, BS_HATCHED) << what;
                EXPECT_EQ(s.bkMode, OPAQUE) << what;
                EXPECT_EQ(s.bkColour, RGB(255, 255, 0)) << what;
                EXPECT_EQ(d.texts.front().bkMode, TRANSPARENT);
            }
        }
        EXPECT_EQ(g->Spot(1).id(), 1500) << what;  // the box counts even when nothing shows
    }
}

TEST_F(LegendDraw, CumulativeFrequencyEntriesAreLines)
{
    // Whatever their hit kind, the entries of a cumulative-frequency chart show line and marker;
    // an element without a line shows its marker alone.
    g->nGraphTyp = 2;
    g->Graph(2).nHitKind = 1;
    g->Graph(2).lLine = 0;
    const Drawing d = Legend(2);
    EXPECT_EQ(d.shapes.size(), 1u);  // the legend box alone: no box samples
    const double W = Width("BB") + 2 * c + 15, H = 2 * h + 0.5 * h + 30;
    const double top = 220 - H / 2, x = 340 - W / 2 + 5;
    auto sampleLineAt = [&](double row) {
        for (const Line& l : d.lines)
            if (l.r1 == R(row) && l.r2 == R(row) && l.c1 == R(x) && l.c2 == R(x + 2 * c))
                return true;
        return false;
    };
    EXPECT_TRUE(sampleLineAt(top + 15 + h - h / 2));
    EXPECT_FALSE(sampleLineAt(top + 15 + 2.5 * h - h / 2));
    int markerLines = 0;  // the squares of both markers
    for (const Line& l : d.lines)
        if (l.pen.colour == COLORTORGB(int(g->Graph(2).nMarkColor)))
            ++markerLines;
    EXPECT_EQ(markerLines, 4);
}

TEST_F(LegendDraw, APieListsItsSlicesWithTheCategoryNames)
{
    sheet->Fill({{rt::Value(), "Summe"}, {"Nord", 10}, {"Süd", 20}, {"Ost", 30}});
    sheet->rowFilter = {false, false, false, true};  // "Süd"
    for (int n = 1; n <= 10; ++n)
        g->Graph(n).bDraw = nullptr;
    g->Graph(1).nHitKind = 1;
    g->Graph(1).nFillColor = 4;
    g->Graph(3).nHitKind = 1;
    g->Graph(3).lFill = 1;
    g->Graph(3).nFillColor = 9;
    g->nGraphTyp = 3;
    g->nRowCol = 1;
    g->nAnY = 2;  // the unfiltered categories
    g->nStartY = 2;
    g->nAnX = 1;
    g->nStartX = 2;
    const Drawing d = Run([&] { SHOW_GRAFI(*g); });
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"Nord", "Ost"}));
    // Slice k uses element (sheet row - 1): "Nord" element 1, "Ost" element 3.
    ASSERT_EQ(d.shapes.size(), 3u);
    EXPECT_EQ(d.shapes[1].brush.colour, RGB(128, 0, 0));
    EXPECT_EQ(d.shapes[2].brush.colour, RGB(0, 0, 255));
}

TEST_F(LegendDraw, DrawingGivesBackEveryObjectAndPen)
{
    g->aLegende.nFillPattern = 4;
    g->aBeschrift.assign(2, NEU_BESCHR_RECORD());
    g->aBeschrift[1].nFillPattern = 6;
    g->aBeschrift[1].lFrame = 0;
    g->Graph(2).nFillPattern = 2;
    HDC scr = GetDC(0);
    HDC meta = CreateMetaFile(nullptr);
    const int objects = GdiLiveObjectCount();
    g->hDCSCR = scr;
    g->hDC = meta;
    SeriesArgs a = ColumnArgs(*sheet, 3);
    SHOW_LEGEN(*g, a);
    SHOW_BESCH(*g);
    EXPECT_EQ(GdiLiveObjectCount(), objects);
    EXPECT_EQ(PenDepth(), 0);
    g->hDC = 0;
    g->hDCSCR = 0;
    DeleteMetaFile(CloseMetaFile(meta));
    ReleaseDC(0, scr);
}

// ---- Labels -------------------------------------------------------------------------------------------

class LabelDraw : public LegendChart {};

TEST_F(LabelDraw, ANewLabelSitsInTheMiddleOfThePlot)
{
    g->aBeschrift.push_back(NEU_BESCHR_RECORD());
    const Drawing d = Run([&] { SHOW_BESCH(*g); });
    const std::string text = "beliebige Beschriftung";
    const double w = Width(text), h = 16;
    const double x = 340, y = 220;
    const Beschriftung& b = g->aBeschrift[0];
    EXPECT_EQ(b.nTextWidth.num(), w);
    EXPECT_EQ(b.nTextHeight.num(), h);

    ASSERT_EQ(d.shapes.size(), 1u);
    const Shape& s = d.shapes[0];
    EXPECT_TRUE(s.outlined);
    EXPECT_EQ(s.top, R(y - 0.15 * h));
    EXPECT_EQ(s.bottom, R(y + h + 0.15 * h));
    EXPECT_EQ(s.left, R(x - w / 2 - 0.1 * w));
    EXPECT_EQ(s.right, R(x + w / 2 + 0.1 * w));
    EXPECT_EQ(s.pen.colour, 0u);
    EXPECT_EQ(s.pen.width, 1);
    EXPECT_EQ(s.brush.colour, RGB(255, 255, 255));

    ASSERT_EQ(d.texts.size(), 1u);
    const Text& t = d.texts[0];
    EXPECT_EQ(t.s, text);
    EXPECT_EQ(t.align, TA_CENTER);
    EXPECT_EQ(t.x, int(x));
    EXPECT_EQ(t.y, int(y + h));
    EXPECT_EQ(t.colour, RGB(0, 0, 128));  // navy
    EXPECT_EQ(t.font.weight, 700);
    EXPECT_EQ(t.bkMode, TRANSPARENT);

    ASSERT_EQ(g->aHotSpot.size(), 1u);
    EXPECT_EQ(g->Spot(1).id(), 1000);
    EXPECT_DOUBLE_EQ(g->Spot(1).nTop, y - 0.15 * h);
    EXPECT_DOUBLE_EQ(g->Spot(1).nRight, x + w / 2 + 0.1 * w);
}

TEST_F(LabelDraw, AlignmentMarginsAndFrame)
{
    struct Case {
        double nAlign, top, bottom, left, right;  // margins
        double lFrame, lFill;
        int textAlign;
    } cases[] = {
        {2, 100, 0, 50, 0, 1, 1, TA_CENTER},
        {1, 0, 20, 0, 30, 1, 0, TA_LEFT},
        {3, 10, 10, 10, 10, 0, 1, TA_RIGHT},
        {7, 0, 0, 0, 0, 0, 0, TA_CENTER},  // an alignment of no meaning centres
    };
    for (const Case& k : cases) {
        g->aHotSpot.clear();
        g->aBeschrift.assign(1, NEU_BESCHR_RECORD());
        Beschriftung& b = g->aBeschrift[0];
        b.cText = "Text";
        b.nPosX = 25;
        b.nPosY = 75;
        b.nAlign = k.nAlign;
        b.nPadTop = k.top;
        b.nPadBottom = k.bottom;
        b.nPadLeft = k.left;
        b.nPadRight = k.right;
        b.lFrame = k.lFrame;
        b.lFill = k.lFill;
        const Drawing d = Run([&] { SHOW_BESCH(*g); });
        const double w = Width("Text"), h = 16, x = 60 + 140, y = 40 + 270;
        const double l0 = k.nAlign == 1 ? x : k.nAlign == 3 ? x - w : x - w / 2;
        const double top = y - h * (15 + k.top) / 100, bottom = y + h + h * (15 + k.bottom) / 100;
        const double left = l0 - w * (10 + k.left) / 100, right = l0 + w + w * (10 + k.right) / 100;
        const std::string what = "align " + std::to_string(int(k.nAlign));
        const HotSpot& s = g->Spot(1);
        EXPECT_NEAR(s.nTop, top, 1e-9) << what;
        EXPECT_NEAR(s.nBottom, bottom, 1e-9) << what;
        EXPECT_NEAR(s.nLeft, left, 1e-9) << what;
        EXPECT_NEAR(s.nRight, right, 1e-9) << what;
        ASSERT_EQ(d.texts.size(), 1u) << what;
        EXPECT_EQ(d.texts[0].align, k.textAlign) << what;
        EXPECT_EQ(d.texts[0].x, int(x)) << what;  // the anchor column in every alignment
        if (k.lFrame && k.lFill) {
            ASSERT_EQ(d.shapes.size(), 1u) << what;
            EXPECT_TRUE(d.shapes[0].outlined);
            EXPECT_EQ(d.shapes[0].top, R(top)) << what;
            EXPECT_EQ(d.shapes[0].left, R(left)) << what;
        } else if (k.lFrame) {
            EXPECT_TRUE(d.shapes.empty()) << what;
            EXPECT_EQ(d.lines.size(), 4u) << what;  // the outline from four lines
        } else if (k.lFill) {
            ASSERT_EQ(d.shapes.size(), 1u) << what;
            EXPECT_FALSE(d.shapes[0].outlined) << what;
            EXPECT_TRUE(d.lines.empty()) << what;
        } else {
            EXPECT_TRUE(d.shapes.empty()) << what;
            EXPECT_TRUE(d.lines.empty()) << what;
        }
    }
}

TEST_F(LabelDraw, EveryLabelGetsItsIdAndALabelBeyondThePlotIsDrawnThere)
{
    for (int i = 0; i < 102; ++i)
        g->aBeschrift.push_back(NEU_BESCHR_RECORD());
    g->aBeschrift[0].nPosX = -20;
    g->aBeschrift[0].cText = "links";
    const Drawing d = Run([&] { SHOW_BESCH(*g); });
    ASSERT_EQ(g->aHotSpot.size(), 102u);
    EXPECT_EQ(g->Spot(1).id(), 1000);
    EXPECT_EQ(g->Spot(102).id(), 1101);
    EXPECT_EQ(d.texts.size(), 102u);
    const Text* t = d.Find("links");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, int(60 - 0.2 * 560));
    // Nothing to draw: nothing recorded.
    g->aBeschrift.clear();
    g->aHotSpot.clear();
    EXPECT_TRUE(Run([&] { SHOW_BESCH(*g); }).texts.empty());
    EXPECT_TRUE(g->aHotSpot.empty());
}

TEST_F(LabelDraw, TheRunDrawsLabelsAfterTheLegend)
{
    // Through the whole run into a disk metafile, with only the legend and the labels installed.
    ChartParts saved = Parts();
    ChartParts mine;
    InstallLegendParts(mine);
    Parts() = mine;
    sheet->Fill({{rt::Value(), "A"}, {"x", 1}});
    for (int n = 1; n <= 10; ++n)
        g->Graph(n).bDraw = nullptr;
    g->aBeschrift.push_back(NEU_BESCHR_RECORD());
    g->lMeta = true;
    g->Refresh();
    Parts() = saved;
    MetaListing l = ReadMetaRecords(g->hMetaFile);
    ASSERT_TRUE(l.ok);
    const Drawing d = Decode(l);
    EXPECT_EQ(d.Strings(), (std::vector<std::string>{"A", "beliebige Beschriftung"}));
    std::vector<int> ids;
    for (auto& s : g->aHotSpot)
        ids.push_back(s.id());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 1500), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 1000), ids.end());
    // Hidden legend: the labels alone.
    g->lShowLeg = false;
    g->lMeta = true;
    Parts() = mine;
    g->Refresh();
    Parts() = saved;
    EXPECT_EQ(Decode(ReadMetaRecords(g->hMetaFile)).Strings(), (std::vector<std::string>{"beliebige Beschriftung"}));
}

}  // namespace
