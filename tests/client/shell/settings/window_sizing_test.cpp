/*
 * Checks the arithmetic that picks window sizes and the mapping between a window and the 704x480
 * logical screen. Window sizes are whole steps of a fixed aspect ratio, with a fallback when the
 * wanted one does not fit. ComputeLetterbox then yields a scale and offsets, which
 * WindowToLogicalPoint undoes for a point in the window. The tests share no state and can run in
 * any order.
 */
#include "client/shell/settings/window_sizing.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Game sizes are multiples of 22x15, at least 32 steps; the 4:3 ones are multiples of 4x3.
// Snapping rounds the tighter side to the nearest step: 2000x700 gives 700 / 15 = 46.7, so 47
// steps, 1034x705. Fitting rounds down to stay inside: 1040 / 15 = 69.3 gives 69 steps, 1518x1035.
TEST(WindowSizing, SnapsToTheGameAndLoginGrids) {
    struct Case {
        const char* name;
        WindowSize got;
        WindowSize expected;
    } cases[] = {
        {"snap 704x480", SnapWindowSize(704, 480), {704, 480}},
        {"snap default", SnapWindowSize(968, 660), {968, 660}},
        {"snap 1000x1000", SnapWindowSize(1000, 1000), {990, 675}},
        {"snap 0x0", SnapWindowSize(0, 0), {704, 480}},
        {"snap 704x481", SnapWindowSize(704, 481), {704, 480}},
        {"snap 2000x700", SnapWindowSize(2000, 700), {1034, 705}},
        {"width 715 rounds half up", SnapWindowWidth(715), {726, 495}},
        {"width below minimum", SnapWindowWidth(10), {704, 480}},
        {"height 1000", SnapWindowHeight(1000), {1474, 1005}},
        {"fit 1920x1040", FitWindowToBounds(1920, 1040), {1518, 1035}},
        {"fit tiny", FitWindowToBounds(100, 100), {704, 480}},
        {"4:3 width 100", SnapWindowWidth43(100), {640, 480}},
        {"4:3 width 1002", SnapWindowWidth43(1002), {1004, 753}},
        {"4:3 height 900", SnapWindowHeight43(900), {1200, 900}},
        {"4:3 fit 1920x1040", FitWindowToBounds43(1920, 1040), {1384, 1038}},
        {"huge stays in range", SnapWindowWidth(2147483647), {2147483646, 1464193395}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.width, c.expected.width) << c.name;
        EXPECT_EQ(c.got.height, c.expected.height) << c.name;
    }
}

// The order is the wanted size, the default, then the largest grid size that fits: 800 / 22 gives
// 36 steps, 792x540. The minimum wins even over a smaller screen.
TEST(WindowSizing, ASizeTheSystemCannotTakeFallsBack) {
    constexpr WindowSize kDefault{968, 660};
    struct Case {
        const char* name;
        WindowSize wanted;
        WindowSize largest;
        WindowSize expected;
    } cases[] = {
        {"fits", {1408, 960}, {kMaxWindowSide, kMaxWindowSide}, {1408, 960}},
        {"exactly the limit", {16384, 16384}, {kMaxWindowSide, kMaxWindowSide}, {16384, 16384}},
        {"too wide for SDL", {16390, 480}, {kMaxWindowSide, kMaxWindowSide}, kDefault},
        {"too tall for the screen", {1474, 1005}, {1920, 1000}, kDefault},
        {"the default too large as well", {1408, 960}, {800, 600}, {792, 540}},
        {"a screen smaller than the smallest size", {1408, 960}, {640, 400}, {704, 480}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitWindowSize(c.wanted, kDefault, c.largest), c.expected) << c.name;
}

TEST(WindowSizing, WithoutAScreenOnlySdlsLimitBoundsAWindow) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || std::string_view(driver) != "offscreen") GTEST_SKIP() << "needs the offscreen driver";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // EXPECT rather than ASSERT, so that a mismatch still reaches the quit that balances the init.
    EXPECT_EQ(LargestWindowSize(), (WindowSize{kMaxWindowSide, kMaxWindowSide}));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Letterbox, ScalesAndCentres) {
    Letterbox exact = ComputeLetterbox(1408, 960, 704, 480);
    EXPECT_FLOAT_EQ(exact.scale, 2.0f);
    EXPECT_FLOAT_EQ(exact.offset_x, 0.0f);
    EXPECT_FLOAT_EQ(exact.offset_y, 0.0f);

    // The height limits: 1080 / 480 = 2.25, and (1920 - 1584) / 2 leaves 168 on each side.
    Letterbox wide = ComputeLetterbox(1920, 1080, 704, 480);
    EXPECT_FLOAT_EQ(wide.scale, 2.25f);
    EXPECT_FLOAT_EQ(wide.scaled_width, 1584.0f);
    EXPECT_FLOAT_EQ(wide.scaled_height, 1080.0f);
    EXPECT_FLOAT_EQ(wide.offset_x, 168.0f);

    // Sides below 1 count as 1, which keeps the scale above zero for the division in the mapping.
    Letterbox zero = ComputeLetterbox(0, -5, 704, 480);
    EXPECT_EQ(zero.output_width, 1);
    EXPECT_EQ(zero.output_height, 1);
    EXPECT_GT(zero.scale, 0.0f);
}

TEST(Letterbox, MapsWindowPointsAndRejectsTheRightEdge) {
    Letterbox box = ComputeLetterbox(1920, 1080, 704, 480);
    int x = 0, y = 0;
    ASSERT_TRUE(WindowToLogicalPoint(box, 168.0f, 0.0f, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(WindowToLogicalPoint(box, 168.0f + 2.25f * 100.5f, 1079.0f, x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 479);
    // The right edge is exclusive: 1584 / 2.25 = 704, one past the last column, 703.
    EXPECT_FALSE(WindowToLogicalPoint(box, 168.0f + 1584.0f, 10.0f, x, y));
    EXPECT_EQ(x, -1);
    EXPECT_FALSE(WindowToLogicalPoint(box, 100.0f, 10.0f, x, y));
    // So -0.5 becomes column 0, and a negative result alone cannot reveal a point just outside the
    // picture.
    EXPECT_EQ(ToLogicalCoordinate(-1.0f, 0.0f, 2.0f), 0);  // truncation toward zero
}

TEST(Letterbox, RendererWithoutOutputGivesTheUnscaledScreen) {
    Letterbox box = GetRendererLetterbox(nullptr);
    EXPECT_EQ(box.output_width, 704);
    EXPECT_FLOAT_EQ(box.scale, 1.0f);
}

}  // namespace
