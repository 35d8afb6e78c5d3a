/*
 * Checks the text side of the run-time library: turning values into text, parsing numbers from
 * text, formatting by picture, and trimming or cutting strings. Most tests walk a table of cases
 * and add the input to the failure message, so a failing row can be found. Two rules run through
 * them: numbers are right-aligned and turn into asterisks when they do not fit, and lengths count
 * characters rather than UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include "platform/rt/dates.h"
#include "platform/rt/text.h"

using rt::Value;

namespace {

// A bare object, enough to give the value its object kind.
struct Obj : rt::Object {};

TEST(Xtoc, EveryKind)
{
    // A number without a width gets 10 places, and decimals come on top with their point: one
    // decimal makes 10 + 1 + 1 = 12 characters, two make 13. A computed number such as 2/3 shows
    // two decimals.
    struct Case {
        const char* what;
        Value v;
        std::string want;
    } cases[] = {
        {"text", Value("abc "), "abc "},
        {"integral, no width", Value(42), "        42"},
        {"negative integral", Value(-7), "        -7"},
        {"own width and decimals", Value::number(3.14159, 8, 2), "    3.14"},
        {"own width, integral", Value::number(5, 3, 0), "  5"},
        {"too wide for its width", Value::number(12345, 3, 0), "***"},
        {"decimals, no width", Value::numberDec(2.5, 1), "         2.5"},
        {"computed, neither width nor decimals", Value(2.0 / 3), "         0.67"},
        {"true", Value(true), ".t."},
        {"false", Value(false), ".f."},
        {"date", Value(rt::makeDate(1994, 1, 1)), "01.01.94"},
        {"empty date", Value(rt::Date{}), "  .  .  "},
        {"nothing", Value(), ""},
        {"callback", Value::block([] {}), "Codeblock"},
        {"object", Value(rt::ObjectRef(std::make_shared<Obj>())), "Object"},
        {"array", Value(rt::ValueArray{Value(1), Value("x")}), ""},
    };
    // The label in "what" names the failing row, since several inputs print alike.
    for (auto& c : cases)
        EXPECT_EQ(rt::XTOC(c.v), c.want) << c.what;
}

TEST(ExactComparison, TrailingBlanksAsideOnly)
{
    EXPECT_TRUE(rt::exactEqual("ab", "ab"));
    EXPECT_TRUE(rt::exactEqual("ab  ", "ab"));
    EXPECT_TRUE(rt::exactEqual("", "   "));
    EXPECT_FALSE(rt::exactEqual("abc", "ab"));  // a longer text that begins with it
    EXPECT_FALSE(rt::exactEqual("ab", "abc"));
    EXPECT_FALSE(rt::exactEqual(" ab", "ab"));  // leading blanks count
    EXPECT_FALSE(rt::exactEqual("AB", "ab"));
    // The shorter text sorts first when it is the beginning of the longer one.
    EXPECT_LT(rt::exactCompare("ab", "abc"), 0);
    EXPECT_GT(rt::exactCompare("b", "abc"), 0);
}

TEST(Val, PrefixParseWithDecimals)
{
    // Parsing skips leading blanks but not a tab, and stops at the first character that does not
    // fit, so "1,5" gives 1 and "12-3" gives 12. Text without a leading number gives 0.
    struct Case {
        const char* in;
        double num;
        int dec;
    } cases[] = {
        {"12", 12, 0},        {"  12.50xyz", 12.5, 2}, {"-3.25", -3.25, 2}, {"+4", 4, 0},
        {"1,5", 1, 0},        {"1 000", 1, 0},         {"12-3", 12, 0},     {"abc", 0, 0},
        {"", 0, 0},           {"-", 0, 0},             {".5", 0.5, 1},      {"7.", 7, 0},
        {"1.2.3", 1.2, 1},    {"0.10000000", 0.1, 8},  {"\t5", 0, 0},
    };
    for (auto& c : cases) {
        Value v = rt::Val(c.in);
        ASSERT_TRUE(v.isNumber()) << c.in;
        EXPECT_DOUBLE_EQ(v.num(), c.num) << c.in;
        // The decimals count the digits read after the point, trailing zeros included:
        // "0.10000000" has 8, while "7." has 0.
        EXPECT_EQ(v.numberInfo().decimals, c.dec) << c.in;
    }
}

TEST(Str, WidthDecimalsAndOverflow)
{
    // Without further arguments the width is 10 and there are no decimals.
    EXPECT_EQ(rt::Str(3), "         3");
    EXPECT_EQ(rt::Str(2.675, 6, 2), "  2.68");  // halves away from zero, despite binary 2.67499..
    EXPECT_EQ(rt::Str(-2.5, 5, 0), "   -3");
    EXPECT_EQ(rt::Str(-0.001, 6, 2), "  0.00");  // no "-0.00"
    EXPECT_EQ(rt::Str(1234.5, 20, 7), "        1234.5000000");
    EXPECT_EQ(rt::Str(123456, 5, 0), "*****");
}

TEST(Transform, NumberPictures)
{
    // The length of the picture is the width and the digits after its point are the decimals. The
    // sign needs a place too: -5 fits "99" but -10 does not. On overflow the digits become
    // asterisks and the point stays.
    struct Case {
        double n;
        const char* pic;
        const char* want;
    } cases[] = {
        {5, "99", " 5"},
        {42.4, "99", "42"},
        {100, "99", "**"},
        {-5, "99", "-5"},
        {-10, "99", "**"},
        {84, "999.9", " 84.0"},
        {3.14159, "999.9", "  3.1"},
        {1234.567, "9999999.999", "   1234.567"},
        {-1234.5678, "9999999.999", "  -1234.568"},
        {1234.567, "9999999999999", "         1235"},
        {12345678.9, "9999999.999", "*******.***"},
    };
    for (auto& c : cases)
        EXPECT_EQ(rt::Transform(Value(c.n), c.pic), c.want) << c.n << " " << c.pic;
}

TEST(NumberPicture, OnlyPicturesThatReadBackAsTheirNumber)
{
    // Accepted pictures consist of 9 and #, with at most one point that is not in front. Blanks,
    // signs, commas and functions are refused, and the last two cases fix the greatest length.
    struct Case {
        const char* pic;
        bool ok;
    } cases[] = {
        {"9999999999999.99", true}, {"99", true}, {"#9.9#", true}, {"999.", true},
        {"", false}, {"xyz", false}, {"99,999.99", false}, {"99.99.9", false}, {".99", false},
        {" 999", false}, {"999 ", false}, {"@! 999", false}, {"-999", false}, {"99E9", false},
        {"99999999999999999999999999999999", true}, {"999999999999999999999999999999999", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(rt::isNumberPicture(c.pic), c.ok) << '"' << c.pic << '"';
    // What the sheet relies on: the cell text of an accepted picture reads back as the number
    // rounded to the picture's decimals.
    struct Back {
        const char* pic;
        double n, back;
    } backs[] = {
        {"9999999999999.99", 1234.567, 1234.57}, {"99999.9", -12.25, -12.3}, {"999", 7.5, 8},
        {"#9.999", 0.0005, 0.001}, {"999.", 12.5, 13}, {"9999999999999.99", 0, 0},
    };
    // Halves go away from zero here too: -12.25 under "99999.9" is shown as -12.3 and reads back
    // as that. The padding is trimmed before reading.
    for (auto& c : backs)
        EXPECT_DOUBLE_EQ(rt::ValNum(rt::LTrim(rt::Transform(Value(c.n), c.pic))), c.back) << c.pic << " " << c.n;
}

TEST(Transform, TextPictures)
{
    // The picture sets the length, so shorter text is padded and longer text is cut.
    EXPECT_EQ(rt::Transform(Value("ab"), "XXXX"), "ab  ");
    EXPECT_EQ(rt::Transform(Value("abcdef"), "XXX"), "abc");
    EXPECT_EQ(rt::Transform(Value("müller"), "@!"), "MÜLLER");
    // Without @R the colons of the picture take up places of the text, which must already hold
    // them; with @R they are inserted between its characters, so six digits suffice.
    EXPECT_EQ(rt::Transform(Value("12:30:00"), "xx:xx:xx"), "12:30:00");
    EXPECT_EQ(rt::Transform(Value("123000"), "@R xx:xx:xx"), "12:30:00");
}

TEST(TextFunctions, CaseTrimsAndCharacters)
{
    // ß has no single capital counterpart in this conversion and stays as it is.
    EXPECT_EQ(rt::Upper(" ja äöü ß"), " JA ÄÖÜ ß");
    EXPECT_EQ(rt::Lower("NEIN ÄÖÜ"), "nein äöü");
    EXPECT_EQ(rt::Trim("  a b  "), "  a b");
    EXPECT_EQ(rt::LTrim("  a b  "), "a b  ");
    EXPECT_EQ(rt::AllTrim("  a b  "), "a b");
    EXPECT_EQ(rt::AllTrim("   "), "");
    EXPECT_EQ(rt::charCount("Grün"), 4u);
    EXPECT_EQ(rt::PadR("Grün", 6), "Grün  ");
    EXPECT_EQ(rt::PadL("Grün", 3), "Grü");
    // The start counts from 1, so 2 begins at the ä.
    EXPECT_EQ(rt::SubStr("März 1995", 2, 3), "ärz");
}

}  // namespace
