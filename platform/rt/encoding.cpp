/*
 * Converts text between UTF-8 and single-byte code pages, and judges which encoding unlabelled
 * bytes are in. With a known code page, decode looks each high byte up in a table and writes the
 * code point through putUtf8. Without one, the text is taken as UTF-8 if its multi-byte sequences
 * hold together and as Windows-1252 otherwise, decided per line or per file depending on the entry
 * point. The UTF-8 checks all rest on decodeUtf8, and cutUtf8Tail lets text that was cut in the
 * middle of a character still pass. The functions share only constant tables.
 */
#include "platform/rt/encoding.h"

#include <cstdint>

namespace rt {

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page leaves the byte undefined (those bytes are
// read as the C1 control of the same number, as Windows' own conversion does).
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// cp437 0x80..0xFF
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// cp850 0x80..0xFF
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
// cp852 0x80..0xFF
constexpr char16_t kCp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};
// cp1250 0x80..0xFF
constexpr char16_t kCp1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Appends one code point in the shortest UTF-8 form, with six bits in each continuation byte. It
// does no range check and relies on callers passing real code points. 0x20AC takes the three-byte
// branch and becomes E2 82 AC.
void putUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at i; answers its length (0 when invalid).
int decodeUtf8(std::string_view s, std::size_t i, char32_t& c)
{
    // The cast to unsigned matters where char is signed: a byte such as 0xC3 would otherwise be
    // negative and fail the comparisons below. The caller must pass an i inside s.
    auto b = [&](std::size_t k) { return uint8_t(s[k]); };
    uint8_t b0 = b(i);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    int n;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        c = b0 & 0x1F;
        // min is the smallest code point that needs this length. The final test uses it to reject
        // overlong forms: C0 80 decodes to 0, which is below 0x80.
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop so that the continuation bytes are never read past the end. A
    // sequence cut short therefore counts as invalid here, and callers that tolerate a cut must
    // remove the tail first.
    if (i + n > s.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    // Surrogates and values above 0x10FFFF are not legal in UTF-8 even when the bit pattern is
    // right. c has been written by this point, so it has meaning only when the answer is not 0.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

// Empty text and plain ASCII count as valid. A length of 0 must leave the loop, because i would
// not advance.
bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        int n = decodeUtf8(s, i, c);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Stricter than isValidUtf8: at least one multi-byte character is needed as evidence. Plain ASCII
// and empty text give false, which does no harm in toUtf8FromFile because the Windows-1252 path
// copies ASCII unchanged.
bool looksLikeUtf8(std::string_view s)
{
    bool multi = false;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        int n = decodeUtf8(s, i, c);
        if (n == 0)
            return false;
        multi |= n > 1;
        i += n;
    }
    return multi;
}

// Cannot fail, since every byte has a code point. Undefined bytes have 0 in kHigh and fall through
// to the last branch, so 0x81 becomes U+0081, written as C2 81.
std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        uint8_t b = uint8_t(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0 && kHigh[b - 0x80])
            putUtf8(out, kHigh[b - 0x80]);
        else
            putUtf8(out, b);
    }
    return out;
}

// The reverse of cp1252ToUtf8, all or nothing: one invalid sequence or one character the code page
// lacks makes the whole result nullopt, so a caller never gets partly converted text.
std::optional<std::string> utf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        int n = decodeUtf8(text, i, c);
        if (n == 0)
            return std::nullopt;
        i += n;
        // In these ranges the byte equals the code point, so no lookup is needed.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
            continue;
        }
        int found = -1;
        // The second condition takes a C1 control back to its undefined byte, so U+0081 gives
        // 0x81. U+0080 finds no match, because byte 0x80 is already the euro sign.
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == c || (kHigh[k] == 0 && c == char32_t(0x80 + k)))
                found = k;
        if (found < 0)
            return std::nullopt;
        out += char(0x80 + found);
    }
    return out;
}

// Maps the language driver byte of a dBASE file header to a code page. An unlisted value gives
// None, for which decode judges the bytes themselves.
CodePage dbaseCodePage(unsigned char d)
{
    switch (d) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18:
    case 0x19: case 0x1B:
        return CodePage::Cp437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A:
    case 0x1D: case 0x25: case 0x37:
        return CodePage::Cp850;
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: case 0x87:
        return CodePage::Cp852;
    case 0xC8:
        return CodePage::Cp1250;
    case 0x03: case 0x58: case 0x59:
        return CodePage::Cp1252;
    // 0x57 means "the current ANSI code page": no code page of its own (shapelib writes it
    // whatever its caller's bytes are).
    default:
        return CodePage::None;
    }
}

namespace {
// high must have 128 entries, indexed by the byte less 0x80. ASCII bytes are copied without a
// lookup, so this suits only code pages whose lower half is ASCII.
std::string fromTable(std::string_view bytes, const char16_t* high)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        uint8_t b = uint8_t(ch);
        if (b < 0x80)
            out += ch;
        else
            putUtf8(out, high[b - 0x80]);
    }
    return out;
}
}  // namespace

std::string decode(std::string_view bytes, CodePage cp)
{
    switch (cp) {
    case CodePage::Utf8: {
        // An unfinished character at the end is dropped before the check; otherwise toValidUtf8
        // would turn its bytes into stray Windows-1252 characters. Invalid bytes elsewhere are
        // still repaired one by one.
        std::string_view v = bytes.substr(0, bytes.size() - cutUtf8Tail(bytes));
        return isValidUtf8(v) ? std::string(v) : toValidUtf8(v);
    }
    case CodePage::Cp437: return fromTable(bytes, kCp437);
    case CodePage::Cp850: return fromTable(bytes, kCp850);
    case CodePage::Cp852: return fromTable(bytes, kCp852);
    case CodePage::Cp1250: return fromTable(bytes, kCp1250);
    case CodePage::Cp1252: return cp1252ToUtf8(bytes);
    case CodePage::None: break;
    }
    return toUtf8FromLine(bytes);
}

// Answers how many bytes at the end begin a UTF-8 sequence without finishing it, or 0. For a text
// ending in E2 82 the loop skips 82, finds the lead E2 at k = 2, sees that it needs 3 bytes and
// answers 2. Nothing before the tail is checked.
std::size_t cutUtf8Tail(std::string_view s)
{
    // At most three bytes of a sequence can stand at the end without their rest.
    std::size_t n = s.size();
    for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
        uint8_t b = uint8_t(s[n - k]);
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for the lead
        // A need of 0 means the byte is ASCII or no possible lead, so nothing is cut. A finished
        // sequence such as C3 A9 has need equal to k and also gives 0.
        std::size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        return need > k ? k : 0;
    }
    // Reached for empty text, or when only continuation bytes were found and there is no lead to
    // cut at.
    return 0;
}

// True when the text without its cut tail is valid UTF-8 and holds at least one whole multi-byte
// character. anyOk replaces that last demand: with it, a rest of plain ASCII passes too.
bool isUtf8UpToCut(std::string_view s, bool anyOk)
{
    std::string_view v = s.substr(0, s.size() - cutUtf8Tail(s));
    bool multi = false;
    for (std::size_t i = 0; i < v.size();) {
        uint8_t b = uint8_t(v[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        char32_t c;
        int n = decodeUtf8(v, i, c);
        if (n == 0)
            return false;
        multi = true;
        i += std::size_t(n);
    }
    return multi || anyOk;
}

std::string toUtf8FromLine(std::string_view bytes, bool utf8Likely)
{
    std::size_t i = 0;
    while (i < bytes.size() && uint8_t(bytes[i]) < 0x80)
        ++i;
    if (i == bytes.size())
        return std::string(bytes);  // plain ASCII: the same in either rule
    std::size_t cut = cutUtf8Tail(bytes);
    // A lone high byte at the end is ambiguous, and utf8Likely settles it. The bytes "caf" plus E9
    // look like a cut three-byte sequence: if UTF-8 is likely the E9 is dropped and "caf" remains,
    // otherwise the line is read as Windows-1252 and E9 becomes é.
    if (isUtf8UpToCut(bytes, utf8Likely && cut > 0))
        return std::string(bytes.substr(0, bytes.size() - cut));
    return cp1252ToUtf8(bytes);
}

namespace {
// How well bytes read in a code page: a letter next to letters counts for it, a symbol, control
// or drawing character inside a word against it.
int score(std::string_view bytes, const char16_t* high)
{
    // A high byte counts as part of a word whatever it stands for, because its meaning is what is
    // being judged. Positions past the end answer false, so asking for i + 1 at the last byte is
    // fine.
    auto wordy = [&](std::size_t k) {
        if (k >= bytes.size())
            return false;
        uint8_t b = uint8_t(bytes[k]);
        return b >= 0x80 || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    };
    int sc = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        uint8_t b = uint8_t(bytes[i]);
        if (b < 0x80)
            continue;
        char32_t c;
        // A null table stands for Windows-1252, which uses kHigh and the byte's own value instead
        // of a 128-entry table.
        if (high)
            c = high[b - 0x80];
        else
            c = (b < 0xA0 && kHigh[b - 0x80]) ? kHigh[b - 0x80] : b;
        const bool inWord = (i > 0 && wordy(i - 1)) || wordy(i + 1);
        // The ranges are accented and extended Latin, without the multiplication and division
        // signs that lie among them, and Greek.
        const bool letter = (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x391 && c <= 0x3C9);
        // A letter standing alone proves nothing and scores 0. Controls and the box, block and
        // shape characters cost a point wherever they stand, while other symbols cost one only
        // when they touch a word, since a currency or quotation mark between blanks is normal
        // text.
        if (letter)
            sc += inWord ? 1 : 0;
        else if (c < 0xA0 || (c >= 0x2500 && c <= 0x25FF))
            sc -= 1;
        else if (inWord)
            sc -= 1;
    }
    return sc;
}
}  // namespace

// Weighs only two candidates, and a tie, as with empty or plain ASCII input, goes to Windows-1252.
// For "caf" followed by 0x82, code page 850 reads é and scores 1, while Windows-1252 reads a low
// quotation mark against a letter and scores -1, so Cp850 wins.
CodePage guessSingleByte(std::string_view bytes)
{
    return score(bytes, kCp850) > score(bytes, nullptr) ? CodePage::Cp850 : CodePage::Cp1252;
}

// Judges each line by itself, so a text that mixes UTF-8 and Windows-1252 lines comes out right in
// both. utf8Seen carries evidence forward only: lines before the first proven UTF-8 line are not
// looked at again.
std::string toUtf8ByLines(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    bool utf8Seen = false;
    while (!s.empty()) {
        // CR and LF each end a line. A CRLF pair thus yields an empty line in between, which adds
        // nothing, and both characters are copied as they were.
        auto e = s.find_first_of("\r\n");
        std::string_view line = s.substr(0, e);
        // Set before the line is converted, and never cleared, so a later line whose only high
        // bytes are a cut tail is still treated as UTF-8.
        utf8Seen = utf8Seen || isUtf8UpToCut(line, false);
        out += toUtf8FromLine(line, utf8Seen);
        if (e == std::string_view::npos)
            break;
        out += s[e];
        s.remove_prefix(e + 1);
    }
    return out;
}

// Keeps valid sequences as they are and reads each byte that starts none as Windows-1252, so the
// result is valid UTF-8 and no byte is lost.
std::string toValidUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        int n = decodeUtf8(s, i, c);
        if (n > 0) {
            out.append(s.data() + i, std::size_t(n));
            i += std::size_t(n);
        } else {
            out += cp1252ToUtf8(s.substr(i, 1));
            // Only one byte is passed over, so decoding picks up again at the next one: C3
            // followed by "(" gives Ã and then the bracket, not a swallowed bracket.
            ++i;
        }
    }
    return out;
}

// One decision covers the whole input: a single invalid sequence anywhere makes all of it
// Windows-1252, unlike toUtf8ByLines. A cut character at the end counts as invalid too.
std::string toUtf8FromFile(std::string_view bytes)
{
    if (looksLikeUtf8(bytes))
        return std::string(bytes);
    return cp1252ToUtf8(bytes);
}

std::string fromUtf8ForFile(std::string_view text)
{
    if (auto cp = utf8ToCp1252(text))
        return *cp;
    // Text that does not fit Windows-1252 is returned unchanged as UTF-8. If it is valid it must
    // hold a multi-byte character, so toUtf8FromFile recognises it when it is read back.
    return std::string(text);
}

}  // namespace rt
