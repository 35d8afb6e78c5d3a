#include "platform/rt/numeric.h"

#include <charconv>

namespace rt {

namespace {

// n rounded to dec decimals as decimal digits: value = 0.d1 d2 ... x 10^point. Empty digits
// stand for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

Decimal roundDecimal(double n, int dec)
{
    Decimal d;
    if (n == 0.0)
        return d;
    d.negative = n < 0;
    // The shortest text that reads back as n: "d.ddddde+XX".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(n), std::chars_format::scientific);
    std::string_view s(buf, std::size_t(r.ptr - buf));
    auto e = s.find('e');
    int exp = 0;
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
    for (char c : s.substr(0, e))
        if (c != '.')
            d.digits += c;
    d.point = exp + 1;
    int keep = d.point + dec;  // digits that stay
    if (keep < 0) {
        d.digits.clear();
        return d;
    }
    if (std::size_t(keep) >= d.digits.size())
        return d;
    bool up = d.digits[std::size_t(keep)] >= '5';
    d.digits.resize(std::size_t(keep));
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && d.digits[std::size_t(i)] == '9'; --i)
            d.digits[std::size_t(i)] = '0';
        if (i >= 0)
            ++d.digits[std::size_t(i)];
        else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    if (d.digits.find_first_not_of('0') == std::string::npos)
        d.digits.clear();
    return d;
}

}  // namespace

std::string RoundedText(double n, int dec)
{
    if (!std::isfinite(n))
        return std::string();
    Decimal d = roundDecimal(n, dec);
    if (dec < 0)
        dec = 0;
    std::string out;
    if (d.negative && !d.digits.empty())
        out += '-';
    auto digit = [&](int k) { return k >= 0 && std::size_t(k) < d.digits.size() ? d.digits[std::size_t(k)] : '0'; };
    if (d.point <= 0)
        out += '0';
    for (int k = 0; k < d.point; ++k)
        out += digit(k);
    if (dec > 0) {
        out += '.';
        for (int k = 0; k < dec; ++k)
            out += digit(d.point + k);
    }
    return out;
}

double Round(double n, int dec)
{
    if (!std::isfinite(n))
        return n;
    Decimal d = roundDecimal(n, dec);
    if (d.digits.empty())
        return n < 0 ? -0.0 : 0.0;
    std::string s = d.digits + "e" + std::to_string(d.point - int(d.digits.size()));
    double x = 0;
    std::from_chars(s.data(), s.data() + s.size(), x);
    return d.negative ? -x : x;
}

}  // namespace rt
