/*
 * Opens the real startup window without a display, moves a hand-set clock and reads pixels back to
 * see what was drawn. The fixture sets SDL's drivers and the clock before a test opens its window;
 * the tests then call ShowStartupProgress and check the bar, the title, the printed lines and the
 * returned answer. Output is captured from before the opening, because opening already prints.
 */
#include "client/shell/startup/startup_window.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "tests/support/temp_folder.h"

namespace {

// Alpha is left out: the window's picture is judged by its visible colour alone.
bool SameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The window on SDL's offscreen driver at the logical size, so window pixels are logical pixels; time stands still
// unless the test moves it.
class StartupWindowTest : public testing::Test {
protected:
    // Fixture members are built before the test body runs, so both variables are set by the time
    // opening the window starts SDL, which reads them then.
    ScopedEnv video_{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv render_{"SDL_RENDER_DRIVER", "software"};
    // In milliseconds. The start is not zero, so the elapsed-ms=0 printed at opening shows that
    // time is counted from the opening.
    std::uint64_t now_ = 5000;

    void SetUp() override {
        // The clock reads a member of this fixture, so TearDown has to take it out before the
        // fixture is destroyed.
        platform::SetMonotonicClockForTest([this] { return now_; });
    }
    void TearDown() override { platform::SetMonotonicClockForTest({}); }

    // ARGB8888 is a packed 32-bit value, so the shifts hold on any byte order: 0xFF102030 gives
    // red 0x10, green 0x20, blue 0x30. The 4 is the pitch of a single pixel. A failed read fails
    // the test and yields black.
    static SDL_Color Pixel(const StartupWindow& startup, int x, int y) {
        Uint32 argb = 0;
        const SDL_Rect rect{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(startup.renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0);
        return {static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb), 255};
    }
    // The fill's first and last columns for a per cent, at the middle row of the bar.
    static bool FilledUpTo(const StartupWindow& startup, int percent) {
        // The fill spans 348 columns from 178 and the division rounds down: 10 per cent gives 34,
        // so column 211 must be filled and 212 empty. At 0 there is no filled column to look at,
        // at 100 no empty one.
        const int width = 348 * percent / 100;
        const bool before = width == 0 || SameColour(Pixel(startup, 178 + width - 1, 452), kStartupBarFill);
        const bool after = width == 348 || SameColour(Pixel(startup, 178 + width, 452), kStartupBarEmpty);
        return before && after;
    }
};

TEST_F(StartupWindowTest, ANewStageDrawsAtOnceAndTheSameStageAtMostEvery100Ms) {
    StartupWindow startup;
    std::string error;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(OpenStartupWindow(startup, 704, 480, error)) << error;
    EXPECT_TRUE(HasLoadingPicture(startup));
    EXPECT_TRUE(FilledUpTo(startup, 0));
    EXPECT_TRUE(SameColour(Pixel(startup, 176, 448), kStartupBarOutline));
    EXPECT_FALSE(SameColour(Pixel(startup, 352, 100), kStartupBackground));  // the picture

    now_ += 10;
    EXPECT_TRUE(ShowStartupProgress(startup, kStageMapsAndCharacters, 10));
    EXPECT_TRUE(FilledUpTo(startup, 10));
    // 99 ms after the last drawing the same stage is held back: the call still answers true, but
    // the bar stays at 10. One more millisecond completes the 100 and 90 appears.
    now_ += 99;
    EXPECT_TRUE(ShowStartupProgress(startup, kStageMapsAndCharacters, 90));
    EXPECT_TRUE(FilledUpTo(startup, 10));
    now_ += 1;
    EXPECT_TRUE(ShowStartupProgress(startup, kStageMapsAndCharacters, 90));
    EXPECT_TRUE(FilledUpTo(startup, 90));
    now_ += 1;
    EXPECT_TRUE(ShowStartupProgress(startup, kStageDisplay, 75));
    EXPECT_TRUE(FilledUpTo(startup, 75));
    EXPECT_STREQ(SDL_GetWindowTitle(startup.window), kStageDisplay);

    const std::string out = testing::internal::GetCapturedStdout();
    // The last stage comes at 10 + 99 + 1 + 1 = 111 ms. Repeated calls for the same stage print
    // nothing, even the one that redraws.
    EXPECT_EQ(out,
              "[Startup] embedded loading scene ready\n"
              "[Startup] elapsed-ms=0 stage=Tavri Classic - Memuat aset...\n"
              "[Startup] window-visible-ms=0\n"
              "[Startup] elapsed-ms=10 stage=Tavri Classic - Memuat peta dan karakter...\n"
              "[Startup] elapsed-ms=111 stage=Tavri Classic - Memuat tampilan...\n");
}

TEST_F(StartupWindowTest, PerCentsOutsideTheRangeGiveEmptyAndFullBars) {
    StartupWindow startup;
    std::string error;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(OpenStartupWindow(startup, 704, 480, error)) << error;
    // The clock stands still here, so each call names a new stage; a repeated one would be held
    // back and leave the old bar. Column 527 shows that the full bar stops short of its outline.
    EXPECT_TRUE(ShowStartupProgress(startup, kStageMapsAndCharacters, 150));
    EXPECT_TRUE(FilledUpTo(startup, 100));
    EXPECT_TRUE(SameColour(Pixel(startup, 527, 452), kStartupBarOutline));
    EXPECT_TRUE(ShowStartupProgress(startup, kStageDisplay, -5));
    EXPECT_TRUE(FilledUpTo(startup, 0));
    testing::internal::GetCapturedStdout();
}

TEST_F(StartupWindowTest, AfterAQuitEveryCallAnswersFalse) {
    StartupWindow startup;
    EXPECT_TRUE(ShowStartupProgress(startup, kStageAssets, 10));  // no window: nothing to do

    std::string error;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(OpenStartupWindow(startup, 704, 480, error)) << error;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(ShowStartupProgress(startup, kStageAssets, 20));
    // Neither a passed interval nor a new stage revives the window once the quit was seen.
    now_ += 1000;
    EXPECT_FALSE(ShowStartupProgress(startup, kStageAssets, 20));
    EXPECT_FALSE(ShowStartupProgress(startup, kStageDisplay, 75));
    EXPECT_TRUE(startup.closed);
    testing::internal::GetCapturedStdout();

    // Once the caller took the window over, closing the record leaves the window and SDL alone.
    SDL_Window* window = startup.window;
    ReleaseStartupRenderer(startup);
    DetachStartupWindow(startup);
    CloseStartupWindow(startup);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // After the detach the window is the test's own, so it destroys it and shuts SDL down itself.
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
