// The chart-type chooser "ch_grafiktyp" answered through the modal driver: refusals for the
// text column and beyond the tenth element, this element or all, pies for the whole chart,
// the preselected subtype, cancel.
#include "chart/chooser.h"
#include "platform/fw/modal.h"
#include "series_fixture.h"

namespace {

using namespace seriestest;

// Runs the chart-type choosers with scripted dialog answers and checks what they leave in the
// chart. Each test starts from a fresh bar chart; a script queues its button presses before the
// chooser call, because the modal call returns only once it has been answered. Afterwards the test
// reads the texts shown from the script and the assigned types and subtypes from the chart. Where
// a test makes several calls on one chart, a later call starts from what the earlier one left.
class Chooser : public SeriesChart {
protected:
    // Needed before the first chooser opens, as the dialogs are built from this library; a library
    // already loaded is kept.
    static void SetUpTestSuite() { LoadResources(); }
    void SetUp() override
    {
        // The base goes first: it saves the chart parts that TearDown writes back.
        SeriesChart::SetUp();
        // Type 2 goes on all ten elements, not just the three with data, hence the vectors of ten
        // in the tests.
        Make({{rt::Value(), "A", "B", "C"}, {"k1", 1, 2, 3}, {"k2", 4, 5, 6}}, 2);
    }
    // Entry 0 of the result is element 1, since Graph(n) counts from 1.
    std::vector<int> Types() const
    {
        std::vector<int> v;
        for (auto& e : g->aGraph)
            v.push_back(int(e.nType));
        return v;
    }
};

TEST_F(Chooser, NoElementForTheTextColumnOrBeyondTheTenth)
{
    // nRowCol decides which coordinate names the element: the column at 1, the row at 0, less one
    // for the text cells. So {1, 12, 2} asks for element 11, and {0, 5, 1} is refused for its row
    // 1 although column 5 would do.
    struct {
        int nRowCol, nCol, nRow;
        const char* text;
    } cases[] = {
        {1, 1, 5, "Keine Zuordnung in eine Textspalte möglich."},
        {1, 12, 2, "Überschreitung. Es können maximal 10 Grafikeinheiten definiert werden."},
        {0, 5, 1, "Keine Zuordnung in eine Textspalte möglich."},
        {0, 3, 12, "Überschreitung. Es können maximal 10 Grafikeinheiten definiert werden."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "nRowCol " << c.nRowCol << ", column " << c.nCol << ", row " << c.nRow);
        fw::ModalScript script;
        script.answer().press(IDOK);
        g->nRowCol = c.nRowCol;
        EXPECT_FALSE(CH_LINIEN(*g, c.nCol, c.nRow));
        // Stops the test here if nothing was shown, as the checks below read entry 0.
        ASSERT_EQ(script.shown().size(), 1u);  // the message, no chooser
        EXPECT_EQ(script.shown(0).kind, fw::ModalKind::MessageBox);
        EXPECT_EQ(script.shown(0).text, c.text);
        EXPECT_EQ(script.shown(0).title, "Achtung!");
        EXPECT_EQ(Types(), std::vector<int>(10, 2));
        EXPECT_FALSE(g->lGeaendert);
    }
}

// Button 200: the element of the current column (3 - 1 = 2) only.
TEST_F(Chooser, ThisElement)
{
    fw::ModalScript script;
    script.answer("ch_grafiktyp").press(200);
    EXPECT_TRUE(CH_LINIEN(*g, 3, 2));
    EXPECT_EQ(script.shown(0).title, "Liniengrafik auswählen");
    EXPECT_EQ(script.shown(0).control(199)->text, "linien_0");
    EXPECT_EQ(script.shown(0).control(101)->text, "linien_0");
    EXPECT_EQ(Types(), (std::vector<int>{2, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
    // Lines carry hit kind 4 and bars 1, so the element's set-up ran along with the change of
    // type.
    EXPECT_EQ(g->Graph(2).nHitKind, 4);
    EXPECT_TRUE(g->lGeaendert);
    EXPECT_EQ(script.unused(), 0u);
}

TEST_F(Chooser, ASubtypeByItsPictureForAllElements)
{
    fw::ModalScript script;
    // The pictures start at 101 for subtype 0, so 104 picks subtype 3; 203 then assigns it to all
    // elements, whatever the column.
    script.answer("ch_grafiktyp").press(104).press(203);
    EXPECT_TRUE(CH_2DBALKE(*g, 2, 7));
    EXPECT_EQ(script.shown(0).title, "Balkengrafik auswählen");
    EXPECT_EQ(script.shown(0).control(199)->text, "2d_balken_3");  // the preview follows
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(g->Graph(n).nType, 2);
        EXPECT_EQ(g->Graph(n).nSubType, 3);
    }
    // The overlap belongs to the whole chart and follows subtype 3.
    EXPECT_EQ(g->X_Ueberlapp, -50);
}

// The preview starts on the element's subtype when it has the chooser's type, else on 0.
TEST_F(Chooser, PreselectedSubtype)
{
    g->SetGrObject(1, 2, 4);
    g->SetGrObject(2, 1, 0);
    struct {
        int nCol;
        const char* preview;
    } cases[] = {{2, "2d_balken_4"}, {3, "2d_balken_0"}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.nCol);
        fw::ModalScript script;
        // Leaving by 201 assigns nothing, so the second case still finds the elements as set
        // above.
        script.answer("ch_grafiktyp").press(201);
        EXPECT_FALSE(CH_2DBALKE(*g, c.nCol, 2));
        EXPECT_EQ(script.shown(0).control(199)->text, c.preview);
    }
    // Element number 0 addresses all elements.
    g->SetGrObject(0, 8, 1);
    fw::ModalScript script;
    script.answer("ch_grafiktyp").close();
    EXPECT_FALSE(CH_2DKUCHE(*g));  // a 3-D pie shown: the flat pie starts on its subtype
    EXPECT_EQ(script.shown(0).control(199)->text, "2dkuchen_1");
}

TEST_F(Chooser, CancelAndCloseChangeNothing)
{
    for (int how = 0; how < 2; ++how) {
        fw::ModalScript script;
        // Picture 102 selects subtype 1 first, so that leaving has a choice to discard; the
        // subtype must still be 0 below.
        auto& a = script.answer("ch_grafiktyp").press(102);
        if (how == 0)
            a.press(201);
        else
            a.close();
        EXPECT_FALSE(CH_2DBALKE(*g, 3, 2));
        EXPECT_EQ(Types(), std::vector<int>(10, 2));
        EXPECT_EQ(g->Graph(2).nSubType, 0);
        EXPECT_FALSE(g->lGeaendert);
    }
    fw::ModalScript script;
    script.answer("ch_grafiktyp").press(201);
    EXPECT_FALSE(CH_3DKUCHE(*g));
    // An accepted pie would have made this 3.
    EXPECT_EQ(g->nGraphTyp, 1);
}

// While a pie is shown any series choice goes to all elements.
TEST_F(Chooser, APieBecomesALineChartAsAWhole)
{
    // Column 4 with button 200 would otherwise change element 3 alone.
    g->SetGrObject(0, 8, 0);
    fw::ModalScript script;
    script.answer("ch_grafiktyp").press(200);
    EXPECT_TRUE(CH_LINIEN(*g, 4, 2));
    EXPECT_EQ(Types(), std::vector<int>(10, 1));
    EXPECT_EQ(g->nGraphTyp, 1);
    EXPECT_EQ(g->X_nShow, 1);
    EXPECT_EQ(g->YAxis(1).nKind, 1);
}

// The blocks build on each other: the first starts from bars and puts type 7 on element 1 only,
// the second starts from that pie and puts type 8 on all ten.
TEST_F(Chooser, PiesForTheWholeChart)
{
    {
        fw::ModalScript script;
        script.answer("ch_grafiktyp").press(102).press(200);
        EXPECT_TRUE(CH_2DKUCHE(*g));
        EXPECT_EQ(script.shown(0).title, "2D - Kuchengrafik auswählen");
        EXPECT_EQ(script.shown(0).control(199)->text, "2dkuchen_1");
        EXPECT_EQ(Types(), (std::vector<int>{7, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
        EXPECT_EQ(g->nGraphTyp, 3);
        EXPECT_EQ(g->aKuchenOff, std::vector<double>(10, 15));
        EXPECT_TRUE(g->lGeaendert);
    }
    {
        fw::ModalScript script;
        script.answer("ch_grafiktyp").press(203).press(200);  // 203 does nothing for a pie
        EXPECT_TRUE(CH_3DKUCHE(*g));
        EXPECT_EQ(script.shown(0).title, "3D - Kuchengrafik auswählen");
        EXPECT_EQ(Types(), std::vector<int>(10, 8));
    }
}

// The area chooser, and the shared chooser with a step before the assignment.
TEST_F(Chooser, AreasAndAStepBeforeApplying)
{
    {
        fw::ModalScript script;
        script.answer("ch_grafiktyp").press(200);
        EXPECT_TRUE(CH_FLAECHE(*g, 2, 9));
        EXPECT_EQ(script.shown(0).title, "Flächengrafik auswählen");
        EXPECT_EQ(script.shown(0).control(199)->text, "flaechen_0");
        EXPECT_EQ(g->Graph(1).nType, 4);
        EXPECT_EQ(g->Graph(1).nHitKind, 1);
    }
    // Element 1 is still an area here, which lets the callback tell the state before the
    // assignment from the one after it.
    ChooserSpec spec;
    spec.nType = 2;
    spec.cTitle = "Test";
    spec.cPrefix = "2d_balken_";
    spec.nSubTypes = 2;
    spec.scope = ChooserSpec::Scope::ChartBoth;
    int calls = 0;
    spec.beforeApply = [&calls](TGraph& c) {
        ++calls;
        EXPECT_EQ(c.Graph(1).nType, 4);  // before the assignment
    };
    fw::ModalScript script;
    script.answer("ch_grafiktyp").press(203);
    EXPECT_TRUE(CH_GRAFIKTYP(*g, spec));
    // Without this count a callback that never ran would pass unnoticed, since its own check sits
    // inside it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Types(), std::vector<int>(10, 2));
}

}  // namespace
