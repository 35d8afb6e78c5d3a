// The property and scaling dialogs of the axes, answered through the modal driver.
#include <gtest/gtest.h>

#include "axis_test_support.h"
#include "chart/axisdialogs.h"
#include "chart/draw.h"
#include "chart/hotspot.h"
#include "chart/xaxis.h"
#include "chart/yaxis.h"
#include "platform/fw/modal.h"
#include "platform/res/resource.h"
#include "platform/rt/dates.h"
#include "platform/rt/text.h"

namespace {

using fw::ModalScript;

// Gives each test a chart whose first axis is a linear value axis from 0 to 100, and a script that
// plays the user. Answers are queued before the dialog function is called and used in the order in
// which the dialogs open, so a dialog opened from inside another takes the next answer. shown(0)
// is the first dialog of the test, and the records add up until clear().
class AxisDialogs : public axistest::AxisChart {
protected:
    static void SetUpTestSuite()
    {
        // The dialog resources are loaded once for the process; another suite may have done it
        // already.
        if (!res::IsLoaded()) {
            ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
        }
    }
    ModalScript script;

    void SetUp() override
    {
        // Must come first: the lines below use the sheet and the chart g of the base class.
        AxisChart::SetUp();
        // The data reach 700 while the axis ends at 100. A maximum of 700 or more therefore shows
        // that automatic scaling ran, and 100 that it did not.
        sheet->Fill({{rt::Value(), "A"}, {"x", 3}, {"y", 700}});
        YAchse& a = g->YAxis(1);
        a.nKind = 1;
        a.nScale = 1;
        a.nMin = 0;
        a.nMax = 100;
        a.nMajorInt = 20;
        a.nMinorInt = 5;
        // Cleared last, so that a true flag at the end of a test comes from the dialog.
        g->lGeaendert = false;
    }
    void TearDown() override
    {
        // An unused answer means that an expected dialog never opened.
        EXPECT_EQ(script.unused(), 0u);
        EXPECT_TRUE(script.faults().empty());
    }
};

// ---- "edit_yachse" ----

TEST_F(AxisDialogs, ValueAxisDialogWritesBackOnOk)
{
    // The steps run in this order, and the order counts: 101 removes the axis line and the pen
    // choice after it brings the line back. List entries count from 1 and colours are stored from
    // 0, so entry 13 becomes colour 12. Button 140 is OK, 141 is Cancel.
    script.answer("edit_yachse")
        .press(101)        // no axis line ...
        .select(103, 2)    // ... but a pen choice draws it again
        .select(104, 13)   // "Hellrot"
        .select(105, 3)    // 3 points: forced solid
        .check(111)
        .check(129, false)
        .press(124)
        .press(132)
        .press(140);
    EDIT_YACHS(*g, 1);
    EXPECT_EQ(script.shown(0).title, "Y-Achse 1");
    // The list in the dialog shows the solid pen too, although the dashed one was selected before
    // the width.
    EXPECT_EQ(script.shown(0).control(103)->text, "durchgezogen");
    const YAchse& a = g->YAxis(1);
    EXPECT_EQ(a.nAxisLine, 1);
    EXPECT_EQ(a.nAxLineStyle, 0);
    EXPECT_EQ(a.nAxLineColor, 12);
    EXPECT_EQ(a.nAxLineWidth, 3);
    EXPECT_TRUE(a.lNoLabels);
    EXPECT_EQ(g->nYSkal, 0);
    // The tick buttons store their distance from the first of their row: 124 - 121 = 3 for the
    // major ticks, 132 - 131 = 1 for the minor ones.
    EXPECT_EQ(a.nMajorTick, 3);
    EXPECT_EQ(a.nMinorTick, 1);
    EXPECT_EQ(a.cFont, "Arial");  // no font chosen: the font stays
    EXPECT_TRUE(g->lGeaendert);
}

TEST_F(AxisDialogs, AWidePenIsAlwaysSolid)
{
    // Here the width comes first and the style second, the reverse of the test above; the style
    // must be solid either way. The first answer serves the call for axis 2, the second the call
    // for axis 3.
    script.answer("edit_yachse").select(105, 2).select(103, 3).press(140);  // dotted refused
    script.answer("edit_yachse").select(103, 2).press(140);                 // dashed at 1 point
    EDIT_YACHS(*g, 2);
    EXPECT_EQ(g->YAxis(2).nAxLineStyle, 0);
    EXPECT_EQ(g->YAxis(2).nAxLineWidth, 2);
    EXPECT_EQ(script.shown(0).title, "Y-Achse 2");
    // At a width of 1 the dashed style is kept, and entry 2 is stored as 1.
    g->YAxis(3).nAxLineWidth = 1;
    EDIT_YACHS(*g, 3);
    EXPECT_EQ(g->YAxis(3).nAxLineStyle, 1);
}

TEST_F(AxisDialogs, CancelChangesNothing)
{
    // All fields of the axis are compared as text before and after, so a field written too early
    // is found even if no other test looks at it.
    const rt::Value before = g->YAxis(1).toValue();
    script.answer("edit_yachse").press(101).select(105, 3).check(111).check(129, false).press(121).press(141);
    EDIT_YACHS(*g, 1);
    const rt::Value after = g->YAxis(1).toValue();
    for (std::size_t i = 1; i <= 24; ++i) {
        if (i != 19) {  // not the callback marker
            EXPECT_EQ(rt::XTOC(after.at(i)), rt::XTOC(before.at(i))) << "field " << i;
        }
    }
    EXPECT_EQ(g->nYSkal, 1);
    EXPECT_FALSE(g->lGeaendert);
}

TEST_F(AxisDialogs, FontChoiceReplacesFontAndColourAndSwitchesLabelsOn)
{
    // The labels start switched off, so that the font choice can be seen to switch them on.
    g->YAxis(1).lNoLabels = true;
    // Button 112 opens the font dialog while the axis dialog is still open; that is why the
    // "Schriftart" answer is queued second although its dialog closes first.
    script.answer("edit_yachse").press(112).press(140);
    script.answer("Schriftart")
        .set(FONTDLG_FACE, "Times New Roman")
        .select(FONTDLG_STYLE, 4)  // "Fett Kursiv"
        .set(FONTDLG_SIZE, "15")   // 20 pixels
        .set(FONTDLG_COLOR, "Hellrot")
        .press(IDOK);
    EDIT_YACHS(*g, 1);
    const YAchse& a = g->YAxis(1);
    EXPECT_EQ(a.cFont, "Times New Roman");
    // 15 points at 96 dots per inch are 15 * 96 / 72 = 20 pixels. The size is stored as a negative
    // number.
    EXPECT_EQ(a.nFontSize, -20);
    EXPECT_EQ(a.nFontStyle, 3);
    EXPECT_EQ(a.nFontColor, 12);
    EXPECT_FALSE(a.lNoLabels);
    // The check box in the open dialog follows the font choice as well, so it agrees with what OK
    // stores.
    EXPECT_FALSE(script.shown(0).control(111)->checked);
}

TEST_F(AxisDialogs, ACancelledFontDialogKeepsTheFont)
{
    YAchse& a = g->YAxis(1);
    a.lNoLabels = true;
    a.nFontColor = 4;
    script.answer("edit_yachse").press(112).press(140);
    script.answer("Schriftart").set(FONTDLG_FACE, "Courier New").press(IDCANCEL);
    EDIT_YACHS(*g, 1);
    // The dialog was preset with the axis font: bold Arial of 16 pixels (12 points) in its colour.
    const fw::ModalRecord& f = script.shown(1);
    EXPECT_EQ(f.kind, fw::ModalKind::FontDialog);
    EXPECT_EQ(f.control(FONTDLG_STYLE)->text, "Fett");
    EXPECT_EQ(f.control(FONTDLG_SIZE)->text, "12");
    EXPECT_EQ(f.control(FONTDLG_COLOR)->text, "Kastanienbraun");
    EXPECT_EQ(a.cFont, "Arial");
    EXPECT_EQ(a.nFontSize, -16);
    EXPECT_EQ(a.nFontColor, 4);
    EXPECT_TRUE(a.lNoLabels);  // no face: the check box stays
    // The axis dialog itself was closed with OK, which marks the chart as changed even though no
    // font was taken.
    EXPECT_TRUE(g->lGeaendert);
}

TEST_F(AxisDialogs, TheScalingButtonStoresAtOnce)
{
    // Button 108 opens the scaling dialog, whose own OK is 200. The axis dialog is then cancelled,
    // and the new scale must survive that.
    script.answer("edit_yachse").press(108).press(141);
    script.answer("y_skalierung").set(102, "10").set(103, "90").press(200);
    EDIT_YACHS(*g, 1);
    const YAchse& a = g->YAxis(1);
    EXPECT_EQ(a.nMin, 10);
    EXPECT_EQ(a.nMax, 90);
    EXPECT_FALSE(a.lAutoScale);
    EXPECT_TRUE(g->lGeaendert);
}

// ---- "y_skalierung" ----

TEST_F(AxisDialogs, OnlyAValueAxisCanBeScaled)
{
    // Kinds other than 1, the value axis of SetUp.
    for (double kind : {2.0, 6.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        g->YAxis(1).nKind = kind;
        // Answers the message box. An "y_skalierung" dialog is not expected at all: Y_SKAL has to
        // refuse before it opens one.
        script.answer().press(IDOK);
        Y_SKAL(*g, 1);
        EXPECT_EQ(script.last().kind, fw::ModalKind::MessageBox);
        EXPECT_EQ(script.last().text, "Die Skalierung kann nicht verändert werden.");
        EXPECT_EQ(script.last().title, "Achtung!");
    }
    EXPECT_FALSE(g->lGeaendert);
    EXPECT_EQ(g->YAxis(1).nMax, 100);
}

TEST_F(AxisDialogs, LeavingAnEditClearsAutomaticAndChoosingAScaleSetsIt)
{
    // Entering a number counts as leaving the edit and clears the automatic check box 101.
    // Otherwise the scale would be computed from the data again, and the 10 would be lost.
    script.answer("y_skalierung").set(102, "10").press(200);
    Y_SKAL(*g, 1);
    EXPECT_EQ(script.shown(0).title, "Skalierung - Y-Achse 1");
    EXPECT_FALSE(script.shown(0).control(101)->checked);
    const YAchse& a = g->YAxis(1);
    EXPECT_FALSE(a.lAutoScale);
    EXPECT_EQ(a.nMin, 10);
    EXPECT_EQ(a.nMax, 100);
    EXPECT_EQ(a.nMajorInt, 20);
    EXPECT_EQ(a.nMinorInt, 5);
    EXPECT_TRUE(g->lGeaendert);

    // Choosing a scale turns automatic on again: the edited numbers are dropped.
    script.answer("y_skalierung").set(102, "10").press(110).press(200);
    Y_SKAL(*g, 1);
    EXPECT_TRUE(a.lAutoScale);
    EXPECT_EQ(a.nMin, 0);
    EXPECT_GE(a.nMax, 700);
}

TEST_F(AxisDialogs, ManualLogarithmicScaleOfAxisOne)
{
    // The scale button has to come before the numbers, because it turns automatic on and the edits
    // turn it off again. The bounds go down to powers of ten: 3 to 1 and 5000 to 1000, which makes
    // three decades.
    script.answer("y_skalierung").press(111).set(102, "3").set(103, "5000").press(200);
    Y_SKAL(*g, 1);
    const YAchse& a = g->YAxis(1);
    EXPECT_EQ(a.nScale, 2);
    EXPECT_FALSE(a.lAutoScale);
    EXPECT_EQ(a.nMin, 1);
    EXPECT_EQ(a.nMax, 1000);
    EXPECT_EQ(a.nMajorInt, 3);
    EXPECT_EQ(a.nMinorInt, 1);
    // The logarithmic range starts at 1, so a crossing at 0 would lie outside it.
    EXPECT_EQ(g->Y_nXSchnitt, 1);  // the crossing 0 clamped into the new range
}

TEST_F(AxisDialogs, CrossingOfTheHorizontalAxis)
{
    // The edit of the minimum does not change its value but turns automatic off. This keeps the
    // maximum at 100, on which the clamping of the second half relies.
    script.answer("y_skalierung").set(102, "0").press(123).press(200);
    Y_SKAL(*g, 1);
    EXPECT_EQ(g->Y_nXSchnModus, 2);

    // 500 lies above the range 0 to 100.
    script.answer("y_skalierung").set(121, "500").press(200);  // leaving the value selects mode 0
    Y_SKAL(*g, 1);
    EXPECT_TRUE(script.last().control(120)->checked);
    EXPECT_EQ(g->Y_nXSchnModus, 0);
    EXPECT_EQ(g->Y_nXSchnitt, 100);  // clamped to the maximum
}

TEST_F(AxisDialogs, AxesTwoAndThreeScaleLinearlyWithoutTheAxisOneControls)
{
    YAchse& b = g->YAxis(2);
    // Takes over the whole of axis 1, so axis 2 is a value axis with the same scale. Only nScale
    // is then made different, to show whether the dialog touches it.
    b = g->YAxis(1);
    b.nScale = 2;
    g->Y_nXSchnModus = 1;
    // Buttons 111 and 123 belong to axis 1 and must have no effect here. The maximum 3 lies below
    // the minimum 5 and is replaced by 5 + 10 = 15.
    script.answer("y_skalierung").press(111).press(123).set(102, "5").set(103, "3").press(200);
    Y_SKAL(*g, 2);
    EXPECT_EQ(script.shown(0).title, "Skalierung - Y-Achse 2");
    EXPECT_EQ(b.nScale, 2);  // untouched
    EXPECT_FALSE(b.lAutoScale);  // the scale radio is not bound: it did not set automatic
    // The logarithmic rule would have moved the minimum to a power of ten; 5 shows that the linear
    // one ran, although nScale is 2.
    EXPECT_EQ(b.nMin, 5);
    EXPECT_EQ(b.nMax, 15);  // linear rule
    EXPECT_EQ(g->Y_nXSchnModus, 1);
}

TEST_F(AxisDialogs, CancelledScalingChangesNothing)
{
    // An edit, the scale and the crossing are all changed before Cancel (201), so the dialog has
    // to hold back its choices until 200 is pressed.
    script.answer("y_skalierung").set(102, "50").press(111).press(123).press(201);
    Y_SKAL(*g, 1);
    const YAchse& a = g->YAxis(1);
    EXPECT_EQ(a.nMin, 0);
    EXPECT_EQ(a.nScale, 1);
    EXPECT_TRUE(a.lAutoScale);
    EXPECT_EQ(g->Y_nXSchnModus, 0);
    EXPECT_FALSE(g->lGeaendert);
}

TEST(ManualScale, LinearRules)
{
    // Each row holds the input and then the corrected values. The corrections build on one
    // another: first the maximum, then the major interval, then the minor one. For 0..100 with 0
    // and 1, the major interval becomes 100 / 4 = 25; the minor 1 is then below 25 / 20 = 1.25 and
    // becomes 25 / 4 = 6.25. With -5 and 2 the major is 25 too, but 2 is large enough and stays.
    struct {
        double min, max, major, minor;
        double wantMax, wantMajor, wantMinor;
    } cases[] = {
        {10, 5, 2, 1, 20, 2, 1},           // maximum below the minimum
        {0, 100, 50, 10, 100, 50, 10},     // a major interval inside the range stays
        {0, 100, 150, 10, 100, 25, 10},    // too large: a quarter of the range
        {0, 100, 20, 0, 100, 20, 5},       // no minor interval: a quarter of the major one
        {0, 100, 40, 1, 100, 40, 10},      // minor below a twentieth of the major one
        {5, 5, 1, 1, 15, 1, 1},            // equal bounds could not be stepped through
        {0, 100, 0, 1, 100, 25, 6.25},     // nor a major interval of 0
        {0, 100, -5, 2, 100, 25, 2},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " by " << c.major << "/" << c.minor);
        // The function corrects its arguments in place, so it gets copies and the row stays intact
        // for the messages.
        double mn = c.min, mx = c.max, ma = c.major, mi = c.minor;
        ManualLinearScale(mn, mx, ma, mi);
        // The minimum is never corrected; it is the bound from which a bad maximum is replaced.
        EXPECT_EQ(mn, c.min);
        EXPECT_EQ(mx, c.wantMax) << c.min << ".." << c.max;
        EXPECT_EQ(ma, c.wantMajor) << c.min << ".." << c.max << " by " << c.major;
        EXPECT_EQ(mi, c.wantMinor) << c.min << ".." << c.max << " by " << c.major << "/" << c.minor;
    }
}

TEST(ManualScale, LogarithmicRules)
{
    // Both bounds go down to a power of ten, and the major interval is the number of decades
    // between them. For 500 and 20 the maximum first becomes 5000; then 500 goes to 100 and 5000
    // to 1000, which is one decade. For 3 and 5 both would end at 1, so the maximum is raised to
    // 10.
    struct {
        double min, max;
        double wantMin, wantMax, wantMajor;
    } cases[] = {
        {3, 5000, 1, 1000, 3},
        {500, 20, 100, 1000, 1},      // maximum below: ten times the minimum
        {-3, -5000, 1, 1000, 3},      // taken positive
        {0.05, 50, 0.01, 10, 3},      // down to a power of ten below 1 too
        {3, 5, 1, 10, 1},             // at least one decade
        {0, 100, 0.00001, 100, 7},    // a bound of 0 as 0.00001
        {1000, 1000, 1000, 10000, 1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        // The intervals 20 and 5 suit a linear scale; whatever comes in, they are replaced by the
        // number of decades and by 1.
        double mn = c.min, mx = c.max, ma = 20, mi = 5;
        ManualLogScale(mn, mx, ma, mi);
        // Powers of ten below 1, such as 0.01, have no exact binary form, so the bounds are
        // compared with a tolerance.
        EXPECT_DOUBLE_EQ(mn, c.wantMin) << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(mx, c.wantMax) << c.min << ".." << c.max;
        EXPECT_EQ(ma, c.wantMajor) << c.min << ".." << c.max;
        EXPECT_EQ(mi, 1);
    }
}

// ---- "edit_xachse" ----

// What the tick choices say is where the ticks go: "außen" out of the plot, "innen" into it,
// on a value axis (the plot on its right) and on both kinds of horizontal axis (the plot above).
TEST_F(AxisDialogs, OutsideTicksLeaveThePlotAndInsideTicksEnterIt)
{
    struct {
        const char* name;
        int nShow;  // 0: the value axis; 1, 2: the category and the numeric axis
        // Whether minor ticks are expected. The category axis draws none, so its count of inside
        // ticks must be 0.
        bool lMinor;
    } cases[] = {{"value axis", 0, true}, {"category axis", 1, false}, {"numeric axis", 2, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Areas are given as top, left, bottom, right. The plot, area 5, covers rows 40 to 440 and
        // columns 70 to 620, so the value axis stands on column 70 and the horizontal axis lies on
        // row 440. The checks below use these two numbers.
        g->Area(1) = {0, 0, 480, 640};
        g->Area(2) = {40, 20, 440, 70};
        g->Area(3) = {440, 70, 477, 620};
        g->Area(5) = {40, 70, 440, 620};
        g->Area(6) = {40, 20, 440, 70};
        g->nAnYAchsen = 1;
        g->nYSkal = 0;
        g->nXSkal = 0;
        g->nYSchnitt = 440;
        g->nAnY = 1;
        g->nStartY = 2;
        g->X_nShow = c.nShow == 0 ? 1 : c.nShow;
        g->X_nSkalTyp = 1;
        g->X_nMin = 0;
        g->X_nMax = 100;
        g->X_nHI = 20;
        g->X_nUI = 5;
        const std::string dialog = c.nShow == 0 ? "edit_yachse" : "edit_xachse";
        auto open = [&] { c.nShow == 0 ? EDIT_YACHS(*g, 1) : EDIT_XACHS(*g); };

        // A look at the choices, then the major ticks "außen" and the minor ticks "innen".
        script.clear();
        // This first run is cancelled and serves only to read the captions.
        script.answer(dialog).press(141);
        open();
        // Finds the button by its caption, not by a fixed number. The test would otherwise not
        // notice if a caption and the drawn direction were exchanged.
        auto idOf = [&](std::initializer_list<int> ids, const std::string& caption) {
            for (int id : ids)
                if (script.shown(0).control(id) && script.shown(0).control(id)->text == caption)
                    return id;
            ADD_FAILURE() << "no choice \"" << caption << "\"";
            // ADD_FAILURE records the failure but does not leave the function, so a value must
            // still be returned.
            return 0;
        };
        const int outside = idOf({122, 123}, "außen"), inside = idOf({132, 133}, "innen");
        // Drops the record of the first run, so the second starts with an empty script.
        script.clear();
        script.answer(dialog).press(outside).press(inside).press(140);
        open();

        // The ticks: short lines that start on the axis line.
        const axistest::Drawing d = Run([&] {
            if (c.nShow == 0)
                SHOW_1YACH(*g);
            else if (c.nShow == 1)
                SHOW_1XACH(*g);
            else
                SHOW_2XACH(*g);
        });
        // Ticks that go where their caption says are counted in out (major) and in (minor); a tick
        // going the other way is counted in wrong.
        int out = 0, in = 0, wrong = 0;
        for (const auto& l : d.lines) {
            // A tick is a horizontal line shorter than 20 with one end on column 70. Grid lines
            // start there too but are longer.
            if (c.nShow == 0 && l.horizontal() && std::abs(l.c2 - l.c1) < 20 && (l.c1 == 70 || l.c2 == 70)) {
                const bool left = std::min(l.c1, l.c2) < 70;  // away from the plot
                // Length tells the two sorts apart. A line from column 64 to 70 is 6 long and
                // major, and goes left, so it counts as out; one from 70 to 73 is minor and goes
                // right, so it counts as in.
                const bool major = std::abs(l.c2 - l.c1) > 4;
                (major == left ? (major ? out : in) : wrong) += 1;
            } else if (c.nShow != 0 && l.vertical() && std::abs(l.r2 - l.r1) < 20 && (l.r1 == 440 || l.r2 == 440)) {
                // Rows grow downwards, so a row above 440 in number lies below the axis.
                const bool down = std::max(l.r1, l.r2) > 440;  // away from the plot
                const bool major = c.nShow == 1 || std::abs(l.r2 - l.r1) > 5;  // no minor ticks by categories
                (major == down ? (major ? out : in) : wrong) += 1;
            }
        }
        EXPECT_GT(out, 0);
        EXPECT_EQ(in > 0, c.lMinor);
        EXPECT_EQ(wrong, 0);
    }
    script.clear();
}

TEST_F(AxisDialogs, CategoryDialogStartsAtTheStoredLabelChoice)
{
    // The rows show which setting wins. noFont comes first, even with showMode 1 and zeitraum set
    // (111); then showMode 1 (113); then zeitraum decides between 106 and 109.
    struct {
        bool noFont;
        double showMode;
        bool zeitraum;
        int id;
    } cases[] = {{true, 1, true, 111}, {false, 1, true, 113}, {false, 0, true, 106}, {false, 0, false, 109}};
    // The records of all the rows stay in the script, so the dialog of each row has the next
    // index.
    std::size_t i = 0;
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "noFont " << c.noFont << ", showMode " << c.showMode << ", zeitraum " << c.zeitraum);
        g->X_lNoFont = c.noFont;
        g->X_nShowMode = c.showMode;
        g->X_lZeitraum = c.zeitraum;
        script.answer("edit_xachse").press(141);
        EDIT_XACHS(*g);
        EXPECT_TRUE(script.shown(i).control(c.id)->checked) << c.id;
        EXPECT_EQ(script.shown(i).title, "X-Achse");
        ++i;
    }
    EXPECT_FALSE(g->lGeaendert);
}

TEST_F(AxisDialogs, CategoryDialogWritesBackOnOk)
{
    // Choice 113 turns the time range off and sets the show mode. As with the value axis, list
    // entry 10 is stored as colour 9 and the tick buttons 122 and 134 as 1 and 3.
    script.answer("edit_xachse")
        .press(113)
        .press(101)
        .select(104, 10)
        .select(105, 2)
        .check(129, false)
        .press(122)
        .press(134)
        .press(140);
    EDIT_XACHS(*g);
    EXPECT_EQ(g->X_nShowMode, 1);
    EXPECT_FALSE(g->X_lZeitraum);
    EXPECT_FALSE(g->X_lNoFont);
    EXPECT_EQ(g->X_nLineArt, 1);  // the colour choice drew the line again
    EXPECT_EQ(g->X_nLineCol, 9);
    EXPECT_EQ(g->X_nLineWidth, 2);
    EXPECT_EQ(g->nXSkal, 0);
    EXPECT_EQ(g->X_nHTS, 1);
    EXPECT_EQ(g->X_nUTS, 3);
    EXPECT_TRUE(g->lGeaendert);

    // The label choices exclude each other: 111 also takes back the show mode that the first half
    // had set.
    script.answer("edit_xachse").press(111).press(140);
    EDIT_XACHS(*g);
    EXPECT_TRUE(g->X_lNoFont);
    EXPECT_EQ(g->X_nShowMode, 0);
    EXPECT_FALSE(g->X_lZeitraum);
}

TEST_F(AxisDialogs, CategoryFontLeavesTheLabelChoice)
{
    // Unlike in the value axis dialog, choosing a font must not switch the labels on here.
    g->X_lNoFont = true;
    script.answer("edit_xachse").press(112).press(140);
    script.answer("Schriftart")
        .set(FONTDLG_FACE, "Courier New")
        .select(FONTDLG_STYLE, 1)  // "Standard"
        .set(FONTDLG_SIZE, "9")    // 12 pixels
        .check(FONTDLG_UNDERLINE)
        .set(FONTDLG_COLOR, "Grün")
        .press(IDOK);
    EDIT_XACHS(*g);
    EXPECT_TRUE(g->X_lNoFont);
    EXPECT_EQ(g->X_cFONT, "Courier New");
    // 9 points are 9 * 96 / 72 = 12 pixels.
    EXPECT_EQ(g->X_nFSize, -12);
    // Underline counts 4 and is added to the style, which is 0 for "Standard"; bold and italic
    // together make 3 in the test of the value axis.
    EXPECT_EQ(g->X_nFStyle, 4);
    EXPECT_EQ(g->X_nFCol, 2);
}

// ---- "edit_zeitraum" ----

TEST_F(AxisDialogs, TimeRangeFromTheAxisDialogStays)
{
    // The range dialog opens from button 107 and is closed with its own OK, 120. Cancelling the
    // axis dialog afterwards does not take the range back.
    script.answer("edit_xachse").press(107).press(141);
    script.answer("edit_zeitraum").press(104).set(110, "06:30:00").set(111, "15.03.96").press(120);
    EDIT_XACHS(*g);
    const rt::Value& z = g->X_aZeitraum;
    // The first element is the number of the choice: button 104 stores 4, as 105 stores 5 below.
    EXPECT_EQ(z.at(1).num(), 4);
    EXPECT_EQ(z.at(2).text(), "06:30:00");
    // The two-digit year 96 is read as 1996.
    EXPECT_EQ(z.at(3).date(), rt::makeDate(1996, 3, 15));
    // Elements 4 and 5, the end of the range, were not edited and keep their values.
    EXPECT_EQ(z.at(4).text(), "00:00:00");
    EXPECT_EQ(z.at(5).date(), rt::makeDate(1995, 1, 31));
    EXPECT_TRUE(g->lGeaendert);
}

TEST_F(AxisDialogs, TimeRangeCancelAndImpossibleDate)
{
    const rt::Value before = g->X_aZeitraum;
    // Both the choice and the date are changed before Cancel (121), so neither may arrive in the
    // chart.
    script.answer("edit_zeitraum").press(101).set(111, "01.06.99").press(121);
    CH_ZEITRAU(*g);
    EXPECT_EQ(g->X_aZeitraum.at(1).num(), 2);
    EXPECT_EQ(g->X_aZeitraum.at(3).date(), rt::makeDate(1995, 1, 1));
    EXPECT_FALSE(g->lGeaendert);

    // February 31 does not exist. The bad date is ignored without refusing the rest: choice 5 is
    // stored.
    script.answer("edit_zeitraum").press(105).set(111, "31.02.95").press(120);
    CH_ZEITRAU(*g);
    EXPECT_EQ(g->X_aZeitraum.at(1).num(), 5);
    EXPECT_EQ(g->X_aZeitraum.at(3).date(), rt::makeDate(1995, 1, 1));  // the start date stays
    EXPECT_EQ(before.at(1).num(), 2);  // a new list: the old one is not changed in place
}

// ---- "x_skalierung" ----

TEST_F(AxisDialogs, NumericScalingOnlyForTheNumericAxis)
{
    // 1 is the category axis, which has no numeric scale; the message box takes the answer in
    // place of the dialog.
    g->X_nShow = 1;
    script.answer().press(IDOK);
    X_SKAL(*g);
    EXPECT_EQ(script.last().text, "Die Skalierung kann nicht verändert werden.");
    EXPECT_EQ(script.last().title, "Achtung!");
    EXPECT_FALSE(g->lGeaendert);
}

TEST_F(AxisDialogs, NumericScalingKeepsOrDropsTheEvaluation)
{
    g->X_nShow = 2;
    // Stands for results that have already been evaluated, so that the test can see whether the
    // dialog discards them.
    g->lSummData = true;
    // The edits turn automatic off and leave the scale linear; new bounds alone do not make the
    // results invalid.
    script.answer("x_skalierung").set(102, "10").set(103, "90").set(104, "20").press(200);
    X_SKAL(*g);
    EXPECT_EQ(script.shown(0).title, "Skalierung - X-Achse");
    EXPECT_TRUE(g->lSummData);  // the same scale: the results stay
    EXPECT_FALSE(g->X_lAutoSkal);
    EXPECT_EQ(g->X_nMin, 10);
    EXPECT_EQ(g->X_nMax, 90);
    EXPECT_EQ(g->X_nHI, 20);
    EXPECT_EQ(g->aSummLinLog, 1);
    EXPECT_TRUE(g->lGeaendert);

    // Button 111 changes to the logarithmic scale. Results evaluated on the linear one no longer
    // fit, so lSummData is cleared.
    script.answer("x_skalierung").press(111).press(200);
    X_SKAL(*g);
    EXPECT_EQ(g->X_nSkalTyp, 2);
    EXPECT_EQ(g->aSummLinLog, 2);
    EXPECT_TRUE(g->X_lAutoSkal);  // choosing the scale set automatic
    EXPECT_FALSE(g->lSummData);
    EXPECT_EQ(g->X_nMin, 1);  // whole decades from the data of axis 1

    // Set again because the step above cleared it; otherwise the check after Cancel would have
    // nothing to show.
    g->lSummData = true;
    script.answer("x_skalierung").set(102, "3").set(103, "5000").press(201);
    X_SKAL(*g);
    EXPECT_TRUE(g->lSummData);
    EXPECT_EQ(g->X_nMin, 1);
}

// ---- Opened by a double click ----

TEST_F(AxisDialogs, DoubleClicksOnTheAxesOpenTheirDialogs)
{
    g->nAnYAchsen = 2;
    // ACTION_HOT below takes the number of a spot, counted from 1 in the order of registration.
    // These two calls therefore decide that 1 means the value axis and 2 the horizontal one, and
    // the answers are queued in the same order.
    g->SetHotSpot(40, 20, 440, 70, HotTag{2002, 1});
    g->SetHotSpot(398, 70, 402, 620, HotTag{2004, 1});
    script.answer("edit_yachse").press(141);
    script.answer("edit_xachse").press(141);
    ACTION_HOT(*g, 1);
    ACTION_HOT(*g, 2);
    EXPECT_EQ(script.shown(0).title, "Y-Achse 2");
    EXPECT_EQ(script.shown(1).name, "edit_xachse");
}

}  // namespace
