// The frame loop's clock arithmetic: the sleep that fills the 1000/60 ms budget and the milliseconds handed to the
// effects, whose carried fractions must add up over many short frames.
#include "client/shell/frame/frame_timing.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTiming, TheSleepFillsTheBudgetRoundedUp) {
    const struct {
        double used_ms;
        std::uint32_t delay;
    } cases[] = {{0.0, 17}, {8.0, 9}, {16.0, 1}, {16.67, 0}, {20.0, 0}, {-5.0, 17}};
    for (const auto& c : cases) EXPECT_EQ(ComputeFrameDelayMs(c.used_ms), c.delay) << c.used_ms;
}

TEST(FrameTiming, CarriedFractionsAddUpOverManyShortFrames) {
    double carry = 0.0;
    std::uint64_t total = 0;
    for (int frame = 0; frame < 1000; ++frame) total += AccumulateElapsedMs(1.0f / 60.0f, carry).ms;
    EXPECT_NEAR(static_cast<double>(total), 16667.0, 1.0);

    const ElapsedTime backwards = AccumulateElapsedMs(-0.5f, carry);
    EXPECT_EQ(backwards.seconds, 0.0f);
    EXPECT_LT(backwards.ms, 1u);

    carry = 0.75;
    const ElapsedTime huge = AccumulateElapsedMs(5.0e6f, carry);
    EXPECT_EQ(huge.ms, 4294967295u);
    EXPECT_EQ(carry, 0.0);
}

}  // namespace
