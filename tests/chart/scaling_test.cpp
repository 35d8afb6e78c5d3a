// Value ranges and the even-scale search.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/scaling.h"
#include "chart/tgraph.h"

namespace {

struct ScaleCase {
    const char* name;
    double dataMin, dataMax;
    bool log;
    bool ok;
    double min, max, count, major, minor;
};

// The scale vectors {min, max, count, major, minor} that the search gives for a data range,
// after the range has been moved to include 0 (a single value first gets a maximum one above).
const ScaleCase kScales[] = {
    {"0 to 37", 0, 37, false, true, 0, 40, 4, 10, 2.5},
    {"0 to 10: count 4 first", 0, 10, false, true, 0, 10, 4, 2.5, 0.625},
    {"12 to 87", 12, 87, false, true, 0, 100, 4, 25, 6.25},
    {"3 to 9", 3, 9, false, true, 0, 10, 4, 2.5, 0.625},
    {"0 to 0.5", 0, 0.5, false, true, 0, 0.5, 5, 0.1, 0.025},
    {"-3.7 to 10: min moves to -5", -3.7, 10, false, true, -5, 10, 6, 2.5, 0.625},
    {"-7.5 to 1000: min moves to -200", -7.5, 1000, false, true, -200, 1000, 6, 200, 50},
    {"-45 to -3: max 0, min -50", -45, -3, false, true, -50, 0, 5, 10, 2.5},
    {"single value 5", 5, 5, false, true, 0, 6, 6, 1, 0.25},
    // Beyond the table its steps continue by the same rule: 5, 2.5, 1 of the lower decades, 2,
    // 2.5, 5, 10 of the higher ones.
    {"0 to 0.01: below the table", 0, 0.01, false, true, 0, 0.01, 4, 0.0025, 0.000625},
    {"0 to 0.03: below the table", 0, 0.03, false, true, 0, 0.03, 6, 0.005, 0.00125},
    {"0 to 0.003: below the table", 0, 0.003, false, true, 0, 0.003, 6, 0.0005, 0.000125},
    {"0 to 8e9: above the table", 0, 8e9, false, true, 0, 8e9, 4, 2e9, 5e8},
    {"0 to 123456789012: above the table", 0, 123456789012, false, true, 0, 1.25e11, 5, 2.5e10, 6.25e9},
    {"0 to 1e30: above the table", 0, 1e30, false, true, 0, 1e30, 4, 2.5e29, 6.25e28},
    {"-3.7e10 to 1e11: min moves to -5e10", -3.7e10, 1e11, false, true, -5e10, 1e11, 6, 2.5e10, 6.25e9},
    {"0 to 0.75: a gap of the table, fall-back", 0, 0.75, false, false, 0, 10, 5, 2, 1},
    {"log, maximum 80", 3, 80, true, true, 1, 100, -1, 2, 1},
    {"log, maximum 100", 3, 100, true, true, 1, 1000, -1, 3, 1},
    {"log, maximum 0.5", 0.2, 0.5, true, true, 1, 10, -1, 1, 1},
};

TEST(Scaling, ScaleVectorsOfTheSearch)
{
    for (const auto& c : kScales) {
        SCOPED_TRACE(c.name);
        double min = c.dataMin, max = c.dataMax;
        if (min == max)
            max += 1;
        OPT_MINMAX(min, max);
        double count = -1, major = 0, minor = 0;
        bool ok = BEMASSUNG(min, max, count, major, minor, c.log);
        EXPECT_EQ(ok, c.ok);
        EXPECT_DOUBLE_EQ(min, c.min);
        EXPECT_DOUBLE_EQ(max, c.max);
        EXPECT_DOUBLE_EQ(count, c.count);
        EXPECT_DOUBLE_EQ(major, c.major);
        EXPECT_DOUBLE_EQ(minor, c.minor);
    }
}

TEST(Scaling, StepTableAndIncludingZero)
{
    EXPECT_EQ(kScaleSteps.size(), 51u);
    EXPECT_TRUE(std::is_sorted(kScaleSteps.begin(), kScaleSteps.end()));
    struct {
        double min, max, wantMin, wantMax;
    } cases[] = {{3, 9, 0, 9}, {-5, -1, -5, 0}, {-5, 5, -5, 5}, {0, 0, 0, 0}, {-3, 0, -3, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        OPT_MINMAX(c.min, c.max);
        EXPECT_EQ(c.min, c.wantMin);
        EXPECT_EQ(c.max, c.wantMax);
    }
    // A range that is not a range changes nothing.
    double min = 5, max = 5, count = 9, major = 9, minor = 9;
    EXPECT_FALSE(BEMASSUNG(min, max, count, major, minor));
    EXPECT_EQ(min, 5);
    EXPECT_EQ(major, 9);
}

// A chart on an in-memory sheet, value axis 1 automatic and linear.
struct RangeFixture : ::testing::Test {
    std::shared_ptr<MemorySheet> sheet = std::make_shared<MemorySheet>();
    std::unique_ptr<TGraph> g;
    void SetUp() override
    {
        sheet->Fill({{rt::Value(), "A", "B", "C"},
                     {"x", 10, 20, "text"},
                     {"y", 30, -4, rt::Value()},
                     {"z", 37, 5, 1000}});
        g = TGraph::NewOn(0, sheet);
        for (auto& a : g->aYAchse)
            a.nKind = 1;
    }
};

TEST_F(RangeFixture, RangesFollowAxesAndFilters)
{
    sheet->axes = {1, 1, 1, 1, 3};  // entry k: column k; columns 2, 3 on axis 1, column 4 on axis 3
    g->SetAllMinMax();
    EXPECT_EQ(g->nAnYAchsen, 3);
    EXPECT_EQ(g->aMin[0], -4);
    EXPECT_EQ(g->aMax[0], 37);
    EXPECT_EQ(g->aMin[2], 1000);
    EXPECT_EQ(g->aMax[2], 1001);  // a single value: the maximum of the range itself goes up by 1
    EXPECT_EQ(g->aMin[1], 9999999);  // axis 2 holds no number
    EXPECT_EQ(g->aMax[1], -9999999);
    // Axis 1: -4 to 37; no step divides 4 or 5, so the minimum moves to -10: 5 intervals of 10.
    EXPECT_EQ(g->YAxis(1).nMin, -10);
    EXPECT_EQ(g->YAxis(1).nMax, 40);
    EXPECT_EQ(g->YAxis(1).nMajorInt, 10);

    sheet->rowFilter = {false, false, false, true};  // row 3 left out
    sheet->colFilter = {false, false, false, false, false};
    g->SetAllMinMax();
    EXPECT_EQ(g->aMin[0], 5);
    EXPECT_EQ(g->aMax[0], 37);
}

TEST_F(RangeFixture, AnAxisWithoutNumbersGetsTheFallBackScale)
{
    sheet->axes = {1, 1, 1, 1, 2};  // axis 2 has a series, but the series holds no number
    sheet->Set(2, 4, "t");
    sheet->Set(4, 4, "u");
    g->SetAllMinMax();
    ASSERT_EQ(g->nAnYAchsen, 2);
    EXPECT_EQ(g->aMin[1], 9999999);
    const YAchse& a = g->YAxis(2);
    EXPECT_EQ(a.nMin, 0);
    EXPECT_EQ(a.nMax, 10);
    EXPECT_EQ(a.nMajorInt, 2);
    EXPECT_EQ(a.nMinorInt, 1);
    EXPECT_TRUE(ScaleDrawable(a.nMin, a.nMax, a.nMajorInt, false));
}

TEST_F(RangeFixture, ALogarithmicAxisWithoutPositiveMaximumFallsBack)
{
    sheet->cells.clear();
    sheet->Fill({{rt::Value(), "A"}, {"x", -3}, {"y", -8}});
    g->YAxis(1).nScale = 2;
    g->SetAllMinMax();
    const YAchse& a = g->YAxis(1);
    EXPECT_EQ(a.nMin, 1);
    EXPECT_EQ(a.nMax, 10);
    EXPECT_EQ(a.nMajorInt, 1);
    EXPECT_TRUE(ScaleDrawable(a.nMin, a.nMax, a.nMajorInt, true));
}

TEST_F(RangeFixture, AnAutomaticLogarithmicAxisTakesInEveryPositiveValue)
{
    struct {
        std::vector<double> values;
        double min, max, decades;
    } cases[] = {
        {{0.001, 0.01, 0.1}, 0.001, 1, 3},
        {{0.005, 0.02, 0.5}, 0.001, 10, 4},
        {{3, 80}, 1, 100, 2},
        {{-5, 0, 0.03, 40}, 0.01, 100, 4},
        {{0.05}, 0.01, 10, 3},  // a single value: its maximum goes up by 1
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first value " << c.values.front());
        sheet->cells.clear();
        std::vector<std::vector<rt::Value>> rows{{rt::Value(), "A"}};
        for (double v : c.values)
            rows.push_back({"x", v});
        sheet->Fill(rows);
        g->YAxis(1).nScale = 2;
        g->SetAllMinMax();
        const YAchse& a = g->YAxis(1);
        EXPECT_DOUBLE_EQ(a.nMin, c.min) << c.values.front();
        EXPECT_DOUBLE_EQ(a.nMax, c.max) << c.values.front();
        EXPECT_DOUBLE_EQ(a.nMajorInt, c.decades) << c.values.front();
        EXPECT_TRUE(ScaleDrawable(a.nMin, a.nMax, a.nMajorInt, true));
    }
    // An edited cell below the smallest positive value moves the bottom down a decade.
    EXPECT_TRUE(g->SetMinMax(0.004, 2, 2));
    EXPECT_DOUBLE_EQ(g->YAxis(1).nMin, 0.001);
    // On a linear axis a new smallest positive value inside the range changes nothing.
    sheet->cells.clear();
    sheet->Fill({{rt::Value(), "A"}, {"x", -1}, {"y", 5}});
    g->YAxis(1).nScale = 1;
    g->SetAllMinMax();
    EXPECT_FALSE(g->SetMinMax(2, 2, 2));
}

TEST_F(RangeFixture, OneEditedCellWidensOnlyWhenOutside)
{
    sheet->colFilter = {false, false, false, false, true};  // column 4 left out: -4 .. 37
    g->SetAllMinMax();
    ASSERT_EQ(g->YAxis(1).nMin, -10);
    ASSERT_EQ(g->YAxis(1).nMax, 40);
    EXPECT_FALSE(g->SetMinMax(12, 2, 2));
    EXPECT_EQ(g->YAxis(1).nMax, 40);
    // -4 to 87: the minimum moves on to -20, 6 intervals of 20.
    EXPECT_TRUE(g->SetMinMax(87, 3, 3));
    EXPECT_EQ(g->aMax[0], 87);
    EXPECT_EQ(g->aMin[0], -4);
    EXPECT_EQ(g->YAxis(1).nMin, -20);
    EXPECT_EQ(g->YAxis(1).nMax, 100);
    EXPECT_EQ(g->YAxis(1).nMajorInt, 20);
}

TEST(Scaling, UndrawableScales)
{
    struct {
        double min, max, major;
        bool log, drawable;
    } cases[] = {
        {0, 10, 2, false, true},   {0, 10, 0, false, false},  {0, 10, -1, false, false},
        {10, 10, 2, false, false}, {12, 10, 2, false, false}, {9999999, -9999999, 0, false, false},
        {1, 100, 2, true, true},   {0, 100, 2, true, true},   {-1, 100, 2, true, false},
        {1, 0, 2, true, false},    {1, -5, 2, true, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " " << c.major << " log " << c.log);
        EXPECT_EQ(ScaleDrawable(c.min, c.max, c.major, c.log), c.drawable)
            << c.min << " " << c.max << " " << c.major << " log " << c.log;
        double min = c.min, max = c.max, major = c.major, minor = 0;
        EXPECT_EQ(MakeScaleDrawable(min, max, major, minor, c.log), !c.drawable);
        EXPECT_TRUE(ScaleDrawable(min, max, major, c.log));
    }
}

}  // namespace
