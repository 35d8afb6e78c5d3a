#include "platform/rt/numeric.h"

#include <cfloat>

namespace rt {

double Round(double n, int dec)
{
    if (!std::isfinite(n))
        return n;
    double p = std::pow(10.0, dec);
    double x = std::fabs(n) * p;
    // A few units of the last place absorb the binary error of decimal inputs (2.675 -> 2.68).
    double r = std::floor(x + 0.5 + x * 4 * DBL_EPSILON) / p;
    return n < 0 ? -r : r;
}

}  // namespace rt
