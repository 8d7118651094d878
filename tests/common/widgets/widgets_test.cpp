/*
 * Checks the widgets without a screen. The font and progress bar tests draw through Canvas into a
 * memory surface and read its pixels back, while the wrapping, fill width and hit tests compare
 * returned values alone. The message box tests steer the code through environment variables, which
 * have to be set before the call that depends on them, and compare the answer and the text on
 * stderr. The last test starts and stops SDL video once per case, because the driver is chosen at
 * start.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "common/widgets/button.h"
#include "common/widgets/label.h"
#include "common/widgets/message_box.h"
#include "common/widgets/progress_bar.h"
#include "common/widgets/widget_font.h"
#include "common/widgets/widget_window.h"
#include "tests/support/temp_folder.h"

namespace {

// A software renderer on a memory surface: drawing without any video driver.
struct Canvas {
    // The members are initialized in this order, and the renderer's initializer needs the surface,
    // so the surface has to stay declared first.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 60, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    widgets::Font font;

    Canvas() {
        std::string error;
        EXPECT_TRUE(widgets::LoadFont(renderer, widgets::RegularFontBytes(), widgets::kTextPixelHeight, font, error))
            << error;
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
    }
    ~Canvas() {
        // The font was loaded with this renderer, and as a member it would be destroyed only after
        // this body. It is emptied here, while the renderer still exists; the surface goes last
        // because the renderer draws into it.
        font = {};
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The pitch counts bytes per row, so a quarter of it is the row length in 32-bit pixels. With
    // a pitch of 800, pixel (3, 5) is at index 5 * 800 / 4 + 3 = 1003. The mask drops alpha, so
    // results compare with plain RGB values. Nothing checks the range: x must stay below 200 and y
    // below 60.
    std::uint32_t Pixel(int x, int y) const {
        return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
    }
    // Judges by the lowest byte alone, which is blue in ARGB8888. That is enough for dark text on
    // the white that the constructor cleared to.
    int DarkPixels(SDL_Rect area) const {
        int count = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) count += (Pixel(x, y) & 0xFF) < 128;
        return count;
    }
};

TEST(WidgetFont, MeasuresAndDrawsTextInsideItsRectangle) {
    Canvas canvas;
    int narrow = widgets::MeasureText(canvas.font, "i");
    int wide = widgets::MeasureText(canvas.font, "Mengunduh Tavri.tca...");
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 10 * narrow);
    EXPECT_GT(canvas.font.line_height, widgets::kTextPixelHeight - 2);

    // The text is far too long for 60 pixels. The rectangle covers columns 10 to 69, so the check
    // from column 70 on finds whatever runs over on the right.
    widgets::DrawLabel(canvas.font, widgets::Label{{10, 10, 60, 20}, "Menyiapkan pembaruan panjang sekali"});
    EXPECT_GT(canvas.DarkPixels({10, 10, 60, 20}), 20);
    // The label is cut at its rectangle.
    EXPECT_EQ(canvas.DarkPixels({70, 0, 130, 60}), 0);
    EXPECT_EQ(canvas.DarkPixels({0, 31, 200, 29}), 0);
}

TEST(WidgetFont, WrapsAtLineFeedsWordsAndInsideOverlongWords) {
    Canvas canvas;
    // The limit is exactly the width of the expected first line, so a line as wide as the limit
    // must still fit, while adding the next word must break it.
    int limit = widgets::MeasureText(canvas.font, "Coba jalankan patcher");
    auto lines = widgets::WrapText(canvas.font, "Coba jalankan patcher kembali.\nFile belum dipasang.", limit);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Coba jalankan patcher");
    EXPECT_EQ(lines[1], "kembali.");
    EXPECT_EQ(lines[2], "File belum dipasang.");

    // Two line feeds keep an empty line, as in the fetch-failure question.
    EXPECT_EQ(widgets::WrapText(canvas.font, "a\n\nb", 100), (std::vector<std::string>{"a", "", "b"}));

    // Eighty letters without a blank cannot fit into 50 pixels, so the word itself has to be
    // split. The two bytes after it are one UTF-8 letter.
    std::string word(80, 'W');
    for (const std::string& line : widgets::WrapText(canvas.font, word + " \xC3\xA9", 50)) {
        EXPECT_LE(widgets::MeasureText(canvas.font, line), 50) << line;
        EXPECT_FALSE(line.empty());
    }
}

TEST(ProgressBar, FillsItsShareAndClampsAndMovesItsMarquee) {
    // The expected widths leave 100 of the 102 pixels for the fill: 375 of 1000 gives 37.5, cut to
    // 37, and a full bar gives 100.
    widgets::ProgressBar bar{{0, 0, 102, 10}};
    widgets::SetProgress(bar, 375);
    EXPECT_EQ(widgets::ProgressFillWidth(bar), 37);
    widgets::SetProgress(bar, 5000);
    EXPECT_EQ(bar.position, 1000);
    EXPECT_EQ(widgets::ProgressFillWidth(bar), 100);
    widgets::SetProgress(bar, -4);
    EXPECT_EQ(widgets::ProgressFillWidth(bar), 0);

    Canvas canvas;
    bar = {{0, 0, 200, 10}, 0, 1000, true};
    // Draws the bar as of the given time and returns the first green column in row 5, or -1 if
    // there is none. Both calls draw on the same canvas, so the second drawing has to paint over
    // the first block, or the old column would be found again.
    auto green_at = [&](std::uint64_t now) {
        widgets::DrawProgressBar(canvas.renderer, bar, now);
        int first = -1;
        for (int x = 0; x < 200 && first < 0; ++x)
            if (canvas.Pixel(x, 5) == 0x06B025) first = x;
        return first;
    };
    int early = green_at(500);
    int later = green_at(1000);
    // Without this check, a first drawing with no green at all (-1) would let the next comparison
    // pass.
    EXPECT_GE(early, 0);
    EXPECT_GT(later, early);
}

TEST(Button, HitTestIncludesItsEdges) {
    // Covers columns 10 to 84 and rows 20 to 42: 10 + 75 = 85 is the first column outside.
    widgets::Button button{{10, 20, 75, 23}, "OK"};
    EXPECT_TRUE(widgets::ButtonContains(button, 10, 20));
    EXPECT_TRUE(widgets::ButtonContains(button, 84, 42));
    EXPECT_FALSE(widgets::ButtonContains(button, 85, 42));
    EXPECT_FALSE(widgets::ButtonContains(button, 9, 30));
}

// Both drivers that SDL draws on without a screen, the off-screen one being where it lands by itself when no display
// answers.
class MessageBoxWithoutADisplay : public testing::TestWithParam<const char*> {};

TEST_P(MessageBoxWithoutADisplay, PrintsTheTextAndTakesTheDefaultOrTheFixedAnswer) {
    ScopedEnv driver("SDL_VIDEODRIVER", GetParam());
    widgets::MessageBoxRequest question;
    question.caption = "Tavri Classic Patcher";
    question.text = "Jalankan client?";
    question.icon = widgets::MessageIcon::Warning;
    question.buttons = widgets::MessageButtons::YesNo;
    struct Case {
        const char* fixed;
        widgets::MessageAnswer default_answer;
        widgets::MessageAnswer expected;
        const char* printed;
    };
    // Where the variable decides, the default is the opposite answer, so the default cannot pass
    // for it. An unknown word such as "maybe" leaves the default in force.
    const Case cases[] = {
        {nullptr, widgets::MessageAnswer::Yes, widgets::MessageAnswer::Yes, "-> Ya"},
        {nullptr, widgets::MessageAnswer::No, widgets::MessageAnswer::No, "-> Tidak"},
        {"no", widgets::MessageAnswer::Yes, widgets::MessageAnswer::No, "-> Tidak"},
        {"YES", widgets::MessageAnswer::No, widgets::MessageAnswer::Yes, "-> Ya"},
        {"maybe", widgets::MessageAnswer::No, widgets::MessageAnswer::No, "-> Tidak"},
    };
    for (const Case& c : cases) {
        ScopedEnv answer("TAVRI_ASSUME_ANSWER", c.fixed);
        question.default_answer = c.default_answer;
        // GoogleTest allows one stderr capture at a time, so each one is fetched before the next
        // begins. The whole output is compared, so a stray line would fail the case too.
        testing::internal::CaptureStderr();
        EXPECT_EQ(widgets::ShowMessageBox(question), c.expected) << (c.fixed ? c.fixed : "(unset)");
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, std::string("Tavri Classic Patcher: Jalankan client?\n") + c.printed + "\n");
    }

    // A box that does not ask yes or no ignores the fixed "no": it answers Ok and prints no answer
    // line.
    ScopedEnv answer("TAVRI_ASSUME_ANSWER", "no");
    widgets::MessageBoxRequest notice;
    notice.caption = "Tavri Classic Patcher";
    notice.text = "Selesai.";
    testing::internal::CaptureStderr();
    EXPECT_EQ(widgets::ShowMessageBox(notice), widgets::MessageAnswer::Ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tavri Classic Patcher: Selesai.\n");
}

INSTANTIATE_TEST_SUITE_P(Drivers, MessageBoxWithoutADisplay, testing::Values("dummy", "offscreen"));

// Every program reads the fixed answer the same way: set at all, even to nothing, it keeps every box from showing.
TEST(FixedAnswer, SetToAnythingKeepsBoxesAwayAndOnlyYesOrNoOverrideTheDefault) {
    struct Case {
        const char* value;
        widgets::FixedAnswer expected;
    };
    // Letter case does not matter, but the word must match whole: a leading blank or a lone "y"
    // counts as no answer.
    const Case cases[] = {
        {nullptr, widgets::FixedAnswer::Unset},  {"", widgets::FixedAnswer::BoxDefault},
        {"yes", widgets::FixedAnswer::Yes},      {"YeS", widgets::FixedAnswer::Yes},
        {"no", widgets::FixedAnswer::No},        {"NO", widgets::FixedAnswer::No},
        {"y", widgets::FixedAnswer::BoxDefault}, {" yes", widgets::FixedAnswer::BoxDefault},
        {"0", widgets::FixedAnswer::BoxDefault},
    };
    widgets::MessageBoxRequest question;
    question.buttons = widgets::MessageButtons::YesNo;
    // With No as the default, "no" and an unknown word give the same final answer; only the check
    // of FixedAnswerFromEnvironment tells them apart.
    question.default_answer = widgets::MessageAnswer::No;
    for (const Case& c : cases) {
        ScopedEnv answer("TAVRI_ASSUME_ANSWER", c.value);
        // A std::string must not be built from a null pointer, hence the test first. The quotes
        // make the empty value and the leading blank visible in a failure message.
        const std::string shown = c.value ? "\"" + std::string(c.value) + "\"" : "(unset)";
        EXPECT_EQ(widgets::FixedAnswerFromEnvironment(), c.expected) << shown;
        EXPECT_EQ(widgets::AssumedAnswer(question),
                  c.expected == widgets::FixedAnswer::Yes ? widgets::MessageAnswer::Yes : widgets::MessageAnswer::No)
            << shown;
    }
}

#ifndef _WIN32
// SDL lands on its off-screen driver by itself when no display answers; a driver named in SDL_VIDEODRIVER (a list
// in any letter case) is drawn on on purpose. (On Windows SDL's own driver always answers.)
TEST(VideoLayer, FallingBackOffScreenIsToldApartFromAskingForIt) {
    // Both stay unset for the whole test, so that the session it is run from does not name a
    // display.
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    struct Case {
        const char* named;
        bool fell_back;
    };
    // In the list "x11,offscreen" the first driver finds no display and the second takes over. As
    // it was named, that is no fallback.
    for (const Case& c :
         {Case{nullptr, true}, Case{"dummy", false}, Case{"OffScreen", false}, Case{"x11,offscreen", false}}) {
        ScopedEnv driver("SDL_VIDEODRIVER", c.named);
        std::string error;
        ASSERT_TRUE(widgets::StartVideo(error)) << error;
        EXPECT_FALSE(widgets::VideoReachesScreen());
        EXPECT_EQ(widgets::VideoFellBackOffScreen(), c.fell_back) << (c.named ? c.named : "(none named)");
        if (c.fell_back) {
            EXPECT_NE(widgets::NoScreenText().find("\"offscreen\""), std::string::npos);
        }
        // SDL keeps its driver until video is shut down, so the next case needs this to have its
        // own setting looked at.
        widgets::StopVideo();
    }
}
#endif

}  // namespace
