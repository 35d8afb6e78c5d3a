// Message boxes answered by the modal script: what they show and what each answer returns.
#include "platform/fw/modal.h"
#include "platform/fw/msgbox.h"

#include <gtest/gtest.h>

using fw::ModalScript;
using fw::ModalScriptError;

// Each row gets its own script, so the answer queued for it is the one its box takes and last() is
// the record of that row.
TEST(MsgBoxScript, ButtonsIconsAndAnswersOfEachStyle)
{
    struct Case {
        UINT flags;
        int press;
        std::vector<std::string> buttons;
        const char* icon;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK, {"&OK"}, "exclamation"},
        {MB_OKCANCEL | MB_ICONSTOP, IDCANCEL, {"&OK", "&Abbrechen"}, "stop"},
        {MB_YESNO | MB_ICONQUESTION, IDNO, {"&Ja", "&Nein"}, "question"},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES, {"&Ja", "&Nein", "&Abbrechen"}, "question"},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, IDRETRY, {"&Wiederholen", "&Abbrechen"}, "information"},
        {MB_ABORTRETRYIGNORE, IDIGNORE, {"&Abbruch", "&Wiederholen", "&Ignorieren"}, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        ModalScript script;
        // The answer is queued before the call, because MessageBox looks for it while the box is
        // being handled and throws ModalScriptError when there is none.
        script.answer().press(c.press);
        EXPECT_EQ(MessageBox(0, "Text", "Titel", c.flags), c.press) << c.flags;
        const fw::ModalRecord& r = script.last();
        EXPECT_EQ(r.kind, fw::ModalKind::MessageBox);
        // The vectors compare in order, so this fixes the sequence of the buttons as well as their
        // captions with the ampersand. Cancel reads "&Abbrechen", but the first button of the
        // abort style reads "&Abbruch".
        EXPECT_EQ(r.buttons, c.buttons) << c.flags;
        // A style without an icon flag, as in the last row, records an empty string.
        EXPECT_EQ(r.icon, c.icon) << c.flags;
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.result, c.press);
        EXPECT_FALSE(r.closed);
    }
}

TEST(MsgBoxScript, RecordsTheTextAsGiven)
{
    ModalScript script;
    // The argument ties the answer to the box with that title. A box with another title does not
    // take it but throws, as the last test shows with "Andere Frage".
    script.answer("Achtung!").press(IDCANCEL);
    int r = MessageBox(0, "Daten wurden geändert.\r\nSollen die Änderungen gespeichert werden?", "Achtung!",
                       MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(r, IDCANCEL);
    // The record keeps the line break as CR LF and the umlauts as passed in, with no conversion
    // for display.
    EXPECT_EQ(script.shown(0).text, "Daten wurden geändert.\r\nSollen die Änderungen gespeichert werden?");
    EXPECT_EQ(script.shown(0).title, "Achtung!");
    // Nothing is left in the queue, so the one box took the one answer.
    EXPECT_EQ(script.unused(), 0u);
}

TEST(MsgBoxScript, ShortFormsOfTheLibrary)
{
    // Boxes take the answers in the order they were queued, so the eight answers here must stand
    // in the same order as the eight calls below. One call added or moved shifts the answers of
    // all calls after it.
    ModalScript script;
    script.answer();               // Enter: the default button
    script.answer().press(IDYES);
    script.answer().press(IDNO);
    script.answer().press(IDYES);
    script.answer().press(IDNO);
    // This sixth answer meets the last MsgYesNoCancel: closing the box gives YesNoCancel::Cancel,
    // and shown(5) carries the closed mark.
    script.answer().close();
    script.answer();
    script.answer();
    MsgAlert("Keine Werte vorhanden!", "Achtung");
    EXPECT_TRUE(MsgYesNo("Soll Berechnung gestartet werden?", "Summenhäufigkeit berechnen"));
    EXPECT_FALSE(MsgYesNo("Noch einmal?"));
    EXPECT_EQ(MsgYesNoCancel("Speichern?"), YesNoCancel::Yes);
    EXPECT_EQ(MsgYesNoCancel("Speichern?"), YesNoCancel::No);
    EXPECT_EQ(MsgYesNoCancel("Speichern?"), YesNoCancel::Cancel);
    MsgStop("Halt");
    MsgInfo("Hinweis");
    // An assertion that stops the test, because the lines below index the records up to 7.
    ASSERT_EQ(script.shown().size(), 8u);
    EXPECT_EQ(script.shown(0).icon, "exclamation");
    EXPECT_EQ(script.shown(0).title, "Achtung");
    EXPECT_EQ(script.shown(0).result, IDOK);
    EXPECT_EQ(script.shown(1).buttons, (std::vector<std::string>{"&Ja", "&Nein"}));
    EXPECT_TRUE(script.shown(5).closed);
    EXPECT_EQ(script.shown(6).icon, "stop");
    EXPECT_EQ(script.shown(7).icon, "information");
}

// The result alone cannot tell a closed box from a pressed button: an OK box gives IDOK either
// way. The closed field of the record makes the difference.
TEST(MsgBoxScript, ClosingAnswersCancelOrOkAndIsToldApart)
{
    {
        ModalScript script;
        script.answer().close();
        EXPECT_EQ(MessageBox(0, "a", "t", MB_OK), IDOK);
        EXPECT_TRUE(script.last().closed);
    }
    {
        ModalScript script;
        script.answer().close();
        EXPECT_EQ(MessageBox(0, "a", "t", MB_YESNOCANCEL), IDCANCEL);
        EXPECT_TRUE(script.last().closed);
    }
    {
        // A Yes/No box has no way out but its buttons.
        ModalScript script;
        script.answer().close();
        EXPECT_THROW(MessageBox(0, "a", "t", MB_YESNO), ModalScriptError);
    }
}

TEST(MsgBoxScript, ScriptFaultsFailClearly)
{
    ModalScript script;
    // A try block instead of EXPECT_THROW, because the message is checked too: it must name the
    // title of the box, so that a failing test shows which box had no answer.
    try {
        MsgAlert("Datei kann nicht geöffnet werden.", "Achtung!");
        FAIL() << "a box without an answer must not pass";
    } catch (const ModalScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("Achtung!"), std::string::npos) << e.what();
    }
    script.answer().press(IDYES);
    EXPECT_THROW(MessageBox(0, "a", "t", MB_OK), ModalScriptError);  // no Yes on an OK box
    script.answer("Andere Frage").press(IDOK);
    EXPECT_THROW(MessageBox(0, "a", "Achtung!", MB_OK), ModalScriptError);  // meant for another box
    // A plain answer() is valid for an OK box, as the short forms show, so it is the call to set
    // that the message box refuses here.
    script.answer().set(1, "x");
    EXPECT_THROW(MessageBox(0, "a", "t", MB_OK), ModalScriptError);
}
