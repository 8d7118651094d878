// The market's drawing pieces on the 704x480 software target: the live button's rounded rows and looks, the
// currency marks pixel by pixel, the gradient's end rows, and the money and shortened texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/screens/market/market_drawing.h"
#include "common/utf8.h"
#include "tests/client/render/text_engine_fixture.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tests/support/render_kit.h"

namespace {

// Untouched pixels of the target read back as 0xFF000000, the value the tests below compare
// against wherever nothing may be drawn.
constexpr SDL_Color kBackground{0, 0, 0, 255};

// Turns a market colour, which has red in its low byte, into the ARGB order of a captured pixel:
// the low byte and bits 16 to 23 change places, green stays, and alpha becomes 255. For example
// 0x030201 becomes 0xFF010203.
std::uint32_t OpaqueRedLow(std::uint32_t market_colour) {
    return 0xFF000000u | (market_colour & 0xFF) << 16 | (market_colour & 0xFF00) | (market_colour >> 16 & 0xFF);
}

// A fresh target cleared to the background, so a pixel that differs from it was drawn by the test.
// Draw first and call Capture afterwards, because the comparisons read the captured picture and
// not the renderer.
struct Target {
    SoftwareRenderer target{704, 480};
    Target() {
        SDL_SetRenderDrawColor(target.renderer, kBackground.r, kBackground.g, kBackground.b, 255);
        SDL_RenderClear(target.renderer);
    }
    ArgbImage Capture() const { return CapturePicture(target); }
};

// Zero is written as a dash, not as a digit. The largest 64-bit number has 20 digits, so its
// leftmost group holds two and the other six hold three.
TEST(FormatThousands, GroupsOfThreeFromTheRight) {
    const struct {
        std::uint64_t number;
        const char* text;
    } cases[] = {{0, "-"},
                 {7, "7"},
                 {999, "999"},
                 {1000, "1.000"},
                 {12500, "12.500"},
                 {1250000, "1.250.000"},
                 {4294967295u, "4.294.967.295"},
                 {18446744073709551615ull, "18.446.744.073.709.551.615"}};
    for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.number), c.text) << c.number;
}

TEST(EllipsizeText, CutsBetweenCharactersAndKeepsBrokenBytesWhole) {
    EngineUi engine;
    // Nothing below passes this object on; it has to exist while the texts are measured, as the
    // widths in the cases rest on its six pixels a character.
    FakeRasteriser fonts;  // six pixels a character, "..." 18
    // "Mandau Kayu" is 66 pixels wide and must fit 48: the dots take 18, and the remaining 30 hold
    // five characters. The five "é" need 30 pixels against 29, which leaves 11 after the dots,
    // room for one. Literals with a byte escape before "b" are split, since the compiler would
    // read the letter as another hex digit.
    const struct {
        std::string text;
        std::int32_t width;
        std::string shown;
    } cases[] = {
        {"Mandau", 36, "Mandau"},         // fits exactly
        {"Mandau Kayu", 48, "Manda..."},  // five characters and the dots
        {"Mandau", 20, "..."},            // not even one character fits
        {"", 0, ""},                      // nothing to cut
        {"a\xC3\xA9"
         "bcdefg",
         36,
         "a\xC3\xA9"
         "b..."},  // "é" stays whole
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 29, "\xC3\xA9..."},
        {"a\xFF"
         "bcdefg",
         36,
         "a\xFF"
         "b..."},  // a broken byte is one character
        {"a\x80\x80"
         "bcdefg",
         36, "a\x80\x80..."},       // so is each stray continuation byte
        {"ab\xE2\x82", 18, "..."},  // a sequence cut short at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EllipsizeText(engine.ui, c.text, c.width, 7), c.shown) << c.text << " in " << c.width;
    }
    // A cut never splits a valid sequence, whatever the width.
    const std::string name = "Cincin \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 Peasant";
    for (std::int32_t width = 0; width < 120; ++width) {
        EXPECT_TRUE(IsValidUtf8(EllipsizeText(engine.ui, name, width, 7))) << width;
    }
}

TEST(LiveMarketButton, RowsAreInsetToRoundTheCorners) {
    // Inset in pixels of each row from the left and right sides, the same from the top as from the
    // bottom. The table is used twice, first against the function and then against the drawn
    // pixels, so both must agree.
    const std::int32_t expected[22] = {4, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 4};
    for (std::int32_t row = 0; row < 22; ++row) EXPECT_EQ(LiveMarketButtonInset(22, row), expected[row]) << row;
    // Low buttons round less: 13 pixels give a radius of 4.
    EXPECT_EQ(LiveMarketButtonInset(13, 0), 2);
    EXPECT_EQ(LiveMarketButtonInset(13, 1), 1);
    EXPECT_EQ(LiveMarketButtonInset(13, 2), 1);
    EXPECT_EQ(LiveMarketButtonInset(13, 3), 0);

    // Drawn: every row's outermost pixels carry the edge, the pixel outside them does not.
    Target t;
    EngineUi engine;
    MarketPanel panel;
    const SDL_Rect rect{100, 100, 60, 22};
    // The label is empty so that no text covers the pixels read below. The accent passed here
    // differs from the expected edge, which shows that a button neither hovered nor selected
    // ignores it.
    DrawLiveMarketButton(panel, engine.ui, t.target.renderer, rect, "", false, 7, MarketColour(229, 190, 109));
    const ArgbImage picture = t.Capture();
    const std::uint32_t edge = OpaqueRedLow(MarketColour(65, 90, 120));
    for (std::int32_t row = 0; row < 22; ++row) {
        const std::int32_t inset = expected[row];
        const std::int32_t y = rect.y + row;
        // Row 0 has an inset of 4, so its edge pixels are at x 104 and 155, and the pixels at 103
        // and 156 must not have the edge colour.
        EXPECT_EQ(PixelOf(picture, rect.x + inset, y), edge) << row;
        EXPECT_EQ(PixelOf(picture, rect.x + rect.w - 1 - inset, y), edge) << row;
        // Rows without an inset reach the sides of the rectangle, so there is no corner pixel
        // inside it to look at.
        if (inset > 0) {
            EXPECT_NE(PixelOf(picture, rect.x + inset - 1, y), edge) << row;
            EXPECT_NE(PixelOf(picture, rect.x + rect.w - inset, y), edge) << row;
        }
    }
    // The shadow shows two rows below the bottom edge, within the last row's inset.
    EXPECT_EQ(PixelOf(picture, rect.x + 10, rect.y + 23), OpaqueRedLow(MarketColour(3, 8, 15)));
    EXPECT_EQ(PixelOf(picture, rect.x + 10, rect.y + 24), 0xFF000000u);
    // Row 1 carries the inner light, row 20 the dark line.
    EXPECT_EQ(PixelOf(picture, rect.x + 10, rect.y + 1), OpaqueRedLow(MarketColour(112, 141, 174)));
    EXPECT_EQ(PixelOf(picture, rect.x + 10, rect.y + 20), OpaqueRedLow(MarketColour(7, 15, 27)));
}

TEST(LiveMarketButton, LooksFollowTheMouseAndTheHeldButton) {
    const std::uint32_t accent = MarketColour(229, 190, 109);
    const SDL_Rect rect{100, 100, 60, 22};
    // Hovering needs the mouse at x 100 to 159; x 10 is outside, and a button held there changes
    // nothing. The pressed case is selected as well, which shows that the pressed body wins over
    // the selected one while the edge keeps the accent. Pressing also moves the label down by one
    // pixel.
    const struct {
        const char* look;
        std::int32_t mouse_x;
        bool held;
        bool selected;
        std::uint32_t edge;
        std::uint32_t body;  // row 2: two of the gradient's 21 steps down
        std::int32_t label_y;
    } cases[] = {
        {"plain", 10, false, false, MarketColour(65, 90, 120), MarketColour(40, 67, 97), 103},
        {"held elsewhere", 10, true, false, MarketColour(65, 90, 120), MarketColour(40, 67, 97), 103},
        {"hovered", 120, false, false, accent, MarketColour(58, 91, 126), 103},
        {"selected", 10, false, true, accent, MarketColour(66, 103, 142), 103},
        {"pressed", 120, true, true, accent, MarketColour(19, 41, 65), 104},
    };
    for (const auto& c : cases) {
        Target t;
        EngineUi engine;
        engine.ui.glyph_cache.hd_text_pass = true;  // keeps the label in the queue, where its place shows
        MarketPanel panel;
        panel.mouseX = c.mouse_x;
        // This height lies within the button's rows 100 to 121, so mouse_x alone decides whether
        // the mouse is over it.
        panel.mouseY = 110;
        panel.buttonHeld = c.held;
        DrawLiveMarketButton(panel, engine.ui, t.target.renderer, rect, "Beli", c.selected, 7, accent);
        const ArgbImage picture = t.Capture();
        EXPECT_EQ(PixelOf(picture, 130, 100), OpaqueRedLow(c.edge)) << c.look;
        // Row 10 has no inset, so the left edge starts right at the rectangle's first column.
        EXPECT_EQ(PixelOf(picture, 100, 110), OpaqueRedLow(c.edge)) << c.look;
        // Rows 0 and 1 are taken by the edge and the inner light, which makes row 2 the first to
        // show the body.
        EXPECT_EQ(PixelOf(picture, 130, 102), OpaqueRedLow(c.body)) << c.look;
        // Stops the test when the queue is empty, because the next checks index its first entry.
        ASSERT_EQ(engine.ui.glyph_cache.queued_texts.size(), 1u);
        EXPECT_EQ(engine.ui.glyph_cache.queued_texts[0].y, c.label_y) << c.look;
        // The label takes the accent from the selection alone; hovering changes the edge and the
        // body but not the text.
        EXPECT_EQ(engine.ui.glyph_cache.queued_texts[0].colour, c.selected ? accent : MarketColour(216, 220, 218))
            << c.look;
    }
}

// The currency marks as pixel maps: o outer ring, U and L upper and lower body, H highlight.
TEST(CurrencyIcon, GoldCoinAndCashDiamondPixelByPixel) {
    Target t;
    DrawCurrencyIcon(t.target.renderer, 10, 10, false);
    DrawCurrencyIcon(t.target.renderer, 30, 10, true);
    const ArgbImage picture = t.Capture();
    const std::vector<std::string> gold = {"..oUUo..", ".oUUUUo.", "oUHHUUUo", "oUHHUUUo",
                                           "oLLLLLLo", "oLLLLLLo", ".oLLLLo.", "..oLLo.."};
    const std::vector<std::string> cash = {"....U....", "...UUU...", "..UHHUU..", ".UUHHUUU.", "LLLLLLLLL",
                                           ".LLLLLLL.", "..LLLLL..", "...LLL...", "....L...."};
    // A dot in a map expects the background, so the check covers the outline of a mark as well as
    // its colours.
    const auto check = [&](const std::vector<std::string>& map, int left, std::uint32_t outer, std::uint32_t upper,
                           std::uint32_t lower, std::uint32_t light) {
        for (std::size_t y = 0; y < map.size(); ++y) {
            for (std::size_t x = 0; x < map[y].size(); ++x) {
                std::uint32_t want = 0xFF000000u;
                switch (map[y][x]) {
                    case 'o':
                        want = OpaqueRedLow(outer);
                        break;
                    case 'U':
                        want = OpaqueRedLow(upper);
                        break;
                    case 'L':
                        want = OpaqueRedLow(lower);
                        break;
                    case 'H':
                        want = OpaqueRedLow(light);
                        break;
                    default:
                        break;
                }
                EXPECT_EQ(PixelOf(picture, left + static_cast<int>(x), 10 + static_cast<int>(y)), want)
                    << (left == 10 ? "gold" : "cash") << " at " << x << "," << y;
            }
        }
    };
    check(gold, 10, MarketColour(143, 95, 28), MarketColour(248, 204, 84), MarketColour(208, 147, 40),
          MarketColour(255, 239, 174));
    // The cash map has no ring, so the outer colour of 0 is not looked up.
    check(cash, 30, 0, MarketColour(145, 224, 242), MarketColour(58, 146, 185), MarketColour(225, 252, 255));
    // Nothing beside either mark.
    EXPECT_EQ(PixelOf(picture, 18, 13), 0xFF000000u);
    EXPECT_EQ(PixelOf(picture, 39, 14), 0xFF000000u);
}

TEST(FillVerticalGradient, RunsFromTheTopColourToTheBottomColour) {
    Target t;
    const std::uint32_t top = MarketColour(100, 133, 168);
    const std::uint32_t bottom = MarketColour(48, 78, 111);
    FillVerticalGradient(t.target.renderer, {10, 10, 20, 10}, top, bottom);
    // One row means zero steps between top and bottom, a count the gradient must not divide by.
    FillVerticalGradient(t.target.renderer, {40, 10, 20, 1}, top, bottom);  // one row: the top colour
    const ArgbImage picture = t.Capture();
    EXPECT_EQ(PixelOf(picture, 10, 10), OpaqueRedLow(top));
    // The last column of the last row: ten rows make nine steps, so the bottom colour is reached
    // exactly and not approached.
    EXPECT_EQ(PixelOf(picture, 29, 19), OpaqueRedLow(bottom));
    // Row 1 of 9 steps: 100 - 52 / 9, 133 - 55 / 9, 168 - 57 / 9 in integer division.
    EXPECT_EQ(PixelOf(picture, 15, 11), OpaqueRedLow(MarketColour(95, 127, 162)));
    // Row 20 is the first below the rectangle, which covers rows 10 to 19.
    EXPECT_EQ(PixelOf(picture, 15, 20), 0xFF000000u);
    EXPECT_EQ(PixelOf(picture, 45, 10), OpaqueRedLow(top));
    EXPECT_EQ(PixelOf(picture, 45, 11), 0xFF000000u);
}

TEST(MarketInputBox, FocusedBoxShowsTheAccentAndTheCaret) {
    Target t;
    EngineUi engine;
    engine.ui.glyph_cache.hd_text_pass = true;
    MarketPanel panel;
    const std::uint32_t accent = MarketColour(104, 207, 192);
    DrawMarketInputBox(panel, engine.ui, t.target.renderer, {135, 155, 64, 24}, "12", true, accent);
    // Differs from the first box in its place and its focus only, so the differences checked below
    // come from the focus.
    DrawMarketInputBox(panel, engine.ui, t.target.renderer, {235, 155, 64, 24}, "12", false, accent);
    const ArgbImage picture = t.Capture();
    EXPECT_EQ(PixelOf(picture, 135, 165), OpaqueRedLow(accent));
    EXPECT_EQ(PixelOf(picture, 235, 165), OpaqueRedLow(MarketColour(48, 68, 92)));
    EXPECT_EQ(PixelOf(picture, 150, 156), OpaqueRedLow(MarketColour(3, 8, 16)));
    EXPECT_EQ(PixelOf(picture, 150, 177), OpaqueRedLow(MarketColour(70, 91, 116)));
    const std::vector<QueuedUiText>& texts = engine.ui.glyph_cache.queued_texts;
    ASSERT_EQ(texts.size(), 2u);
    // The caret is a bar appended to the queued text, and the queue keeps the order in which the
    // boxes were drawn.
    EXPECT_EQ(texts[0].text, "12|");
    EXPECT_EQ(texts[1].text, "12");
    // Works out as 155 + 16 - 11 = 160.
    EXPECT_EQ(texts[0].y, 155 + (24 + 8) / 2 - 11);
    EXPECT_EQ(texts[0].pixel_size, 8);
}

}  // namespace
