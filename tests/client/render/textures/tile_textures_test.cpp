// Map tiles as textures: base and extension ids, the colour cycle of extension tiles, the creation budget, and
// the see-through drawing of object tiles.
#include "client/render/textures/tile_textures.h"

#include <gtest/gtest.h>

#include "tests/support/render_kit.h"

namespace {

constexpr std::uint8_t kCycleFirst = 200;  // indices 200..203 rotate: period 4

// One bank layout for all four tile banks: tile 0 is flat index 200 (in the cycle), tile 1 shows the whole cycle
// as four stripes, tile 2 is flat 60 (outside it); palette 1 does not cycle.
KitSprites CyclingTiles(std::uint16_t side = 24) {
    KitSprites tiles = KitTiles(3, side);
    tiles.frames[0].index = kCycleFirst;
    tiles.frames[1].indices.resize(std::size_t{side} * side);
    for (std::size_t i = 0; i < tiles.frames[1].indices.size(); ++i) {
        tiles.frames[1].indices[i] = static_cast<std::uint8_t>(kCycleFirst + (i % side) * 4 / side);
    }
    tiles.frames[2].index = 60;
    tiles.palettes = 2;
    tiles.ranges = {{{kCycleFirst, kCycleFirst + 3}}, {}};
    tiles.frame_palettes = {0, 0, 0};
    return tiles;
}

struct TileWorld : RenderWorld {
    TileWorld() : RenderWorld(72, 72) {
        std::string error;
        for (SpriteBank* bank :
             {&view.tile_bank, &view.object_tile_bank, &view.extension_tile_bank, &view.extension_object_tile_bank}) {
            EXPECT_TRUE(MakeKitBank(CyclingTiles(), *bank, error)) << error;
        }
    }

    // The top-left pixel of the texture drawn alone on black.
    std::uint32_t Colour(SDL_Texture* texture) {
        Clear({0, 0, 0, 255});
        SDL_RenderCopy(Renderer(), texture, nullptr, nullptr);
        return PixelAt(0, 0);
    }
};

TEST(TileTextures, TileIdsNameABankFamilyAndAFrame) {
    struct Case {
        std::uint64_t id;
        bool extension;
        std::uint64_t frame;
    };
    for (const Case& c : {Case{0, false, 0}, Case{0xFFFF, false, 0xFFFF}, Case{0x20005, false, 0x20005},
                          Case{0x10005, true, 5}, Case{0x1FFFF, true, 0xFFFF}, Case{0x7'0001'0005, true, 5}}) {
        const TileRef tile = ResolveTileId(c.id);
        EXPECT_EQ(tile.extension, c.extension) << c.id;
        EXPECT_EQ(tile.frame, c.frame) << c.id;
    }
}

TEST(TileTextures, BaseTilesKeepPhaseZeroWhileExtensionTilesFollowTheCycle) {
    TileWorld w;
    int budget = 100;  // counts creations and refreshes
    SDL_Texture* base = nullptr;
    SDL_Texture* extension = nullptr;
    struct Step {
        std::uint64_t clock;
        std::uint8_t phase;
        int uploads;  // extension uploads so far
    };
    for (const Step& step : {Step{0, 0, 1}, Step{499, 0, 1}, Step{500, 1, 2}, Step{999, 1, 2}, Step{1000, 2, 3},
                             Step{2000, 0, 4}, Step{2100, 0, 4}}) {
        SCOPED_TRACE(step.clock);
        w.world.clock_ms = step.clock;
        SDL_Texture* base_now = GetMapTileTexture(w.world, w.Renderer(), false, 0, &budget);
        SDL_Texture* extension_now = GetMapTileTexture(w.world, w.Renderer(), false, kExtensionTileBit, &budget);
        ASSERT_NE(base_now, nullptr);
        ASSERT_NE(extension_now, nullptr);
        if (base == nullptr) base = base_now, extension = extension_now;
        EXPECT_EQ(base_now, base);  // one texture each, for every phase
        EXPECT_EQ(extension_now, extension);
        EXPECT_EQ(100 - budget, 1 + step.uploads);
        EXPECT_EQ(w.Colour(base), KitColour(0, kCycleFirst));
        EXPECT_EQ(w.Colour(extension), KitColour(0, static_cast<std::uint8_t>(kCycleFirst + step.phase)));
        EXPECT_EQ(w.view.textures.tile_phases.at(kExtensionTileBit), step.phase);
    }
    // A tile outside the cycle range, and object tiles, live in their own entries.
    EXPECT_EQ(w.Colour(GetMapTileTexture(w.world, w.Renderer(), false, kExtensionTileBit | 2)), KitColour(0, 60));
    SDL_Texture* object = GetMapTileTexture(w.world, w.Renderer(), true, kExtensionTileBit);
    EXPECT_NE(object, extension);
    EXPECT_EQ(w.view.textures.tile_phases.count(kExtensionTileBit | 1ull << 32), 1u);
    EXPECT_EQ(w.view.textures.floor_tiles.size(), 3u);
    EXPECT_EQ(w.view.textures.object_tiles.size(), 1u);
}

TEST(TileTextures, AnExhaustedBudgetReturnsOnlyWhatTheCacheHolds) {
    TileWorld w;
    for (int exhausted : {0, -3}) {
        int budget = exhausted;
        EXPECT_EQ(GetMapTileTexture(w.world, w.Renderer(), false, kExtensionTileBit | 1, &budget), nullptr);
        EXPECT_EQ(budget, exhausted);
    }
    EXPECT_TRUE(w.view.textures.floor_tiles.empty());

    SDL_Texture* made = GetMapTileTexture(w.world, w.Renderer(), false, kExtensionTileBit);
    w.world.clock_ms = 1500;  // phase 3: a refresh would be due
    int budget = 0;
    EXPECT_EQ(GetMapTileTexture(w.world, w.Renderer(), false, kExtensionTileBit, &budget), made);
    EXPECT_EQ(w.Colour(made), KitColour(0, kCycleFirst));  // still phase 0
    EXPECT_EQ(w.view.textures.tile_phases.at(kExtensionTileBit), 0u);
    budget = 1;
    EXPECT_EQ(GetMapTileTexture(w.world, w.Renderer(), false, kExtensionTileBit, &budget), made);
    EXPECT_EQ(budget, 0);
    EXPECT_EQ(w.Colour(made), KitColour(0, kCycleFirst + 3));
}

TEST(TileTextures, FramesTheBanksDoNotHaveGiveNoneAndCacheNothing) {
    TileWorld w;
    w.view.extension_object_tile_bank = SpriteBank{};  // no frames, no palettes
    EXPECT_EQ(GetMapTileTexture(w.world, w.Renderer(), false, 3), nullptr);
    EXPECT_EQ(GetMapTileTexture(w.world, w.Renderer(), false, kExtensionTileBit | 3), nullptr);
    EXPECT_EQ(GetMapTileTexture(w.world, w.Renderer(), true, kExtensionTileBit), nullptr);
    EXPECT_EQ(GetMapTileTexture(w.world, w.Renderer(), false, 1ull << 40), nullptr);
    EXPECT_TRUE(w.view.textures.floor_tiles.empty());
    EXPECT_TRUE(w.view.textures.object_tiles.empty());
    EXPECT_TRUE(w.view.textures.tile_phases.empty());
    // Stray bits above the extension bit name the same frame, so the same texture.
    EXPECT_EQ(GetMapTileTexture(w.world, w.Renderer(), false, 0x7'0001'0001),
              GetMapTileTexture(w.world, w.Renderer(), false, 0x10001));
    EXPECT_EQ(w.view.textures.floor_tiles.size(), 1u);
}

TEST(TileTextures, SeeThroughFadeCutsOnlyAlpha) {
    struct Case {
        double distance;
        std::uint32_t alpha;  // of an opaque pixel
    };
    // J = floor((1 - d / 48) * 25 + 0.5): 25 at the centre, 13 at 24 px, 1 at 47 px, 0 from 48 px on.
    for (const Case& c : {Case{0.0, 255 * 7 / 32}, Case{24.0, 255 * 19 / 32}, Case{47.0, 255 * 31 / 32},
                          Case{48.0, 255}, Case{48.5, 255}, Case{1000.0, 255}}) {
        EXPECT_EQ(FadeSeeThroughPixel(0xFF123456u, c.distance), c.alpha << 24 | 0x123456u) << c.distance;
    }
    EXPECT_EQ(FadeSeeThroughPixel(0x80ABCDEFu, 0.0), (0x80u * 7 / 32) << 24 | 0xABCDEFu);
    EXPECT_EQ(FadeSeeThroughPixel(0x00ABCDEFu, 0.0), 0x00ABCDEFu);
}

TEST(TileTextures, SeeThroughTilesUseTheirSizedStreamingTexture) {
    TileWorld w;
    const SDL_Rect cell{24, 24, 24, 24};
    EXPECT_FALSE(DrawSeeThroughObjectTile(w.world, nullptr, 2, cell, {36, 36}));
    EXPECT_FALSE(DrawSeeThroughObjectTile(w.world, w.Renderer(), 9, cell, {36, 36}));
    EXPECT_TRUE(w.view.textures.see_through_pictures.empty());

    w.Clear({0, 0, 0, 255});
    ASSERT_TRUE(DrawSeeThroughObjectTile(w.world, w.Renderer(), 2, cell, {36, 36}));
    ASSERT_NE(w.view.textures.see_through_small, nullptr);
    EXPECT_EQ(w.view.textures.see_through_large, nullptr);
    // The texel under the centre is cut most, the far corner of the cell least; outside the cell nothing.
    const std::uint32_t full = KitColour(0, 60);
    const auto red = [](std::uint32_t argb) { return (argb >> 16) & 0xFF; };
    EXPECT_LT(red(w.PixelAt(36, 36)), red(w.PixelAt(24, 24)));
    EXPECT_LT(red(w.PixelAt(24, 24)), red(full));
    EXPECT_EQ(w.PixelAt(10, 10), 0xFF000000u);

    ASSERT_TRUE(DrawSeeThroughObjectTile(w.world, w.Renderer(), kExtensionTileBit | 2, cell, {36, 36}));
    int width = 0;
    ASSERT_NE(w.view.textures.see_through_large, nullptr);
    SDL_QueryTexture(w.view.textures.see_through_large, nullptr, nullptr, &width, nullptr);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(w.view.textures.see_through_pictures.size(), 2u);
}

TEST(TileTextures, SeeThroughPicturesStartOverPast512) {
    RenderWorld w;
    std::string error;
    ASSERT_TRUE(MakeKitBank(KitTiles(513, 1), w.view.object_tile_bank, error)) << error;
    const SDL_Rect cell{0, 0, 24, 24};
    for (std::uint64_t tile = 0; tile < 512; ++tile) {
        ASSERT_TRUE(DrawSeeThroughObjectTile(w.world, w.Renderer(), tile, cell, {12, 12}));
    }
    EXPECT_EQ(w.view.textures.see_through_pictures.size(), 512u);
    ASSERT_TRUE(DrawSeeThroughObjectTile(w.world, w.Renderer(), 7, cell, {12, 12}));  // held: no growth
    EXPECT_EQ(w.view.textures.see_through_pictures.size(), 512u);
    ASSERT_TRUE(DrawSeeThroughObjectTile(w.world, w.Renderer(), 512, cell, {12, 12}));
    EXPECT_EQ(w.view.textures.see_through_pictures.size(), 1u);
}

// The HD pass's doubled object tile and decoded picture are those of the tile's phase: a stale one would draw the
// wrong colours. The doubled tiles start over past 1024.
TEST(TileTextures, TheDoubledObjectTileAndItsPictureFollowThePhase) {
    TileWorld w;
    SDL_Texture* first = nullptr;
    for (const std::uint64_t clock : {0, 500, 0}) {
        SCOPED_TRACE(clock);
        w.world.clock_ms = clock;
        const auto colour = KitColour(0, static_cast<std::uint8_t>(kCycleFirst + (clock == 0 ? 0 : 1)));
        SDL_Texture* doubled = GetDoubledObjectTileTexture(w.world, w.Renderer(), kExtensionTileBit);
        ASSERT_NE(doubled, nullptr);
        int width = 0;
        SDL_QueryTexture(doubled, nullptr, nullptr, &width, nullptr);
        EXPECT_EQ(width, 48);
        EXPECT_EQ(w.Colour(doubled), colour);
        const ArgbImage* picture = GetObjectTilePicture(w.world, kExtensionTileBit);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixels.front() | 0xFF000000u, colour | 0xFF000000u);
        if (first == nullptr) first = doubled;
        EXPECT_EQ(doubled == first, clock == 0);
    }
    EXPECT_EQ(w.view.textures.doubled_object_tiles.size(), 2u);

    RenderWorld many;
    std::string error;
    ASSERT_TRUE(MakeKitBank(KitTiles(1025, 1), many.view.object_tile_bank, error)) << error;
    for (std::uint64_t tile = 0; tile < 1024; ++tile) GetDoubledObjectTileTexture(many.world, many.Renderer(), tile);
    EXPECT_EQ(many.view.textures.doubled_object_tiles.size(), 1024u);
    GetDoubledObjectTileTexture(many.world, many.Renderer(), 3);  // held: no growth
    EXPECT_EQ(many.view.textures.doubled_object_tiles.size(), 1024u);
    GetDoubledObjectTileTexture(many.world, many.Renderer(), 1024);
    EXPECT_EQ(many.view.textures.doubled_object_tiles.size(), 1u);
}

// Opaque floor tiles are copied without blending (the same pixels, faster); one with see-through pixels must still
// show what lies under them, drawn at the HD scale and unscaled.
TEST(TileTextures, AFloorTileWithSeeThroughPixelsStillShowsWhatLiesUnder) {
    TileWorld w;
    KitSprites tiles = CyclingTiles();
    tiles.frames[2].indices.assign(std::size_t{24} * 24, 60);
    std::fill_n(tiles.frames[2].indices.begin(), 24 * 12, std::uint8_t{0});  // the upper half see-through
    std::string error;
    ASSERT_TRUE(MakeKitBank(tiles, w.view.tile_bank, error)) << error;
    for (const int side : {24, 48}) {
        SCOPED_TRACE(side);
        const SDL_Rect place{0, 0, side, side};
        w.Clear({200, 0, 0, 255});
        SDL_RenderCopy(w.Renderer(), GetMapTileTexture(w.world, w.Renderer(), false, 2), nullptr, &place);
        EXPECT_EQ(w.PixelAt(side / 2, side / 4), 0xFFC80000u);
        EXPECT_EQ(w.PixelAt(side / 2, side * 3 / 4), KitColour(0, 60));
        w.Clear({200, 0, 0, 255});
        SDL_RenderCopy(w.Renderer(), GetMapTileTexture(w.world, w.Renderer(), false, 0), nullptr, &place);
        EXPECT_EQ(w.PixelAt(side / 2, side / 4), KitColour(0, kCycleFirst));
    }
}

// Base (left) and extension (right) stripes tile at the clocks 0, 500 and 1000, one row each: the base stays,
// the extension's stripes move one place per row.
TEST(TileTextures, GoldenCycleOfBaseAndExtensionTiles) {
    TileWorld w;
    w.Clear();
    for (int row = 0; row < 3; ++row) {
        w.world.clock_ms = static_cast<std::uint64_t>(row) * 500;
        for (int column = 0; column < 2; ++column) {
            SDL_Texture* tile = GetMapTileTexture(w.world, w.Renderer(), false, column ? kExtensionTileBit | 1 : 1);
            ASSERT_NE(tile, nullptr);
            const SDL_Rect place{column * 36, row * 24, 24, 24};
            SDL_RenderCopy(w.Renderer(), tile, nullptr, &place);
        }
    }
    ExpectGoldenPicture(w.Capture(), "tile_cycle");
}

// A 3 x 3 block of object tiles around the point where the local character would stand.
TEST(TileTextures, GoldenObjectTilesFadedAroundAPoint) {
    TileWorld w;
    w.Clear();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect cell{column * 24, row * 24, 24, 24};
            ASSERT_TRUE(DrawSeeThroughObjectTile(w.world, w.Renderer(), (row + column) % 2 ? 2 : kExtensionTileBit | 1,
                                                 cell, {36, 40}));
        }
    }
    ExpectGoldenPicture(w.Capture(), "object_tiles_see_through");
}

}  // namespace
