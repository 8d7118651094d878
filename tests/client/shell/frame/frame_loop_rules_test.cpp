// The frame loop's small rules: how a window resized by the player snaps (the dimension that changed more decides,
// 4:3 on the login pages), when the market may be used, and when the multiclient timing page passes.
#include <gtest/gtest.h>

#include "client/shell/frame/frame_loop.h"
#include "client/shell/input/event_routing.h"

namespace {

TEST(FrameLoopRules, AResizedWindowSnapsFromTheDimensionThatChangedMore) {
    const struct {
        int width;
        int height;
        bool login;
        WindowSize snapped;
    } cases[] = {
        {1100, 660, false, {1100, 750}},  // the right edge dragged: from the width, k = 50
        {968, 750, false, {1100, 750}},   // the bottom edge: from the height
        {1012, 704, false, {1012, 690}},  // a tie goes to the width: k = 46
        {1000, 700, true, {932, 699}},    // login pages: 4:3 from the height, k = 233
        {1200, 670, true, {1200, 900}},   // login pages: from the width, k = 300
        {500, 300, true, {640, 480}},     // never below the smallest 4:3 window
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SnapResizedWindow({968, 660}, c.width, c.height, c.login), c.snapped)
            << c.width << "x" << c.height << (c.login ? " login" : "");
    }
}

TEST(FrameLoopRules, TheMarketNeedsTheGameScreenAndTheMapServerOrTheLocalAuctionPage) {
    EXPECT_TRUE(IsMarketAllowed(false, true, false));
    EXPECT_TRUE(IsMarketAllowed(false, false, true));
    EXPECT_FALSE(IsMarketAllowed(false, false, false));
    EXPECT_FALSE(IsMarketAllowed(true, true, true));
}

TEST(FrameLoopRules, TheMulticlientPageFailsOnVsyncTooManyFramesMissedFocusOrAnOpenSocket) {
    const MulticlientTiming good{1.5, 60.0, 3, false, false};
    EXPECT_TRUE(MulticlientTimingPassed(good));
    EXPECT_EQ(FormatMulticlientTiming(good),
              "MULTICLIENT TIMING OK: frames=90 seconds=1.5 fps=60 synthetic-focus-events=3 network=offline");
    MulticlientTiming timing = good;
    timing.vsync = true;
    EXPECT_FALSE(MulticlientTimingPassed(timing));
    timing = good;
    timing.frames_per_second = 65.5;
    EXPECT_FALSE(MulticlientTimingPassed(timing));
    timing = good;
    timing.focus_events = 2;
    EXPECT_FALSE(MulticlientTimingPassed(timing));
    EXPECT_EQ(FormatMulticlientTiming(timing).rfind("MULTICLIENT TIMING FAILED: ", 0), 0u);
    timing = good;
    timing.socket_open = true;
    EXPECT_FALSE(MulticlientTimingPassed(timing));
}

}  // namespace
