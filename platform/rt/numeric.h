// Numeric rules of the run time.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

namespace rt {

// Division with the program's rule: a division by zero yields 0.
inline double div0(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

// Rounds to dec decimals, halves away from zero (dec may be negative: tens, hundreds ...). The
// rounding works on the shortest decimal text that reads back as n, the number as it was typed
// or read, so 2.675 rounds to 2.68 and 6000000000000 stays what it is.
double Round(double n, int dec);

// The same rounding as a fixed-point text with exactly dec decimals (none for dec <= 0), a
// leading "-" for a negative result and no "-0". Not finite: "".
std::string RoundedText(double n, int dec);

// RoundedText of the number a decimal text stands for ("-12,345", "007.5": sign, digits, one
// point or comma), worked on the text itself. False (out untouched) when the text has more than
// 15 significant digits, where a double keeps less than it says, or is no such text.
// With value: also the number the result reads as (VAL of out).
bool RoundDecimalText(std::string_view text, int dec, std::string& out, double* value = nullptr);

// The integer part, toward zero.
inline double Int(double n) { return std::trunc(n); }

// True when n equals its integer part.
inline bool isIntegral(double n) { return std::isfinite(n) && n == std::trunc(n); }

}  // namespace rt
