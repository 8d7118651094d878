#include "client/render/text/bitmap_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/interface_assets/ui_textures.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/render_kit.h"
#include "tools/datakit/bitmap_font_writer.h"

namespace {

constexpr SDL_Color kBackground{100, 100, 100, 255};

// A w x h block from the cell's top-left corner.
GlyphRecordSpec Block(std::uint16_t advance, std::uint16_t w, std::uint16_t h) {
    GlyphRecordSpec spec{advance, 0, 0, h, w, {}, {}};
    for (int row = 0; row < h; ++row) spec.runs.insert(spec.runs.end(), {static_cast<std::uint8_t>(0x80 | w), 0});
    return spec;
}

struct BitmapTextFixture : ::testing::Test {
    SoftwareRenderer target{48, 24};
    UiState ui;

    ~BitmapTextFixture() override { ReleaseUiTextures(ui); }

    void Clear(SDL_Color colour = kBackground) const {
        SDL_SetRenderDrawColor(target.renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderClear(target.renderer);
    }
    std::uint32_t Pixel(int x, int y) const {
        const ArgbImage picture = CapturePicture(target);
        return picture.pixels[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)];
    }
};

std::uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// Channels within one step of rounding.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, const char* where) {
    for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 1)
            << where << std::hex << " actual " << actual << " expected " << expected;
    }
}

TEST_F(BitmapTextFixture, GlyphsAreDecodedOnceAndTheirWidthsRemembered) {
    std::vector<std::uint8_t> file = MakeBitmapFontFile({});
    AppendGlyphRecord(file, 'A', Block(7, 5, 5));
    AppendGlyphRecord(file, 'B', {0, 4, 0, 4, 15, {0x81}, {}});  // advance 0, no rows: nothing to draw
    ui.glyph_cache.bitmap_font_file = file;

    std::int32_t width = -1;
    SDL_Texture* a = GetBitmapGlyphTexture(ui, target.renderer, 'A', width);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(width, 7);
    int w = 0, h = 0;
    Uint32 format = 0;
    SDL_QueryTexture(a, &format, nullptr, &w, &h);
    EXPECT_EQ(format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(w, 15);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(GetBitmapGlyphTexture(ui, target.renderer, 'A', width), a);

    // An invalid box: no texture, but the width (at least 1) is known from the first call on and the record is
    // not read again, even once it would decode.
    EXPECT_EQ(GetBitmapGlyphTexture(ui, target.renderer, 'B', width), nullptr);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(ui.glyph_cache.bitmap_glyph_widths['B'], 1);
    const std::uint32_t b_record = ReadLe32(ui.glyph_cache.bitmap_font_file.data() + 4 + 4 * 'B');
    WriteLe16(ui.glyph_cache.bitmap_font_file.data() + b_record + 6, 5);  // bottom 5: now valid
    EXPECT_EQ(GetBitmapGlyphTexture(ui, target.renderer, 'B', width), nullptr);
    EXPECT_EQ(width, 1);

    // A record outside the file is not remembered: once the file has it, it decodes.
    EXPECT_EQ(GetBitmapGlyphTexture(ui, target.renderer, 'C', width), nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(ui.glyph_cache.bitmap_glyph_widths['C'], 0);
    AppendGlyphRecord(ui.glyph_cache.bitmap_font_file, 'C', Block(6, 2, 2));
    EXPECT_NE(GetBitmapGlyphTexture(ui, target.renderer, 'C', width), nullptr);
    EXPECT_EQ(width, 6);

    EXPECT_EQ(GetBitmapGlyphTexture(ui, target.renderer, 0x80, width), nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(MeasureBitmapText(ui, "ABC"), 14);
}

TEST_F(BitmapTextFixture, ShadowStaysOpaqueWhileTheGlyphTakesTheColoursAlpha) {
    ui.glyph_cache.bitmap_font_file = MakeOneGlyphFont('A', Block(7, 5, 5));
    const std::uint32_t half_red = 0x800000FFu;  // red in the low byte, alpha 128 in the high byte

    Clear();
    DrawBitmapText(ui, target.renderer, "A", 2, 2, half_red, true);
    const ArgbImage picture = CapturePicture(target);
    const auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y) * picture.width + x]; };
    ExpectNear(at(2, 2), Rgb(178, 50, 50), "glyph over the background");
    EXPECT_EQ(at(7, 7), Rgb(24, 12, 4)) << "shadow alone, opaque";
    ExpectNear(at(4, 4), Rgb(140, 6, 2), "glyph over its shadow");
    EXPECT_EQ(at(8, 8), Rgb(100, 100, 100));

    // The shared texture is left untinted.
    std::int32_t width = 0;
    SDL_Texture* glyph = GetBitmapGlyphTexture(ui, target.renderer, 'A', width);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetTextureColorMod(glyph, &r, &g, &b);
    SDL_GetTextureAlphaMod(glyph, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 255, 255, 255}));

    Clear();
    DrawBitmapText(ui, target.renderer, "A", 2, 2, 0xFF00FF00u, false);
    EXPECT_EQ(Pixel(2, 2), Rgb(0, 255, 0));
    EXPECT_EQ(Pixel(7, 7), Rgb(100, 100, 100)) << "no shadow";
}

TEST_F(BitmapTextFixture, ThePenAdvancesForEveryByte) {
    ui.glyph_cache.bitmap_font_file = MakeOneGlyphFont('A', Block(7, 1, 1));
    Clear();
    // A byte of 0x80 or more measures 0 but moves the pen 1; so does a byte without a record ('q').
    EXPECT_EQ(MeasureBitmapText(ui, "A\xE9qA"), 14);
    DrawBitmapText(ui, target.renderer, "A\xE9qA", 1, 1, 0xFFFFFFFFu, false);
    EXPECT_EQ(Pixel(1, 1), Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(10, 1), Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(8, 1), Rgb(100, 100, 100));
    EXPECT_EQ(Pixel(9, 1), Rgb(100, 100, 100));

    // A file one byte short of the table is not loaded: nothing is drawn or measured.
    ReleaseUiTextures(ui);
    ui.glyph_cache.bitmap_font_file = MakeOneGlyphFont('A', Block(7, 1, 1));
    ui.glyph_cache.bitmap_font_file.resize(kBitmapFontTableEnd - 1);
    Clear();
    DrawBitmapText(ui, target.renderer, "AAA", 1, 1, 0xFFFFFFFFu, true);
    const ArgbImage picture = CapturePicture(target);
    for (const std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel, Rgb(100, 100, 100));
    EXPECT_EQ(MeasureBitmapText(ui, "AAA"), 0);
}

// The sample font's printable ASCII, plain and shadowed, at full and half alpha.
TEST(BitmapTextGolden, AsciiWithAndWithoutShadow) {
    BitmapFontGlyphs glyphs;
    std::string error;
    ASSERT_TRUE(DrawSampleBitmapFontGlyphs(glyphs, error)) << error;
    SoftwareRenderer target(420, 176);
    UiState ui;
    ui.glyph_cache.bitmap_font_file = WriteBitmapFont(glyphs);
    SDL_SetRenderDrawColor(target.renderer, 60, 70, 90, 255);
    SDL_RenderClear(target.renderer);

    std::string first, second;
    for (int code = 32; code < 80; ++code) first += static_cast<char>(code);
    for (int code = 80; code < 128; ++code) second += static_cast<char>(code);
    struct Variant {
        std::uint32_t colour;
        bool shadow;
    };
    const Variant variants[] = {{0xFF78E6FFu, false}, {0xFF78E6FFu, true}, {0x8078E6FFu, false}, {0x8078E6FFu, true}};
    int y = 4;
    for (const Variant& variant : variants) {
        DrawBitmapText(ui, target.renderer, first, 4, y, variant.colour, variant.shadow);
        DrawBitmapText(ui, target.renderer, second, 4, y + 19, variant.colour, variant.shadow);
        y += 43;
    }
    ExpectGoldenPicture(CapturePicture(target), "bitmap_text_ascii");
    ReleaseUiTextures(ui);
}

}  // namespace
