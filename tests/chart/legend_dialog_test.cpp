// The property dialogs of the legend ("edit_legende") and of a label ("edit_beschrift"), their
// font buttons and the command for a new label, answered through the modal driver.
#include <gtest/gtest.h>

#include "chart/labels.h"
#include "chart/legend.h"
#include "chart/legend_box.h"
#include "chart/tgraph.h"
#include "platform/fw/fontdlg.h"
#include "platform/fw/modal.h"
#include "platform/res/resource.h"
#include "platform/rt/text.h"

namespace {

// A record's stored form as text, to compare records whole.
std::string Dump(const rt::Value& v)
{
    // A scalar becomes its kind, a colon and its display text. Numbers also append num(), because
    // the display text alone could hide a difference between two values; std::to_string prints
    // that number with six decimals.
    if (!v.isArray())
        return std::to_string(int(v.kind())) + ":" + rt::XTOC(v) + (v.isNumber() ? "=" + std::to_string(v.num()) : "");
    std::string s = "{";
    // Values count from 1 here, so the loop runs up to and including len(). Nested arrays recurse,
    // and the mark after each element keeps neighbours apart: two elements a and b give {a|b|}, an
    // empty array gives {}.
    for (std::size_t i = 1; i <= v.len(); ++i)
        s += Dump(v.at(i)) + "|";
    return s + "}";
}

// Gives every test its own chart on an empty in-memory sheet, so no test sees the settings of
// another. The static helpers read controls out of a recorded dialog.
class LegendDialog : public ::testing::Test {
protected:
    std::unique_ptr<TGraph> g;

    void SetUp() override
    {
        // The resource library stays loaded for the whole process, so just the first test loads
        // it. A failed load is fatal: SetUp returns before g exists, and gtest then skips the test
        // body that would use it.
        if (!res::IsLoaded()) {
            ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
        }
        g = TGraph::NewOn(0, std::make_shared<MemorySheet>());
    }
    // List positions count from 1, so -1 can't be mistaken for a real entry when the control is
    // missing.
    static int Pos(const fw::ModalRecord& r, int id) { return r.control(id) ? r.control(id)->position : -1; }
    // A missing control reads as not checked. An expected true therefore also proves that the
    // control exists; an expected false would not.
    static bool On(const fw::ModalRecord& r, int id) { return r.control(id) && r.control(id)->checked; }
};

// ---- Legend ---------------------------------------------------------------------------------------------

TEST_F(LegendDialog, LegendShowsItsSettingsAndCancelChangesNothing)
{
    // A reference to the live record, so the dump after the dialog shows what the dialog really
    // left behind.
    Legende& L = g->aLegende;
    L.lFrame = 0;
    L.nFrameStyle = 2;
    L.nFrameColor = 4;
    L.nFrameWidth = 1;
    L.nFillPattern = 3;
    L.nFillColor = 9;
    L.nFillBack = 14;
    L.nOrient = 2;
    const std::string before = Dump(L.toValue());
    fw::ModalScript script;
    // The answers have to be queued before the call below, which runs the dialog to its end. Two
    // lists are changed before 302 cancels, so there is something to throw away.
    script.answer("edit_legende").select(104, 10).select(203, 1).press(302);
    EDIT_LEGEN(*g);
    const fw::ModalRecord& r = script.shown(0);
    EXPECT_EQ(r.title, "Legende");
    EXPECT_EQ(r.control(103)->items, (std::vector<std::string>{"durchgezogen", "gestrichelt", "gepunktet"}));
    EXPECT_EQ(r.control(105)->items, (std::vector<std::string>{"1-Punkt", "2-Punkt", "3-Punkt"}));
    EXPECT_EQ(r.control(203)->items.size(), 7u);
    EXPECT_EQ(r.control(203)->items[6], "Diag.Kreuz");
    EXPECT_EQ(r.control(104)->items.size(), 16u);
    // Styles and colours are stored from 0 but listed from 1: style 2 is position 3, and
    // background 14 is position 15 below. The pen width is stored as its position, so width 1 is
    // position 1.
    EXPECT_EQ(Pos(r, 103), 3);
    EXPECT_EQ(Pos(r, 105), 1);
    EXPECT_EQ(Pos(r, 205), 15);
    EXPECT_TRUE(On(r, 211));
    EXPECT_TRUE(On(r, 102));  // a colour was chosen: the frame is on
    EXPECT_EQ(Dump(L.toValue()), before);
    EXPECT_FALSE(g->lGeaendert);
}

TEST_F(LegendDialog, LegendOkWritesTheChoicesBack)
{
    // The steps run on a freshly reset legend before OK is pressed; the numbers are the complete
    // frame, fill and orientation settings expected afterwards, so side effects on untouched
    // fields show up too.
    struct Case {
        const char* what;
        std::function<void(fw::ModalAnswer&)> steps;
        double lFrame, nStyle, nColor, nWidth, lFill, nPattern, nFillColor, nFillBack, nOrient;
    };
    // Pressing 101 or 201 turns frame or fill off, and a later choice from their lists turns it on
    // again. A width above 1 forces style 0 whichever is chosen first: width 3 after style
    // position 3 gives style 0, and so does style position 2 after width 2. Pattern position 6 is
    // stored as 5, colour position 13 as 12. The fill default button sets colour 1, not the 15 of
    // a new legend.
    const Case cases[] = {
        {"nothing", [](fw::ModalAnswer&) {}, 1, 0, 0, 1, 1, 0, 15, 15, 1},
        {"no frame, no fill, side by side", [](fw::ModalAnswer& a) { a.press(101).press(201).press(211); },
         0, 0, 0, 1, 0, 0, 15, 15, 2},
        {"dashed", [](fw::ModalAnswer& a) { a.press(101).select(103, 2); }, 1, 1, 0, 1, 1, 0, 15, 15, 1},
        {"a wide pen is solid", [](fw::ModalAnswer& a) { a.select(103, 3).select(105, 3); }, 1, 0, 0, 3, 1, 0, 15, 15, 1},
        {"and stays solid", [](fw::ModalAnswer& a) { a.select(105, 2).select(103, 2); }, 1, 0, 0, 2, 1, 0, 15, 15, 1},
        {"fill choices fill", [](fw::ModalAnswer& a) { a.press(201).select(205, 3); }, 1, 0, 0, 1, 1, 0, 15, 2, 1},
        {"pattern and colour", [](fw::ModalAnswer& a) { a.select(203, 6).select(204, 13); }, 1, 0, 0, 1, 1, 5, 12, 15, 1},
        {"frame defaults",
         [](fw::ModalAnswer& a) { a.press(101).select(104, 5).select(105, 3).press(101).press(106); },
         1, 0, 0, 1, 1, 0, 15, 15, 1},
        {"fill defaults", [](fw::ModalAnswer& a) { a.press(201).select(203, 4).select(205, 2).press(201).press(206); },
         1, 0, 0, 1, 1, 0, 1, 15, 1},
    };
    for (const Case& c : cases) {
        // Puts the defaults back so that a case doesn't inherit the choices of the one before. The
        // change flag is cleared after this, so that a set flag at the end comes from the dialog.
        NEU_LEGEND(*g);
        g->lGeaendert = false;
        fw::ModalScript script;
        // Must be a reference: the case's steps and the closing OK are added to the answer the
        // script holds, not to a copy.
        auto& a = script.answer("edit_legende");
        c.steps(a);
        a.press(301);
        EDIT_LEGEN(*g);
        EXPECT_TRUE(script.faults().empty()) << c.what;
        const Legende& L = g->aLegende;
        EXPECT_EQ(L.lFrame, c.lFrame) << c.what;
        EXPECT_EQ(L.nFrameStyle, c.nStyle) << c.what;
        EXPECT_EQ(L.nFrameColor, c.nColor) << c.what;
        EXPECT_EQ(L.nFrameWidth, c.nWidth) << c.what;
        EXPECT_EQ(L.lFill, c.lFill) << c.what;
        EXPECT_EQ(L.nFillPattern, c.nPattern) << c.what;
        EXPECT_EQ(L.nFillColor, c.nFillColor) << c.what;
        EXPECT_EQ(L.nFillBack, c.nFillBack) << c.what;
        EXPECT_EQ(L.nOrient, c.nOrient) << c.what;
        // OK marks the chart as changed even in the first case, where nothing was chosen.
        EXPECT_TRUE(g->lGeaendert) << c.what;
    }
}

TEST_F(LegendDialog, TheFontButtonChangesTheLegendAtOnce)
{
    fw::ModalScript script;
    // Button 180 opens the font dialog while the legend dialog is still open. The second answer
    // serves that inner dialog, which is why it is recorded as shown(1); 302 then cancels the
    // outer one.
    script.answer("edit_legende").press(180).press(302);
    script.answer("Schriftart").set(FONTDLG_FACE, "Courier New").set(FONTDLG_SIZE, "9").select(FONTDLG_STYLE, 2)
        .check(FONTDLG_UNDERLINE).set(FONTDLG_COLOR, "Purpurrot").press(IDOK);
    EDIT_LEGEN(*g);
    EXPECT_TRUE(script.faults().empty());
    // The font dialog was preset from the record: bold Arial of height 16, black.
    const fw::ModalRecord& f = script.shown(1);
    EXPECT_EQ(f.kind, fw::ModalKind::FontDialog);
    EXPECT_EQ(f.text, "Arial -16 700 0 0 #000000");
    const Legende& L = g->aLegende;
    EXPECT_EQ(L.cFont, "Courier New");
    // The size is entered in points and stored as a negative pixel height: 9 points at 96 dpi are
    // 9 * 96 / 72 = 12.
    EXPECT_EQ(L.nFontSize, -12);
    // Italic is 2 and underline is 4. The preset bold, bit 1, is gone because the chosen style
    // replaces it.
    EXPECT_EQ(L.nFontStyle, 2 + 4);
    EXPECT_EQ(L.nFontColor, 5);
    EXPECT_EQ(L.nFrameWidth, 1);  // the cancelled dialog wrote nothing else

    script.clear();
    script.answer("Schriftart").press(IDOK);
    // Called directly, without the legend dialog around it. Confirming untouched presets must
    // bring the same font back, so this checks the conversion in both directions.
    ASSERT_TRUE(SCHRIFT(*g, g->aLegende));
    EXPECT_EQ(script.shown(0).control(FONTDLG_SAMPLE)->text, "Courier New -12 400 1 1 #800080");
    EXPECT_EQ(g->aLegende.nFontStyle, 6);  // unchanged through the dialog

    // A cancelled font dialog leaves the record as it was.
    script.clear();
    script.answer("Schriftart").set(FONTDLG_FACE, "Arial").press(IDCANCEL);
    // The confirmed choices above have set the flag; it is cleared so that the check below speaks
    // for the cancelled dialog alone.
    g->lGeaendert = false;
    EXPECT_FALSE(SCHRIFT(*g, g->aLegende));
    EXPECT_EQ(g->aLegende.cFont, "Courier New");
    EXPECT_FALSE(g->lGeaendert);
}

TEST_F(LegendDialog, TheFontChoiceIsPresetFromTheRecord)
{
    fw::ModalScript script;
    script.answer("Schriftart").press(IDOK);
    g->aBeschrift.push_back(NEU_BESCHR_RECORD());
    // The same function serves a label record as well as the legend.
    ASSERT_TRUE(SCHRIFT(*g, g->aBeschrift[0]));
    const fw::ModalRecord& f = script.shown(0);
    EXPECT_EQ(f.control(FONTDLG_FACE)->text, "Arial");
    EXPECT_EQ(f.control(FONTDLG_STYLE)->text, "Fett");
    EXPECT_EQ(f.control(FONTDLG_SIZE)->text, "12");
    EXPECT_EQ(f.control(FONTDLG_COLOR)->text, "Marineblau");
    const Beschriftung& b = g->aBeschrift[0];
    EXPECT_EQ(b.nFontSize, -16);
    EXPECT_EQ(b.nFontStyle, 1);
    EXPECT_EQ(b.nFontColor, 1);
    EXPECT_TRUE(g->lGeaendert);  // a confirmed choice changed the document's record
}

// ---- Labels -----------------------------------------------------------------------------------------------

class LabelDialog : public LegendDialog {
protected:
    void SetUp() override
    {
        // Has to come first, since the base creates the chart that the labels are added to.
        LegendDialog::SetUp();
        for (const char* t : {"eins", "zwei", "drei"}) {
            g->aBeschrift.push_back(NEU_BESCHR_RECORD());
            g->aBeschrift.back().cText = t;
        }
        // A mark other than 0 lets the tests tell a kept mark (2 after OK) from one that a
        // deletion has reset to 0.
        g->nMark = 2;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> v;
        for (auto& b : g->aBeschrift)
            v.push_back(b.cText);
        return v;
    }
};

TEST_F(LabelDialog, ShowsTheLabelAndOkWritesItBack)
{
    g->aBeschrift[1].nPadLeft = 12.5;
    fw::ModalScript script;
    script.answer("edit_beschrift")
        .set(101, "  Neuer Text  ")
        .press(111)
        .select(115, 2)  // a choice of the pen turns the frame on again
        .select(205, 1)
        .press(201)
        .set(301, "100")
        .set(304, "7.5")
        .press(150);
    // Labels are numbered from 1, so 2 edits aBeschrift[1].
    EDIT_BESCH(*g, 2);
    EXPECT_TRUE(script.faults().empty()) << (script.faults().empty() ? "" : script.faults().front());
    const fw::ModalRecord& r = script.shown(0);
    EXPECT_EQ(r.title, "Beschriftung");
    EXPECT_EQ(r.control(303)->text, "12.5");
    const Beschriftung& b = g->aBeschrift[1];
    // The blanks around the entered text are trimmed before it is stored.
    EXPECT_EQ(b.cText, "Neuer Text");
    EXPECT_EQ(b.lFrame, 1);
    EXPECT_EQ(b.nFrameWidth, 2);
    EXPECT_EQ(b.nFrameStyle, 0);
    // 201 was pressed after the background choice, so the fill is off, yet the chosen colour,
    // position 1 stored as 0, is kept.
    EXPECT_EQ(b.lFill, 0);
    EXPECT_EQ(b.nFillBack, 0);
    EXPECT_EQ(b.nPadTop, 100);
    EXPECT_EQ(b.nPadLeft, 12.5);
    EXPECT_EQ(b.nPadRight, 7.5);
    EXPECT_TRUE(g->lGeaendert);
    EXPECT_EQ(g->nMark, 2);
}

TEST_F(LabelDialog, TheDefaultButtonsOfFrameAndFill)
{
    Beschriftung& b = g->aBeschrift[0];
    b.nFrameStyle = 2;
    b.nFrameColor = 9;
    b.nFillPattern = 4;
    b.nFillColor = 3;
    b.nFillBack = 2;
    fw::ModalScript script;
    // Frame and fill are first turned off, so the two default buttons must switch them on again as
    // well as reset their values.
    script.answer("edit_beschrift").press(111).press(201).press(116).press(206).press(150);
    EDIT_BESCH(*g, 1);
    EXPECT_TRUE(script.faults().empty()) << (script.faults().empty() ? "" : script.faults().front());
    EXPECT_EQ(b.lFrame, 1);
    EXPECT_EQ(b.nFrameStyle, 0);
    EXPECT_EQ(b.nFrameColor, 0);
    EXPECT_EQ(b.nFrameWidth, 1);
    EXPECT_EQ(b.lFill, 1);
    EXPECT_EQ(b.nFillPattern, 0);
    EXPECT_EQ(b.nFillColor, 14);  // "Gelb"
    EXPECT_EQ(b.nFillBack, 15);   // "Weiß"
}

TEST_F(LabelDialog, TheTextIsOfferedPaddedAndSelected)
{
    fw::ModalScript script;
    script.answer("edit_beschrift").press(160);
    EDIT_BESCH(*g, 1);
    const fw::ControlRecord* e = script.shown(0).control(101);
    ASSERT_NE(e, nullptr);
    // The field is filled up to 50 characters: 4 of text and 46 blanks.
    EXPECT_EQ(e->text, std::string("eins") + std::string(46, ' '));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"eins", "zwei", "drei"}));
    EXPECT_FALSE(g->lGeaendert);
}

TEST_F(LabelDialog, CancelChangesNothingButTheFont)
{
    const std::string before = Dump(g->aBeschrift[0].toValue());
    fw::ModalScript script;
    script.answer("edit_beschrift").set(101, "anders").press(112).select(203, 3).set(302, "40").press(160);
    EDIT_BESCH(*g, 1);
    EXPECT_EQ(Dump(g->aBeschrift[0].toValue()), before);
    EXPECT_FALSE(g->lGeaendert);

    script.clear();
    // The font dialog writes into the record as soon as it is confirmed, so cancelling the label
    // dialog afterwards doesn't take the colour back.
    script.answer("edit_beschrift").press(140).press(160);
    script.answer("Schriftart").set(FONTDLG_COLOR, "Hellrot").press(IDOK);
    EDIT_BESCH(*g, 1);
    EXPECT_EQ(g->aBeschrift[0].nFontColor, 12);  // the font and colour stay
    EXPECT_EQ(g->aBeschrift[0].cText, "eins");
}

TEST_F(LabelDialog, AMarginBelowZeroIsRefused)
{
    fw::ModalScript script;
    // The lambda runs between the steps, while EDIT_BESCH is still active. It sees the margin
    // still at 0, which proves that the first OK stored nothing.
    script.answer("edit_beschrift")
        .set(303, "-5")
        .press(150)  // refused: the field keeps the focus, OK does nothing
        .call([&] { EXPECT_EQ(g->aBeschrift[0].nPadLeft, 0); })
        .set(303, "5")
        .press(150);
    EDIT_BESCH(*g, 1);
    EXPECT_TRUE(script.faults().empty()) << (script.faults().empty() ? "" : script.faults().front());
    EXPECT_EQ(g->aBeschrift[0].nPadLeft, 5);
}

TEST_F(LabelDialog, DeletingTheFirstLabelMovesTheOthersUp)
{
    fw::ModalScript script;
    // Each press of 170 raises one question. The first is answered with No, so the second press
    // needs the dialog to be still open.
    script.answer("edit_beschrift").press(170).press(170);
    script.answer("Achtung").press(IDNO);  // the dialog stays open
    script.answer("Achtung").press(IDYES);
    EDIT_BESCH(*g, 1);
    EXPECT_TRUE(script.faults().empty()) << (script.faults().empty() ? "" : script.faults().front());
    EXPECT_EQ(script.shown(1).text, "Wollen Sie die Beschriftung wirklich löschen?");
    EXPECT_EQ(script.shown(1).buttons, (std::vector<std::string>{"&Ja", "&Nein"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"zwei", "drei"}));
    EXPECT_EQ(g->nMark, 0);
    EXPECT_TRUE(g->lGeaendert);
    // No answer is left over, so both questions were really asked.
    EXPECT_EQ(script.unused(), 0u);
}

TEST_F(LabelDialog, AnEmptyTextDeletesWithoutAsking)
{
    fw::ModalScript script;
    // Blanks alone are trimmed to an empty text, and OK then removes the label. The single
    // recorded dialog below shows that no question came up.
    script.answer("edit_beschrift").set(101, "     ").press(150);
    EDIT_BESCH(*g, 3);
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"eins", "zwei"}));
    EXPECT_EQ(g->nMark, 0);
    EXPECT_TRUE(g->lGeaendert);
}

TEST_F(LabelDialog, NoDialogForALabelThatDoesNotExist)
{
    fw::ModalScript script;
    // With three labels the valid numbers are 1 to 3; 0 and 4 lie just outside on either side.
    EDIT_BESCH(*g, 0);
    EDIT_BESCH(*g, 4);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(script.faults().empty());
}

TEST_F(LabelDialog, ANewLabelIsAppendedWithTheDefaults)
{
    NEU_BESCHR(*g);
    // Fatal on purpose, because the next line reads element 3.
    ASSERT_EQ(g->aBeschrift.size(), 4u);
    EXPECT_EQ(Dump(g->aBeschrift[3].toValue()), Dump(NEU_BESCHR_RECORD().toValue()));
    EXPECT_TRUE(g->lGeaendert);
    EXPECT_EQ(g->nRuns, 1);  // drawn again
}

}  // namespace
