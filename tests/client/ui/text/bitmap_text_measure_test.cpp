#include "client/ui/text/bitmap_text_measure.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"

namespace {

TEST(BitmapTextMeasure, WidthsComeFromTheFile) {
    UiState ui;
    EXPECT_EQ(MeasureBitmapText(ui, "Ab"), 0);  // not loaded
    ui.glyph_cache.bitmap_font_file = MakeBitmapFontFile({{'A', 7}, {'b', 6}, {'z', 0}});
    EXPECT_EQ(MeasureBitmapText(ui, "Ab"), 13);
    EXPECT_EQ(MeasureBitmapText(ui, "A\xC3\xA9"), 7);  // bytes from 0x80 add nothing
    EXPECT_EQ(MeasureBitmapText(ui, "z"), 1);
    EXPECT_EQ(MeasureBitmapText(ui, "q"), 0);     // record outside the file
    ui.glyph_cache.bitmap_glyph_widths['A'] = 9;  // a decoded glyph's width wins
    EXPECT_EQ(MeasureBitmapText(ui, "Ab"), 15);
    ui.glyph_cache.bitmap_font_file.resize(kBitmapFontTableEnd - 1);
    EXPECT_EQ(MeasureBitmapText(ui, "Ab"), 0);
}

TEST(BitmapTextMeasure, AHugeTextSaturatesInsteadOfWrapping) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeBitmapFontFile({{'W', 65535}});
    EXPECT_EQ(MeasureBitmapText(ui, std::string(40000, 'W')), std::numeric_limits<std::int32_t>::max());
}

TEST(BitmapTextIndexAtX, ClickFallsBeforeAByteLeftOfItsMiddle) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeBitmapFontFile({{'A', 7}, {'b', 6}, {'z', 0}});
    struct Case {
        const char* text;
        std::int32_t x;
        std::size_t index;
    };
    const Case cases[] = {
        {"Ab", -5, 0},
        {"Ab", 0, 0},
        {"Ab", 2, 0},
        {"Ab", 3, 1},
        {"Ab", 9, 1},
        {"Ab", 10, 2},
        {"Ab", 500, 2},
        {"", 50, 0},
        // Bytes of 0x80 and more, and glyphs of width 0, each count one pixel.
        {"\xC3\xA9z", 1, 2},
        {"\xC3\xA9z", 2, 3},
        {"AqA", 8, 2},  // q lies outside the file: one pixel
    };
    for (const Case& c : cases) EXPECT_EQ(BitmapTextIndexAtX(ui, c.text, c.x), c.index) << c.text << " x " << c.x;

    // Without a font every byte is one pixel wide.
    ui.glyph_cache.bitmap_font_file.clear();
    EXPECT_EQ(BitmapTextIndexAtX(ui, "Abc", 1), 2u);
    EXPECT_EQ(BitmapTextIndexAtX(ui, "Abc", 2), 3u);
}

}  // namespace
