#include <gtest/gtest.h>

#include "platform/rt/numeric.h"
#include "platform/rt/rterror.h"

namespace {

TEST(Numeric, DivisionByZeroYieldsZero)
{
    EXPECT_EQ(rt::div0(7, 0), 0.0);
    EXPECT_EQ(rt::div0(0, 0), 0.0);
    EXPECT_EQ(rt::div0(-7, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(rt::div0(7, 2), 3.5);
}

TEST(Numeric, RoundHalvesAwayFromZero)
{
    EXPECT_EQ(rt::Round(2.5, 0), 3);
    EXPECT_EQ(rt::Round(-2.5, 0), -3);
    EXPECT_DOUBLE_EQ(rt::Round(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(rt::Round(1234.5678, 2), 1234.57);
    EXPECT_DOUBLE_EQ(rt::Round(1234.5678, -2), 1200);
    EXPECT_EQ(rt::Int(-3.7), -3);
    EXPECT_TRUE(rt::isIntegral(4.0));
    EXPECT_FALSE(rt::isIntegral(4.5));
}

TEST(RunTimeError, CarriesTheErrorRecordAndUsesTheMessageBoxHook)
{
    rt::RtError e(rt::EG_OPEN, "Open error", "DBUSEAREA", "x.dbf", 32);
    EXPECT_EQ(e.GENCODE(), 21);
    EXPECT_EQ(e.OSCODE(), 32);
    EXPECT_EQ(e.SEVERITY(), 2);
    EXPECT_EQ(e.FILENAME(), "x.dbf");
    EXPECT_EQ(e.OPERATION(), "DBUSEAREA");
    EXPECT_STREQ(e.what(), "Open error");
    EXPECT_FALSE(e.CANRETRY());

    std::string seen;
    rt::MessageBoxHook saved = rt::messageBoxHook();
    rt::setMessageBoxHook([&](const std::string& text, const std::string& title, unsigned flags) {
        seen = title + "|" + text + "|" + std::to_string(flags);
        return 7;
    });
    EXPECT_EQ(rt::messageBox("Text", "Achtung!", rt::RT_MB_ICONEXCLAMATION), 7);
    EXPECT_EQ(seen, "Achtung!|Text|48");
    rt::setMessageBoxHook({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(rt::messageBox("Text", "Achtung!", 0), rt::RT_IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Text"), std::string::npos);
    rt::setMessageBoxHook(saved);
}

}  // namespace
