// The font dialog answered by the modal script: the preset it shows, what OK and cancel answer,
// the colour of the effects, and the steps it refuses.
#include "platform/fw/fontdlg.h"
#include "platform/fw/fontdlg_qt.h"
#include "platform/fw/modal.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <cstring>

using fw::ModalScript;
using fw::ModalScriptError;

namespace {

// The height is given as Windows gives it for a character height, negative and in pixels: -16 at
// 96 pixels per inch is 16 * 72 / 96 = 12 points. Strikeout has no parameter, so a test that wants
// it must set it through the dialog.
LOGFONT logFont(const char* face, int height, int weight, bool italic, bool underline)
{
    LOGFONT lf;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    return lf;
}

// The result points at the caller's lf, and ChooseFont writes its answer through that pointer. So
// lf is taken by reference, must outlive the CHOOSEFONT, and is what the tests look at afterwards.
// The default flags show the effects and take the preset from lf; tests pass their own flags to
// leave one of these out.
CHOOSEFONT setUp(LOGFONT& lf, COLORREF colour, DWORD flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT)
{
    CHOOSEFONT cf;
    cf.lpLogFont = &lf;
    cf.Flags = flags;
    cf.rgbColors = colour;
    return cf;
}

}  // namespace

TEST(FontDialog, ShowsThePresetAndOkWithoutChangesAnswersIt)
{
    ModalScript script;
    script.answer("Schriftart").press(IDOK);
    LOGFONT lf = logFont("Arial", -16, 700, true, true);
    // A COLORREF holds blue in its high byte and red in its low one, so 0x800000 is a dark blue,
    // listed as "Marineblau".
    CHOOSEFONT cf = setUp(lf, 0x800000);
    ASSERT_TRUE(ChooseFont(&cf));

    const fw::ModalRecord& r = script.last();
    EXPECT_EQ(r.kind, fw::ModalKind::FontDialog);
    EXPECT_EQ(r.title, "Schriftart");
    EXPECT_EQ(r.result, IDOK);
    EXPECT_EQ(r.control(FONTDLG_FACE)->text, "Arial");
    EXPECT_GT(r.control(FONTDLG_FACE)->position, 0);  // listed even where the face is not installed
    EXPECT_EQ(r.control(FONTDLG_STYLE)->text, "Fett Kursiv");
    EXPECT_EQ(r.control(FONTDLG_SIZE)->text, "12");
    EXPECT_TRUE(r.control(FONTDLG_UNDERLINE)->checked);
    EXPECT_FALSE(r.control(FONTDLG_STRIKEOUT)->checked);
    EXPECT_EQ(r.control(FONTDLG_COLOR)->text, "Marineblau");
    // Positions in a record count from 1; 0 means that no entry of the list is selected.
    EXPECT_EQ(r.control(FONTDLG_COLOR)->position, 2);
    EXPECT_EQ(r.control(FONTDLG_COLOR)->items.size(), 16u);

    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(cf.rgbColors, 0x800000u);
    // iPointSize is in tenths of a point: 12 points give 120.
    EXPECT_EQ(cf.iPointSize, 120);
    EXPECT_EQ(script.unused(), 0u);
}

TEST(FontDialog, EachControlChangesTheAnswer)
{
    ModalScript script;
    script.answer()
        .set(FONTDLG_FACE, "Times New Roman")
        .select(FONTDLG_STYLE, 1)
        .set(FONTDLG_SIZE, "14")
        .check(FONTDLG_UNDERLINE, false)
        .press(FONTDLG_STRIKEOUT)
        .set(FONTDLG_COLOR, "Hellrot")
        .press(IDOK);
    LOGFONT lf = logFont("Arial", -16, 700, true, true);
    CHOOSEFONT cf = setUp(lf, 0x800000);
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
    // 14 * 96 / 72 is 18.67, rounded to 19 and negated.
    EXPECT_EQ(lf.lfHeight, -19);  // 14 points at 96 pixels per inch
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(cf.rgbColors, 0x0000FFu);
    // The sample writes its colour in the order red, green, blue, so the COLORREF 0x0000FF appears
    // as #FF0000. Strikeout is on here but does not show in the text: both flags in it are 0.
    EXPECT_EQ(script.last().control(FONTDLG_SAMPLE)->text, "Times New Roman -19 400 0 0 #FF0000");
    EXPECT_EQ(script.last().text, "Arial -16 700 1 1 #000080");  // what it was preset with

    // the colour by position, the style "Fett"
    script.clear();
    script.answer().select(FONTDLG_COLOR, 15).set(FONTDLG_STYLE, "Fett").press("OK");
    // A height of 10 pixels is 7.5 points. Converting back from whole points would give 9 pixels
    // (7 points) or 11 (8 points), so this preset reveals whether an untouched size is
    // recalculated.
    LOGFONT lf2 = logFont("Arial", -10, 0, false, false);
    CHOOSEFONT cf2 = setUp(lf2, 0);
    ASSERT_TRUE(ChooseFont(&cf2));
    EXPECT_EQ(cf2.rgbColors, 0x00FFFFu);  // "Gelb"
    EXPECT_EQ(lf2.lfWeight, 700);
    EXPECT_EQ(lf2.lfHeight, -10);  // no size chosen: the preset's height stays exact
}

TEST(FontDialog, CancelAndCloseWriteNothing)
{
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "cancelled");
        ModalScript script;
        // The reference keeps hold of the script's own answer, so the last step added below
        // reaches the script. With a copy, the dialog would run out of steps.
        auto& a = script.answer().set(FONTDLG_FACE, "Courier New").set(FONTDLG_COLOR, "Grün");
        if (close)
            a.close();
        else
            a.press(IDCANCEL);
        LOGFONT lf = logFont("Arial", -16, 700, false, false);
        CHOOSEFONT cf = setUp(lf, 0x800000);
        EXPECT_FALSE(ChooseFont(&cf));
        EXPECT_STREQ(lf.lfFaceName, "Arial");
        EXPECT_EQ(cf.rgbColors, 0x800000u);
        EXPECT_EQ(script.last().closed, close);
        // Closing and cancelling give the same result; only the closed flag of the record tells
        // them apart.
        EXPECT_EQ(script.last().result, IDCANCEL);
    }
}

TEST(FontDialog, ShortFormAnswersTheChoiceOrAnEmptyFace)
{
    ModalScript script;
    // Both answers are queued before the first call, and the two calls of ChooseFontOf below take
    // them in this order. Style 2 is "Kursiv", which sets the weight as well as the slant: the
    // preset's weight 0 comes back as 400.
    script.answer().select(FONTDLG_STYLE, 2).press(IDOK);
    script.answer().set(FONTDLG_SIZE, "20").press(IDCANCEL);
    fw::FontChoice preset{"Arial", -16, 0, false, true, 0x000080};

    fw::FontChoice ok = fw::ChooseFontOf(preset);
    EXPECT_EQ(ok.face, "Arial");
    EXPECT_EQ(ok.height, -16);
    EXPECT_EQ(ok.weight, 400);
    EXPECT_TRUE(ok.italic);
    EXPECT_TRUE(ok.underline);
    EXPECT_EQ(ok.color, 0x000080u);
    EXPECT_EQ(script.shown(0).control(FONTDLG_STYLE)->text, "Kursiv");
    EXPECT_EQ(script.shown(0).control(FONTDLG_COLOR)->text, "Kastanienbraun");

    fw::FontChoice cancelled = fw::ChooseFontOf(preset);
    // The empty face is how the short form reports a cancel, so a caller has to test it before
    // using the rest. The other fields hold the preset, not the size 20 that was entered before
    // cancelling.
    EXPECT_EQ(cancelled.face, "");
    EXPECT_EQ(cancelled.height, -16);
    EXPECT_EQ(cancelled.color, 0x000080u);
}

TEST(FontDialog, ColourOutsideTheListIsKeptUntilOneIsChosen)
{
    ModalScript script;
    script.answer().press(IDOK);
    LOGFONT lf = logFont("Arial", -12, 400, false, false);
    CHOOSEFONT cf = setUp(lf, 0x123456);
    ASSERT_TRUE(ChooseFont(&cf));
    // The preset matches none of the 16 entries, so nothing is selected, yet OK must hand back the
    // exact value and not the nearest entry or black.
    EXPECT_EQ(script.last().control(FONTDLG_COLOR)->position, 0);
    EXPECT_EQ(cf.rgbColors, 0x123456u);
}

TEST(FontDialog, WithoutEffectsOrPresetFlag)
{
    ModalScript script;
    script.answer().press(IDOK);
    // This answer is for the second ChooseFont below: without CF_EFFECTS there is no colour
    // control, so the step has no target and throws.
    script.answer().set(FONTDLG_COLOR, "Blau");
    LOGFONT lf = logFont("Arial", -16, 700, true, true);
    CHOOSEFONT cf = setUp(lf, 0x800000, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(script.last().control(FONTDLG_COLOR), nullptr);
    EXPECT_EQ(script.last().control(FONTDLG_UNDERLINE), nullptr);
    // The preset's underline is cleared although no control showed it, while the colour stays as
    // given.
    EXPECT_EQ(lf.lfUnderline, 0);  // no effects: none answered
    EXPECT_EQ(cf.rgbColors, 0x800000u);
    EXPECT_THROW(ChooseFont(&cf), ModalScriptError);

    // without CF_INITTOLOGFONTSTRUCT the font given is not shown
    script.clear();
    script.answer().press(IDOK);
    LOGFONT lf2 = logFont("Nirgendwo Sans", -40, 700, true, false);
    CHOOSEFONT cf2 = setUp(lf2, 0, CF_SCREENFONTS | CF_EFFECTS);
    ASSERT_TRUE(ChooseFont(&cf2));
    EXPECT_NE(script.last().control(FONTDLG_FACE)->text, "Nirgendwo Sans");
    // The preset is bold and italic, so "Standard" shows that its style is ignored along with its
    // face.
    EXPECT_EQ(script.last().control(FONTDLG_STYLE)->text, "Standard");
}

TEST(FontDialog, RefusedStepsAreFaultsOfTheScript)
{
    struct Case {
        const char* what;
        std::function<void(fw::ModalAnswer&)> steps;
    };
    const Case cases[] = {
        {"size not a number", [](fw::ModalAnswer& a) { a.set(FONTDLG_SIZE, "zwölf").press(IDOK); }},
        {"size zero", [](fw::ModalAnswer& a) { a.set(FONTDLG_SIZE, "0").press(IDOK); }},
        {"size above the limit", [](fw::ModalAnswer& a) { a.set(FONTDLG_SIZE, "30").press(IDOK); }},
        {"unknown colour", [](fw::ModalAnswer& a) { a.set(FONTDLG_COLOR, "Lila").press(IDOK); }},
        {"unknown style", [](fw::ModalAnswer& a) { a.set(FONTDLG_STYLE, "Schmal").press(IDOK); }},
        {"empty face", [](fw::ModalAnswer& a) { a.set(FONTDLG_FACE, "").press(IDOK); }},
        {"no entry", [](fw::ModalAnswer& a) { a.select(FONTDLG_COLOR, 17).press(IDOK); }},
        {"no such button", [](fw::ModalAnswer& a) { a.press(999); }},
        {"steps run out", [](fw::ModalAnswer& a) { a.check(FONTDLG_UNDERLINE); }},
        {"steps after the end", [](fw::ModalAnswer& a) { a.press(IDOK).check(FONTDLG_UNDERLINE); }},
    };
    for (const Case& c : cases) {
        ModalScript script;
        // This only records the steps. They are checked when the dialog runs, so the exception is
        // expected from ChooseFont and not from here.
        c.steps(script.answer());
        LOGFONT lf = logFont("Arial", -16, 700, false, false);
        CHOOSEFONT cf = setUp(lf, 0);
        // The flag puts the two sizes below into force. The case with size 30 depends on it, as 30
        // lies above the limit of 24.
        cf.Flags |= CF_LIMITSIZE;
        cf.nSizeMin = 6;
        cf.nSizeMax = 24;
        EXPECT_THROW(ChooseFont(&cf), ModalScriptError) << c.what;
        EXPECT_EQ(script.faults().size(), 1u) << c.what;
        // Nothing may be written before the whole script has passed. In "steps after the end" OK
        // has already been pressed when the fault is found, and lf must still be untouched.
        EXPECT_EQ(lf.lfHeight, -16) << c.what;
        // The exception has to undo the modal nesting on its way out, or the next case would start
        // inside a dialog that no longer exists.
        EXPECT_EQ(fw::ModalDepth(), 0) << c.what;
    }
}

TEST(FontDialog, TheShownDialogWorksOnTheSameChoice)
{
    // The program's dialog, built but not run: its controls show the preset and answer what
    // they are set to.
    LOGFONT lf = logFont("Arial", -16, 700, false, true);
    CHOOSEFONT cf = setUp(lf, 0x800000);
    fw::FontDialogWidget dlg(cf);
    EXPECT_EQ(dlg.windowTitle(), QString("Schriftart"));
    EXPECT_EQ(dlg.face()->currentText(), QString("Arial"));
    EXPECT_EQ(dlg.style()->currentText(), QString("Fett"));
    EXPECT_EQ(dlg.size()->currentText(), QString("12"));
    ASSERT_NE(dlg.colour(), nullptr);
    EXPECT_EQ(dlg.colour()->currentText(), QString("Marineblau"));
    EXPECT_TRUE(dlg.underline()->isChecked());
    EXPECT_EQ(dlg.sample()->font().pixelSize(), 16);
    EXPECT_TRUE(dlg.sample()->font().bold());

    dlg.face()->setCurrentText("Courier New");
    // Qt indices count from 0, script positions from 1: index 3 is the fourth style, "Fett
    // Kursiv", hence weight 700 and italic below.
    dlg.style()->setCurrentIndex(3);
    dlg.size()->setCurrentText("18");
    dlg.size()->setCurrentText("0");  // outside the limits: the last size stays
    dlg.underline()->setChecked(false);
    dlg.colour()->setCurrentIndex(13);
    // 18 points are 18 * 96 / 72 = 24 pixels. The refused "0" would have changed this.
    EXPECT_EQ(dlg.sample()->font().pixelSize(), 24);
    EXPECT_TRUE(dlg.sample()->font().italic());
    EXPECT_EQ(dlg.sample()->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    // The controls work on the widget's own choice; this call writes it into cf and, through
    // lpLogFont, into lf.
    dlg.answer(cf);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(cf.rgbColors, 0xFF00FFu);

    LOGFONT plain = logFont("Arial", -16, 400, false, false);
    CHOOSEFONT noEffects = setUp(plain, 0, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    fw::FontDialogWidget bare(noEffects);
    // Without CF_EFFECTS these accessors return null, so callers must check them before use.
    EXPECT_EQ(bare.colour(), nullptr);
    EXPECT_EQ(bare.underline(), nullptr);
}
