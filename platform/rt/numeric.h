// Numeric rules of the run time.
#pragma once

#include <cmath>

namespace rt {

// Division with the program's rule: a division by zero yields 0.
inline double div0(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

// Rounds to dec decimals, halves away from zero (dec may be negative: tens, hundreds ...).
double Round(double n, int dec);

// The integer part, toward zero.
inline double Int(double n) { return std::trunc(n); }

// True when n equals its integer part.
inline bool isIntegral(double n) { return std::isfinite(n) && n == std::trunc(n); }

}  // namespace rt
