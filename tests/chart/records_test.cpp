// The chart object's records, defaults, chart types and families.
#include <gtest/gtest.h>

#include "chart/parts.h"
#include "chart/tgraph.h"

namespace {

// Fills chart records and compares their fields with expected values. Elements, axes, legends and
// labels go through toValue, whose arrays know a field only by its place, so a lost or moved field
// shows up as a wrong length or value. The later tests use a TGraph on an empty MemorySheet, where
// PreInit sets defaults and SetGrObject gives elements a type and updates nGraphTyp.
TEST(Records, DefaultsOfAnElement)
{
    GraphElement e = DEFAULT_EI(3);
    EXPECT_EQ(e.nFillColor, 3);
    EXPECT_EQ(e.nMarkColor, 3);
    EXPECT_EQ(e.nType, 0);
    EXPECT_FALSE(e.bDraw);
    EXPECT_EQ(e.aPercentile[0].nPercent, 84);
    EXPECT_EQ(e.aPercentile[1].nPercent, 0);
    EXPECT_EQ(e.aPercentile[1].nLineColor, 4);
    EXPECT_EQ(e.aPercentile[1].nShowLabel, 2);
    for (int n = 1; n <= 14; ++n)
        EXPECT_EQ(GET_STDMCO(n), n);
}

TEST(Records, PositionalFormsKeepEveryField)
{
    GraphElement e = DEFAULT_EI(7);
    e.nLineStyle = 2;
    e.nMaxMarks = 12;
    e.aPercentile[0].cFont = "Times";
    e.nType = 4;
    e.nHitKind = 1;
    // The body stays empty because nothing here calls it; being set is enough to put the callback
    // marker in slot 19.
    e.bDraw = [](TGraph&, SeriesArgs*) {};
    rt::Value v = e.toValue();
    ASSERT_EQ(v.len(), 20u);
    EXPECT_TRUE(v.at(19).isCallback());  // only the marker of a callback is kept
    EXPECT_EQ(v.at(16).len(), 2u);
    EXPECT_EQ(v.at(16).at(1).len(), 9u);
    GraphElement back = GraphElement::fromValue(v);
    EXPECT_EQ(back.nLineStyle, 2);
    EXPECT_EQ(back.nMaxMarks, 12);
    EXPECT_EQ(back.nFillColor, 7);
    EXPECT_EQ(back.aPercentile[0].cFont, "Times");
    EXPECT_EQ(back.nType, 4);
    EXPECT_EQ(back.nHitKind, 1);
    EXPECT_FALSE(back.bDraw);  // installed again by SetGrObject

    YAchse a;
    a.nKind = 1;
    a.nMin = -5;
    a.nMax = 40;
    a.lAutoScale = false;
    a.nScale = 2;
    a.cFont = "Courier";
    rt::Value y = a.toValue();
    ASSERT_EQ(y.len(), 24u);
    EXPECT_TRUE(y.at(16).isNil());
    YAchse yb = YAchse::fromValue(y);
    EXPECT_EQ(yb.nMin, -5);
    EXPECT_EQ(yb.nMax, 40);
    EXPECT_FALSE(yb.lAutoScale);
    EXPECT_EQ(yb.nScale, 2);
    EXPECT_EQ(yb.cFont, "Courier");

    EXPECT_EQ(Legende{}.toValue().len(), 20u);
    EXPECT_EQ(Beschriftung{}.toValue().len(), 25u);
    Legende l;
    l.nPosX = 33;
    EXPECT_EQ(Legende::fromValue(l.toValue()).nPosX, 33);
}

TEST(Records, PreInitDefaults)
{
    auto g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    // These three are moved off their defaults first, so the checks can tell what PreInit resets
    // (nRowCol goes from 0 to 1) from what it leaves alone.
    g->nRowCol = 0;
    g->TITLE = "bleibt";
    g->aKuchenOff.assign(10, 5);
    g->PreInit();
    EXPECT_EQ(g->nRowCol, 1);
    EXPECT_EQ(g->TITLE, "bleibt");
    EXPECT_EQ(g->aKuchenOff.size(), 10u);  // the pie offsets stay
    EXPECT_EQ(g->YAxis(1).nKind, 2);
    EXPECT_EQ(g->YAxis(2).nKind, 0);
    EXPECT_EQ(g->YAxis(3).nKind, 0);
    for (auto& a : g->aYAchse) {
        EXPECT_EQ(a.nMin, 9999999);
        EXPECT_EQ(a.nMax, -9999999);
    }
    EXPECT_EQ(g->X_nShow, 2);
    EXPECT_EQ(g->X_aZeitraum.len(), 5u);
    EXPECT_EQ(g->aLegende.nPosX, 90);
    EXPECT_TRUE(g->aBeschrift.empty());
    EXPECT_EQ(g->YSk_nLineStyle.num(), 0);
}

TEST(Records, ChartTypesAndFamilies)
{
    // Parts() hands out a shared table by reference, and the lambdas below capture the local
    // setUp. Unless the copy is put back at the end, a later pie set-up would write to a vector
    // that is gone. A failing ASSERT in between would return early and skip that.
    ChartParts saved = Parts();
    std::vector<int> setUp;
    Parts().setup[7] = [&](TGraph&, int n) { setUp.push_back(70 + n); };
    Parts().setup[8] = [&](TGraph&, int n) { setUp.push_back(80 + n); };
    auto g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    EXPECT_EQ(g->nGraphTyp, 1);  // a new chart is a bar chart

    g->SetGrObject(5, 7, 0);  // a 2-D pie always goes to element 1
    // 71 is 70 for type 7 plus element 1, so the 5 passed in was not used.
    EXPECT_EQ(setUp, std::vector<int>{71});
    EXPECT_EQ(g->Graph(1).nType, 7);
    EXPECT_EQ(g->Graph(5).nType, 2);
    EXPECT_EQ(g->nGraphTyp, 3);

    setUp.clear();
    g->SetGrObject(0, 8, 1);  // a 3-D pie on all ten
    EXPECT_EQ(setUp.size(), 10u);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(g->Graph(n).nSubType, 1);

    g->SetGrObject(0, 2, 0);
    g->SetGrObject(3, 6, 0);
    EXPECT_EQ(g->nGraphTyp, 2);  // bars and cumulative frequency
    g->SetGrObject(3, 5, 0);
    EXPECT_EQ(g->nGraphTyp, 1);
    g->SetGrObject(3, 99, 0);  // a type of no family counts as 1
    EXPECT_EQ(g->nGraphTyp, 1);
    // Type 6 would turn the family to 2 if the call took effect, so the 1 that stays shows it was
    // ignored.
    g->SetGrObject(11, 6, 0);  // no element 11
    EXPECT_EQ(g->nGraphTyp, 1);
    EXPECT_EQ(ChartFamily(0), 1);
    EXPECT_EQ(ChartFamily(6), 2);
    EXPECT_EQ(ChartFamily(8), 3);
    Parts() = saved;
}

}  // namespace
