#include "client/render/text/text_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/text/hd_text_pass.h"
#include "common/utf8.h"
#include "tests/client/render/text_engine_fixture.h"

namespace {

std::uint32_t PixelAt(const ArgbImage& picture, int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)];
}

// The ascent and height Windows gives the regular Tahoma: they come from the font's VDMX records, which differ
// from its OS/2 metrics at several sizes (12: 13 and 16 rather than 12 and 15).
TEST(TextDraw, RegularFontBoxFollowsTheVdmxRecords) {
    const TextRasteriser tahoma = MakeTahomaRasteriser();
    struct Case {
        std::int32_t character_height, ascent, height;
    } cases[] = {{8, 8, 10}, {11, 11, 13}, {12, 13, 16}, {14, 15, 19}};
    for (const Case& c : cases) {
        const auto font = tahoma(c.character_height, true);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->ascent, c.ascent) << c.character_height;
        EXPECT_EQ(font->height, c.height) << c.character_height;
    }
}

// Every size the interface may ask for, both weights, texts with overhanging, missing and invalid characters: a
// mask is clear or opaque white, as wide as the text measured plus one, and the text as drawn ends inside it.
TEST(TextDraw, MasksAreWhiteOnClearAndAsWideAsTheirMeasure) {
    EngineUi engine;
    const std::vector<std::string> texts = {
        "Selamat datang di Tavri",  "jeff Wf.", "y_|g", "\xE6\xBC\xA2", "e\xCC\x81 \xC3\xA9", "\xFF\xC3(",
        "\xEF\xBF\xBD\xEF\xBF\xBD("};
    for (const bool regular : {true, false}) {
        for (std::int32_t size = 6; size <= 40; ++size) {
            const FontHandle font = GetTahomaFont(engine.ui, size, regular);
            ASSERT_NE(font, nullptr);
            for (const std::string& text : texts) {
                const std::u32string code_points = Utf8ToUtf32(text);
                const std::int32_t extent = font->measure(code_points);
                ArgbImage mask;
                ASSERT_TRUE(RenderTextMask(*font, text, kMaxTextMaskSide, mask)) << text;
                EXPECT_EQ(mask.width, static_cast<std::uint32_t>(extent + 1));
                EXPECT_EQ(mask.height, static_cast<std::uint32_t>(font->height + 1));
                std::size_t lit = 0;
                for (const std::uint32_t pixel : mask.pixels) {
                    ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFFFFu) << std::hex << pixel;
                    lit += pixel != 0;
                }
                EXPECT_GT(lit, 0u) << text << " " << size;  // a missing glyph draws the font's box

                // Drawn on a wider canvas, nothing lands beyond the measured extent's last column.
                const std::int32_t wide = extent + 32;
                std::vector<std::uint32_t> canvas(static_cast<std::size_t>(wide) * mask.height, 0);
                font->draw(code_points, 0, 0, TextCanvas{canvas.data(), wide, static_cast<std::int32_t>(mask.height)});
                for (std::int32_t x = extent + 1; x < wide; ++x) {
                    for (std::uint32_t y = 0; y < mask.height; ++y) {
                        ASSERT_EQ(canvas[y * wide + x], 0u) << text << " size " << size << " column " << x;
                    }
                }
            }
            // Invalid bytes become one replacement character each.
            ArgbImage invalid, replaced;
            RenderTextMask(*font, "\xFF\xC3(", kMaxTextMaskSide, invalid);
            RenderTextMask(*font, "\xEF\xBF\xBD\xEF\xBF\xBD(", kMaxTextMaskSide, replaced);
            EXPECT_EQ(invalid.pixels, replaced.pixels);
        }
    }
}

TEST(TextDraw, TextIsPlacedOnItsBaselineAtTheScaledSizeAndTinted) {
    FakeRasteriser fake;
    fake.per_character = 4;
    TextScene scene(96, 96);
    // Pixel size 7 at scale 2 takes the 14-pixel font; x' = N(2 x 10 + 3.5) = 24 (half away from zero),
    // y' = N(2 x (20 + 11) + 5) - ascent 14 = 53. The fake font's block covers 14 rows above the baseline.
    DrawGdiText(scene.ui, scene.Renderer(), "ab", 10, 20, 0xFF3366CCu, 2.0f, 3.5f, 5.0f, 7, true, true);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.count("regular:14:ab"), 1u);
    EXPECT_EQ(scene.ui.glyph_cache.fonts_by_height.count(14), 1u);
    const ArgbImage picture = scene.Capture();
    EXPECT_EQ(FindInk(picture), (InkBox{24, 53, 33, 68, 8 * 14 + 8 + 14 - 1}));
    EXPECT_EQ(PixelAt(picture, 24, 53), 0xFFCC6633u);  // the colour: red in its lowest byte
    EXPECT_EQ(PixelAt(picture, 32, 60), 0xFF180C04u);  // the shadow, one pixel right and down
    EXPECT_EQ(PixelAt(picture, 25, 67), 0xFF180C04u);

    // Half-transparent: the alpha weighs the shadow too.
    scene.Clear();
    DrawGdiText(scene.ui, scene.Renderer(), "ab", 10, 20, 0x80FFFFFFu, 2.0f, 3.5f, 5.0f, 7, true, true);
    const ArgbImage faint = scene.Capture();
    const auto channel = [](std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
    const std::uint32_t text = PixelAt(faint, 24, 53);
    const std::uint32_t shadow = PixelAt(faint, 32, 60);
    EXPECT_NEAR(channel(text, 16), 0x20 + (0xFF - 0x20) * 128 / 255, 2);
    EXPECT_NEAR(channel(shadow, 16), 0x20 + (0x18 - 0x20) * 128 / 255, 2);
    EXPECT_NEAR(channel(shadow, 0), 0x28 + (0x04 - 0x28) * 128 / 255, 2);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.size(), 1u);  // one mask for every colour
}

TEST(TextDraw, SizesClampAndScalesGivingOneSizeShareATexture) {
    FakeRasteriser fake;
    TextScene scene;
    struct Case {
        std::int32_t pixel_size;
        float scale;
        bool regular;
        const char* key;
    } cases[] = {
        {3, 1.0f, true, "regular:6:x"},    {7, 0.5f, true, "regular:6:x"},   {200, 1.0f, true, "regular:128:x"},
        {7, 19.0f, true, "regular:128:x"}, {7, 2.0f, true, "regular:14:x"},  {14, 1.0f, true, "regular:14:x"},
        {5, 2.8f, true, "regular:14:x"},   {7, 2.0f, false, "message:14:x"}, {9, 1.0f, false, "message:9:x"},
    };
    for (const Case& c : cases) {
        DrawGdiText(scene.ui, scene.Renderer(), "x", 0, 0, 0xFFFFFFFFu, c.scale, 0, 0, c.pixel_size, c.regular, false);
        EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.count(c.key), 1u) << c.key;
    }
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.size(), 5u);
}

TEST(TextDraw, TextsThatCannotBeRenderedDrawNothingAndStayUncached) {
    FakeRasteriser fake;
    fake.per_character = 100;
    TextScene scene(64, 32);
    const auto draw = [&](const std::string& text, SDL_Renderer* renderer, std::int32_t size = 7) {
        scene.Clear();
        DrawGdiText(scene.ui, renderer, text, 0, 0, 0xFFFFFFFFu, 1.0f, 0, 0, size, true, false);
        return FindInk(scene.Capture()).count;
    };
    // A mask wider than 8192 pixels is refused; one just inside is made.
    EXPECT_EQ(draw(std::string(82, 'w'), scene.Renderer()), 0);
    EXPECT_TRUE(scene.ui.glyph_cache.rendered_texts.empty());
    EXPECT_GT(draw(std::string(81, 'w'), scene.Renderer()), 0);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.size(), 1u);
    EXPECT_EQ(draw("", scene.Renderer()), 0);
    EXPECT_EQ(draw("w", nullptr), 0);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.size(), 1u);

    // No font: nothing now, and the next call tries again.
    fake.per_character = 6;
    fake.makes = [](std::int32_t) { return false; };
    EXPECT_EQ(draw("Tavri", scene.Renderer(), 9), 0);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.size(), 1u);
    fake.makes = [](std::int32_t) { return true; };
    EXPECT_GT(draw("Tavri", scene.Renderer(), 9), 0);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.size(), 2u);
}

// Textures are counted through SDL's live allocations: an evicted entry that kept either of its textures would
// leave the count higher.
TEST(TextDraw, FullCacheGivesUpOneEntryWithBothItsTextures) {
    FakeRasteriser fake;
    TextScene scene;
    auto& texts = scene.ui.glyph_cache.rendered_texts;
    const auto draw = [&](int index) {
        DrawGdiText(scene.ui, scene.Renderer(), "t" + std::to_string(index), 0, 0, 0xFFFFFFFFu, 1.0f, 0, 0, 7, true,
                    false);
    };
    for (int index = 0; index < 1024; ++index) draw(index);
    ASSERT_EQ(texts.size(), kRenderedTextCacheLimit);

    const int before_one = SDL_GetNumAllocations();
    SDL_Texture* probe = scene.target.Texture();
    const int per_texture = SDL_GetNumAllocations() - before_one;
    SDL_DestroyTexture(probe);
    ASSERT_GT(per_texture, 0);
    for (auto& [key, rendered] : texts) rendered.outline_texture = scene.target.Texture();

    const int before = SDL_GetNumAllocations();
    draw(1024);
    EXPECT_EQ(texts.size(), kRenderedTextCacheLimit);
    EXPECT_EQ(texts.count("regular:7:t1024"), 1u);
    int kept = 0;
    for (int index = 0; index < 1024; ++index)
        kept += static_cast<int>(texts.count("regular:7:t" + std::to_string(index)));
    EXPECT_EQ(kept, 1023);
    EXPECT_EQ(SDL_GetNumAllocations(), before - per_texture);  // one made, two destroyed

    // More new texts over the full table: each takes one place, and not the one the last new text took.
    for (int index = 1025; index < 1100; ++index) {
        draw(index);
        EXPECT_EQ(texts.count("regular:7:t" + std::to_string(index - 1)), 1u) << index;
    }
    EXPECT_EQ(texts.size(), kRenderedTextCacheLimit);
}

// Wide texts give up older ones by the bytes of their textures, long before the table is full: a server's long
// lines must not hold hundreds of megabytes of masks.
TEST(TextDraw, WideTextsGiveUpEntriesByTheBytesOfTheirTextures) {
    FakeRasteriser fake;
    fake.per_character = 64;
    TextScene scene;
    auto& texts = scene.ui.glyph_cache.rendered_texts;
    const auto bytes = [&texts] {
        std::uint64_t sum = 0;
        for (const auto& [key, rendered] : texts) sum += std::uint64_t{4} * rendered.width * rendered.height;
        return sum;
    };
    for (int index = 0; index < 30; ++index) {
        // About 7,900 x 104 pixels, 3.3 MB each.
        const std::string text = "t" + std::to_string(index) + std::string(120, 'x');
        DrawGdiText(scene.ui, scene.Renderer(), text, 0, 0, 0xFFFFFFFFu, 1.0f, 0, 0, 100, true, false);
        ASSERT_EQ(texts.count("regular:100:" + text), 1u) << index;
        EXPECT_LE(bytes(), kRenderedTextCacheBytes) << index;
    }
    EXPECT_LT(texts.size(), 30u);
    EXPECT_GT(bytes(), kRenderedTextCacheBytes - 4 * 3400000);
}

TEST(TextDraw, ReleaseDestroysEveryTextureAndCanRepeat) {
    FakeRasteriser fake;
    TextScene scene;
    for (const char* text : {"a", "b", "c"}) {
        DrawGdiText(scene.ui, scene.Renderer(), text, 0, 0, 0xFFFFFFFFu, 1.0f, 0, 0, 7, true, false);
    }
    scene.ui.glyph_cache.rendered_texts["7:a"].outline_texture = scene.target.Texture();
    const int before = SDL_GetNumAllocations();
    ReleaseRenderedTexts(scene.ui.glyph_cache);
    EXPECT_TRUE(scene.ui.glyph_cache.rendered_texts.empty());
    EXPECT_LT(SDL_GetNumAllocations(), before);
    ReleaseRenderedTexts(scene.ui.glyph_cache);
    EXPECT_TRUE(scene.ui.glyph_cache.rendered_texts.empty());

    // Drawing again renders afresh.
    DrawGdiText(scene.ui, scene.Renderer(), "a", 0, 0, 0xFFFFFFFFu, 1.0f, 0, 0, 7, true, false);
    EXPECT_GT(FindInk(scene.Capture()).count, 0);
}

TEST(TextDraw, UiTextDrawsAtOnceUntilTheHdPassQueuesIt) {
    FakeRasteriser fake;
    TextScene scene;
    DrawUiText(scene.ui, scene.Renderer(), "ab", 2, 3, 0xFFFFFFFFu, false, 7, true);
    EXPECT_EQ(FindInk(scene.Capture()), (InkBox{2, 7, 14, 14, 12 * 7}));
    EXPECT_TRUE(scene.ui.glyph_cache.queued_texts.empty());

    scene.Clear();
    scene.ui.glyph_cache.hd_text_pass = true;
    const SDL_Rect clip{5, 6, 70, 20};
    SDL_RenderSetClipRect(scene.Renderer(), &clip);
    std::string text = "Kota";
    DrawUiText(scene.ui, scene.Renderer(), text, 2, 3, 0x80112233u, true, 9, false);
    text = "changed";
    SDL_RenderSetClipRect(scene.Renderer(), nullptr);
    DrawUiText(scene.ui, scene.Renderer(), "", -4, 500, 0u, false, 7, true);
    DrawUiText(scene.ui, nullptr, "x", 0, 0, 0u, false, 7, true);
    EXPECT_EQ(FindInk(scene.Capture()).count, 0);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.size(), 1u);  // only the text drawn at once

    const auto& queued = scene.ui.glyph_cache.queued_texts;
    ASSERT_EQ(queued.size(), 3u);
    const auto same_rect = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    EXPECT_EQ(queued[0].text, "Kota");
    EXPECT_EQ(queued[0].x, 2);
    EXPECT_EQ(queued[0].y, 3);
    EXPECT_EQ(queued[0].colour, 0x80112233u);
    EXPECT_TRUE(same_rect(queued[0].clip, clip));
    EXPECT_EQ(queued[0].pixel_size, 9);
    EXPECT_FALSE(queued[0].regular);
    EXPECT_TRUE(queued[0].shadow);
    EXPECT_EQ(queued[1].text, "");
    EXPECT_TRUE(same_rect(queued[1].clip, SDL_Rect{0, 0, 704, 480}));
    EXPECT_TRUE(same_rect(queued[2].clip, SDL_Rect{0, 0, 704, 480}));
}

// The greeting at pixel sizes 7, 9 and 12 in both weights, opaque and half-transparent, one row each: plain on
// the dark ground, with its shadow on the dark ground, and with its shadow on a light band.
void DrawGreetingSheet(TextScene& scene, float scale, float offset_x, float offset_y) {
    const auto scaled = [&](int value, float offset) {
        return static_cast<int>(static_cast<float>(value) * scale + offset);
    };
    const SDL_Rect band{scaled(464, offset_x), 0, scaled(704, 0), scaled(480, offset_y)};
    SDL_SetRenderDrawColor(scene.Renderer(), 0xC8, 0xBE, 0xA0, 0xFF);
    SDL_RenderFillRect(scene.Renderer(), &band);
    int y = 6;
    for (const std::int32_t size : {7, 9, 12}) {
        for (const bool regular : {true, false}) {
            for (const std::uint32_t colour : {0xFFE0F0F0u, 0x80E0F0F0u}) {
                const char* text = "Selamat datang di Tavri";
                DrawGdiText(scene.ui, scene.Renderer(), text, 8, y, colour, scale, offset_x, offset_y, size, regular,
                            false);
                DrawGdiText(scene.ui, scene.Renderer(), text, 240, y, colour, scale, offset_x, offset_y, size, regular,
                            true);
                DrawGdiText(scene.ui, scene.Renderer(), text, 472, y, colour, scale, offset_x, offset_y, size, regular,
                            true);
                y += size + 12;
            }
        }
    }
}

TEST(TextDraw, GreetingSheetAtScaleOne) {
    TextScene scene(704, 480);
    DrawGreetingSheet(scene, 1.0f, 0.0f, 0.0f);
    ExpectGoldenPicture(scene.Capture(), "text_greeting_scale1");
}

// Rendered at window resolution, not scaled up: sizes 14, 18 and 24.
TEST(TextDraw, GreetingSheetAtScaleTwoWithAnOffset) {
    TextScene scene(1408, 960);
    DrawGreetingSheet(scene, 2.0f, 3.0f, 5.0f);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.count("regular:14:Selamat datang di Tavri"), 1u);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.count("message:24:Selamat datang di Tavri"), 1u);
    ExpectGoldenPicture(scene.Capture(), "text_greeting_scale2");
}

}  // namespace
