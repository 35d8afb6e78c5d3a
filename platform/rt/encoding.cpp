/*
 * Turns the bytes of files, fields and text lines into UTF-8, and UTF-8 back into Windows-1252.
 * decodeUtf8 is the one strict test of a sequence; the validity checks and the converters rest on
 * it. With a declared code page the path runs from dbaseCodePage or codePageOfName to decode,
 * which picks a table, or judges the bytes themselves when nothing is declared. guessSingleByte
 * instead scores the same bytes under two code pages and compares. The functions share constant
 * tables and nothing else, so no call depends on an earlier one.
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

// cp1251 0x80..0xFF (0x98 is undefined: read as the C1 control of the same number)
constexpr char16_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};


// Decodes one UTF-8 sequence at i; answers its length (0 when invalid).
int decodeUtf8(std::string_view s, std::size_t i, char32_t& c)
{
    // The cast matters because plain char may be signed: a byte such as 0xE4 would then be
    // negative and fail the comparisons below.
    auto b = [&](std::size_t k) { return uint8_t(s[k]); };
    uint8_t b0 = b(i);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    // The lead byte fixes three things at once: the length n, the first payload bits in c, and
    // min, the smallest code point that needs this length.
    int n;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        c = b0 & 0x1F;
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
        // A continuation byte (0x80..0xBF) or a byte from 0xF8 up cannot start a sequence.
        return 0;
    }
    // Checked before the loop, so that it never reads past the end; a sequence cut off by the end
    // of the text counts as invalid.
    if (i + n > s.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. For E2 82 AC, c starts at 0x02, becomes 0x82 and
        // ends at 0x20AC, the euro sign.
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 80 would give 0, below min 0x80), surrogates, and values past the
    // Unicode range. c has been written by then, so callers may use it only when the length is not
    // 0.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

// Picks the shortest form by the size of c and spreads its bits from the top, six to each
// continuation byte: 0xE4 gives C3 (0xC0 | 3) and A4 (0x80 | 0x24). c is not checked for
// surrogates or range here; the caller has to pass a real code point.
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

// Steps from sequence to sequence and stops at the first bad one. Empty text and plain ASCII are
// valid, which is where this differs from looksLikeUtf8.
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

bool looksLikeUtf8(std::string_view s)
{
    bool multi = false;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        int n = decodeUtf8(s, i, c);
        if (n == 0)
            return false;
        // Remembers that a sequence longer than one byte was seen. Pure ASCII therefore answers
        // false, as does empty text, although both are valid UTF-8.
        multi |= n > 1;
        i += n;
    }
    return multi;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Only a guess at the size: a high byte grows to two or three bytes, and the string grows
    // further when there are many of them.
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

// All or nothing: one character without a byte, or one invalid sequence, gives up the whole text,
// so a caller never gets a partly converted string.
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
        // In these ranges the code point and the Windows-1252 byte are the same number, so the
        // search through kHigh is needed just for the rest.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
            continue;
        }
        const int b = cp1252Byte(c);
        if (b < 0)
            return std::nullopt;
        out += char(b);
    }
    return out;
}

int cp1252Byte(char32_t c)
{
    // This test must come first: it takes c == 0, which would otherwise equal the zeros that mark
    // undefined entries in kHigh.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // The reverse of cp1252ToUtf8, undefined bytes included: U+0081 finds the zero at k = 1 and
    // gives 0x81 back. U+0080 gives -1, because that slot holds the euro sign.
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c || (kHigh[k] == 0 && c == char32_t(0x80 + k)))
            return 0x80 + k;
    return -1;
}

// None and Unsupported lead to different readings in decode: None lets each field be tested for
// UTF-8, Unsupported goes straight to Windows-1252. A new driver byte has to be listed here or it
// falls into the second group.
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
    case 0xC9:
        return CodePage::Cp1251;
    // 0x57 means "the current ANSI code page": no code page of its own (shapelib writes it
    // whatever its caller's bytes are).
    case 0x00: case 0x57:
        return CodePage::None;
    default:
        return CodePage::Unsupported;
    }
}

CodePage codePageOfName(std::string_view name)
{
    // Compares a reduced form of the name: separators and line ends are dropped and ASCII letters
    // raised without the locale, so "windows-1252" with a CR LF behind it becomes "WINDOWS1252".
    // The names tested below must be written in that form, without hyphens or small letters.
    std::string u;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ' && c != '\r' && c != '\n' && c != '\t')
            u += char(c >= 'a' && c <= 'z' ? c - 32 : c);
    // A text of nothing but blanks, hyphens and line ends counts as empty too.
    if (u.empty())
        return CodePage::None;
    if (u == "UTF8")
        return CodePage::Utf8;
    // ISO-8859-1 as its texts mean it: their 0x80..0x9F are Windows-1252's characters, as
    // browsers read that name too.
    if (u == "1252" || u == "CP1252" || u == "WINDOWS1252" || u == "ANSI1252" || u == "ISO88591" ||
        u == "88591" || u == "LATIN1" || u == "ASCII" || u == "USASCII")
        return CodePage::Cp1252;
    if (u == "1250" || u == "CP1250" || u == "WINDOWS1250" || u == "ANSI1250")
        return CodePage::Cp1250;
    if (u == "1251" || u == "CP1251" || u == "WINDOWS1251" || u == "ANSI1251")
        return CodePage::Cp1251;
    if (u == "850" || u == "CP850" || u == "IBM850" || u == "OEM850")
        return CodePage::Cp850;
    if (u == "852" || u == "CP852" || u == "IBM852" || u == "OEM852")
        return CodePage::Cp852;
    if (u == "437" || u == "CP437" || u == "IBM437" || u == "OEM437")
        return CodePage::Cp437;
    return CodePage::Unsupported;
}

namespace {
// high must point to 128 entries, one for each byte from 0x80 to 0xFF. kHigh, with its 32 entries,
// does not fit here, which is why Windows-1252 has a function of its own.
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
        // The cut tail is dropped before the validity test. Left in, a field ending in a lone C3
        // would go through toValidUtf8 and gain a false "Ã" at its end.
        std::string_view v = bytes.substr(0, bytes.size() - cutUtf8Tail(bytes));
        // Bytes declared as UTF-8 may still hold stray bytes; toValidUtf8 repairs those one by
        // one, so the result is valid UTF-8 in either case.
        return isValidUtf8(v) ? std::string(v) : toValidUtf8(v);
    }
    case CodePage::Cp437: return fromTable(bytes, kCp437);
    case CodePage::Cp850: return fromTable(bytes, kCp850);
    case CodePage::Cp852: return fromTable(bytes, kCp852);
    case CodePage::Cp1250: return fromTable(bytes, kCp1250);
    case CodePage::Cp1251: return fromTable(bytes, kCp1251);
    case CodePage::Cp1252:
    case CodePage::Unsupported: return cp1252ToUtf8(bytes);
    case CodePage::None: break;
    }
    // Reached for None only: the bytes decide, with no hint from neighbouring fields.
    return toUtf8FromLine(bytes);
}

std::size_t cutUtf8Tail(std::string_view s)
{
    // At most three bytes of a sequence can stand at the end without their rest.
    std::size_t n = s.size();
    // Walks back from the end to the last lead byte; k is the number of bytes from there to the
    // end. E2 82 stops at k = 2 with need 3 and answers 2, while the complete C3 A4 has need 2 and
    // answers 0.
    for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
        uint8_t b = uint8_t(s[n - k]);
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for the lead
        // An ASCII byte, or one that can lead nothing, has need 0, so the answer is 0.
        std::size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        return need > k ? k : 0;
    }
    // Three continuation bytes in a row, or a text of continuation bytes alone, leave no cut
    // sequence to drop: a four-byte sequence with three of them is complete.
    return 0;
}

bool isUtf8UpToCut(std::string_view s, bool anyOk)
{
    // Only the end is forgiven; a broken sequence before the cut still makes the answer false.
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
    // A text with nothing but ASCII before the cut is no proof of UTF-8 by itself, so the caller
    // has to say through anyOk whether that is enough.
    return multi || anyOk;
}

std::string toUtf8FromLine(std::string_view bytes, bool utf8Likely)
{
    std::size_t i = 0;
    while (i < bytes.size() && uint8_t(bytes[i]) < 0x80)
        ++i;
    if (i == bytes.size())
        return std::string(bytes);  // plain ASCII: the same in either rule
    // The cut is what makes the hint useful. "Gr" followed by a lone C3 holds no complete
    // sequence: with utf8Likely it becomes "Gr", without it the byte is read as Windows-1252 and
    // gives "GrÃ".
    std::size_t cut = cutUtf8Tail(bytes);
    if (isUtf8UpToCut(bytes, utf8Likely && cut > 0))
        return std::string(bytes.substr(0, bytes.size() - cut));
    // Here the whole field is converted, its last byte included. "M" and FC comes this way, as FC
    // can lead no sequence, and gives "Mü".
    return cp1252ToUtf8(bytes);
}

std::string toUtf8FromTextLine(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && uint8_t(bytes[i]) < 0x80)
        ++i;
    if (i == bytes.size())
        return std::string(bytes);
    // The ASCII bytes before i can be left out of the test, since they neither break a sequence
    // nor count as a multi-byte one. Unlike toUtf8FromLine, a sequence cut off at the end makes
    // the line Windows-1252.
    if (looksLikeUtf8(bytes.substr(i)))
        return std::string(bytes);
    return cp1252ToUtf8(bytes);
}

namespace {

// The character of byte b in a code page (nullptr: Windows-1252); 0 where it has none.
char32_t charOf(uint8_t b, const char16_t* high)
{
    // ASCII is the same in each code page used here, so the tables start at 0x80.
    if (b < 0x80)
        return b;
    if (high)
        return high[b - 0x80];
    if (b < 0xA0)
        return kHigh[b - 0x80];
    // From 0xA0 up a Windows-1252 byte is its own code point.
    return b;
}

// Covers ASCII, the accented Latin letters and Greek. U+00D7 and U+00F7, the multiplication and
// division signs, lie in the middle of the Latin range and are taken out.
bool isLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x391 && c <= 0x3C9);
}

// How well bytes read in a code page, for German measurement texts: German letters and the
// signs of units and typography count for it (a sign between two letters against it), other
// letters next to a letter a little, box-drawing and undefined characters against it.
int score(std::string_view bytes, const char16_t* high)
{
    // Neighbours are read in the same code page as the byte itself, so one byte can have letters
    // beside it in one reading and signs in the other. Positions past the end count as no letter.
    auto letterAt = [&](std::size_t k) { return k < bytes.size() && isLetter(charOf(uint8_t(bytes[k]), high)); };
    int sc = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        // ASCII reads alike in both code pages and would add the same to both scores.
        if (b < 0x80)
            continue;
        const char32_t c = charOf(b, high);
        // The test i > 0 guards i - 1, which would wrap around at the first byte.
        const bool before = i > 0 && letterAt(i - 1), after = letterAt(i + 1);
        switch (c) {
        case U'ä': case U'ö': case U'ü': case U'Ä': case U'Ö': case U'Ü': case U'ß':
            sc += 3;
            continue;
        case U'µ': case U'°': case U'²': case U'³': case U'§': case U'€': case U'±': case U'½':
        case U'\u201E': case U'\u201C': case U'\u201D': case U'\u201A': case U'\u2018': case U'\u2019':
        case U'\u2013': case U'\u2014': case U'\u2026': case U'\u00A0':
            // These signs stand beside numbers or at the edge of words, so one between two letters
            // hints at a misread letter. Byte 0x84 in "M?rz" is such a quote in Windows-1252 (-2)
            // but "ä" in code page 850 (+3).
            sc += before && after ? -2 : 3;
            continue;
        default:
            break;
        }
        // A foreign letter standing alone earns nothing, so it cannot outweigh a unit sign in the
        // other reading.
        if (isLetter(c))
            sc += before || after ? 1 : 0;
        else if (c == 0 || c < 0xA0 || (c >= 0x2500 && c <= 0x25FF))
            sc -= 2;  // undefined, a control, or box drawing
        else if (before && after)
            sc -= 2;  // another sign inside a word
    }
    return sc;
}

}  // namespace

// The margin of 2 settles ties, and bytes without high characters, for Windows-1252. Byte 0xF8 in
// "20 ?C" just reaches it: a degree sign scores 3 in code page 850, "ø" beside a letter scores 1
// in Windows-1252, and 3 >= 1 + 2. Byte 0xE4 in "M?rz" scores 1 against 3 and stays Windows-1252.
CodePage guessSingleByte(std::string_view bytes)
{
    // Windows-1252 unless DOS 850 reads clearly better.
    return score(bytes, kCp850) >= score(bytes, nullptr) + 2 ? CodePage::Cp850 : CodePage::Cp1252;
}

std::string toUtf8ByLines(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    // Runs one step past the last byte, so that a last line without a line end is converted too.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        const std::size_t n = i < s.size() ? lineEndLength(s.data() + i, s.size() - i) : 0;
        if (i < s.size() && n == 0)
            continue;
        // Each line is judged alone; a Windows-1252 line does not spoil the UTF-8 lines around it.
        out += toUtf8FromTextLine(s.substr(from, i - from));
        if (i == s.size())
            break;
        // The line end is copied as it stands, so a text with mixed line ends keeps them.
        out.append(s.data() + i, n);
        // Together with the loop's own ++i this skips the whole line end. For "a", CR, LF, "b" the
        // end is found at i = 1 with n = 2, i becomes 2, and the next line starts at 3.
        i += n - 1;
        from = i + 1;
    }
    return out;
}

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
            // Just one byte is taken as Windows-1252 before decoding is tried again, so a valid
            // sequence right behind a stray byte survives.
            out += cp1252ToUtf8(s.substr(i, 1));
            ++i;
        }
    }
    return out;
}

std::string toUtf8FromFile(std::string_view bytes)
{
    // Decides once for the whole content: a single invalid byte anywhere makes all of it
    // Windows-1252. toUtf8ByLines is the one that decides for each line.
    if (looksLikeUtf8(bytes))
        return std::string(bytes);
    return cp1252ToUtf8(bytes);
}

std::string fromUtf8ForFile(std::string_view text)
{
    if (auto cp = utf8ToCp1252(text))
        return *cp;
    // Also reached when the text is not valid UTF-8; its bytes then go out unchanged.
    return std::string(text);
}

}  // namespace rt
