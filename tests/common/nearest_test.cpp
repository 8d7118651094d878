/*
 * Checks the rounding of a double to a 32-bit integer, including both ends of the range and values
 * that are not finite.
 */
#include "common/nearest.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Nearest, HalvesGoAwayFromZeroAndWhatDoesNotFitIsZero) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The range is judged after rounding: 2147483647.4 rounds down and fits, 2147483647.5 rounds
    // to one too many and gives 0.
    for (const Case& c :
         {Case{0.5, 1}, Case{-0.5, -1}, Case{1.49, 1}, Case{-2.5, -3}, Case{2.5, 3}, Case{-0.4, 0},
          Case{2147483647.4, 2147483647}, Case{-2147483648.4, -2147483647 - 1}, Case{2147483647.5, 0},
          Case{-2147483648.5, 0}, Case{3e9, 0}, Case{kNaN, 0}, Case{kInfinity, 0}, Case{-kInfinity, 0}}) {
        EXPECT_EQ(Nearest(c.value), c.expected) << c.value;
    }
}

}  // namespace
