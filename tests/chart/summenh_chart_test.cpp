// The cumulative-frequency chart: set-up, probit, and the drawer's markers, fitted lines and
// percentile marks on recorded metafile records.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/paint.h"
#include "chart/parts.h"
#include "chart/summenh.h"
#include "chart/tgraph.h"
#include "platform/win/gdi/metafile.h"
#include "platform/win/window.h"

namespace {

TEST(Summenh, ProbitOfAPercentage)
{
    struct {
        double p, probit, tol;
    } cases[] = {
        {50, 5, 5e-4},  {1, kProbitLow, 5e-4}, {99, kProbitHigh, 5e-4},
        {84, 5.99442, 1e-4}, {15.87, 4.0, 1e-3}, {97.5, 6.95996, 5e-4},
    };
    for (auto c : cases)
        EXPECT_NEAR(CALC_PROBI(c.p), c.probit, c.tol) << c.p;
    for (double p : {1.0, 5.0, 30.0, 49.0})
        EXPECT_NEAR(CALC_PROBI(p) + CALC_PROBI(100 - p), 10, 1e-12) << p;
}

TEST(Summenh, PercentileLabelDecimals)
{
    struct {
        double x;
        const char* text;
    } cases[] = {{0.5, "0.5000"}, {2.70312, "2.703"}, {54.9721, "54.97"}, {123.456, "123.5"},
                 {1234.5, "1235"},  {0, "0.0000"},     {-3.25, "-3.2500"}};
    for (auto c : cases)
        EXPECT_EQ(PercentileText(c.x), c.text) << c.x;
}

// A chart without a window whose drawer runs on a metafile, with the axis mappings of a drawn
// run: probits 1 % .. 99 % on rows 400 .. 100, values on columns 100 + 5 x (0 .. 100), or
// 100 + 100 log10 x (1 .. 1000) for the log-normal model.
class SummenhDraw : public ::testing::Test {
protected:
    std::shared_ptr<MemorySheet> sheet = std::make_shared<MemorySheet>();
    std::unique_ptr<TGraph> g;
    MetaListing listing;

    void Make(int nSubType, int nRowCol = 1)
    {
        sheet->nLastRow = 120;
        sheet->nLastCol = 12;
        g = TGraph::NewOn(0, sheet);
        g->nRowCol = nRowCol;
        g->SetGrObject(0, 6, nSubType);
        g->Area(5) = {100, 100, 400, 600};
        g->Area(4) = {420, 0, 440, 0};
        g->YAxis(1).bToY = [](double p) { return 400 - (p - kProbitLow) / (kProbitHigh - kProbitLow) * 300; };
        const bool lLog = nSubType == 1;
        g->X_nMin = lLog ? 1 : 0;
        g->X_nMax = lLog ? 1000 : 100;
        g->X_bPixel = [lLog](double x) { return lLog ? 100 + 100 * std::log10(x) : 100 + 5 * x; };
        g->nStartX = g->nStartY = 2;
        g->aSummData = Matrix();
        g->aSummProbit = Matrix();
        g->aSummAusgl = rt::Value::array(10);
        for (auto& e : g->Graph(1).aPercentile)
            e.nPercent = 0;  // no marks unless a case asks for them
    }
    rt::Value Matrix()
    {
        rt::Value m = rt::Value::array(121);
        for (auto& r : m.arr())
            r = rt::Value::array(13);
        return m;
    }
    // The results of the series at sheet index s: sorted values and probits from position 2.
    void Results(int s, const std::vector<double>& x, const std::vector<double>& y, double a, double b)
    {
        for (std::size_t i = 0; i < x.size(); ++i) {
            const std::size_t p = i + 2;
            rt::Value& d = g->nRowCol == 0 ? g->aSummData[std::size_t(s)][p] : g->aSummData[p][std::size_t(s)];
            rt::Value& q = g->nRowCol == 0 ? g->aSummProbit[std::size_t(s)][p] : g->aSummProbit[p][std::size_t(s)];
            d = x[i];
            q = y[i];
        }
        g->aSummAusgl[std::size_t(s - 1)] = rt::Value(rt::ValueArray{a, b});
        g->lSummData = true;
    }
    void Draw()
    {
        g->hDCSCR = GetDC(0);
        g->hDC = CreateMetaFile(nullptr);
        g->aHotSpot.clear();
        SUMMENH0(*g);
        HMETAFILE mf = CloseMetaFile(g->hDC);
        g->hDC = 0;
        ReleaseDC(0, g->hDCSCR);
        g->hDCSCR = 0;
        listing = ReadMetaRecords(mf);
        DeleteMetaFile(mf);
        ASSERT_TRUE(listing.ok);
    }
    // The lines drawn (each MOVETO with its LINETO): {row1, col1, row2, col2}.
    std::vector<std::array<int, 4>> Lines() const
    {
        std::vector<std::array<int, 4>> out;
        int y = 0, x = 0;
        for (auto& r : listing.records) {
            if (r.function == META_MOVETO) {
                y = r.p(0);
                x = r.p(1);
            } else if (r.function == META_LINETO) {
                out.push_back({y, x, r.p(0), r.p(1)});
                y = r.p(0);
                x = r.p(1);
            }
        }
        return out;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (auto& r : listing.records)
            if (r.function == META_TEXTOUT || r.function == META_EXTTEXTOUT)
                out.push_back(r.text());
        return out;
    }
    // Centre columns of the hot spots with this id.
    std::vector<double> SpotColumns(int id) const
    {
        std::vector<double> out;
        for (auto& h : g->aHotSpot)
            if (h.id() == id)
                out.push_back((h.nLeft + h.nRight) / 2);
        return out;
    }
    static int Row(double p) { return int(std::lround(400 - (p - kProbitLow) / (kProbitHigh - kProbitLow) * 300)); }
};

TEST_F(SummenhDraw, SetUpOfBothModels)
{
    Make(1);
    EXPECT_EQ(g->aSummLinLog, 2);
    EXPECT_EQ(g->X_nSkalTyp, 2);
    EXPECT_EQ(g->X_nShow, 2);
    EXPECT_EQ(g->nGraphTyp, 2);
    EXPECT_EQ(g->YAxis(1).nKind, 2);
    EXPECT_EQ(g->YAxis(2).nKind, 0);
    EXPECT_EQ(g->YAxis(3).nKind, 0);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(g->Graph(n).nHitKind, 3) << n;
        EXPECT_TRUE(g->Graph(n).bDraw) << n;
    }
    g->lSummData = true;
    g->SetGrObject(0, 6, 0);
    EXPECT_FALSE(g->lSummData);  // a new set-up drops the results
    EXPECT_EQ(g->aSummLinLog, 1);
    EXPECT_EQ(g->X_nSkalTyp, 1);
}

TEST_F(SummenhDraw, WithoutResultsOnlyTheNotice)
{
    Make(0);
    Results(2, {1, 2, 3}, {4, 5, 6}, 0, 1);
    g->lSummData = false;
    Draw();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Keine Daten berechnet"});
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(g->aHotSpot.empty());
    // Bold Arial 20 high, its top at half the plot's bottom less 15: the bottom edge at 205.
    bool font = false;
    for (auto& r : listing.records)
        if (r.function == META_CREATEFONTINDIRECT && r.p(0) == -20 && r.p(4) == 700)
            font = true;
    EXPECT_TRUE(font);
    for (auto& r : listing.records)
        if (r.function == META_TEXTOUT) {
            EXPECT_EQ(r.p(r.params.size() - 2), 400 / 2 - 15 + 20);
        }
}

TEST_F(SummenhDraw, MarkersAreThinnedEvenlyFromTheSmallestValue)
{
    struct {
        int nValues;
        int nRowCol;
        double nMaxMarks;
        std::vector<double> first;  // values of the first markers
        std::size_t count;
    } cases[] = {
        {100, 1, 30, {1, 4, 7, 11, 14}, 30},  // step 3.33...: positions 2, 5, 8, 12, 15, ...
        {100, 0, 30, {1, 4, 7, 11, 14}, 30},  // the same for series in rows
        {20, 1, 30, {1, 2, 3, 4, 5}, 20},     // fewer values than markers: all of them
        {45, 1, 11, {1, 5, 9, 13, 17}, 11},   // step 4.09...
    };
    for (auto& c : cases) {
        Make(0, c.nRowCol);
        g->nAnX = c.nRowCol == 0 ? c.nValues : 1;
        g->nAnY = c.nRowCol == 0 ? 1 : c.nValues;
        std::vector<double> x, y;
        for (int i = 1; i <= c.nValues; ++i) {
            x.push_back(i * 0.5);
            y.push_back(5);
        }
        Results(2, x, y, 5, 0);
        g->Graph(1).nMaxMarks = c.nMaxMarks;
        g->Graph(1).lLine = 0;
        Draw();
        const std::vector<double> cols = SpotColumns(3001);
        ASSERT_EQ(cols.size(), c.count) << c.nValues << " values, " << c.nMaxMarks;
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_DOUBLE_EQ(cols[i], 100 + 5 * (c.first[i] * 0.5)) << "marker " << i;
    }
}

TEST_F(SummenhDraw, PointsOutsideTheWindowGetNoMarker)
{
    // i/n plotting positions end with the sentinel -100; a value beyond the axis range is left
    // out too.
    Make(0);
    g->nAnX = 1;
    g->nAnY = 6;
    Results(2, {10, 20, 30, 40, 150, 60}, {3, 4, 5, 6, 6.5, -100}, 5, 0.1);
    g->Graph(1).lLine = 0;
    Draw();
    EXPECT_EQ(SpotColumns(3001), (std::vector<double>{150, 200, 250, 300}));
}

TEST_F(SummenhDraw, FittedLineAndPercentileOfTheNormalModel)
{
    Make(0);
    g->nAnX = 1;
    g->nAnY = 3;
    GraphElement& el = g->Graph(1);
    el.lMarks = 0;
    el.aPercentile[0].nPercent = 84;
    el.aPercentile[1].nPercent = 0.5;  // below 1: no mark
    el.aPercentile[1].nShowLabel = 1;
    Results(2, {40, 50, 60}, {3, 5, 7}, -5, 0.2);
    Draw();
    // probit = -5 + 0.2 x: 38.37 at 1 %, 61.63 at 99 %, both inside 0 .. 100.
    const double x1 = (kProbitLow + 5) / 0.2, x2 = (kProbitHigh + 5) / 0.2;
    const double P = CALC_PROBI(84), x = (P + 5) / 0.2;
    const int col = int(std::lround(100 + 5 * x));
    const std::vector<std::array<int, 4>> want = {
        {400, int(std::lround(100 + 5 * x1)), 100, int(std::lround(100 + 5 * x2))},  // the fitted line
        {Row(P), 100, Row(P), col},                                                   // across to the line
        {Row(P), col, 400, col},                                                      // down to 1 %
    };
    EXPECT_EQ(Lines(), want);
    EXPECT_EQ(Texts(), std::vector<std::string>{PercentileText(x)});
    EXPECT_EQ(PercentileText(x), "54.97");
    // The three markers (hidden, their spots stay) and the label.
    ASSERT_EQ(g->aHotSpot.size(), 4u);
    EXPECT_EQ(SpotColumns(3001).size(), 3u);
    const HotSpot& h = g->aHotSpot[3];
    EXPECT_EQ(h.id(), 4001);
    EXPECT_DOUBLE_EQ(h.nTop, 420);
    EXPECT_DOUBLE_EQ(h.nBottom, 440);
    EXPECT_NEAR(h.nLeft, 100 + 5 * x - 15, 1e-9);
    EXPECT_NEAR(h.nRight, 100 + 5 * x + 15, 1e-9);
}

TEST_F(SummenhDraw, TheLineIsCutAtTheHorizontalRange)
{
    Make(0);
    g->nAnX = 1;
    g->nAnY = 2;
    g->Graph(1).lMarks = 0;
    Results(2, {40, 50}, {4, 6}, 4, 0.02);  // 1 % at x = -66, 99 % at x = 166
    Draw();
    const double y1 = 4 + 0.02 * 0, y2 = 4 + 0.02 * 100;
    EXPECT_EQ(Lines(), (std::vector<std::array<int, 4>>{{Row(y1), 100, Row(y2), 600}}));
}

TEST_F(SummenhDraw, ALineBesideTheWindowIsNotDrawn)
{
    // Flat below the window, and so steep that it reaches 1 % only far right of the range.
    for (auto [a, b] : {std::pair{1.0, 0.0}, std::pair{-5.0, 0.001}}) {
        Make(0);
        g->nAnX = 1;
        g->nAnY = 2;
        g->Graph(1).lMarks = 0;
        Results(2, {40, 50}, {4, 6}, a, b);
        Draw();
        EXPECT_TRUE(Lines().empty()) << a << " " << b;
    }
}

TEST_F(SummenhDraw, LogNormalPercentileReadsWithThreeDecimals)
{
    Make(1);
    g->nAnX = 1;
    g->nAnY = 2;
    GraphElement& el = g->Graph(1);
    el.lMarks = 0;
    el.lLine = 0;
    el.aPercentile[0].nPercent = 84;
    Results(2, {2, 3}, {4.5, 5.5}, 5, 1);
    Draw();
    const double x = std::exp(CALC_PROBI(84) - 5);
    EXPECT_NEAR(x, 2.70, 0.01);
    EXPECT_EQ(Texts(), std::vector<std::string>{"2.703"});
    const int col = int(std::lround(100 + 100 * std::log10(x)));
    EXPECT_EQ(Lines(), (std::vector<std::array<int, 4>>{{Row(CALC_PROBI(84)), 100, Row(CALC_PROBI(84)), col},
                                                         {Row(CALC_PROBI(84)), col, 400, col}}));
}

TEST_F(SummenhDraw, ASlopeOfZero)
{
    // The line is drawn as if the slope were 1e-09 (flat at the intercept); the percentile
    // lies at x = 0 in the normal model and x = 1 in the log-normal model.
    for (int sub : {0, 1}) {
        Make(sub);
        g->nAnX = 1;
        g->nAnY = 2;
        GraphElement& el = g->Graph(1);
        el.lMarks = 0;
        el.aPercentile[0].nPercent = 84;
        Results(2, {2, 3}, {5, 5}, 5, 0);
        Draw();
        const std::vector<std::array<int, 4>> lines = Lines();
        ASSERT_EQ(lines.size(), 3u) << sub;
        EXPECT_EQ(lines[0], (std::array<int, 4>{Row(5), 100, Row(5), sub == 0 ? 600 : 400})) << sub;
        EXPECT_EQ(lines[2][1], 100) << sub;  // at the left end of the axis
        EXPECT_EQ(Texts(), std::vector<std::string>{sub == 0 ? "0.0000" : "1.000"}) << sub;
    }
}

TEST_F(SummenhDraw, EachSeriesWithItsElementFiltersSkipped)
{
    // Columns 2, 4 and 5 drawn, column 3 left out by the filter; a hidden label draws no text
    // and registers no hot spot.
    Make(0);
    sheet->colFilter.assign(13, false);
    sheet->colFilter[3] = true;
    g->nAnX = 3;
    g->nAnY = 2;
    for (int s : {2, 3, 4, 5})
        Results(s, {10.0 * s, 10.0 * s + 5}, {4, 6}, 0, 1);
    for (int e : {1, 3, 4}) {
        g->Graph(e).lLine = 0;
        g->Graph(e).lMarks = 0;  // the hot spots stay
        g->Graph(e).aPercentile[0].nPercent = 0;
    }
    g->Graph(3).aPercentile[0].nPercent = 50;
    g->Graph(3).aPercentile[0].nShowLabel = 2;
    Draw();
    EXPECT_EQ(SpotColumns(3001).size(), 2u);
    EXPECT_TRUE(SpotColumns(3002).empty());
    EXPECT_EQ(SpotColumns(3003).size(), 2u);
    EXPECT_EQ(SpotColumns(3004).size(), 2u);
    EXPECT_TRUE(SpotColumns(4003).empty());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Lines().size(), 2u);  // the mark's two lines, for element 3 only
}

}  // namespace
