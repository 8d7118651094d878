/*
 * Plants textures, widths and text records in the caches of one loaded UiState, then checks that
 * ReleaseUiTextures clears them. ExpectReleased states what must be empty, null or zero, and the
 * test calls it after each of the first two releases. The UiState is declared outside the
 * renderer's scope, so the same record also goes through a reload and the final teardown.
 */
#include "client/render/interface_assets/ui_textures.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../support/software_renderer.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/textures/argb_texture.h"
#include "interface_tree.h"

namespace {

void ExpectReleased(const UiState& ui) {
    // The sets may stay in the map; only their texture containers must be empty. An empty map
    // would pass here too, so the test looks up CURSOR01 afterwards.
    for (const auto& [name, set] : ui.image_cache.image_sets) {
        EXPECT_TRUE(set.frame_textures.empty() && set.button_textures.empty() && set.symbol_textures.empty()) << name;
    }
    EXPECT_TRUE(ui.image_cache.named_images.empty());
    EXPECT_TRUE(ui.image_cache.item_icon_textures.empty());
    EXPECT_TRUE(ui.image_cache.item_icon_rects.empty());
    for (SDL_Texture* texture : ui.digit_textures) EXPECT_EQ(texture, nullptr);
    for (SDL_Texture* texture : ui.glyph_cache.bitmap_glyph_textures) EXPECT_EQ(texture, nullptr);
    for (std::int32_t width : ui.glyph_cache.bitmap_glyph_widths) EXPECT_EQ(width, 0);
    EXPECT_EQ(ui.damage_font.texture, nullptr);
    EXPECT_EQ(ui.damage_font.width, 0);
    EXPECT_TRUE(ui.damage_font.pixels.empty());
    // The glyph table starts at code 32, so 'A' (65) is entry 33.
    EXPECT_EQ(ui.damage_font.glyphs['A' - 32].advance, 0.0f);
    EXPECT_TRUE(ui.glyph_cache.rendered_texts.empty());
    EXPECT_TRUE(ui.glyph_cache.text_widths.empty());
    EXPECT_TRUE(ui.glyph_cache.fonts_by_height.empty());
    EXPECT_TRUE(ui.legend_lines.empty());
    EXPECT_TRUE(ui.legend_lines_dirty);
    // The bitmap and digit fonts have no data until the next load.
    EXPECT_TRUE(ui.digit_font_file.empty());
    EXPECT_TRUE(ui.glyph_cache.bitmap_font_file.empty());
}

// The run's order: load, draw (textures made), release twice while the renderer lives, load again, then SDL
// shuts down and the record is destroyed without a renderer. Clean under AddressSanitizer and LeakSanitizer.
TEST(ReleaseUiTextures, ReleasesEverythingTwiceAndTheRecordDiesAfterSdl) {
    UiState ui;
    {
        SoftwareRenderer target(32, 32);
        ASSERT_NE(target.renderer, nullptr);
        std::string error;
        ASSERT_TRUE(LoadInterfaceAssets(ui, kSampleDataFolder, error)) << error;

        // at() throws on a missing name, so a load that skipped this page fails here instead of
        // adding an empty entry.
        NamedImage& page = ui.image_cache.named_images.at("LOGIN_TITLE");
        page.texture = CreateArgbTexture(target.renderer, page.image, &error);
        ASSERT_NE(page.texture, nullptr) << error;
        ArgbImage atlas;
        atlas.width = static_cast<std::uint32_t>(ui.damage_font.width);
        atlas.height = static_cast<std::uint32_t>(ui.damage_font.height);
        // Copied, so the font keeps its own pixels and the release has both pixels and a texture
        // to clear.
        atlas.pixels = ui.damage_font.pixels;
        ui.damage_font.texture = CreateArgbTexture(target.renderer, atlas, &error);
        ASSERT_NE(ui.damage_font.texture, nullptr) << error;
        ui.image_cache.image_sets.at("CURSOR01").frame_textures[0] = target.Texture();
        ui.image_cache.image_sets.at("BUTT001").button_textures[28] = target.Texture();
        ui.image_cache.image_sets.at("SYMBOLS").symbol_textures[1] = target.Texture();
        // The texture and its rectangle sit in two maps under the same key, and the release must
        // empty both.
        ui.image_cache.item_icon_textures[MakeItemIconKey(0, 0, 5)] = target.Texture();
        ui.image_cache.item_icon_rects[MakeItemIconKey(0, 0, 5)] = IconPlacement{4, 4, 0, 0};
        ui.digit_textures[7] = target.Texture();
        ui.glyph_cache.bitmap_glyph_textures['A'] = target.Texture();
        ui.glyph_cache.bitmap_glyph_widths['A'] = 7;
        RenderedText& text = ui.glyph_cache.rendered_texts["regular:7:Halo"];
        text.texture = target.Texture();
        text.outline_texture = target.Texture();
        ui.glyph_cache.text_widths["Halo"] = 20;
        ui.legend_lines.emplace_back();
        // Set to false so that finding it true later proves the release set it.
        ui.legend_lines_dirty = false;

        ReleaseUiTextures(ui);
        ExpectReleased(ui);
        // This call meets null pointers and empty containers and must leave the same state.
        ReleaseUiTextures(ui);
        ExpectReleased(ui);
        // What the next load does not rebuild stays.
        EXPECT_EQ(GetBankFrameCount(ui.image_cache.image_sets.at("CURSOR01").bank), 9u);
        EXPECT_GT(GetBankFrameCount(ui.image_cache.item_bank), 0u);
        // The top byte is alpha; a table reset to zero would give 0 here.
        EXPECT_EQ(ui.interface_colours[128] >> 24, 0xFFu);

        ASSERT_TRUE(LoadInterfaceAssets(ui, kSampleDataFolder, error)) << error;
        EXPECT_EQ(ui.image_cache.named_images.size(), 6u);
        // Has to run before target leaves scope, since SDL textures belong to their renderer.
        ReleaseUiTextures(ui);
    }
    SDL_Quit();
    DestroyUiState(ui);
    // The releases keep the sets, so DestroyUiState is what empties this map.
    EXPECT_TRUE(ui.image_cache.image_sets.empty());
    EXPECT_TRUE(ui.digit_font_file.empty());
}

}  // namespace
