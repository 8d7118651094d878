#include "client/ui/bitmap_text_measure.h"

#include <gtest/gtest.h>

#include "client/ui/ui_state.h"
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

}  // namespace
