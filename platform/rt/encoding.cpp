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
    if (i + n > s.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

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
        multi |= n > 1;
        i += n;
    }
    return multi;
}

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
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
            continue;
        }
        int found = -1;
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == c || (kHigh[k] == 0 && c == char32_t(0x80 + k)))
                found = k;
        if (found < 0)
            return std::nullopt;
        out += char(0x80 + found);
    }
    return out;
}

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
    return std::string(text);
}

}  // namespace rt
