// The progress dialog under the modal driver's script.
#include "platform/fw/msgmeter.h"

#include "platform/fw/modal.h"

#include <gtest/gtest.h>

namespace {

// The first call passes no job, so its record shows the defaults. The second call drives the
// controls itself, and the record then shows what they held last.
TEST(MsgMeter, DefaultsAndTheJobDrivingTheMeter)
{
    fw::ModalScript script;
    script.answer();
    MSGMETER();
    const fw::ModalRecord& r = script.last();
    EXPECT_EQ(r.kind, fw::ModalKind::Meter);
    EXPECT_EQ(r.title, "Bitte warten");
    EXPECT_EQ(r.text, "Bearbeite...");
    ASSERT_NE(r.control(fw::MSGMETER_ABBRUCH), nullptr);
    EXPECT_EQ(r.control(fw::MSGMETER_ABBRUCH)->text, "&Abbruch");
    EXPECT_EQ(r.control(fw::MSGMETER_METER)->text, "0/10");

    script.answer();
    // cancelAtStart starts true, so the check below fails if the job never copies the flag.
    bool ran = false, cancelAtStart = true;
    MSGMETER(
        [&](fw::TMeter& m, fw::TMeterText& t, fw::TMeterDialog& d, bool& lCancel) {
            ran = true;
            cancelAtStart = lCancel;
            EXPECT_EQ(m.nTotal(), 10);
            m.SetTotal(0);  // a total of 0 is allowed
            m.SetTotal(4);
            m.Set(3);
            t.SetText("Zeile 3");
            EXPECT_FALSE(d.End());  // refused: the cancel flag is not set
            EXPECT_EQ(d.cTitle(), "Daten importieren");
        },
        "Bitte warten", "Daten importieren");
    EXPECT_TRUE(ran);
    EXPECT_FALSE(cancelAtStart);
    // The record keeps the job's last values: "Zeile 3" replaces the "Bitte warten" passed in, and
    // Set(3) after SetTotal(4) reads "3/4".
    EXPECT_EQ(script.last().text, "Zeile 3");
    EXPECT_EQ(script.last().control(fw::MSGMETER_METER)->text, "3/4");
    EXPECT_EQ(script.unused(), 0u);
}

TEST(MsgMeter, AbbruchSetsTheFlagTheJobReads)
{
    fw::ModalScript script;
    script.answer().press(fw::MSGMETER_ABBRUCH);
    int steps = 0;
    MSGMETER([&](fw::TMeter& m, fw::TMeterText&, fw::TMeterDialog& d, bool& lCancel) {
        // The scripted press comes before the job runs, so lCancel is already true at the first
        // test and steps stays 0 instead of reaching 100.
        for (int i = 1; i <= 100 && !lCancel; ++i)
            ++steps;
        EXPECT_TRUE(d.End());  // with the flag set the job may end the dialog
    });
    EXPECT_EQ(steps, 0);
    // the job's own press
    script.answer();
    bool seen = false;
    MSGMETER([&](fw::TMeter&, fw::TMeterText&, fw::TMeterDialog& d, bool& lCancel) {
        // lCancel is a reference, so PressCancel() shows in it at once, while the job is still
        // running.
        d.PressCancel();
        seen = lCancel;
    });
    EXPECT_TRUE(seen);
    script.answer().press(999);
    EXPECT_THROW(MSGMETER(), fw::ModalScriptError);
}

}  // namespace
