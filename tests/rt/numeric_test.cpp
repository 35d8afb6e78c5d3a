/*
 * Checks number rounding, its text forms and the run-time error with its message box. Round,
 * RoundedText and RoundDecimalText have to agree on the same decimal result, so the tests compare
 * them with fixed texts and then with one another over thousands of generated decimals. The last
 * test swaps the global message box hook and puts the former one back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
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
    // The double nearest 1.005 lies just below it, so rounding the binary value would give 1.00.
    EXPECT_DOUBLE_EQ(rt::Round(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(rt::Round(1234.5678, 2), 1234.57);
    // Negative decimals round to the left of the point: -2 means hundreds.
    EXPECT_DOUBLE_EQ(rt::Round(1234.5678, -2), 1200);
    EXPECT_EQ(rt::Int(-3.7), -3);
    EXPECT_TRUE(rt::isIntegral(4.0));
    EXPECT_FALSE(rt::isIntegral(4.5));
}

TEST(Numeric, RoundingIsDecimalAndExact)
{
    // The decimal the number was typed or read as is rounded, not its binary neighbour, and no
    // unit is added to large numbers.
    struct Case {
        double n;
        int dec;
        const char* text;
    } cases[] = {
        {6000000000000, 2, "6000000000000.00"}, {9999999999999.99, 2, "9999999999999.99"},
        {123456789012.345, 2, "123456789012.35"}, {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},                       {0.125, 2, "0.13"},
        {-2.5, 0, "-3"},                          {-0.001, 2, "0.00"},
        {9.995, 2, "10.00"},                      {0.0, 3, "0.000"},
        {1e-7, 3, "0.000"},                       {0.5, 0, "1"},
        {1e20, 1, "100000000000000000000.0"},     {1234.5678, -2, "1200"},
        {4503599627370497.0, 0, "4503599627370497"},
    };
    // The last case is 2^52 + 1, where doubles have no halves left: adding 0.5 to it would land on
    // 4503599627370498, one too high.
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rt::RoundedText(c.n, c.dec), c.text);
        // Exact equality is fair here, since Round must give the very double that the expected
        // text parses to.
        EXPECT_EQ(rt::Round(c.n, c.dec), std::stod(c.text));
    }
    EXPECT_EQ(rt::RoundedText(std::nan(""), 2), "");
    // Thirteen digits, the point and two decimals fill the 16 places exactly.
    EXPECT_EQ(rt::Str(6000000000000.0, 16, 2), "6000000000000.00");
}

TEST(Numeric, RoundingADecimalTextGivesTheDigitsOfRoundingItsNumber)
{
    // The sheet rounds typed and imported decimals on their text; it must come out as rounding
    // the number they read as.
    const char* fixed[] = {"9.995", "-0.005", "0.004", "-0,004", "007.5", ".5", "5.", "000", "+12,345",
                           "999999999999999", "0.000000000000001", "6000000000000.000", "1234567.250"};
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    // The fixed seed makes each run test the same texts. It must not be zero, because the shifts
    // and xors below would then yield zero for good.
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 3000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        std::string d = std::to_string(x % 1000000000000000ull);  // up to 15 digits
        // The point may fall anywhere from after the last digit to before the first: for "12345",
        // 0 gives "12345." and 5 gives ".12345".
        int point = int((x >> 50) % (d.size() + 1));
        std::string t = (x & 1 ? "-" : "") + d.substr(0, d.size() - point) + "." + d.substr(d.size() - point);
        texts.push_back(t);
    }
    for (const auto& t : texts)
        for (int dec : {0, 1, 2, 3, 5}) {
            std::string out;
            ASSERT_TRUE(rt::RoundDecimalText(t, dec, out)) << t;
            // RoundDecimalText accepts a decimal comma; the reference path gets a point in its
            // place so that both round the same number.
            std::string dotted = t;
            for (char& c : dotted)
                if (c == ',')
                    c = '.';
            EXPECT_EQ(out, rt::RoundedText(rt::ValNumber(dotted), dec)) << t << " " << dec;
        }
    // The preset value shows that a refused text leaves the output untouched.
    std::string out = "kept";
    EXPECT_FALSE(rt::RoundDecimalText("1234567890123456", 2, out)) << "16 significant digits";
    EXPECT_FALSE(rt::RoundDecimalText("1e5", 2, out));
    EXPECT_FALSE(rt::RoundDecimalText("-", 2, out));
    EXPECT_EQ(out, "kept");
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
    // The hook outlives this test, so the former one is kept and restored at the end. The lambda
    // refers to the local "seen" and must be uninstalled before that goes out of scope.
    rt::MessageBoxHook saved = rt::messageBoxHook();
    rt::setMessageBoxHook([&](const std::string& text, const std::string& title, unsigned flags) {
        seen = title + "|" + text + "|" + std::to_string(flags);
        return 7;
    });
    EXPECT_EQ(rt::messageBox("Text", "Achtung!", rt::RT_MB_ICONEXCLAMATION), 7);
    EXPECT_EQ(seen, "Achtung!|Text|48");
    rt::setMessageBoxHook({});
    // With an empty hook the text goes to stderr and the answer is RT_IDOK, so a run without a
    // user interface does not wait for anybody.
    testing::internal::CaptureStderr();
    EXPECT_EQ(rt::messageBox("Text", "Achtung!", 0), rt::RT_IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Text"), std::string::npos);
    rt::setMessageBoxHook(saved);
}

}  // namespace
