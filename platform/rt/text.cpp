/*
 * Works on UTF-8 texts and turns numbers and other values into display text and back. Cutting and
 * padding find their places through charOffset and charCount, so widths mean characters and a cut
 * falls between whole characters. Reading numbers ends in ValNumber; writing them ends in the
 * three-argument Str, which answers with asterisks when the number does not fit. Transform builds
 * on both halves: it formats numbers with Str, walks texts with SubStr and leaves what no picture
 * governs to XTOC. The functions share no changing state, so they may be called in any order.
 */
#include "platform/rt/text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/rt/dates.h"
#include "platform/rt/numeric.h"

namespace rt {

namespace {

// Umlauts in UTF-8: C3 A4/84 ä/Ä, C3 B6/96 ö/Ö, C3 BC/9C ü/Ü.
std::string mapCase(std::string_view s, bool upper)
{
    // The copy is changed in place: both cases of every letter handled take the same number of
    // bytes, so the length stays the same.
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = out[i];
        if (upper && c >= 'a' && c <= 'z')
            out[i] = char(c - 32);
        else if (!upper && c >= 'A' && c <= 'Z')
            out[i] = char(c + 32);
        else if (c == 0xC3 && i + 1 < out.size()) {
            // The second byte decides the letter: ä is C3 A4, and A4 - 20 = 84 (hex) gives Ä. Any
            // other second byte, such as that of ß, stays.
            unsigned char d = out[i + 1];
            if (upper && (d == 0xA4 || d == 0xB6 || d == 0xBC))
                out[i + 1] = char(d - 0x20);
            else if (!upper && (d == 0x84 || d == 0x96 || d == 0x9C))
                out[i + 1] = char(d + 0x20);
            // Steps over the second byte, so the loop does not look at it again as a character of
            // its own.
            ++i;
        }
    }
    return out;
}

// Byte offset of character n (0-based) of a UTF-8 text; s.size() when beyond.
std::size_t charOffset(std::string_view s, std::size_t n)
{
    // Each round passes one leading byte and its continuation bytes (10xxxxxx). For "äb" and n = 1
    // the result is 2, the offset of "b".
    std::size_t i = 0;
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        --n;
    }
    return i;
}

bool isDigitPlace(char c) { return c == '9' || c == '#'; }

}  // namespace

std::string Upper(std::string_view s) { return mapCase(s, true); }
std::string Lower(std::string_view s) { return mapCase(s, false); }

std::string Trim(std::string_view s)
{
    auto e = s.find_last_not_of(' ');
    // A text of blanks only has no last non-blank character and gives the empty text.
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string LTrim(std::string_view s)
{
    auto b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string AllTrim(std::string_view s) { return LTrim(Trim(s)); }

std::size_t charCount(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string Left(std::string_view s, std::size_t n) { return std::string(s.substr(0, charOffset(s, n))); }

std::string SubStr(std::string_view s, std::size_t start, std::size_t n)
{
    // start is unsigned: with 0, start - 1 would wrap to a huge number and the result would be
    // empty.
    if (start < 1)
        start = 1;
    std::size_t b = charOffset(s, start - 1);
    std::string_view rest = s.substr(b);
    // The second offset is counted from the start of rest, not of s: SubStr("bäc", 2, 1) has b =
    // 1, then takes two bytes, "ä".
    return n == std::string::npos ? std::string(rest) : std::string(rest.substr(0, charOffset(rest, n)));
}

std::string PadR(std::string_view s, std::size_t n)
{
    std::size_t c = charCount(s);
    // Returning here also keeps the unsigned n - c below from wrapping.
    if (c >= n)
        return Left(s, n);
    return std::string(s) + std::string(n - c, ' ');
}

std::string PadL(std::string_view s, std::size_t n)
{
    std::size_t c = charCount(s);
    // A text that is too long loses its end here too: PadL("abcd", 2) is "ab".
    if (c >= n)
        return Left(s, n);
    return std::string(n - c, ' ') + std::string(s);
}

int exactCompare(std::string_view a, std::string_view b)
{
    auto ea = a.find_last_not_of(' ');
    auto eb = b.find_last_not_of(' ');
    a = ea == std::string_view::npos ? std::string_view() : a.substr(0, ea + 1);
    b = eb == std::string_view::npos ? std::string_view() : b.substr(0, eb + 1);
    // Bytes compare as unsigned values, so "z" sorts before "ä". The result is brought to -1, 0 or
    // 1.
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool exactEqual(std::string_view a, std::string_view b) { return exactCompare(a, b) == 0; }

Value Val(std::string_view s)
{
    int decimals = 0;
    double d = ValNumber(s, &decimals);
    return Value::numberDec(d, decimals);
}

double ValNumber(std::string_view s, int* decimals)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    // The digits start after the sign, which is applied to the finished number; from_chars would
    // not accept a "+".
    const std::size_t begin = i;
    int digits = 0, decs = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            decs += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (decimals)
        *decimals = digits ? decs : 0;
    if (digits == 0)
        return 0.0;
    // Up to 15 significant digits and 22 decimals the digits as an integer, divided by an exact
    // power of ten, are the correctly rounded number, as from_chars would give it.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Keeps decs within the indexes of kPow10.
    if (decs <= 22) {
        uint64_t m = 0;
        int significant = 0;
        for (std::size_t k = begin; k < i && significant <= 15; ++k) {
            char c = s[k];
            if (c == '.')
                continue;
            m = m * 10 + uint64_t(c - '0');
            // Counting starts at the first non-zero digit, so leading zeros cost nothing: "0.05"
            // gives m = 5, one significant digit and 5 / 100.
            significant += m != 0;
        }
        // At 16 significant digits the loop has stopped early and m may lack digits, so the text
        // goes to from_chars instead.
        if (significant <= 15) {
            double d = double(m) / kPow10[decs];
            return negative ? -d : d;
        }
    }
    std::size_t end = i;
    if (s[end - 1] == '.')
        --end;
    double d = 0.0;
    std::from_chars(s.data() + begin, s.data() + end, d);
    return negative ? -d : d;
}

std::string Str(double n, int width, int dec)
{
    // At least one character always comes back; Transform relies on this when it looks at s[0].
    if (width < 1)
        width = 1;
    if (dec < 0)
        dec = 0;
    std::string s = std::isfinite(n) ? RoundedText(n, dec) : std::string(width, '*');
    // 1234.5 with one decimal needs six characters, so width 5 gives "*****".
    if (int(s.size()) > width)
        return std::string(width, '*');
    return std::string(width - s.size(), ' ') + s;
}

std::string Str(const Number& n)
{
    int dec = n.decimals < 0 ? 0 : n.decimals;
    // A computed number carries no count of decimals; it shows the run time's default two.
    if (n.width < 0 && dec == 0 && !isIntegral(n.value))
        dec = 2;
    // With two decimals and no width of its own a number takes 10 + 3 = 13 places.
    int width = n.width >= 0 ? n.width : 10 + (dec > 0 ? dec + 1 : 0);
    return Str(n.value, width, dec);
}

bool isNumberPicture(std::string_view picture)
{
    // The first character must be a digit place, so ".99" is refused.
    if (picture.empty() || picture.size() > kMaxNumberPicture || !isDigitPlace(picture[0]))
        return false;
    bool point = false;
    for (char c : picture) {
        if (c == '.' && !point)
            point = true;
        else if (!isDigitPlace(c))
            return false;
    }
    return true;
}

std::string Transform(const Value& v, std::string_view picture)
{
    // A leading function part ("@!", "@Z ...") applies to the whole value.
    bool upperAll = false, insertLiterals = false;
    if (!picture.empty() && picture[0] == '@') {
        auto sp = picture.find(' ');
        // The function part ends at the first blank: "@R XX-XX" gives "R" and the picture "XX-XX".
        // Without a blank the picture is left empty.
        std::string_view fn = picture.substr(1, sp == std::string_view::npos ? std::string_view::npos : sp - 1);
        upperAll = fn.find('!') != std::string_view::npos;
        insertLiterals = fn.find('R') != std::string_view::npos || fn.find('r') != std::string_view::npos;
        picture = sp == std::string_view::npos ? std::string_view() : picture.substr(sp + 1);
    }
    if (v.isNumber()) {
        if (picture.empty())
            return XTOC(v);
        auto pt = picture.find('.');
        int dec = 0;
        if (pt != std::string_view::npos)
            for (std::size_t k = pt + 1; k < picture.size(); ++k)
                dec += isDigitPlace(picture[k]);
        int places = 0;
        bool plain = true;
        for (char c : picture) {
            if (isDigitPlace(c))
                ++places;
            else if (c != '.')
                plain = false;
        }
        int width = places + (pt != std::string_view::npos ? 1 : 0);
        std::string s = Str(v.num(), width, dec);
        // A leading asterisk can only be Str's sign that the number did not fit. Only digit places
        // are replaced: "9,999.9" becomes "*,***.*".
        if (s[0] == '*') {
            std::string out(picture);
            for (char& c : out)
                if (isDigitPlace(c))
                    c = '*';
            return out;
        }
        if (plain)
            return s;
        // Literals between the digit places: fill the places from the right.
        std::string out(picture);
        // k walks s from its end while p walks the picture. 1234.5 in "9,999.9" is formatted as
        // "1234.5" and becomes "1,234.5"; for 34.5 the comma has no digit to its left and turns
        // blank.
        int k = int(s.size()) - 1;
        for (int p = int(out.size()) - 1; p >= 0; --p) {
            if (isDigitPlace(out[p]) || out[p] == '.') {
                out[p] = k >= 0 ? s[k--] : ' ';
            } else if (k < 0 || s[k] == ' ' || s[k] == '-') {
                out[p] = ' ';
            }
        }
        return out;
    }
    if (v.isText()) {
        std::string t = upperAll ? Upper(v.text()) : v.text();
        if (picture.empty())
            return t;
        std::string out;
        std::size_t ci = 0;  // character index into t
        for (char pc : picture) {
            if (pc == 'X' || pc == 'x' || pc == '9' || pc == '#' || pc == 'A' || pc == 'N' || pc == '!') {
                // Takes a whole character, so an umlaut is not split. Past the end of the text the
                // place is filled with a blank.
                std::string ch = SubStr(t, ci + 1, 1);
                ++ci;
                if (ch.empty())
                    ch = " ";
                out += pc == '!' ? Upper(ch) : ch;
            } else {
                out += pc;
                // "abcd" in "XX-XX" gives "ab-d " because the hyphen uses up the "c"; with "@R" it
                // gives "ab-cd".
                if (!insertLiterals)
                    ++ci;  // a literal stands in place of the text's character
            }
        }
        return out;
    }
    return XTOC(v);
}

std::string XTOC(const Value& v)
{
    switch (v.kind()) {
    case Kind::Text:
        return v.text();
    case Kind::Number:
        return Str(v.numberInfo());
    case Kind::Logical:
        return v.logical() ? ".t." : ".f.";
    case Kind::Date:
        return DTOC(v.date());
    case Kind::Callback:
        return "Codeblock";
    case Kind::Object:
        return "Object";
    case Kind::Nil:
    case Kind::Array:
        break;
    }
    return "";
}

bool isNumberText(std::string_view t)
{
    auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return false;
    t = t.substr(b, t.find_last_not_of(' ') - b + 1);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    int digits = 0, points = 0;
    for (; i < t.size(); ++i) {
        char ch = t[i];
        if (ch >= '0' && ch <= '9')
            ++digits;
        else if (ch == '.' || ch == ',') {
            // Point and comma share one count, so "1.234,5" is refused, while "12," and ",5" pass.
            if (++points > 1)
                return false;
        } else
            return false;
    }
    return digits > 0;
}

double numberOfText(std::string_view t)
{
    auto comma = t.find(',');
    if (comma == std::string_view::npos)
        return ValNumber(t);
    // ValNumber stops at a comma and would read "3,5" as 3, so a copy with a point is read. Only
    // the first comma is replaced, which is enough for texts that isNumberText accepts.
    std::string s(t);
    s[comma] = '.';
    return ValNumber(s);
}

}  // namespace rt
