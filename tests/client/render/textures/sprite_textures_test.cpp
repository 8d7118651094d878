// Sprite frames as textures, and the two ways of drawing one centred: any bank, and an NPC dialog's picture.
#include "client/render/textures/sprite_textures.h"

#include <gtest/gtest.h>

#include "tests/support/render_kit.h"

namespace {

constexpr std::uint8_t kSpriteCycleFirst = 200;

// Frame i: a 6 x 4 rectangle at (i, -i), flat index 60 + i; frame 3 lies in palette 1's cycle.
KitSprites SmallFrames(std::uint32_t count) {
    KitSprites sprites;
    for (std::uint32_t i = 0; i < count; ++i) {
        sprites.frames.push_back({static_cast<std::int16_t>(i),
                                  static_cast<std::int16_t>(-static_cast<int>(i)),
                                  6,
                                  4,
                                  static_cast<std::uint8_t>(60 + i),
                                  {}});
    }
    sprites.frames[3].index = kSpriteCycleFirst;
    sprites.palettes = 2;
    sprites.ranges = {{}, {{kSpriteCycleFirst, kSpriteCycleFirst + 2}}};
    return sprites;
}

TEST(SpriteTextures, FramesAreKeyedByFramePhaseShiftAndPalette) {
    RenderWorld w;
    SpriteBank bank;
    std::string error;
    ASSERT_TRUE(MakeKitBank(SmallFrames(4), bank, error)) << error;
    SpriteTextureCache cache;
    const auto colour_of = [&](SDL_Texture* texture) {
        w.Clear({0, 0, 0, 255});
        SDL_RenderCopy(w.Renderer(), texture, nullptr, nullptr);
        return w.PixelAt(0, 0);
    };

    std::uint64_t key = 0;
    SDL_Texture* plain = GetSpriteFrameTexture(w.world, w.Renderer(), bank, cache, 2, 0, 0, key);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(key, MakeSpriteFrameKey(2, 0, 0, 0));
    const FramePlacement& placed = cache.placements.at(key);
    EXPECT_EQ(std::tie(placed.width, placed.height, placed.left, placed.top), std::make_tuple(6, 4, 2, -2));
    EXPECT_EQ(colour_of(plain), KitColour(0, 62));
    EXPECT_EQ(GetSpriteFrameTexture(w.world, w.Renderer(), bank, cache, 2, 0, 0, key), plain);

    // The shift moves indices of 48 and more; only its low byte counts.
    SDL_Texture* dyed = GetSpriteFrameTexture(w.world, w.Renderer(), bank, cache, 2, 0, 0x108, key);
    EXPECT_EQ(key, MakeSpriteFrameKey(2, 0, 8, 0));
    EXPECT_EQ(colour_of(dyed), KitColour(0, 70));

    // A palette beyond the bank decodes with palette 0 but keeps its own key.
    SDL_Texture* beyond = GetSpriteFrameTexture(w.world, w.Renderer(), bank, cache, 2, 7, 0, key);
    EXPECT_NE(beyond, plain);
    EXPECT_EQ(key, MakeSpriteFrameKey(2, 0, 0, 7));
    EXPECT_EQ(colour_of(beyond), KitColour(0, 62));

    // Every phase of a cycling palette has its own texture.
    w.world.clock_ms = 1000;
    SDL_Texture* phase2 = GetSpriteFrameTexture(w.world, w.Renderer(), bank, cache, 3, 1, 0, key);
    EXPECT_EQ(key, MakeSpriteFrameKey(3, 2, 0, 1));
    EXPECT_EQ(colour_of(phase2), KitColour(1, kSpriteCycleFirst + 2));
    w.world.clock_ms = 1500;  // phase 0 again
    EXPECT_NE(GetSpriteFrameTexture(w.world, w.Renderer(), bank, cache, 3, 1, 0, key), phase2);
    EXPECT_EQ(cache.textures.size(), 5u);

    // A frame beyond the bank (also one that would alias a cached key) gives none and caches nothing.
    EXPECT_EQ(GetSpriteFrameTexture(w.world, w.Renderer(), bank, cache, 4, 0, 0, key), nullptr);
    EXPECT_EQ(key, MakeSpriteFrameKey(4, 0, 0, 0));
    EXPECT_EQ(GetSpriteFrameTexture(w.world, w.Renderer(), bank, cache, 2 + (1ull << 32), 0, 0, key), nullptr);
    EXPECT_EQ(cache.textures.size(), 5u);
    EXPECT_EQ(cache.placements.size(), 5u);
    DestroyTextures(cache);
}

// A world with three creature looks and six items: the dialog picture is told by the colour at the point.
struct DialogWorld : RenderWorld {
    DialogWorld() : RenderWorld(32, 32) {
        std::string error;
        KitSprites creatures;
        for (std::uint8_t i = 0; i < 12; ++i) creatures.frames.push_back({0, 0, 7, 5, std::uint8_t(100 + i), {}});
        creatures.palettes = 3;
        EXPECT_TRUE(MakeKitBank(creatures, view.creature_bank, error)) << error;
        KitSprites items;
        for (std::uint8_t i = 0; i < 6; ++i) items.frames.push_back({0, 0, 4, 4, std::uint8_t(150 + i), {}});
        items.palettes = 2;
        items.frame_palettes = {0, 0, 0, 0, 0, 1};
        EXPECT_TRUE(MakeKitBank(items, view.item_bank, error)) << error;

        std::vector<DnaDefinition> looks(7);
        looks[5] = {2, 1, {{{1, 100, 0}}, {}, {}, {{4, 100, 0}, {5, 100, 0}}}};  // block 3 holds frame 2 + 4
        looks[6] = {8, 2, {{{1, 100, 0}}, {{0, 100, 0}}, {}, {}}};               // block 3 empty: block 0
        looks[4] = {0, 0, {{}, {}, {}, {}}};                                     // nothing to show
        EXPECT_TRUE(MakeKitDnaTable(looks, view.creature_table, error)) << error;
    }

    std::uint32_t Shown(std::uint8_t kind, std::uint16_t sprite, std::uint8_t colour = 0) {
        Clear({0, 0, 0, 255});
        DrawDialogSprite(world, Renderer(), kind, sprite, colour, 16, 16);
        return PixelAt(16, 16);
    }
};

TEST(SpriteTextures, DialogPicturesChooseCreatureOrItem) {
    DialogWorld w;
    constexpr std::uint32_t kNothing = 0xFF000000u;
    struct Case {
        std::uint8_t kind;
        std::uint16_t sprite;
        std::uint32_t colour;
    };
    for (const Case& c : {
             Case{1, 0x8000 + 5, KitColour(1, 106)},  // fourth block, first step: frame 2 + 4
             Case{1, 5, KitColour(1, 106)},
             Case{1, 6, KitColour(2, 109)},           // exactly four blocks, the fourth empty: the first
             Case{1, 0xC000 + 5, KitColour(1, 155)},  // item 5 in its own palette
             Case{2, 5, KitColour(1, 155)}, Case{2, 0xC000 + 2, KitColour(0, 152)},
             Case{3, 0x8000 + 6, KitColour(2, 109)}, Case{0, 5, kNothing}, Case{1, 0, kNothing},
             Case{1, 4, kNothing},           // no steps in the chosen block
             Case{1, 3, kNothing},           // no blocks at all
             Case{1, 0x8000 + 7, kNothing},  // beyond the table
             Case{1, 0xC000 + 6, kNothing},  // beyond the item bank
         }) {
        EXPECT_EQ(w.Shown(c.kind, c.sprite), c.colour) << int(c.kind) << " " << c.sprite;
    }
    EXPECT_EQ(w.Shown(2, 2, 3), KitColour(0, 152 + 24));  // the colour dyes the item
    DrawDialogSprite(w.world, nullptr, 1, 5, 0, 16, 16);
}

TEST(SpriteTextures, CenteredFramesHalveTheirSizeDownwards) {
    DialogWorld w;
    w.Clear({0, 0, 0, 255});
    // Creature frame 0 is 7 x 5: centred on (16, 16) it covers x 13..19 and y 14..18.
    DrawSpriteCentered(w.world, w.Renderer(), w.view.creature_bank, w.view.textures.creatures, 0, 0, 0, 16, 16);
    const std::uint32_t shown = KitColour(0, 100);
    EXPECT_EQ(w.PixelAt(13, 14), shown);
    EXPECT_EQ(w.PixelAt(19, 18), shown);
    EXPECT_NE(w.PixelAt(12, 16), shown);
    EXPECT_NE(w.PixelAt(20, 16), shown);
    EXPECT_NE(w.PixelAt(16, 13), shown);
    EXPECT_NE(w.PixelAt(16, 19), shown);
}

}  // namespace
