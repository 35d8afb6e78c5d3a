#include <gtest/gtest.h>

#include "platform/rt/encoding.h"

namespace {

TEST(Encoding, ReadingDetectsUtf8ElseWindows1252)
{
    EXPECT_EQ(rt::toUtf8FromFile("Gr\xFCn"), "Grün");                // Windows-1252
    EXPECT_EQ(rt::toUtf8FromFile("Gr\xC3\xBCn"), "Grün");            // UTF-8
    EXPECT_EQ(rt::toUtf8FromFile("plain"), "plain");
    EXPECT_EQ(rt::toUtf8FromFile("\x80 \x84 \x96"), "€ „ –");        // the 0x80..0x9F block
    EXPECT_EQ(rt::toUtf8FromFile("M\xC3rz"), "MÃrz");                // broken UTF-8 is Windows-1252
    EXPECT_EQ(rt::toUtf8FromFile("\xC3\xA4\xFC"), "Ã¤ü");            // one invalid byte: all 1252
    EXPECT_EQ(rt::toUtf8FromFile(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Encoding, WritingPrefersWindows1252)
{
    EXPECT_EQ(rt::fromUtf8ForFile("Grün €"), "Gr\xFCn \x80");
    EXPECT_EQ(rt::fromUtf8ForFile("ascii"), "ascii");
    // A character beyond Windows-1252 keeps the whole text in UTF-8.
    EXPECT_EQ(rt::fromUtf8ForFile("Grün ∑"), "Grün ∑");
    EXPECT_FALSE(rt::utf8ToCp1252("Ω").has_value());
}

TEST(Encoding, RoundTrips)
{
    for (std::string s : {"Größe", "Fläche ÄÖÜ ß", "Preis 5 €", "Ω ≥ 1", "", "x"})
        EXPECT_EQ(rt::toUtf8FromFile(rt::fromUtf8ForFile(s)), s) << s;
    // Every Windows-1252 byte survives the way through UTF-8 and back.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(rt::fromUtf8ForFile(rt::cp1252ToUtf8(all)), all);
    EXPECT_TRUE(rt::isValidUtf8(rt::cp1252ToUtf8(all)));
    EXPECT_FALSE(rt::isValidUtf8("\xED\xA0\x80"));  // a surrogate
    EXPECT_FALSE(rt::isValidUtf8("\xC0\xAF"));      // an overlong form
}

}  // namespace
