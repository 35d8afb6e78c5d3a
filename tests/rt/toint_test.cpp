/*
 * Checks that rt::toInt cuts fractions toward zero, holds values outside the target type at its
 * nearest end and turns NaN into 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/rt/toint.h"
#include "platform/rt/value.h"

namespace {

TEST(ToInt, CutsTowardZeroWithinTheRangeAndHoldsTheEndsBeyondIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The lowest int is written as a difference because 2147483648 does not fit an int before the
    // minus applies.
    struct {
        double d;
        int want;
    } ints[] = {
        {2.9, 2}, {-2.9, -2}, {-0.5, 0}, {2147483647.0, 2147483647}, {2147483646.7, 2147483646},
        {-2147483648.0, -2147483647 - 1}, {1e20, 2147483647}, {-1e20, -2147483647 - 1},
        {inf, 2147483647}, {-inf, -2147483647 - 1}, {nan, 0},
    };
    for (auto& c : ints) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(rt::toInt(c.d), c.want);
        EXPECT_EQ(rt::Value(c.d).toInt(), c.want);
    }

    EXPECT_EQ(rt::toInt<uint16_t>(-94.2), 0);
    EXPECT_EQ(rt::toInt<uint16_t>(65535.9), 65535);
    EXPECT_EQ(rt::toInt<uint16_t>(70000.0), 65535);
    EXPECT_EQ(rt::toInt<uint32_t>(4294967295.0), 4294967295u);
    // The largest int64_t is about 9.22e18, so 9.3e18 lies just beyond it.
    EXPECT_EQ(rt::toInt<int64_t>(9.3e18), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(rt::toInt<int64_t>(-9.3e18), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(rt::toInt<int64_t>(4503599627370497.0), 4503599627370497LL);
}

}  // namespace
