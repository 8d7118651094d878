/*
 * Checks the arithmetic between the window and the 704x480 logical screen. Requested sizes are
 * first snapped to a grid that keeps the proportions, with a smallest size that wins even over
 * smaller bounds. A letterbox then gives the scale and the bars for an output size, and the same
 * letterbox turns window points back into logical ones, refusing those in the bars.
 */
#include "client/shell/frame/window_sizing.h"

#include <gtest/gtest.h>

namespace {

// Game sizes are 704+22k by 480+15k. 1000x1000 gives k = 13 from the width and 35 from the height;
// the smaller makes 990x675. Login sizes are 4k by 3k from k = 160. Fitting rounds down there:
// 1040/3 = 346.67 gives 346, as 347 would need 1041 rows.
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

TEST(Letterbox, ScalesAndCentres) {
    Letterbox exact = ComputeLetterbox(1408, 960, 704, 480);
    EXPECT_FLOAT_EQ(exact.scale, 2.0f);
    EXPECT_FLOAT_EQ(exact.offset_x, 0.0f);
    EXPECT_FLOAT_EQ(exact.offset_y, 0.0f);

    // The smaller of 1920/704 = 2.73 and 1080/480 = 2.25 is the scale; (1920 - 1584) / 2 leaves
    // 168 at each side.
    Letterbox wide = ComputeLetterbox(1920, 1080, 704, 480);
    EXPECT_FLOAT_EQ(wide.scale, 2.25f);
    EXPECT_FLOAT_EQ(wide.scaled_width, 1584.0f);
    EXPECT_FLOAT_EQ(wide.scaled_height, 1080.0f);
    EXPECT_FLOAT_EQ(wide.offset_x, 168.0f);

    // Empty or negative outputs count as 1x1, which keeps the scale above zero.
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
    // Fractions are cut off: 100.5 becomes 100, and 1079 / 2.25 = 479.56 becomes 479, the last
    // row.
    ASSERT_TRUE(WindowToLogicalPoint(box, 168.0f + 2.25f * 100.5f, 1079.0f, x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 479);
    EXPECT_FALSE(WindowToLogicalPoint(box, 168.0f + 1584.0f, 10.0f, x, y));
    EXPECT_EQ(x, -1);
    EXPECT_FALSE(WindowToLogicalPoint(box, 100.0f, 10.0f, x, y));
    // -0.5 becomes 0, so a converted coordinate alone cannot tell a point just outside from the
    // first column.
    EXPECT_EQ(ToLogicalCoordinate(-1.0f, 0.0f, 2.0f), 0);  // truncation toward zero
}

TEST(Letterbox, RendererWithoutOutputGivesTheUnscaledScreen) {
    Letterbox box = GetRendererLetterbox(nullptr);
    EXPECT_EQ(box.output_width, 704);
    EXPECT_FLOAT_EQ(box.scale, 1.0f);
}

}  // namespace
