// The property dialogs of a series, "linien_optik" and "flaechenmuster", answered through the
// modal driver: OK writes back and sets lGeaendert, cancel changes nothing, the pen rules, the
// radio buttons that follow the combos, the default buttons, and the double-click dispatch.
#include "chart/lines.h"
#include "platform/fw/modal.h"
#include "series_fixture.h"

namespace {

using namespace seriestest;

class Dialogs : public SeriesChart {
protected:
    static void SetUpTestSuite() { LoadResources(); }
    void SetUp() override
    {
        SeriesChart::SetUp();
        Make({{rt::Value(), "A", "B", "C"}, {"k1", 10, 20, 30}, {"k2", 40, 50, 60}}, 1);
    }
};

TEST_F(Dialogs, LineDialogWritesBackOnOK)
{
    fw::ModalScript script;
    script.answer("linien_optik")
        .select(103, 2)    // "gestrichelt"
        .select(104, 13)   // "Hellrot"
        .press(101)        // no line
        .select(203, 3)    // "Kreis"
        .select(204, 10)   // "Blau"
        .select(205, 15)   // "Pink" (after "Durchsichtig")
        .select(206, 3)    // "3-Punkt"
        .press(301);
    EDIT_LINIE(*g, 2);
    const GraphElement& e = g->Graph(2);
    EXPECT_EQ(e.nLineStyle, 1);
    EXPECT_EQ(e.nLineColor, 12);
    EXPECT_EQ(e.nLineWidth, 1);
    EXPECT_EQ(e.lLine, 0);
    EXPECT_EQ(e.nMarkStyle, 3);
    EXPECT_EQ(e.nMarkColor, 9);
    EXPECT_EQ(e.nMarkFill, 13);
    EXPECT_EQ(e.nMarkWidth, 3);
    EXPECT_EQ(e.lMarks, 1);
    EXPECT_TRUE(g->lGeaendert);
    const fw::ModalRecord& r = script.shown(0);
    EXPECT_EQ(r.title, "Linie und Markierung");
    EXPECT_EQ(r.control(103)->items, (std::vector<std::string>{"durchgezogen", "gestrichelt", "gepunktet"}));
    EXPECT_EQ(r.control(105)->items, (std::vector<std::string>{"1-Punkt", "2-Punkt", "3-Punkt"}));
    EXPECT_EQ(r.control(104)->items.size(), 16u);
    EXPECT_EQ(r.control(104)->items[3], "Seegrün");
    EXPECT_EQ(r.control(203)->items.front(), "Kreuz");
    EXPECT_EQ(r.control(203)->items.back(), "Linie-Horiz.");
    ASSERT_EQ(r.control(205)->items.size(), 17u);
    EXPECT_EQ(r.control(205)->items[0], "Durchsichtig");
    EXPECT_EQ(r.control(205)->items[16], "Weiß");
}

// The dialog shows the element as it is; cancel (or the close box) leaves it.
TEST_F(Dialogs, CancelLeavesTheElement)
{
    GraphElement& e = g->Graph(3);
    e.nLineStyle = 2;
    e.nLineColor = 5;
    e.nMarkStyle = 7;
    e.nMarkFill = 4;
    e.lFill = 0;
    for (const char* dialog : {"linien_optik", "flaechenmuster"}) {
        for (bool close : {false, true}) {
            fw::ModalScript script;
            auto& a = script.answer(dialog).select(103, 1).select(104, 2).press(102).press(202).select(205, 9);
            if (close)
                a.close();
            else
                a.press(302);
            if (std::string(dialog) == "linien_optik")
                EDIT_LINIE(*g, 3);
            else
                EDIT_FLAEC(*g, 3);
            EXPECT_EQ(e.nLineStyle, 2) << dialog;
            EXPECT_EQ(e.nLineColor, 5) << dialog;
            EXPECT_EQ(e.nMarkStyle, 7) << dialog;
            EXPECT_EQ(e.nMarkFill, 4) << dialog;
            EXPECT_EQ(e.lFill, 0) << dialog;
            EXPECT_EQ(e.nFillBack, 15) << dialog;
            EXPECT_FALSE(g->lGeaendert) << dialog;
        }
    }
    // What the dialogs showed at their start: the element's own values.
    fw::ModalScript script;
    script.answer("linien_optik").press(302);
    script.answer("flaechenmuster").press(302);
    EDIT_LINIE(*g, 3);
    EDIT_FLAEC(*g, 3);
    EXPECT_EQ(script.shown(0).control(103)->text, "gepunktet");
    EXPECT_EQ(script.shown(0).control(104)->text, "Purpurrot");
    EXPECT_EQ(script.shown(0).control(203)->text, "Linie-Horiz.");
    EXPECT_EQ(script.shown(0).control(205)->text, "Kastanienbraun");
    EXPECT_EQ(script.shown(1).control(201)->checked, true);  // not filled
    EXPECT_EQ(script.shown(1).control(204)->text, "Seegrün");
}

// A pen wider than one point is always solid, in both dialogs.
TEST_F(Dialogs, AWidePenIsSolid)
{
    struct {
        std::vector<std::pair<int, int>> choices;  // {combo, position}
        double style, width;
    } cases[] = {
        {{{103, 3}, {105, 2}}, 0, 2},  // "2-Punkt" while dotted: solid
        {{{105, 3}, {103, 2}}, 0, 3},  // dashed while "3-Punkt": back to solid
        {{{105, 1}, {103, 3}}, 2, 1},  // one point may be dotted
        {{{105, 2}, {105, 1}, {103, 2}}, 1, 1},
    };
    for (const char* dialog : {"linien_optik", "flaechenmuster"}) {
        for (auto& c : cases) {
            fw::ModalScript script;
            auto& a = script.answer(dialog);
            for (auto [id, pos] : c.choices)
                a.select(id, pos);
            a.press(301);
            if (std::string(dialog) == "linien_optik")
                EDIT_LINIE(*g, 1);
            else
                EDIT_FLAEC(*g, 1);
            EXPECT_EQ(g->Graph(1).nLineStyle, c.style) << dialog << " case " << (&c - cases);
            EXPECT_EQ(g->Graph(1).nLineWidth, c.width) << dialog << " case " << (&c - cases);
        }
    }
}

// A choice in a combo switches its group's radio on.
TEST_F(Dialogs, ACombosChoiceSwitchesItsPartOn)
{
    struct {
        const char* dialog;
        int combo;
        bool line;
    } cases[] = {{"linien_optik", 103, true},   {"linien_optik", 104, true},   {"linien_optik", 105, true},
                 {"linien_optik", 203, false},  {"linien_optik", 204, false},  {"linien_optik", 205, false},
                 {"linien_optik", 206, false},  {"flaechenmuster", 104, true}, {"flaechenmuster", 203, false},
                 {"flaechenmuster", 204, false}, {"flaechenmuster", 205, false}};
    for (auto& c : cases) {
        GraphElement& e = g->Graph(1);
        e.lLine = 0;
        e.lMarks = 0;
        e.lFill = 0;
        fw::ModalScript script;
        script.answer(c.dialog).select(c.combo, 2).press(301);
        if (std::string(c.dialog) == "linien_optik")
            EDIT_LINIE(*g, 1);
        else
            EDIT_FLAEC(*g, 1);
        const bool isLine = std::string(c.dialog) == "linien_optik";
        EXPECT_EQ(e.lLine, c.line ? 1 : 0) << c.dialog << " " << c.combo;
        if (isLine)
            EXPECT_EQ(e.lMarks, c.line ? 0 : 1) << c.dialog << " " << c.combo;
        else
            EXPECT_EQ(e.lFill, c.line ? 0 : 1) << c.dialog << " " << c.combo;
    }
}

TEST_F(Dialogs, DefaultButtons)
{
    GraphElement& e = g->Graph(3);
    e.lLine = 0;
    e.nLineStyle = 2;
    e.nLineColor = 9;
    e.nLineWidth = 1;
    e.lMarks = 0;
    e.nMarkStyle = 6;
    e.nMarkColor = 12;
    e.nMarkFill = 4;
    e.nMarkWidth = 3;
    {
        fw::ModalScript script;
        script.answer("linien_optik").press(106).press(207).press(301);
        EDIT_LINIE(*g, 3);
        EXPECT_EQ(script.shown(0).control(204)->text, "Seegrün");  // element 3's own colour
        EXPECT_EQ(e.lLine, 1);
        EXPECT_EQ(e.nLineStyle, 0);
        EXPECT_EQ(e.nLineColor, 0);
        EXPECT_EQ(e.nLineWidth, 1);
        EXPECT_EQ(e.lMarks, 1);
        EXPECT_EQ(e.nMarkStyle, 2);  // "Diag.Kreuz"
        EXPECT_EQ(e.nMarkColor, 3);
        EXPECT_EQ(e.nMarkFill, -1);
        EXPECT_EQ(e.nMarkWidth, 1);
    }
    e.lFill = 0;
    e.nFillPattern = 4;
    e.nFillColor = 7;
    e.nFillBack = 2;
    e.lLine = 0;
    fw::ModalScript script;
    script.answer("flaechenmuster").press(106).press(206).press(301);
    EDIT_FLAEC(*g, 3);
    EXPECT_EQ(e.lLine, 1);
    EXPECT_EQ(e.lFill, 1);
    EXPECT_EQ(e.nFillPattern, 0);
    EXPECT_EQ(e.nFillColor, 3);
    EXPECT_EQ(e.nFillBack, 15);
}

TEST_F(Dialogs, FillDialogWritesBackOnOK)
{
    fw::ModalScript script;
    script.answer("flaechenmuster")
        .select(103, 3)   // "gepunktet"
        .select(104, 5)   // "Kastanienbraun"
        .select(203, 5)   // "BDiagonal"
        .select(204, 12)  // "Hellblau"
        .select(205, 2)   // "Marineblau"
        .press(201)       // not filled
        .press(101)       // no outline
        .press(301);
    EDIT_FLAEC(*g, 4);
    const GraphElement& e = g->Graph(4);
    EXPECT_EQ(e.nLineStyle, 2);
    EXPECT_EQ(e.nLineColor, 4);
    EXPECT_EQ(e.lLine, 0);
    EXPECT_EQ(e.nFillPattern, 4);
    EXPECT_EQ(e.nFillColor, 11);
    EXPECT_EQ(e.nFillBack, 1);
    EXPECT_EQ(e.lFill, 0);
    EXPECT_TRUE(g->lGeaendert);
    const fw::ModalRecord& r = script.shown(0);
    EXPECT_EQ(r.control(203)->items, (std::vector<std::string>{"Glatte Fläche", "Horizontal", "Vertikal", "FDiagonal",
                                                               "BDiagonal", "Kreuz", "Diag.Kreuz"}));
}

// A double click opens the dialog of the element's hit kind: lines the line dialog, bars the
// fill dialog; a pie slice the dialog its element kept from the type before.
TEST_F(Dialogs, DoubleClickOpensTheElementsDialog)
{
    g->SetGrObject(2, 2, 0);
    Layout();
    Draw();
    SORT_MARK(*g);
    auto index = [this](int id) {
        for (std::size_t i = 0; i < g->aHotSpot.size(); ++i)
            if (g->aHotSpot[i].id() == id)
                return int(i + 1);
        return 0;
    };
    ASSERT_GT(index(3001), 0);
    ASSERT_GT(index(3002), 0);
    {
        fw::ModalScript script;
        script.answer("linien_optik").press(302);
        script.answer("flaechenmuster").press(302);
        ACTION_HOT(*g, index(3001));
        ACTION_HOT(*g, index(3002));
        EXPECT_EQ(script.unused(), 0u);
        EXPECT_TRUE(script.faults().empty());
    }
}

// A pie's slices are filled shapes whatever kind their elements kept from the chart type before
// (lines, bars, cumulative frequencies): a double click opens the fill dialog, which edits what
// the pie draws, and the legend shows each slice as a filled box.
TEST_F(Dialogs, APiesSlicesAreFilledShapesAfterAnyChartType)
{
    struct {
        const char* name;
        int nType;  // the chart type before the pie
    } cases[] = {{"after lines", 1}, {"after bars", 2}, {"after cumulative frequencies", 6}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        g->SetGrObject(0, c.nType, 0);
        for (int nPie : {7, 8}) {
            g->SetGrObject(0, nPie, 0);
            Layout();
            g->lShowLeg = true;
            const auto ops = Draw();
            SORT_MARK(*g);
            // The legend: a box in each slice's fill colour (the pie itself draws segments).
            for (int n = 1; n <= 2; ++n) {
                int boxes = 0;
                for (const auto& o : Only(ops, META_RECTANGLE))
                    boxes += o.brush.colour == COLORTORGB(n);
                EXPECT_EQ(boxes, 1) << "legend entry of slice " << n << ", pie type " << nPie;
            }
            for (std::size_t i = 0; i < g->aHotSpot.size(); ++i) {
                if (!g->aHotSpot[i].lPie)
                    continue;
                fw::ModalScript script;
                script.answer("flaechenmuster").press(302);
                ACTION_HOT(*g, int(i + 1));
                EXPECT_EQ(script.unused(), 0u) << "slice " << g->aHotSpot[i].id() - 3000 << ", pie type " << nPie;
                EXPECT_TRUE(script.faults().empty());
            }
        }
    }
}

}  // namespace
