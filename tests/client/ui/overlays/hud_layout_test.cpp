// The heads-up pieces worked out without a renderer: bar crops, the position text, the countdown with the test
// clock, the GUI text's wrapping, the item tooltip's box and the cursor's frame and rectangles.
#include "client/ui/overlays/hud_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/ui/same_rect.h"
#include "tests/client/ui/ui_test_clock.h"
#include "tests/support/bitmap_font_file.h"

namespace {

TEST(StatusBarCrop, ShowsTheRightHandShareOfThePictureSqueezedIntoTheTrough) {
    struct Case {
        double ratio;
        bool shown;
        SDL_Rect source;
        SDL_Rect destination;
    } cases[] = {
        {0.5, true, {50, 0, 50, 11}, {647, 404, 42, 11}},
        {0.004, false, {}, {}},                            // 0.4 of a picture pixel rounds to
                                                           // none
        {0.006, true, {99, 0, 1, 11}, {688, 404, 1, 11}},  // 0.6 and 0.504 both round to one pixel
        {1.7, true, {0, 0, 100, 11}, {605, 404, 84, 11}},
        {-3.0, false, {}, {}},
        {std::nan(""), false, {}, {}},
    };
    for (const Case& c : cases) {
        StatusBarCrop crop;
        ASSERT_EQ(GetStatusBarCrop(c.ratio, kVitaBarY, crop), c.shown) << c.ratio;
        if (!c.shown) continue;
        EXPECT_TRUE(SameRect(crop.source, c.source)) << c.ratio;
        EXPECT_TRUE(SameRect(crop.destination, c.destination)) << c.ratio;
    }
}

TEST(HudPosition, TwoFourDigitGroupsTwoBlanksApart) {
    EXPECT_EQ(FormatHudPosition(12, 345), "0012  0345");
    EXPECT_EQ(FormatHudPosition(65535, 0), "65535  0000");
    EXPECT_EQ(FormatHudPosition(-5, 7), "-005  0007");
}

std::string Shown(const CountdownGlyphs& glyphs) {
    std::string text;
    for (std::size_t i = 0; i < glyphs.count; ++i) {
        text += glyphs.frames[i] == kCountdownColon ? ':' : static_cast<char>('0' + glyphs.frames[i]);
    }
    return text;
}

TEST(HudCountdown, CountsDownAndRetiresWhenTheTimeIsUp) {
    UiTestClock clock;
    UiState ui;
    ApplyClientTimerPacket(ui, 2, 30);
    CountdownGlyphs glyphs;
    ASSERT_TRUE(UpdateHudCountdown(ui, clock.now, glyphs));
    EXPECT_EQ(Shown(glyphs), "00:30");
    ASSERT_TRUE(UpdateHudCountdown(ui, clock.now + 29001, glyphs));
    EXPECT_EQ(Shown(glyphs), "00:01");
    ASSERT_TRUE(UpdateHudCountdown(ui, clock.now + 29999, glyphs));
    EXPECT_EQ(Shown(glyphs), "00:01");
    EXPECT_FALSE(UpdateHudCountdown(ui, clock.now + 30000, glyphs));
    EXPECT_FALSE(ui.timer_active);
    EXPECT_EQ(glyphs.count, 0u);

    ApplyClientTimerPacket(ui, 2, 30);
    ApplyClientTimerPacket(ui, 3, 0);
    EXPECT_FALSE(UpdateHudCountdown(ui, clock.now, glyphs));
}

TEST(HudCountdown, ModesAndHours) {
    UiTestClock clock;
    struct Case {
        std::uint8_t mode;
        std::uint32_t seconds;
        std::uint64_t elapsed_ms;
        const char* shown;
    } cases[] = {
        {1, 10, 3725000, "02:05"},       // counting up without hours wraps the minutes
        {1, 3600, 3725000, "01:02:05"},  // with hours
        {0, 3600, 999999, "01:00:00"},   // a still display, eight glyphs
        {0, 59, 0, "00:59"},
        {2, 4294967295u, 0, "46:28:15"},  // the end is computed in 64 bits; hours shown modulo 100
        {2, 4294967295u, 1000ull * 4294967294u, "00:00:01"},
    };
    for (const Case& c : cases) {
        UiState ui;
        ApplyClientTimerPacket(ui, c.mode, c.seconds);
        CountdownGlyphs glyphs;
        ASSERT_TRUE(UpdateHudCountdown(ui, clock.now + c.elapsed_ms, glyphs)) << c.shown;
        EXPECT_EQ(Shown(glyphs), c.shown);
    }
    UiState ui;
    ApplyClientTimerPacket(ui, 2, 4294967295u);
    CountdownGlyphs glyphs;
    EXPECT_FALSE(UpdateHudCountdown(ui, clock.now + 1000ull * 4294967295u, glyphs));
}

struct GuiTextCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST(GuiTextWrap, BreaksAtBlanksLineFeedsAndWidth) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(10);  // 21 bytes fit: 21 x 10 + 5 <= 220
    const std::string twenty_one(21, 'a');
    const GuiTextCase cases[] = {
        {"TEST", {"TEST"}},
        {"", {}},
        {"a\r\nb", {"a", "b"}},
        {"one\n\ntwo\n", {"one", "", "two"}},
        {twenty_one + "b", {twenty_one, "b"}},                          // no blank: the last byte moves on
        {"aaaa bbbb cccc dddd eeee", {"aaaa bbbb cccc dddd", "eeee"}},  // at the last blank, which is dropped
    };
    for (const GuiTextCase& c : cases) EXPECT_EQ(WrapGuiText(ui, c.text), c.lines) << c.text;

    EXPECT_EQ(WrapGuiText(ui, std::string("x\0y", 3)), std::vector<std::string>{"xy"});

    // 400 letters without a blank: ten full lines, the rest dropped unread.
    const std::vector<std::string> lines = WrapGuiText(ui, std::string(400, 'w'));
    ASSERT_EQ(lines.size(), kGuiTextMaxLines);
    for (const std::string& line : lines) EXPECT_EQ(line, std::string(21, 'w'));

    // A 65,535-byte text of line feeds stops after ten lines.
    EXPECT_EQ(WrapGuiText(ui, std::string(65535, '\n')).size(), kGuiTextMaxLines);
    // Bytes the font cannot measure never wrap; the line keeps them all (and costs a single pass).
    const std::vector<std::string> wide = WrapGuiText(ui, std::string(65535, '\xC3'));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].size(), 65535u);
}

TEST(ItemTooltip, BoxWidthHeightAndClamps) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(10);
    ui.item_tooltip_open = true;
    struct Case {
        std::string text;
        std::int32_t pointer_y;
        SDL_Rect box;
        std::size_t lines;
    } cases[] = {
        {"Pedang", 200, {408, 172, 164, 24}, 1},
        {"Pedang", 20, {408, 16, 164, 24}, 1},                       // kept below y 16
        {"a\nb\nc", 479, {408, 430, 164, 46}, 3},                    // lowest top 476 - 46
        {std::string(20, 'x'), 200, {408, 172, 212, 24}, 1},         // 200 + 12
        {std::string(28, 'x') + "\n", 200, {408, 172, 292, 33}, 2},  // 280 + 12; the empty last line counts
        {"x", INT32_MIN, {408, 16, 164, 24}, 1},
    };
    for (const Case& c : cases) {
        ui.item_tooltip_text = c.text;
        ui.item_tooltip_y = c.pointer_y;
        ItemTooltipLayout layout;
        ASSERT_TRUE(LayoutItemTooltip(ui, layout)) << c.text;
        EXPECT_TRUE(SameRect(layout.box, c.box))
            << c.text << ": " << layout.box.x << "," << layout.box.y << " " << layout.box.w << "x" << layout.box.h;
        EXPECT_EQ(layout.lines.size(), c.lines);
    }
    // A line wider than the widest box (an item text of the server's, a word of 255 bytes) is wrapped, at its blanks
    // and inside a word that alone is wider, so that all of it shows inside the box; lines that fit stay as they are.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } wrapped[] = {
        {std::string(40, 'x') + "\n", {std::string(28, 'x'), std::string(12, 'x'), ""}},
        {"Pedang  Naga\n" + std::string(20, 'a') + " " + std::string(20, 'b') + " c",
         {"Pedang  Naga", std::string(20, 'a'), std::string(20, 'b') + " c"}},
        {std::string(255, 'y'),
         {std::string(28, 'y'), std::string(28, 'y'), std::string(28, 'y'), std::string(28, 'y'), std::string(28, 'y'),
          std::string(28, 'y'), std::string(28, 'y'), std::string(28, 'y'), std::string(28, 'y'), std::string(3, 'y')}},
    };
    for (const auto& c : wrapped) {
        ui.item_tooltip_text = c.text;
        ui.item_tooltip_y = 200;
        ItemTooltipLayout layout;
        ASSERT_TRUE(LayoutItemTooltip(ui, layout)) << c.text;
        EXPECT_EQ(std::vector<std::string>(layout.lines.begin(), layout.lines.end()), c.lines) << c.text;
        EXPECT_EQ(layout.box.w, 292) << c.text;
        EXPECT_EQ(layout.box.h, 13 * static_cast<std::int32_t>(c.lines.size()) + 7) << c.text;
    }

    // 40 lines are taller than the room between 16 and 476: the bottom bound wins.
    ui.item_tooltip_text = std::string(39, '\n');
    ItemTooltipLayout layout;
    ASSERT_TRUE(LayoutItemTooltip(ui, layout));
    EXPECT_EQ(layout.box.h, 527);
    EXPECT_EQ(layout.box.y, 476 - 527);

    ui.item_tooltip_text = "Pedang";
    ui.dialog_kind = DialogKind::PopupText;
    EXPECT_FALSE(LayoutItemTooltip(ui, layout));
    ui.dialog_kind = DialogKind::None;
    ui.minimap_full_map = true;
    EXPECT_FALSE(LayoutItemTooltip(ui, layout));
    ui.minimap_full_map = false;
    ui.item_tooltip_text.clear();
    EXPECT_FALSE(LayoutItemTooltip(ui, layout));
}

TEST(Cursor, FrameAndRectangles) {
    UiState ui;  // 9 frames of 100 ms, 24 x 24
    std::uint64_t frame = 0;
    ASSERT_TRUE(GetCursorFrame(ui, 250, frame));
    EXPECT_EQ(frame, 2u);
    ASSERT_TRUE(GetCursorFrame(ui, 950, frame));
    EXPECT_EQ(frame, 0u);
    EXPECT_TRUE(SameRect(GetCursorRect(ui, 100, 50), {96, 50, 24, 24}));
    EXPECT_TRUE(SameRect(GetScaledCursorRect(ui, 100, 50, 0.5f, 0, 0), {96, 50, 24, 24}));
    EXPECT_TRUE(SameRect(GetScaledCursorRect(ui, 100, 50, std::nanf(""), 0, 0), {96, 50, 24, 24}));
    EXPECT_TRUE(SameRect(GetScaledCursorRect(ui, 100, 50, 2.0f, 3.5f, 10.25f), {196, 110, 48, 48}));  // 195.5 -> 196
    EXPECT_TRUE(SameRect(GetScaledCursorRect(ui, 100, 50, 1.5f, 0, 0), {144, 75, 36, 36}));
    ui.cursor_width = 0;
    EXPECT_EQ(GetScaledCursorRect(ui, 100, 50, 2.0f, 0, 0).w, 1);
    ui.cursor_frame_ms = 0;
    EXPECT_FALSE(GetCursorFrame(ui, 250, frame));
    ui.cursor_frame_ms = 100;
    ui.cursor_frame_count = 0;
    EXPECT_FALSE(GetCursorFrame(ui, 250, frame));
}

}  // namespace
