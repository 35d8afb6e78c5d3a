// The one conversion of a number to an integer type: cut toward zero, as a cast does, and held
// within the target's range, so a number beyond it (a damaged setting, a huge cell value, a
// coordinate far outside the window) gives the nearest end instead of undefined behaviour.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace rt {

// d cut toward zero and held within I's range; NaN gives 0. Within the range it is exactly I(d).
template <class I = int>
constexpr I toInt(double d)
{
    static_assert(std::is_integral_v<I>);
    using L = std::numeric_limits<I>;
    if (std::isnan(d))
        return 0;
    // The double of max() may round up to a power of two just beyond it.
    if (d <= double(L::min()))
        return L::min();
    if (d >= double(L::max()))
        return L::max();
    return I(d);
}

}  // namespace rt
