// Fractional and far-off coordinates on their way to the drawing calls.
#include "chart/drawnative.h"

#include <gtest/gtest.h>

#include <limits>

// Feeds ToCoord a table of doubles: halves round away from zero, magnitudes stop at 16777216 and
// NaN becomes 0.
TEST(DrawCoord, RoundsHalvesAwayAndHoldsFarOrInvalidValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 0.49999999999999994 catches rounding by adding 0.5 and cutting, because that sum already
    // rounds to 1.
    struct {
        double in;
        int out;
    } cases[] = {
        {2.4, 2},       {2.5, 3},         {-2.5, -3},        {-0.4, 0},
        {0.49999999999999994, 0}, {-0.5, -1}, {16777215.5, 16777216}, {-16777215.5, -16777216},
        {1e11, 16777216}, {-1e11, -16777216}, {nan, 0}, {inf, 16777216}, {-inf, -16777216},
    };
    for (auto& c : cases)
        EXPECT_EQ(ToCoord(c.in), c.out) << c.in;
}
