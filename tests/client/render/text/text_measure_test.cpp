#include "client/render/text/text_measure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client/ui/text/text_measurer.h"
#include "tests/client/render/text_engine_fixture.h"
#include "tests/support/bitmap_font_file.h"

namespace {

TEST(TextMeasure, TahomaFontsAreChosenByTheHeightOfTheirCapitalH) {
    EngineUi engine;
    for (const bool regular : {true, false}) {
        for (std::int32_t height = 5; height <= 16; ++height) {
            const FontHandle font = GetTahomaFont(engine.ui, height, regular);
            ASSERT_NE(font, nullptr) << height;
            // Hinting makes a few heights unreachable (15, and 6 in the heavier weight); the nearest is taken.
            EXPECT_LE(std::abs(font->capital_h_height - height), 1) << height << (regular ? " regular" : " heavier");
            EXPECT_GT(font->ascent, font->capital_h_height);
            EXPECT_GE(font->height, font->ascent);
            EXPECT_EQ(GetTahomaFont(engine.ui, height, regular), font);
        }
    }
    EXPECT_EQ(engine.ui.glyph_cache.fonts_by_height.size(), 24u);
    // The sizes the interface writes most come out exact.
    EXPECT_EQ(GetTahomaFont(engine.ui, 6, true)->capital_h_height, 6);
    EXPECT_EQ(GetTahomaFont(engine.ui, 7, true)->capital_h_height, 7);
    EXPECT_EQ(GetTahomaFont(engine.ui, 7, false)->capital_h_height, 7);
    EXPECT_EQ(GetTahomaFont(engine.ui, 0, true), nullptr);

    // The heavier weight is wider, and a wider text wider still.
    EXPECT_GT(MeasureUiText(engine.ui, "Selamat datang", 7, false),
              MeasureUiText(engine.ui, "Selamat datang", 7, true));
    EXPECT_GT(MeasureUiText(engine.ui, "WWWW", 7, true), MeasureUiText(engine.ui, "iiii", 7, true));
}

TEST(TextMeasure, WidthsAreCachedPerScaleAndSizeAndMeasuredInLogicalPixels) {
    EngineUi engine;
    UiState& ui = engine.ui;
    EXPECT_EQ(MeasureUiText(ui, "", 7, true), 0);
    EXPECT_TRUE(ui.glyph_cache.text_widths.empty());

    const std::int32_t at_one = MeasureUiText(ui, "Kota Tavri", 7, true);
    EXPECT_EQ(ui.glyph_cache.text_widths.count("regular-width:1.000000:7:Kota Tavri"), 1u);
    ui.glyph_cache.ui_scale = 2.0f;
    const std::int32_t at_two = MeasureUiText(ui, "Kota Tavri", 7, true);
    EXPECT_EQ(ui.glyph_cache.text_widths.count("regular-width:2.000000:7:Kota Tavri"), 1u);
    EXPECT_EQ(ui.glyph_cache.text_widths.size(), 2u);
    // At scale 2 the 14-pixel font is measured and halved.
    ui.glyph_cache.ui_scale = 1.0f;
    EXPECT_EQ(at_two, (MeasureUiText(ui, "Kota Tavri", 14, true) + 1) / 2);
    EXPECT_NEAR(at_two, at_one, 3);
    const std::int32_t heavier = MeasureUiText(ui, "x", 7, false);
    EXPECT_EQ(heavier, ui.glyph_cache.text_widths.at("message-width:1.000000:7:x"));
}

TEST(TextMeasure, SizesAreClampedAndShareTheirFont) {
    FakeRasteriser fake;
    EngineUi engine;
    MeasureUiText(engine.ui, "a", 2, true);
    MeasureUiText(engine.ui, "a", 6, true);
    MeasureUiText(engine.ui, "a", 500, true);
    EXPECT_EQ(engine.ui.glyph_cache.fonts_by_height.count(6), 1u);
    EXPECT_EQ(engine.ui.glyph_cache.fonts_by_height.count(128), 1u);
    EXPECT_EQ(engine.ui.glyph_cache.fonts_by_height.size(), 2u);
}

TEST(TextMeasure, FontSearchSkipsUnreadableFontsAndKeepsTheSmallerHeightOnATie) {
    FakeRasteriser fake;
    EngineUi engine;
    // Heights 10 and 11 both miss 10 by one; 12 cannot read its H.
    fake.capital = [](std::int32_t height) { return height == 10 ? 11 : height == 11 ? 9 : -1; };
    const FontHandle tie = GetTahomaFont(engine.ui, 10, true);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->character_height, 10);
    EXPECT_EQ(fake.fonts_made, 15);  // every height from 10 to 24: none matched exactly

    // An exact match ends the search.
    fake.capital = [](std::int32_t height) { return height - 3; };
    fake.fonts_made = 0;
    EXPECT_EQ(GetTahomaFont(engine.ui, 8, false)->character_height, 11);
    EXPECT_EQ(fake.fonts_made, 4);
}

TEST(TextMeasure, WithoutAFontTheBitmapFontMeasuresAndNothingIsRemembered) {
    FakeRasteriser fake;
    fake.capital = [](std::int32_t) { return -1; };
    EngineUi engine;
    UiState& ui = engine.ui;
    ui.glyph_cache.bitmap_font_file = MakeBitmapFontFile({{'A', 7}, {'b', 6}, {'z', 0}});
    EXPECT_EQ(MeasureUiText(ui, "Ab", 7, true), 13);
    EXPECT_TRUE(ui.glyph_cache.text_widths.empty());
    EXPECT_TRUE(ui.glyph_cache.fonts_by_height.empty());
    EXPECT_EQ(MeasureGdiText(ui, "abc"), 15);
    EXPECT_EQ(MeasureGdiText(ui, ""), 1);

    // The next call searches again and finds the font that now works.
    fake.capital = [](std::int32_t height) { return height; };
    EXPECT_EQ(MeasureUiText(ui, "Ab", 7, true), 12);
    EXPECT_EQ(ui.glyph_cache.text_widths.size(), 1u);
    EXPECT_EQ(MeasureGdiText(ui, ""), 1);
}

TEST(TextMeasure, FullWidthTableGivesUpOneEntry) {
    FakeRasteriser fake;
    EngineUi engine;
    for (int i = 0; i < 4096; ++i) MeasureUiText(engine.ui, "t" + std::to_string(i), 7, true);
    EXPECT_EQ(engine.ui.glyph_cache.text_widths.size(), 4096u);
    MeasureUiText(engine.ui, "one more", 7, true);
    EXPECT_EQ(engine.ui.glyph_cache.text_widths.size(), 4096u);
    EXPECT_EQ(engine.ui.glyph_cache.text_widths.count("regular-width:1.000000:7:one more"), 1u);
    MeasureGdiText(engine.ui, "name tag");
    EXPECT_EQ(engine.ui.glyph_cache.text_widths.size(), 4096u);
    EXPECT_EQ(engine.ui.glyph_cache.text_widths.at("name tag"), 48);
}

// The caret rule lives with the interface; through the installed engine it measures with the heavier 7-pixel font.
TEST(TextMeasure, CaretGoesToTheNearestCharacterBoundary) {
    FakeRasteriser fake;  // 6 pixels a character: middles at 3 and 9
    EngineUi engine;
    struct Case {
        std::int32_t x;
        std::size_t index;
    } cases[] = {{-5, 0}, {2, 0}, {3, 1}, {8, 1}, {9, 2}, {100, 2}};
    for (const Case& c : cases) EXPECT_EQ(UiTextIndexAtX(engine.ui, "ab", c.x), c.index) << c.x;
    EXPECT_EQ(UiTextIndexAtX(engine.ui, "\xC3\xA9x", 4), 2u);  // after the two-byte character, never inside it
    EXPECT_EQ(UiTextIndexAtX(engine.ui, "", 4), 0u);
}

}  // namespace
