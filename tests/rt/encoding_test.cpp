/*
 * Checks the conversions between UTF-8 and the code pages of files. Whole-file reading takes the
 * bytes as UTF-8 if they are valid and as Windows-1252 if not, the line functions make that choice
 * line by line, and writing picks Windows-1252 unless a character does not fit. Further tests
 * cover code pages given by name or number and the guess between DOS 850 and Windows-1252. The
 * bytes of files are mostly written as hex escapes, the expected texts as UTF-8 literals.
 */
#include <gtest/gtest.h>

#include <cstring>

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
    // The length is given because a plain literal would end at the zero byte, which has to come
    // through unchanged.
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
    // Both ways of storing read back: Größe is written in Windows-1252, while Ω ≥ 1 stays UTF-8
    // and is recognised as such.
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

TEST(Encoding, CodePagesOfDbaseHeadersAndDosTools)
{
    // Some literals are split before an e because a hex escape takes in all the hex digits that
    // follow: \xE1e would be one number.
    struct Case {
        rt::CodePage cp;
        const char* bytes;
        const char* text;
    } cases[] = {
        {rt::CodePage::Cp437, "Gr\x94\xE1" "e \x8E\x99\x9A", "Größe ÄÖÜ"},
        {rt::CodePage::Cp850, "Gr\x94\xE1" "e \xD2\x9D", "Größe ÊØ"},
        {rt::CodePage::Cp852, "\xA6lu\x9Cou\x9Fk\xEC", "Žluťoučký"},
        {rt::CodePage::Cp1250, "\x8Elu\x9Dou\xE8k\xFD", "Žluťoučký"},
        {rt::CodePage::Cp1252, "Gr\xF6\xDF" "e \x80", "Größe €"},
        {rt::CodePage::Utf8, "Gr\xC3\xB6\xC3", "Grö"},  // cut inside its last character
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rt::decode(c.bytes, c.cp), c.text);
    }
    EXPECT_EQ(rt::dbaseCodePage(0x02), rt::CodePage::Cp850);
    EXPECT_EQ(rt::dbaseCodePage(0x64), rt::CodePage::Cp852);
    EXPECT_EQ(rt::dbaseCodePage(0xC8), rt::CodePage::Cp1250);
    // None and Unsupported are different answers: 0x26 in a later test gives the second.
    EXPECT_EQ(rt::dbaseCodePage(0x00), rt::CodePage::None);
    EXPECT_EQ(rt::dbaseCodePage(0x57), rt::CodePage::None);

    // Undeclared single-byte text: DOS 850 only where it reads as words there.
    EXPECT_EQ(rt::guessSingleByte("Gr\x94\xE1" "e K\x94ln M\x81nchen"), rt::CodePage::Cp850);
    EXPECT_EQ(rt::guessSingleByte("Gr\xF6\xDF" "e K\xF6ln M\xFCnchen"), rt::CodePage::Cp1252);
    // Byte 0x80 is € in Windows-1252 but Ç in DOS 850, which makes no word after a number and a
    // space.
    EXPECT_EQ(rt::guessSingleByte("Preis 5 \x80"), rt::CodePage::Cp1252);
}

TEST(Encoding, GuessOfGermanMeasurementTexts)
{
    struct Case {
        const char* text;  // UTF-8
        bool dos;          // written as DOS 850 (else Windows-1252)
    };
    // Each text written in both code pages must be read back in the one it was written in.
    const Case cases[] = {
        {"µg/l", false}, {"Kläranlage", false}, {"25 °C", false}, {"m²", false}, {"m³", false},
        {"§ 7", false}, {"12 €", false}, {"„Probe“", false}, {"Maß", false}, {"Ablauf – Mittel", false},
        {"µg/l", true}, {"Kläranlage", true}, {"25 °C", true}, {"m²", true}, {"Größe", true},
        {"Köln", true}, {"München", true}, {"Maß", true}, {"± 0,5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.dos ? " (850)" : " (1252)"));
        std::string bytes;
        if (c.dos) {
            // Through the DOS table of this module: find each character's byte.
            for (std::size_t i = 0; i < std::strlen(c.text);) {
                const auto lead = static_cast<unsigned char>(c.text[i]);
                // The lead byte tells the length: 0xC2, which begins µ, gives 2, and 0xE2, which
                // begins €, gives 3.
                const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                const std::string ch(c.text + i, n);
                i += n;
                if (n == 1) {
                    bytes += ch;
                    continue;
                }
                // Tries the upper half for the byte that decodes to this character. One that 850
                // lacks would add nothing and fail the text comparison below, so the DOS cases do
                // without €.
                for (int b = 0x80; b < 0x100; ++b)
                    if (rt::decode(std::string(1, char(b)), rt::CodePage::Cp850) == ch) {
                        bytes += char(b);
                        break;
                    }
            }
        } else {
            // Dereferenced unchecked, so a text marked false must fit Windows-1252.
            bytes = *rt::utf8ToCp1252(c.text);
        }
        const rt::CodePage want = c.dos ? rt::CodePage::Cp850 : rt::CodePage::Cp1252;
        EXPECT_EQ(rt::guessSingleByte(bytes), want);
        EXPECT_EQ(rt::decode(bytes, rt::guessSingleByte(bytes)), c.text);
    }
}

TEST(Encoding, OneRuleForLineEndsAndTheWindowsTable)
{
    // The second argument is the number of bytes at hand. CR CR LF counts as one line end of three
    // bytes.
    EXPECT_EQ(rt::lineEndLength("\r\r\nx", 4), 3u);
    EXPECT_EQ(rt::lineEndLength("\r\nx", 3), 2u);
    EXPECT_EQ(rt::lineEndLength("\r\rx", 3), 1u) << "two CRs without LF are two line ends";
    EXPECT_EQ(rt::lineEndLength("\nx", 2), 1u);
    EXPECT_EQ(rt::lineEndLength("x", 1), 0u);
    EXPECT_EQ(rt::cp1252Byte(U'€'), 0x80);
    EXPECT_EQ(rt::cp1252Byte(U'ü'), 0xFC);
    EXPECT_EQ(rt::cp1252Byte(0x81), 0x81) << "undefined in the code page: the byte of its number";
    EXPECT_EQ(rt::cp1252Byte(U'Ж'), -1);
    EXPECT_EQ(rt::codePageOfName("ISO-8859-1"), rt::CodePage::Cp1252);
    EXPECT_EQ(rt::codePageOfName("UTF-8\n"), rt::CodePage::Utf8);
    EXPECT_EQ(rt::codePageOfName("KOI8-R"), rt::CodePage::Unsupported);
    EXPECT_EQ(rt::dbaseCodePage(0xC9), rt::CodePage::Cp1251);
    EXPECT_EQ(rt::dbaseCodePage(0x26), rt::CodePage::Unsupported);
    // A text line drops no byte: only valid UTF-8 is UTF-8.
    EXPECT_EQ(rt::toUtf8FromTextLine("Gr\xC3\xBC\xC3\x9F" "e Caf\xE9"), "GrÃ¼ÃŸe Café");
    // 0xED could begin a longer UTF-8 character; here it is kept as í instead of being dropped as
    // a cut-off tail.
    EXPECT_EQ(rt::toUtf8FromTextLine("\xED"), "í");
    EXPECT_EQ(rt::toUtf8ByLines("Größe\r\r\nCaf\xE9\r\n\xED"), "Größe\r\r\nCafé\r\ní");
}

TEST(Encoding, LinesDecideForThemselves)
{
    EXPECT_EQ(rt::toUtf8FromLine("Größe"), "Größe");
    EXPECT_EQ(rt::toUtf8FromLine("M\xFCll"), "Müll");
    EXPECT_EQ(rt::toUtf8FromLine("Größ\xC3"), "Größ") << "a character cut off at the end";
    EXPECT_EQ(rt::toUtf8FromLine("ab\xC3"), "abÃ") << "nothing else says UTF-8";
    // With true the line counts as UTF-8 without other evidence, so the lone lead byte is dropped
    // as a cut character.
    EXPECT_EQ(rt::toUtf8FromLine("ab\xC3", true), "ab");
    // Counts the bytes of an unfinished last character: 0xE2 announces three and two are there, so
    // the answer is 2.
    EXPECT_EQ(rt::cutUtf8Tail("a\xE2\x82"), 2u);
    EXPECT_EQ(rt::cutUtf8Tail("a\xE2\x82\xAC"), 0u);
    EXPECT_EQ(rt::toUtf8ByLines("Größe\r\nM\xFCll\n"), "Größe\r\nMüll\n");
    // Repairs in pieces and not as a whole: the lone 0xFC becomes ü, and the valid pair after it
    // stays ö.
    EXPECT_EQ(rt::toValidUtf8("a\xFC\xC3\xB6"), "aüö");
}
