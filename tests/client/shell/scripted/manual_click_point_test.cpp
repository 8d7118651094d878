// The window pixels of the clicks the scripted pages push by hand: the logical point (or the centre of its pixel)
// scaled and offset by the letterbox, then truncated, and never outside the window.
#include <gtest/gtest.h>

#include "client/shell/scripted/synthetic_events.h"

namespace {

TEST(ManualClickPoint, TruncatesThePointOrItsPixelCentreThroughTheLetterbox) {
    const struct {
        int width;
        int height;
        int x;
        int y;
        float centre;
        SDL_Point window;
    } cases[] = {
        {1408, 960, 558, 70, 0.0f, {1116, 140}},  {1408, 960, 307, 257, 0.5f, {615, 515}},
        {968, 660, 558, 70, 0.0f, {767, 96}},      // scale 1.375: 767.25 and 96.25
        {968, 660, 475, 380, 0.5f, {653, 523}},    // 653.8125 and 523.1875
        {1920, 1080, 558, 70, 0.0f, {1423, 157}},  // scale 2.25, 168 pixels of border on each side
        {704, 480, 900, -3, 0.0f, {703, 0}},       // clamped to the window
    };
    for (const auto& c : cases) {
        const Letterbox box = ComputeLetterbox(c.width, c.height, kLogicalWidth, kLogicalHeight);
        const SDL_Point point = ManualWindowPoint(box, c.x, c.y, c.centre);
        EXPECT_EQ(point.x, c.window.x) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        EXPECT_EQ(point.y, c.window.y) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

}  // namespace
