/*
 * Fills a world's sprite banks and texture caches by hand and checks what each way of clearing
 * leaves behind. Releasing the textures empties the caches but keeps the sprite banks and look
 * counts, so pictures can be made again; destroying the world empties those too. The last test
 * fixes the layout of the key under which sprite frames are cached.
 */
#include "client/data/world/world_view.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/software_renderer.h"
#include "tools/datakit/epf_writer.h"

namespace {

// Returns void because ASSERT needs that. A failed ASSERT leaves only this helper, and the test
// goes on with an empty bank.
void FillBank(SpriteBank& bank) {
    std::vector<std::uint8_t> epf;
    std::string error;
    ASSERT_TRUE(WriteEpf(0, 0, {EpfFrameSpec{0, 0, 1, 1, {1}}}, epf, error));
    ASSERT_TRUE(BuildSpriteBank(bank, epf, std::vector<Palette>(1), {}, error, {}));
}

TEST(WorldView, StartsEmpty) {
    WorldView world;
    InitWorldView(world);
    EXPECT_EQ(GetBankFrameCount(world.tile_bank), 0u);
    EXPECT_EQ(GetBankPaletteCount(world.item_bank), 0u);
    for (const CharacterPartSlot& slot : world.parts) {
        EXPECT_EQ(GetBankFrameCount(slot.bank), 0u);
        EXPECT_EQ(slot.look_count, 0u);
        EXPECT_TRUE(slot.table.first_frames.empty());
    }
    EXPECT_TRUE(world.textures.floor_tiles.empty());
    EXPECT_EQ(world.textures.see_through_small, nullptr);
}

TEST(WorldView, ReleasingTexturesKeepsBanksAndDestroyEmptiesAll) {
    // Declared before the world so that it is destroyed after it, as the world holds textures made
    // by this renderer.
    SoftwareRenderer sdl(16, 16);
    ASSERT_NE(sdl.renderer, nullptr) << SDL_GetError();
    WorldView world;
    FillBank(world.creature_bank);
    FillBank(GetCharacterPart(world, CharacterPart::Fan).bank);
    GetCharacterPart(world, CharacterPart::Fan).look_count = 3;

    WorldTextureCaches& caches = world.textures;
    caches.floor_tiles[1] = sdl.Texture();
    caches.object_tiles[0x10002] = sdl.Texture();
    caches.tile_phases[1] = 3;
    caches.see_through_pictures[5] = ArgbImage{1, 1, 0, 0, {0xFF000000u}};
    caches.see_through_small = sdl.Texture();
    caches.see_through_large = sdl.Texture();
    // Textures and placements share this key, so a release has to clear both maps.
    const std::uint64_t key = MakeSpriteFrameKey(7, 2, 16, 1);
    caches.creatures.textures[key] = sdl.Texture();
    caches.creatures.placements[key] = {4, 4, -2, -3};
    caches.mounted_rider.textures[1] = sdl.Texture();
    caches.costume_heads["12:3"] = {sdl.Texture(), {}};

    ReleaseWorldTextures(world);
    EXPECT_TRUE(caches.floor_tiles.empty());
    EXPECT_TRUE(caches.object_tiles.empty());
    EXPECT_TRUE(caches.tile_phases.empty());
    EXPECT_TRUE(caches.see_through_pictures.empty());
    EXPECT_EQ(caches.see_through_small, nullptr);
    EXPECT_EQ(caches.see_through_large, nullptr);
    EXPECT_TRUE(caches.creatures.textures.empty());
    EXPECT_TRUE(caches.creatures.placements.empty());
    EXPECT_TRUE(caches.mounted_rider.textures.empty());
    EXPECT_TRUE(caches.costume_heads.empty());
    EXPECT_EQ(GetBankFrameCount(world.creature_bank), 1u);
    EXPECT_EQ(GetCharacterPart(world, CharacterPart::Fan).look_count, 3u);

    ReleaseWorldTextures(world);  // nothing left: a second release is harmless
    // Gives the destroy a texture of its own to drop; otherwise the caches would already be empty.
    caches.items.textures[9] = sdl.Texture();
    DestroyWorldView(world);
    EXPECT_TRUE(world.textures.items.textures.empty());
    EXPECT_EQ(GetBankFrameCount(world.creature_bank), 0u);
    EXPECT_EQ(GetCharacterPart(world, CharacterPart::Fan).look_count, 0u);
}

TEST(WorldView, SpriteFrameKeyPacksItsFields) {
    // From the low end, the fields take 32, 8, 8 and 16 bits. What does not fit is cut off and
    // does not spill into the next field: 0x1AB is stored as AB and 0x1EF01 as EF01.
    EXPECT_EQ(MakeSpriteFrameKey(0x12345678, 0x1AB, 0xCD, 0x1EF01), 0xEF01CDAB12345678ull);
}

}  // namespace
