// Numbers far beyond the integers in the sheet and the settings: every chart type paints them
// without a float-to-integer conversion out of range (the sanitizer build checks each one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart_fixture.h"
#include "platform/rt/files.h"
#include "series_fixture.h"

namespace {

class ExtremeValues : public ChartOnWindow {};

TEST_F(ExtremeValues, EveryChartTypePaintsHugeValuesAndSettings)
{
    sheet->Fill({{rt::Value(), "A", "B", "C"},
                 {"01.01.1994", 1e20, -1e20, 3},
                 {"", 1e300, 5, -1e300},
                 {"", 2, 1e-300, 4}});
    struct {
        int nType, nSubType;
    } types[] = {{1, 0}, {2, 0}, {2, 2}, {2, 4}, {4, 0}, {6, 0}, {7, 0}, {8, 1}};
    for (auto t : types) {
        SCOPED_TRACE(t.nType * 10 + t.nSubType);
        MakeChart();
        g->SetGrObject(0, t.nType, t.nSubType);
        g->Y_nXSchnitt = 1e20;
        g->aLegende.nPosX = 1e20;
        g->aLegende.nPosY = -1e20;
        Beschriftung b = NEU_BESCHR_RECORD();
        b.nPosX = -1e20;
        b.nPadLeft = 1e300;
        g->aBeschrift = {b};
        g->Refresh();
        EXPECT_GT(g->nRuns, 0);
        g.reset();
        DestroyWindow(hwnd);
        hwnd = 0;
    }
}

// Values beyond the step table get a scale that continues it, so each bar stands at its height
// (the fall-back scale 0 to 10 cut 123456789012 to 10 beside 1, 2, 3, and put 1e30, 2e30 and
// 3e30 all at full height), and the labels that do not fit their field are in exponent form.
TEST_F(ExtremeValues, ValuesBeyondTheStepTableStandAtTheirHeight)
{
    struct {
        const char* name;
        std::vector<double> values;
        int nSubType;                // 4: logarithmic axes
        std::vector<double> shares;  // each bar's height as a share of the tallest
        const char* label;           // one of the axis labels
    } cases[] = {
        {"1, 2, 3, 123456789012", {1, 2, 3, 123456789012}, 0, {0, 0, 0, 1}, "125000000000"},
        {"1e30, 2e30, 3e30", {1e30, 2e30, 3e30}, 0, {1 / 3.0, 2 / 3.0, 1}, "1E+30"},
        {"0.001, 0.002, 0.003", {0.001, 0.002, 0.003}, 0, {1 / 3.0, 2 / 3.0, 1}, "0.0005"},
        {"logarithmic up to 5e13", {10, 1e6, 5e13}, 4, {1 / std::log10(5e13), 6 / std::log10(5e13), 1}, "1E+12"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<rt::Value>> rows{{rt::Value(), "A"}};
        for (double v : c.values)
            rows.push_back({"k", v});
        sheet = std::make_shared<MemorySheet>();
        sheet->Fill(rows);
        MakeChart();
        g->SetGrObject(0, 2, c.nSubType);
        g->lShowLeg = false;
        g->lMeta = true;
        g->Refresh();
        MetaListing l = ReadMetaRecords(g->hMetaFile);
        ASSERT_TRUE(l.ok);
        const auto ops = seriestest::Replay(l.records);
        std::vector<int> heights;
        for (const auto& o : seriestest::Only(ops, META_RECTANGLE))
            if (o.brush.colour == COLORTORGB(1))  // the bars of element 1
                heights.push_back(std::abs(o.p[0] - o.p[2]));
        ASSERT_EQ(heights.size(), c.values.size());
        const int tallest = *std::max_element(heights.begin(), heights.end());
        EXPECT_GT(tallest, 250);  // of the plot's 300 or so
        for (std::size_t i = 0; i < heights.size(); ++i)
            EXPECT_NEAR(heights[i], c.shares[i] * tallest, 3) << "bar " << i + 1;
        bool found = false;
        for (const auto& r : l.records) {
            if (r.function != META_TEXTOUT)
                continue;
            EXPECT_EQ(r.text().find('*'), std::string::npos) << r.text();
            found = found || r.text() == c.label;
        }
        EXPECT_TRUE(found) << c.label;
        g.reset();
        DestroyWindow(hwnd);
        hwnd = 0;
        rt::eraseFile("meta.tmp");
    }
}

}  // namespace
