/*
 * Rounds decimal digits instead of binary fractions, so halves go away from zero as the number is
 * written. Round and RoundedText share roundDecimal, which turns a double into its shortest digits
 * and rounds those; one reads the digits back as a double, the other lays them out as text.
 * RoundDecimalText does the same work directly on a text, without going through a double, and
 * refuses input it cannot treat exactly.
 */
#include "platform/rt/numeric.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace rt {

namespace {

// n rounded to dec decimals as decimal digits: value = 0.d1 d2 ... x 10^point. No digits stand
// for zero.
struct Decimal {
    bool negative = false;
    // The shortest form of a double has at most 17 digits and a carry adds one, so 32 suffice.
    char digits[32];
    int count = 0;
    int point = 0;
};

// Example: 2.675 at 2 decimals gives digits 2675 with point 1, so 3 digits stay; the next one is
// 5, and 267 becomes 268.
void roundDecimal(double n, int dec, Decimal& d)
{
    d.count = 0;
    d.point = 0;
    d.negative = n < 0;
    if (n == 0.0)
        return;
    // The shortest text that reads back as n: "d.ddddde+XX".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(n), std::chars_format::scientific);
    const char* e = buf;
    while (e < r.ptr && *e != 'e')
        ++e;
    int exp = 0;
    // from_chars refuses a leading "+", so it is stepped over; a "-" is left for it to read.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exp);
    for (const char* p = buf; p < e; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    d.point = exp + 1;
    const int keep = d.point + dec;  // digits that stay
    // Below zero, even the first digit lies past the place that decides the rounding: 0.04 at 0
    // decimals has point -1. With exactly 0, the first digit still decides, so 0.5 becomes 1.
    if (keep < 0) {
        d.count = 0;
        return;
    }
    if (keep >= d.count)
        return;
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && d.digits[i] == '9'; --i)
            d.digits[i] = '0';
        if (i >= 0)
            ++d.digits[i];
        else {
            // All kept digits were nines: 9.99 at 1 decimal leaves "00", which becomes "100" with
            // point 2, that is 10.0.
            for (int k = d.count; k > 0; --k)
                d.digits[k] = d.digits[k - 1];
            d.digits[0] = '1';
            ++d.count;
            ++d.point;
        }
    }
    bool zero = true;
    for (int k = 0; k < d.count && zero; ++k)
        zero = d.digits[k] == '0';
    if (zero)
        d.count = 0;
}

}  // namespace

std::string RoundedText(double n, int dec)
{
    // Infinity and NaN have no exponent part for roundDecimal to parse.
    if (!std::isfinite(n))
        return std::string();
    Decimal d;
    roundDecimal(n, dec, d);
    // Clamped only after the rounding, so 1250 at -2 still becomes "1300".
    if (dec < 0)
        dec = 0;
    const int intDigits = std::max(d.point, 1);
    std::string out(std::size_t((d.negative && d.count ? 1 : 0) + intDigits + (dec > 0 ? dec + 1 : 0)), '0');
    std::size_t len = 0;
    if (d.negative && d.count)
        out[len++] = '-';
    // Places outside the stored digits read as zero: 0.05 at 3 decimals has point -1, and places
    // -1, 0 and 1 give "050".
    auto digit = [&](int k) { return k >= 0 && k < d.count ? d.digits[k] : '0'; };
    if (d.point <= 0)
        out[len++] = '0';
    for (int k = 0; k < d.point; ++k)
        out[len++] = digit(k);
    if (dec > 0) {
        out[len++] = '.';
        for (int k = 0; k < dec; ++k)
            out[len++] = digit(d.point + k);
    }
    return out;
}

bool RoundDecimalText(std::string_view t, int dec, std::string& out, double* value)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (dec < 0)
        dec = 0;
    // All digits without the point (leading zeros of the integer part left out), and how many
    // of them stand before the point.
    char digits[48];
    int count = 0, point = -1;
    bool anyDigit = false;
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            // Only zeros before the point are dropped. Those behind it fix the position, so "0.05"
            // is kept as "05" with point 0.
            if (count == 0 && c == '0' && point < 0)
                continue;
            if (count >= int(sizeof digits))
                return false;
            digits[count++] = c;
        } else if ((c == '.' || c == ',') && point < 0) {
            // A second point or comma fails the test above and is refused, so "1.234,5" answers
            // false.
            point = count;
        } else {
            return false;
        }
    }
    if (!anyDigit)
        return false;
    if (point < 0)
        point = count;
    int first = 0, last = count;
    while (first < count && digits[first] == '0')
        ++first;
    while (last > first && digits[last - 1] == '0')
        --last;
    // Zeros at either end do not count as significant. The limit of 40 keeps num and buf within
    // their sizes, with sign, carry and point included.
    if (last - first > 15 || point + dec > 40)
        return false;
    // The kept digits, rounded at dec decimals by the digit after them, halves away from zero.
    const int keep = point + dec;
    char num[48];
    for (int k = 0; k < keep; ++k)
        num[k] = k < count ? digits[k] : '0';
    bool carry = keep < count && digits[keep] >= '5';
    // A carry still set after the loop becomes a leading 1: "9.99" at 1 decimal leaves "00" and
    // gives "10.0".
    for (int i = keep - 1; carry && i >= 0; --i) {
        if (num[i] == '9')
            num[i] = '0';
        else {
            ++num[i];
            carry = false;
        }
    }
    // Tested after rounding, so "-0.004" at 2 decimals gives "0.00" without a sign.
    bool zero = !carry;
    for (int k = 0; k < keep && zero; ++k)
        zero = num[k] == '0';
    char buf[64];
    int len = 0;
    if (negative && !zero)
        buf[len++] = '-';
    if (carry)
        buf[len++] = '1';
    else if (point == 0)
        buf[len++] = '0';
    for (int k = 0; k < point; ++k)
        buf[len++] = num[k];
    if (dec > 0) {
        buf[len++] = '.';
        for (int k = point; k < keep; ++k)
            buf[len++] = num[k];
    }
    // The text is no longer needed here, so it may be a view of out itself.
    out.assign(buf, std::size_t(len));
    if (value) {
        // As VAL reads it: up to 15 significant digits exactly, else through from_chars.
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        uint64_t m = 0;
        int significant = 0;
        for (int k = 0; k < len && significant <= 15; ++k)
            if (buf[k] >= '0' && buf[k] <= '9') {
                m = m * 10 + uint64_t(buf[k] - '0');
                significant += m != 0;
            }
        // Up to 15 digits and powers of ten up to 1e22 are exact in a double, so the single
        // division rounds correctly: 268 / 100 for "2.68". The limit on dec also guards the table.
        if (significant <= 15 && dec <= 22) {
            *value = double(m) / kPow10[dec];
        } else {
            const char* b = buf + (buf[0] == '-' ? 1 : 0);
            double d = 0;
            std::from_chars(b, buf + len, d);
            *value = d;
        }
        if (buf[0] == '-')
            *value = -*value;
    }
    return true;
}

double Round(double n, int dec)
{
    if (!std::isfinite(n))
        return n;
    Decimal d;
    roundDecimal(n, dec, d);
    if (d.count == 0)
        return n < 0 ? -0.0 : 0.0;
    std::string s(d.digits, std::size_t(d.count));
    // The digits are read as a whole number, so the exponent is point less count: 268 with point 1
    // becomes "268e-2".
    s += "e" + std::to_string(d.point - d.count);
    double x = 0;
    std::from_chars(s.data(), s.data() + s.size(), x);
    return d.negative ? -x : x;
}

}  // namespace rt
