// Dialogs from the resource library driven through the modal script: every control kind,
// valid clauses, change handlers, nested dialogs and the ways a dialog ends.
#include "platform/fw/dialog.h"
#include "platform/fw/modal.h"
#include "platform/fw/msgbox.h"
#include "platform/res/resource.h"
#include "platform/rt/dates.h"

#include <gtest/gtest.h>

#include <stdexcept>

using fw::ModalScript;
using fw::ModalScriptError;

namespace {

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!res::IsLoaded()) {
            ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
        }
    }
    ModalScript script;
};

const std::vector<std::string> kStyles = {"durchgezogen", "gestrichelt", "gepunktet"};
const std::vector<std::string> kWidths = {"1-Punkt", "2-Punkt", "3-Punkt"};

}  // namespace

// The scaling dialog of a value axis: a check box, number edits whose leaving clears it, radio
// groups whose choice sets it, and an edit whose leaving selects a radio.
TEST_F(DialogTest, ScalingDialogBindsChecksEditsAndRadios)
{
    bool lAuto = true;
    double nMin = 0, nMax = 100;
    int nScale = 1, nMode = 2;
    rt::Value nSchnitt = rt::Value::numberDec(0, 3);

    script.answer("y_skalierung")
        .set(102, "12.5")
        .call([&] { EXPECT_FALSE(lAuto) << "leaving 102 clears the check box"; })
        .press(111)
        .call([&] { EXPECT_TRUE(lAuto) << "choosing a scale sets it again"; })
        .set(103, "  250")
        .set(121, "-3.25")
        .press(200);

    TDialog dlg("y_skalierung", "Skalierung - Y-Achse 1");
    fw::Check& autoBox = dlg.check(101, lAuto);
    for (auto* v : {&nMin, &nMax})
        dlg.edit(v == &nMin ? 102 : 103, *v, "9999999.999").onLostFocus([&] { autoBox.set(false); });
    dlg.radio({110, 111}, nScale).onChange([&](int) { autoBox.set(true); });
    fw::Radio& mode = dlg.radio({120, 122, 123}, nMode);
    dlg.edit(121, nSchnitt, "9999999.999").onLostFocus([&] { mode.set(1); });
    dlg.button(200).ends(200);
    dlg.button(201).ends(201).cancel();

    EXPECT_EQ(dlg.Activate(), 200);
    EXPECT_FALSE(dlg.closed());
    EXPECT_DOUBLE_EQ(nMin, 12.5);
    EXPECT_DOUBLE_EQ(nMax, 250);
    EXPECT_EQ(nScale, 2);
    EXPECT_EQ(nMode, 1);
    EXPECT_DOUBLE_EQ(nSchnitt.num(), -3.25);
    EXPECT_FALSE(lAuto);

    const fw::ModalRecord& r = script.last();
    EXPECT_EQ(r.name, "y_skalierung");
    EXPECT_EQ(r.title, "Skalierung - Y-Achse 1");
    EXPECT_EQ(r.result, 200);
    EXPECT_EQ(r.control(102)->text, "12.500");
    EXPECT_EQ(r.control(103)->text, "250.000");
    EXPECT_EQ(r.control(121)->text, "-3.250");
    EXPECT_TRUE(r.control(111)->checked);
    EXPECT_EQ(r.control(111)->position, 2);
    EXPECT_TRUE(r.control(120)->checked);
    EXPECT_FALSE(r.control(101)->checked);
}

// The close box and Escape end a dialog without a button, and the caller can tell.
TEST_F(DialogTest, CloseIsToldApartFromEveryButton)
{
    struct Case {
        bool close;
        int press;
        int want;
        bool closed;
    };
    const Case cases[] = {{true, 0, TDialog::Closed, true}, {false, 103, 1, false}, {false, 104, 0, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.close ? std::string("closed") : "pressed " + std::to_string(c.press));
        int choice = 2;
        if (c.close)
            script.answer("choose_zeile_spalte").press(101).close();
        else
            script.answer("choose_zeile_spalte").press(c.press);
        TDialog dlg("choose_zeile_spalte", "Filter setzen");
        dlg.radio({101, 102}, choice);
        dlg.button(103).ends(1);
        dlg.button(104).ends(0).cancel();  // an outcome of 0 is still a button
        EXPECT_EQ(dlg.Activate(), c.want) << c.press;
        EXPECT_EQ(dlg.closed(), c.closed) << c.press;
        EXPECT_EQ(script.last().closed, c.closed);
        EXPECT_EQ(script.last().title, "Filter setzen");
        if (c.close) {
            EXPECT_EQ(choice, 1) << "the radio follows the click even when the dialog is then closed";
        }
    }
}

// Combo boxes with fixed lists whose change handlers also run for a selection made by code:
// the pen-width rule forces the style back to solid and selects the line radio.
TEST_F(DialogTest, ComboChangeRunsAlsoForSelectionsByCode)
{
    int lLine = 1, nStyle = 1, nColor = 1, nWidth = 1, styleChanges = 0;
    script.answer("linien_optik")
        .select(103, 2)  // dashed
        .call([&] { EXPECT_EQ(lLine, 2) << "a pen choice selects radio 102"; })
        .press(101)
        .select(105, 3)  // 3 points: a wide pen is solid
        .call([&] {
            EXPECT_EQ(nStyle, 1);
            EXPECT_EQ(lLine, 2) << "the forced style ran its own change handling";
        })
        .set(104, "Gelb")
        .press(101)
        .press(106)  // defaults
        .press(301);

    TDialog dlg("linien_optik");
    fw::Radio& line = dlg.radio({101, 102}, lLine);
    fw::Combo& style = dlg.combo(103, kStyles, nStyle);
    fw::Combo& width = dlg.combo(105, kWidths, nWidth);
    fw::Combo& colour = dlg.combo(104, {"Schwarz", "Marineblau", "Grün", "Gelb"}, nColor);
    style.onChange([&](int pos) {
        ++styleChanges;
        line.set(2);
        if (pos > 1 && width.position() > 1)
            style.select(1);
    });
    width.onChange([&](int pos) {
        line.set(2);
        if (pos > 1)
            style.select(1);
    });
    colour.onChange([&](int) { line.set(2); });
    dlg.button(106, [&] {
        line.set(2);
        style.select("durchgezogen");
        colour.select(1);
        width.select(1);
    });
    dlg.button(301).ends(IDOK);
    EXPECT_EQ(dlg.Activate(), IDOK);
    EXPECT_EQ(nStyle, 1);
    EXPECT_EQ(nWidth, 1);
    EXPECT_EQ(nColor, 1);
    EXPECT_EQ(lLine, 2);
    EXPECT_GE(styleChanges, 3);
    const fw::ControlRecord* c = script.last().control(104);
    EXPECT_EQ(c->kind, "combo");
    EXPECT_EQ(c->text, "Schwarz");
    EXPECT_EQ(c->items.size(), 4u);
}

// An edit whose valid clause refuses cannot be left: buttons do not act until it holds an
// accepted value; a cancelling button and the close box pass.
TEST_F(DialogTest, RefusedEditHoldsTheDialog)
{
    rt::Value nMaxMarks = 100;
    bool ok = false;
    int asked = 0;
    script.answer("summenh_optik")
        .set(208, "5")
        .press(301)
        .press(301)
        .call([&] {
            EXPECT_FALSE(ok) << "OK must not act while 208 refuses";
            EXPECT_EQ(asked, 1) << "the refused text is not offered again";
        })
        .set(208, "20")
        .press(301);

    TDialog dlg("summenh_optik");
    fw::Edit& marks = dlg.edit(208, nMaxMarks, "9999").valid([&](const rt::Value& v) {
        ++asked;
        return v.num() >= 11 && v.num() <= 1400;
    });
    dlg.button(301, [&] { ok = true; }).ends(IDOK);
    EXPECT_EQ(dlg.Activate(), IDOK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(nMaxMarks.num(), 20);
    EXPECT_FALSE(marks.refused());

    script.answer("summenh_optik").set(208, "2000").press(302);
    TDialog again("summenh_optik");
    again.edit(208, nMaxMarks, "9999").valid([](const rt::Value& v) { return v.num() >= 11 && v.num() <= 1400; });
    again.button(302).ends(IDCANCEL).cancel();
    EXPECT_EQ(again.Activate(), IDCANCEL);

    script.answer("summenh_optik").set(208, "1").close();
    TDialog closing("summenh_optik");
    closing.edit(208, nMaxMarks, "9999").valid([](const rt::Value& v) { return v.num() >= 11; });
    EXPECT_EQ(closing.Activate(), TDialog::Closed);
}

// Text, time and date edits, and the 50-character label text with its whole text selected.
TEST_F(DialogTest, TextTimeAndDateEdits)
{
    int unit = 2;
    std::string time = "08:00:00";
    rt::Value date(rt::makeDate(1994, 1, 1));
    script.answer("edit_zeitraum")
        .press(104)
        .set(110, "12:30:15")
        .set(111, "31.12.99")
        .press(120);
    TDialog dlg("edit_zeitraum");
    dlg.radio({101, 102, 103, 104, 105}, unit);
    dlg.edit(110, time, "xx:xx:xx");
    dlg.edit(111, date, "xx.xx.xx");
    dlg.button(120).ends(IDOK);
    dlg.button(121).ends(IDCANCEL).cancel();
    EXPECT_EQ(dlg.Activate(), IDOK);
    EXPECT_EQ(unit, 4);
    EXPECT_EQ(time, "12:30:15");
    ASSERT_TRUE(date.isDate());
    EXPECT_EQ(rt::DTOC(date.date()), "31.12.99");

    // An impossible date gives the empty date.
    script.answer("edit_zeitraum").set(111, "31.02.99").press(120);
    TDialog bad("edit_zeitraum");
    bad.edit(111, date, "xx.xx.xx");
    bad.button(120).ends(IDOK);
    bad.Activate();
    EXPECT_TRUE(date.date().empty());

    std::string text = "Messstelle 1";
    text.resize(50, ' ');
    script.answer("edit_beschrift").set(101, std::string(60, 'x')).press(150);
    TDialog label("edit_beschrift");
    label.edit(101, text).limit(50).selectAll();
    label.button(150).ends(IDOK);
    label.Activate();
    EXPECT_EQ(text, std::string(50, 'x')) << "the field takes at most 50 characters";
}

// Clickable pictures and a static text refreshed at run time; a caption set in code.
TEST_F(DialogTest, PicturesAndRefreshedText)
{
    int sub = 0;
    script.answer("2D - Kuchengrafik auswählen")
        .call([&] { EXPECT_EQ(script.shown().back().name, "ch_grafiktyp"); })
        .press(102)
        .press(200);
    TDialog dlg("ch_grafiktyp", "2D - Kuchengrafik auswählen");
    fw::Picture& preview = dlg.bitmap(199, "2dkuchen_0");
    for (int i = 0; i < 2; ++i)
        dlg.bitmap(101 + i, "2dkuchen_" + std::to_string(i)).onClick([&, i] {
            sub = i;
            preview.setBitmap("2dkuchen_" + std::to_string(sub));
        });
    dlg.button(200).ends(200);
    dlg.button(201).ends(201).cancel();
    EXPECT_EQ(dlg.Activate(), 200);
    EXPECT_EQ(sub, 1);
    const fw::ModalRecord& r = script.last();
    EXPECT_EQ(r.title, "2D - Kuchengrafik auswählen");
    EXPECT_EQ(r.control(199)->kind, "bitmap");
    EXPECT_EQ(r.control(199)->text, "2dkuchen_1");
    EXPECT_EQ(r.control(103)->text, "") << "a picture nobody set stays empty";

    int dez = 1, nachk = 3, taus = 1;
    script.answer("zahlenformat").press(124).press(201);
    TDialog z("zahlenformat");
    z.radio({111, 112}, dez).disable();
    fw::Radio& decimals = z.radio({121, 122, 123, 124}, nachk);
    z.radio({131, 132, 133, 134}, taus).disable();
    fw::Say& sample = z.say(301, [&] { return "99999999" + std::string(nachk > 1 ? "." : "") + std::string(nachk - 1, '9'); });
    decimals.onChange([&](int) { sample.refresh(); });
    z.button(201).ends(201);
    z.Activate();
    EXPECT_EQ(script.last().control(301)->text, "99999999.999");
    EXPECT_FALSE(script.last().control(111)->enabled);
    EXPECT_TRUE(script.last().control(121)->enabled);

    // A disabled control cannot be pressed by a script either.
    script.answer("zahlenformat").press(132).press(201);
    TDialog z2("zahlenformat");
    z2.radio({131, 132, 133, 134}, taus).disable();
    z2.button(201).ends(201);
    EXPECT_THROW(z2.Activate(), ModalScriptError);
}

// A button that opens a further dialog at once: the inner dialog takes the next answer and is
// recorded after the outer one, whatever the order they end in.
TEST_F(DialogTest, NestedDialogsTakeAnswersInTheOrderTheyOpen)
{
    bool lAuto = true;
    script.answer("edit_yachse").press(108).press(141);
    script.answer("y_skalierung").check(101, false).press(200);
    TDialog outer("edit_yachse", "Y-Achse 2");
    outer.button(108, [&] {
        TDialog inner("y_skalierung", "Skalierung - Y-Achse 2");
        inner.check(101, lAuto);
        inner.button(200).ends(IDOK);
        EXPECT_EQ(inner.Activate(), IDOK);
    });
    outer.button(140).ends(IDOK);
    outer.button(141).ends(IDCANCEL).cancel();
    EXPECT_EQ(outer.Activate(), IDCANCEL);
    EXPECT_FALSE(lAuto);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown(0).name, "edit_yachse");
    EXPECT_EQ(script.shown(0).result, IDCANCEL);
    EXPECT_EQ(script.shown(1).name, "y_skalierung");
    EXPECT_EQ(script.shown(1).result, IDOK);

    // A message box asked from within a dialog takes its answer in turn: No keeps it open.
    std::string held = "Text";
    script.answer("edit_beschrift").press(170).press(170).press(160);
    script.answer("Achtung").press(IDNO);
    script.answer("Achtung").press(IDYES);
    TDialog label("edit_beschrift");
    label.button(170, [&] {
        if (MsgYesNo("Wollen Sie die Beschriftung wirklich löschen?", "Achtung")) {
            held.clear();
            label.End(IDOK);
        }
    });
    label.button(160).ends(IDCANCEL).cancel();
    EXPECT_THROW(label.Activate(), ModalScriptError) << "the second delete ended the dialog; the cancel step is left";
    EXPECT_TRUE(held.empty());
}

// Faults of a script or of a redefinition are reported, never silently passed.
TEST_F(DialogTest, FaultsAreReported)
{
    EXPECT_THROW(TDialog("gibt_es_nicht"), std::runtime_error);
    TDialog dlg("linien_optik");
    int n = 1;
    EXPECT_THROW(dlg.combo(101, kStyles, n), std::runtime_error);  // 101 is a radio button
    EXPECT_THROW(dlg.button(999), std::runtime_error);

    // No answer at all.
    TDialog a("berechnung_summenh");
    a.button(110).ends(IDOK);
    EXPECT_THROW(a.Activate(), ModalScriptError);

    // Steps that run out before the dialog ends; the record is still made.
    script.answer("berechnung_summenh").press(101);
    TDialog b("berechnung_summenh");
    int v = 1;
    b.radio({101, 102}, v);
    b.button(110).ends(IDOK);
    EXPECT_THROW(b.Activate(), ModalScriptError);
    EXPECT_EQ(script.last().name, "berechnung_summenh");

    // An answer for another dialog.
    script.answer("percentil").press(120);
    TDialog c("berechnung_summenh");
    EXPECT_THROW(c.Activate(), ModalScriptError);
}

// A dialog built in code on the character grid: framed and centred texts, a list box, a button
// that acts and stays, buttons that end with a value, a valid gate and a start action.
TEST_F(DialogTest, DialogBuiltInCode)
{
    int printed = 0, choice = 0, line = 1;
    script.answer("Fehlerbehandlung")
        .select(9004, 2)
        .press("&Drucken")
        .close()  // refused: the gate is shut
        .press("Voreinstellung");
    TDialog dlg(0, 0, 23, 58, "Fehlerbehandlung");
    fw::Say& title = dlg.addSay(0.5, 2, 200, 15, "Es ist ein interner Fehler aufgetreten!", SAY_CENTER, {"Arial", 20, true});
    dlg.addSay(3, 2, 200, 20, "Der Fehlercode lautet:", SAY_CENTER);
    fw::Say& code = dlg.addSay(5, 0, 226, 20, "Error BASE/1234", SAY_CENTER | SAY_FRAMED);
    dlg.nudge(code, 1, -15);
    fw::List& calls = dlg.addListbox(6, 2, 193, 72, {"Called from A(1)", "Called from B(2)"}, line);
    dlg.addButton(13, 1.5, 40, 12, "&Ende").ends(0);
    dlg.addButton(13, 17, 50, 12, "&Voreinstellung", [&] { choice = 2; }).ends(2);
    dlg.addButton(13, 25.5, 40, 12, "&Drucken", [&] { ++printed; });
    bool mayClose = false;
    dlg.setValid([&] { return mayClose || choice != 0; });
    EXPECT_EQ(title.id(), 9001);
    EXPECT_EQ(calls.id(), 9004);
    EXPECT_EQ(dlg.Activate(true), 2);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(line, 2);
    EXPECT_FALSE(dlg.closed());
    EXPECT_EQ(script.last().control(9003)->text, "Error BASE/1234");
    EXPECT_EQ(script.last().control(9004)->text, "Called from B(2)");

    // A start action that ends the dialog itself needs no scripted steps.
    script.answer("Bitte warten");
    TDialog meter(5, 5, 11, 45, "Bitte warten");
    fw::Say& text = meter.addSay(0.2, 0.5, 130, 10, "Bearbeite...");
    int done = 0;
    fw::Meter& bar = meter.addMeter(1, 0.5, 150, 10, 10, done);
    EXPECT_EQ(meter.Activate(true, [&] {
        bar.setTotal(3);
        for (int i = 0; i < 3; ++i) {
            text.setText("Schritt " + std::to_string(i));
            bar.advance();
        }
        meter.End(7);
    }), 7);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(script.last().control(9001)->text, "Schritt 2");
    EXPECT_EQ(script.last().control(9002)->kind, "meter");
    EXPECT_EQ(script.last().control(9002)->text, "3/3");
}

// A list box of a template, from a script parsed by the test.
TEST_F(DialogTest, ListBoxOfATemplate)
{
    res::Script s;
    std::string err;
    ASSERT_TRUE(res::ParseScript("liste DIALOG 0, 0, 120, 90\nCAPTION \"Liste\"\nBEGIN\n"
                                 "  LISTBOX 101, 4, 4, 112, 60\n  DEFPUSHBUTTON \"OK\", 1, 35, 70, 50, 14\nEND\n",
                                 s, &err))
        << err;
    int pos = 1;
    std::vector<int> seen;
    script.answer("liste").set(101, "drei").select(101, 2).press(1);
    TDialog dlg(*s.findDialog("liste"));
    dlg.listbox(101, {"eins", "zwei", "drei"}, pos).onChange([&](int p) { seen.push_back(p); });
    dlg.button(1).ends(IDOK);
    EXPECT_EQ(dlg.Activate(), IDOK);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(seen, (std::vector<int>{3, 2}));
    EXPECT_EQ(script.last().control(101)->kind, "list");
    EXPECT_EQ(script.last().control(101)->items.size(), 3u);
}

// Every dialog of the library builds, shows its template's caption and closes; its record
// lists every control that has an id.
TEST_F(DialogTest, EveryLibraryDialogBuildsAndCloses)
{
    for (const res::DialogTemplate& t : res::Library().dialogs) {
        script.answer(t.name).close();
        TDialog dlg(t.name);
        EXPECT_EQ(dlg.caption(), t.caption);
        EXPECT_EQ(dlg.Activate(), TDialog::Closed) << t.name;
        EXPECT_TRUE(dlg.closed()) << t.name;
        std::size_t withId = 0;
        for (auto& c : t.controls)
            withId += c.id != -1;
        EXPECT_EQ(script.last().controls.size(), withId) << t.name;
    }
    EXPECT_EQ(script.unused(), 0u);
}
