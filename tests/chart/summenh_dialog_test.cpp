// The dialogs of the cumulative-frequency chart, answered through the modal driver: the chooser,
// "summenh_optik" with its two nested dialogs, "berechnung_summenh" and "percentil".
#include <gtest/gtest.h>

#include <cmath>

#include "chart/hotspot.h"
#include "chart/summenh.h"
#include "chart/tgraph.h"
#include "platform/fw/fontdlg.h"
#include "platform/fw/modal.h"
#include "platform/res/resource.h"

namespace {

class SummenhDialogs : public ::testing::Test {
protected:
    std::shared_ptr<MemorySheet> sheet = std::make_shared<MemorySheet>();
    std::unique_ptr<TGraph> g = TGraph::NewOn(0, sheet);
    fw::ModalScript script;

    void SetUp() override
    {
        if (!res::IsLoaded()) {
            ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
        }
    }
    void TearDown() override
    {
        EXPECT_EQ(script.unused(), 0u);
        EXPECT_TRUE(script.faults().empty());
    }
};

TEST_F(SummenhDialogs, ChooserCancelLeavesTheChartAlone)
{
    g->lSummData = true;
    script.answer("ch_grafiktyp").press(102).press(201);
    EXPECT_FALSE(CH_SUMMENH(*g));
    EXPECT_EQ(script.shown(0).title, "Summenhäufigkeit auswählen");
    EXPECT_EQ(g->Graph(1).nType, 2);  // still the bar chart
    EXPECT_EQ(g->nGraphTyp, 1);
    EXPECT_TRUE(g->lSummData);
    EXPECT_FALSE(g->lGeaendert);
}

TEST_F(SummenhDialogs, ChooserAppliesToTheWholeChartWithEitherButton)
{
    for (int button : {200, 203}) {
        SCOPED_TRACE(testing::Message() << "button " << button);
        g = TGraph::NewOn(0, sheet);
        g->lSummData = true;
        script.clear();
        script.answer("ch_grafiktyp").press(102).press(button);
        EXPECT_TRUE(CH_SUMMENH(*g)) << button;
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(g->Graph(n).nType, 6) << button << " element " << n;
            EXPECT_EQ(g->Graph(n).nSubType, 1) << button << " element " << n;
        }
        EXPECT_EQ(g->nGraphTyp, 2);
        EXPECT_FALSE(g->lSummData);
        EXPECT_TRUE(g->lGeaendert);
        EXPECT_EQ(g->aSummLinLog, 2);
        EXPECT_EQ(g->X_nSkalTyp, 2);
    }
    // Chosen again, the preview starts at the chart's subtype.
    script.clear();
    script.answer("ch_grafiktyp").press(201);
    EXPECT_FALSE(CH_SUMMENH(*g));
    EXPECT_EQ(script.shown(0).control(199)->text, "summenh_1");
}

TEST_F(SummenhDialogs, LookDialogRulesAndTheLargestNumberOfMarkers)
{
    g->SetGrObject(0, 6, 0);
    GraphElement& el = g->Graph(2);
    el.lLine = 0;
    el.nLineStyle = 2;  // "gepunktet"
    el.nLineWidth = 1;
    script.answer("summenh_optik")
        .select(105, 2)     // "2-Punkt": the line on, and solid
        .set(208, "10")     // below 11: refused, the dialog cannot end
        .press(301)
        .set(208, "500")
        .press(207)         // marker defaults: element 2's colour "Grün"
        .press(301);
    EDIT_SUMME(*g, 2);
    const fw::ModalRecord& r = script.shown(0);
    EXPECT_EQ(r.control(103)->position, 1);
    EXPECT_EQ(r.control(101)->position, 2);
    EXPECT_EQ(el.lLine, 1);
    EXPECT_EQ(el.nLineStyle, 0);
    EXPECT_EQ(el.nLineWidth, 2);
    EXPECT_EQ(el.nMaxMarks, 500);
    EXPECT_EQ(el.lMarks, 1);
    EXPECT_EQ(el.nMarkStyle, 2);  // "Diag.Kreuz"
    EXPECT_EQ(el.nMarkColor, 2);
    EXPECT_EQ(el.nMarkFill, -1);  // "Durchsichtig"
    EXPECT_TRUE(g->lGeaendert);

    // 1400 is the largest accepted, 1401 refused; cancel keeps everything.
    script.clear();
    script.answer("summenh_optik").set(208, "1401").press(301).set(208, "1400").press(302);
    EDIT_SUMME(*g, 2);
    EXPECT_EQ(el.nMaxMarks, 500);
}

TEST_F(SummenhDialogs, NestedDialogsKeepWhatTheyStoreWhenTheLookIsCancelled)
{
    g->SetGrObject(0, 6, 0);
    g->lSummData = true;
    GraphElement& el = g->Graph(1);
    const double style = el.nLineStyle;
    script.answer("summenh_optik").select(103, 3).press(303).press(304).press(302);
    script.answer("berechnung_summenh").press(102).press(110);
    script.answer("percentil").set(111, "25").press(120);
    EDIT_SUMME(*g, 1);
    EXPECT_EQ(el.nPosVariant, 2);
    EXPECT_FALSE(g->lSummData);  // the results must be computed again
    EXPECT_EQ(el.aPercentile[1].nPercent, 25);
    EXPECT_EQ(el.nLineStyle, style);  // the look itself was cancelled
    EXPECT_EQ(script.shown(1).name, "berechnung_summenh");
    // Opened again, the variant dialog starts at the element's variant.
    script.answer("berechnung_summenh").press(111);
    BERECH_SUM(*g, 1);
    EXPECT_EQ(script.shown(3).control(101)->position, 2);
}

TEST_F(SummenhDialogs, VariantDialogCancelChangesNothing)
{
    g->SetGrObject(0, 6, 0);
    g->lSummData = true;
    script.answer("berechnung_summenh").press(102).press(111);
    BERECH_SUM(*g, 3);
    EXPECT_EQ(g->Graph(3).nPosVariant, 1);
    EXPECT_TRUE(g->lSummData);
    EXPECT_FALSE(g->lGeaendert);
}

TEST_F(SummenhDialogs, PercentileMarksKeepThePenRulePerMark)
{
    g->SetGrObject(0, 6, 0);
    Percentile& m1 = g->Graph(4).aPercentile[0];
    Percentile& m2 = g->Graph(4).aPercentile[1];
    m1.nLineStyle = 1;  // "gestrichelt", 1 point
    m1.nLineWidth = 1;
    m2.nLineStyle = 2;  // "gepunktet", 1 point
    m2.nLineWidth = 1;
    script.answer("percentil")
        .select(114, 3)      // mark 2 "3-Punkt": its style becomes "durchgezogen"
        .set(101, "99.9")    // above 99: refused
        .press(120)
        .set(101, "12.5")
        .check(105, false)
        .press(120);
    EDIT_PERCE(*g, 4);
    const fw::ModalRecord& r = script.shown(0);
    EXPECT_EQ(r.control(101)->text, "12.5");
    EXPECT_EQ(r.control(111)->text, " 0.0");  // the number in 4 places with one decimal
    EXPECT_EQ(m2.nLineStyle, 0);
    EXPECT_EQ(m2.nLineWidth, 3);
    EXPECT_EQ(m1.nLineStyle, 1);
    EXPECT_EQ(m1.nLineWidth, 1);
    EXPECT_EQ(m1.nPercent, 12.5);
    EXPECT_EQ(m1.nShowLabel, 2);
    EXPECT_TRUE(g->lGeaendert);

    // A dashed style for a mark wider than one point goes back to solid.
    script.clear();
    script.answer("percentil").select(112, 2).press(120);
    EDIT_PERCE(*g, 4);
    EXPECT_EQ(m2.nLineStyle, 0);
    EXPECT_EQ(script.shown(0).control(101)->text, "12.5");
}

TEST_F(SummenhDialogs, PercentileFontAndColour)
{
    g->SetGrObject(0, 6, 0);
    Percentile& m1 = g->Graph(1).aPercentile[0];
    Percentile& m2 = g->Graph(1).aPercentile[1];
    ASSERT_EQ(m2.nShowLabel, 2);
    script.answer("percentil").press(116).press(106).press(120);
    script.answer("Schriftart")
        .set(FONTDLG_FACE, "Times New Roman")
        .select(FONTDLG_STYLE, 2)  // "Kursiv"
        .set(FONTDLG_SIZE, "14")
        .check(FONTDLG_UNDERLINE)
        .set(FONTDLG_COLOR, "Hellrot")
        .press(IDOK);
    script.answer("Schriftart").set(FONTDLG_FACE, "Courier New").press(IDCANCEL);
    EDIT_PERCE(*g, 1);
    // The font dialog of mark 1 opened with the mark's own size, weight and colour.
    EXPECT_EQ(script.shown(2).control(FONTDLG_SAMPLE)->text, "Courier New -16 700 0 0 #000080");
    // A chosen font ticks the label box of its mark.
    EXPECT_TRUE(script.shown(0).control(115)->checked);
    EXPECT_EQ(m2.nShowLabel, 1);
    EXPECT_EQ(m2.cFont, "Times New Roman");
    EXPECT_EQ(m2.nFontSize, -std::lround(14 * 96.0 / 72));
    EXPECT_EQ(m2.nFontStyle, 2 + 4);
    EXPECT_EQ(m2.nFontColor, 12);
    // The cancelled dialog of mark 1 changed nothing.
    EXPECT_EQ(m1.cFont, "Arial");
    EXPECT_EQ(m1.nFontSize, -16);
    EXPECT_EQ(m1.nFontStyle, 1);
    EXPECT_EQ(m1.nFontColor, 1);
    EXPECT_EQ(m1.nShowLabel, 1);
}

TEST_F(SummenhDialogs, DoubleClicksOpenTheLookAndThePercentileDialogs)
{
    g->SetGrObject(0, 6, 0);
    g->SetHotSpot(10, 10, 20, 20, HotTag{3002, 1});
    g->SetHotSpot(30, 10, 40, 20, HotTag{4005, 1});
    script.answer("summenh_optik").press(302);
    script.answer("percentil").press(121);
    ACTION_HOT(*g, 1);
    ACTION_HOT(*g, 2);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown(0).name, "summenh_optik");
    EXPECT_EQ(script.shown(1).name, "percentil");
}

}  // namespace
