/*
 * Writes the sample effects to archive entries in memory, loads them into a player and draws on a
 * software renderer, to check that a frame gets one cached texture for each palette it is really
 * drawn in. The one player goes through first use, cache hits, refusals, ClearEffects and
 * ReleaseEffects in that order, and later counts build on what earlier calls stored.
 */
#include "client/render/textures/effect_textures.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/software_renderer.h"
#include "tools/datakit/effect_archive_writer.h"

namespace {

// A failed ASSERT returns from this helper alone, so the calling test runs on with whatever was
// loaded.
void LoadSample(EffectPlayer& player) {
    std::vector<std::uint8_t> epf, pal, table, frame_palettes;
    std::string error;
    ASSERT_TRUE(WriteEffectEntries(MakeSampleEffects(), epf, pal, table, frame_palettes, error)) << error;
    ASSERT_TRUE(LoadEffectsFromEntries(player, std::move(epf), pal, table, frame_palettes, error)) << error;
}

std::uint32_t PixelAt(SDL_Renderer* renderer, int x, int y) {
    std::uint32_t pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    return pixel;
}

TEST(EffectTextures, FramesBecomeTexturesInTheirOwnPaletteOnce) {
    SoftwareRenderer target;
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    EffectPlayer player;
    LoadSample(player);

    FramePlacement placement;
    // Palette 9 does not exist, so frame 7 takes its own (the cool one, 1).
    SDL_Texture* own = GetEffectFrameTexture(player, target.renderer, 7, 9, placement);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(placement.width, 32);
    EXPECT_EQ(placement.height, 32);
    // The key holds the frame in its low half and the palette used in its high half: 7 with
    // palette 1, not the 9 asked for.
    EXPECT_EQ(player.frame_textures.textures.count(7 | 1ull << 32), 1u);
    FramePlacement again;
    EXPECT_EQ(GetEffectFrameTexture(player, target.renderer, 7, 1, again), own);
    EXPECT_EQ(again.width, 32);
    SDL_Texture* warm = GetEffectFrameTexture(player, target.renderer, 7, 0, placement);
    EXPECT_NE(warm, own);
    EXPECT_EQ(player.frame_textures.textures.size(), 2u);

    // The centre of the ring shows the palette's colour, the corner stays transparent.
    SDL_SetRenderDrawColor(target.renderer, 0, 0, 0, 255);
    SDL_RenderClear(target.renderer);
    SDL_RenderCopy(target.renderer, own, nullptr, nullptr);
    const std::uint32_t centre = PixelAt(target.renderer, 32, 32);
    EXPECT_GT(centre & 0xFF, 200u);         // blue
    EXPECT_LT((centre >> 16) & 0xFF, 64u);  // little red
    EXPECT_EQ(PixelAt(target.renderer, 0, 0) & 0xFFFFFF, 0u);

    // The bank has frames 0 to 11, so 12 is the first one missing, and the placement left from
    // frame 7 is reset.
    EXPECT_EQ(GetEffectFrameTexture(player, target.renderer, 12, 0, placement), nullptr);
    EXPECT_EQ(placement.width, 0);
    EXPECT_EQ(GetEffectFrameTexture(player, nullptr, 1, 0, placement), nullptr);

    ClearEffects(player);
    EXPECT_TRUE(player.frame_textures.textures.empty());
    EXPECT_TRUE(player.frame_palettes.empty());
    EXPECT_EQ(GetBankFrameCount(player.bank), 12u);
    // Without frame palettes the frame falls back to palette 0.
    ASSERT_NE(GetEffectFrameTexture(player, target.renderer, 7, 9, placement), nullptr);
    // Palette 0 leaves the high half of the key zero, so the key is just 7.
    EXPECT_EQ(player.frame_textures.textures.count(7), 1u);
    ReleaseEffects(player);
}

}  // namespace
