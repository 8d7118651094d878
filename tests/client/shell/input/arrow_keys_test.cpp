/*
 * Checks how arrow keys become walking steps, with times passed in as plain millisecond numbers so
 * no test waits on a clock. A press records the key, its time and whether it turns the player; the
 * step query then answers for the newest held arrow. Releases fall back to an older held arrow,
 * and a reset drops them all.
 */
#include "client/shell/input/arrow_keys.h"

#include <gtest/gtest.h>

#include "client/session/geometry/directions.h"

namespace {

// The index is the direction number, 0 up to 3 left, so this order must match the steps table in
// the first test.
constexpr std::uint32_t kArrows[] = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};

// Each arrow's direction, in the tracker's slot order, steps the way the key points and back to the same direction.
TEST(ArrowKeys, EachArrowWalksTheWayItPoints) {
    const std::pair<std::int32_t, std::int32_t> steps[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (std::int32_t direction = 0; direction < 4; ++direction) {
        const std::uint32_t key = kArrows[direction];
        EXPECT_EQ(ArrowDirection(key), direction) << key;
        EXPECT_EQ(StepOffset(direction), steps[direction]) << key;
        EXPECT_EQ(DirectionOfStep(steps[direction].first, steps[direction].second), direction) << key;
    }
    EXPECT_EQ(ArrowDirection('a'), -1);
}

TEST(ArrowKeys, ATurningPressStepsOnlyOnceHeldAndAPlainPressStepsAtOnce) {
    for (const std::uint32_t key : kArrows) {
        ArrowKeyState state;
        ClearArrowKeyState(state);
        // The last argument marks a turning press, which waits 250 ms: pressed at 1000, it is not
        // due at 1249 but is at 1250.
        PressArrowKey(state, key, 1000, true);
        EXPECT_FALSE(IsArrowStepDue(state, key, 999)) << key;  // never before the press
        EXPECT_FALSE(IsArrowStepDue(state, key, 1100)) << key;
        EXPECT_FALSE(IsArrowStepDue(state, key, 1249)) << key;
        EXPECT_TRUE(IsArrowStepDue(state, key, 1250)) << key;
        ReleaseArrowKey(state, key);
        EXPECT_FALSE(IsArrowStepDue(state, key, 1300)) << key;
        PressArrowKey(state, key, 1400, false);
        EXPECT_TRUE(IsArrowStepDue(state, key, 1400)) << key;
    }
}

TEST(ArrowKeys, TheNewestHeldArrowDrivesWithItsOwnHoldTime) {
    ArrowKeyState state;
    PressArrowKey(state, SDLK_UP, 1000, true);
    PressArrowKey(state, SDLK_RIGHT, 1220, true);
    EXPECT_FALSE(IsArrowStepDue(state, SDLK_UP, 1300));  // held long enough, but no longer the newest
    ReleaseArrowKey(state, SDLK_UP);
    // Right was pressed at 1220, so at 1250 it has 30 ms of its own; Up's earlier press lends it
    // nothing, and it comes due at 1470.
    EXPECT_FALSE(IsArrowStepDue(state, SDLK_RIGHT, 1250));
    EXPECT_TRUE(IsArrowStepDue(state, SDLK_RIGHT, 1470));
}

TEST(ArrowKeys, WalkingLastsWhileAnyArrowIsHeldAndAResetForgetsEverything) {
    ArrowKeyState state;
    PressArrowKey(state, SDLK_RIGHT, 2000, false);
    EXPECT_EQ(StartArrowWalk(state), SDLK_RIGHT);
    PressArrowKey(state, SDLK_UP, 2100, false);
    EXPECT_TRUE(IsArrowStepDue(state, SDLK_UP, 2100));
    ReleaseArrowKey(state, SDLK_UP);
    EXPECT_EQ(GetNewestHeldArrow(state), SDLK_RIGHT);
    EXPECT_TRUE(IsArrowStepDue(state, SDLK_RIGHT, 2101));
    EXPECT_TRUE(IsArrowWalkActive(state));
    ReleaseArrowKey(state, SDLK_RIGHT);
    EXPECT_FALSE(IsArrowWalkActive(state));
    EXPECT_EQ(GetNewestHeldArrow(state), 0u);
    // With no arrow held, starting a walk returns 0 and leaves it inactive.
    EXPECT_EQ(StartArrowWalk(state), 0u);
    EXPECT_FALSE(IsArrowWalkActive(state));

    PressArrowKey(state, SDLK_DOWN, 2200, true);
    ResetArrowKeys(state);
    // 800 ms after the press the hold time has long passed, so the reset alone makes this false.
    EXPECT_FALSE(IsArrowStepDue(state, SDLK_DOWN, 3000));
    EXPECT_EQ(GetNewestHeldArrow(state), 0u);
    EXPECT_EQ(state.press_counter, 0u);

    // Other keys are not arrows.
    PressArrowKey(state, 'a', 10, false);
    EXPECT_EQ(state.press_counter, 0u);
    EXPECT_FALSE(IsArrowStepDue(state, 'a', 10));
}

}  // namespace
