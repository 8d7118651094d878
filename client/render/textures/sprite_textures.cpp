/*
 * Turns frames of the world's sprite banks into cached textures and draws single ones for dialogs.
 * DescribeFrame works out one key from frame, cycle phase, shift and palette, and the plain
 * texture, its placement, the doubled texture and the kept pixels are filed under it. Dialog
 * drawing maps a sprite number to a bank frame, then goes through DrawSpriteCentered and
 * GetSpriteFrameTexture. There a hit skips the decoding, while a miss decodes, stores the
 * placement and then makes the texture.
 */
#include "client/render/textures/sprite_textures.h"

#include <string>

#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/epf_frame.h"
#include "client/data/world/world_view.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/textures/doubled_pictures.h"

namespace {

constexpr std::uint16_t kFirstCreatureSpriteAlias = 0x8000;
constexpr std::uint16_t kFirstItemSprite = 0xC000;
constexpr std::uint8_t kItemDialogKind = 2;
constexpr std::size_t kDialogCreatureBlock = 3;

void DrawDialogCreature(WorldState& world, SDL_Renderer* renderer, std::uint16_t sprite, std::uint8_t colour,
                        std::int32_t x, std::int32_t y) {
    WorldView& view = *world.view;
    // Both numberings reach the same look: 5 and 0x8005 are look 5. Look 0 can be had as 0x8000
    // alone, since DrawDialogSprite takes 0 as no picture.
    const std::uint64_t look = sprite < kFirstCreatureSpriteAlias ? sprite : sprite - kFirstCreatureSpriteAlias;
    if (look >= GetDnaDefinitionCount(view.creature_table)) return;
    const DnaDefinition& definition = view.creature_table.definitions[look];
    if (definition.blocks.empty()) return;
    const bool fourth =
        definition.blocks.size() > kDialogCreatureBlock && !definition.blocks[kDialogCreatureBlock].empty();
    // Block 3 is known to have steps when it is chosen; block 0 is not, hence the check below.
    const std::vector<DnaFrame>& block = definition.blocks[fourth ? kDialogCreatureBlock : 0];
    if (block.empty()) return;
    // A step's frame number counts from the definition's frame_base.
    DrawSpriteCentered(world, renderer, view.creature_bank, view.textures.creatures,
                       std::uint64_t{definition.frame_base} + block.front().frame, definition.palette, colour, x, y);
}

void DrawDialogItem(WorldState& world, SDL_Renderer* renderer, std::uint16_t sprite, std::uint8_t colour,
                    std::int32_t x, std::int32_t y) {
    WorldView& view = *world.view;
    const std::uint64_t item = sprite >= kFirstItemSprite ? sprite - kFirstItemSprite : sprite;
    const SpriteBank& bank = view.item_bank;
    if (item >= GetBankFrameCount(bank)) return;
    std::uint64_t palette = GetBankFramePalette(bank, item);
    // Replaced here, before the key is made, so that the frame shares the cache entry of palette
    // 0.
    if (palette >= GetBankPaletteCount(bank)) palette = 0;
    DrawSpriteCentered(world, renderer, bank, view.textures.items, item, palette, colour, x, y);
}

// The frame's key at the world clock, and its picture as GetSpriteFrameTexture decodes it.
struct FrameDecoding {
    std::uint64_t frame = 0;
    std::uint64_t palette = 0;  // the palette decoded
    std::uint8_t shift = 0;
    std::uint64_t phase = 0;
    std::uint64_t key = 0;
};

// The three getters below use this, so their entries for one frame match as long as the clock is
// in the same phase.
FrameDecoding DescribeFrame(const WorldState& world, const SpriteBank& bank, std::uint64_t frame, std::uint64_t palette,
                            std::uint32_t palette_shift) {
    FrameDecoding d;
    d.frame = frame;
    d.phase = GetPaletteCyclePhase(world.clock_ms, GetPaletteCyclePeriod(bank, palette));
    // Shifts wrap at 256: 264 is keyed and decoded as 8.
    d.shift = static_cast<std::uint8_t>(palette_shift & 0xFF);
    d.key = MakeSpriteFrameKey(frame, d.phase, d.shift, palette);
    // The key above keeps the palette asked for. Index 0 exists by the time of decoding, because
    // the getters turn away a bank without palettes first.
    d.palette = palette < GetBankPaletteCount(bank) ? palette : 0;
    return d;
}

bool Decode(const SpriteBank& bank, const FrameDecoding& d, ArgbImage& picture) {
    std::string error;
    return DecodeBankFrame(bank, d.frame, d.palette, d.shift, d.phase, picture, error);
}

}  // namespace

SDL_Texture* GetSpriteFrameTexture(WorldState& world, SDL_Renderer* renderer, const SpriteBank& bank,
                                   SpriteTextureCache& cache, std::uint64_t frame, std::uint64_t palette,
                                   std::uint32_t palette_shift, std::uint64_t& key) {
    const FrameDecoding d = DescribeFrame(world, bank, frame, palette, palette_shift);
    key = d.key;
    // Checked before the look-up: the key keeps only the low 32 bits of the frame, and a frame beyond the bank
    // must not find the texture of another.
    if (frame >= GetBankFrameCount(bank) || GetBankPaletteCount(bank) == 0) return nullptr;
    if (const auto hit = cache.textures.find(key); hit != cache.textures.end()) return hit->second;
    // Comes after the look-up, so a texture made earlier is still found without a renderer.
    if (renderer == nullptr) return nullptr;

    ArgbImage picture;
    if (!Decode(bank, d, picture)) return nullptr;
    cache.placements[key] = PicturePlacement(picture);
    SDL_Texture* texture = CreateArgbTexture(renderer, picture);
    // A failed texture is not stored, so the next call decodes the frame again.
    if (texture != nullptr) cache.textures.emplace(key, texture);
    return texture;
}

SDL_Texture* GetDoubledSpriteFrameTexture(WorldState& world, SDL_Renderer* renderer, const SpriteBank& bank,
                                          SpriteTextureCache& cache, std::uint64_t frame, std::uint64_t palette,
                                          std::uint32_t palette_shift) {
    // The range is tested before the key is used, since frames 2^32 apart share a key.
    if (renderer == nullptr || frame >= GetBankFrameCount(bank) || GetBankPaletteCount(bank) == 0) return nullptr;
    const FrameDecoding d = DescribeFrame(world, bank, frame, palette, palette_shift);
    return GetDoubledTexture(cache.doubled, d.key, renderer,
                             [&](ArgbImage& picture) { return Decode(bank, d, picture); });
}

const ArgbImage* GetSpriteFramePicture(WorldState& world, const SpriteBank& bank, SpriteTextureCache& cache,
                                       std::uint64_t frame, std::uint64_t palette, std::uint32_t palette_shift) {
    if (frame >= GetBankFrameCount(bank) || GetBankPaletteCount(bank) == 0) return nullptr;
    const FrameDecoding d = DescribeFrame(world, bank, frame, palette, palette_shift);
    return GetKeptPicture(cache, d.key, [&](ArgbImage& picture) { return Decode(bank, d, picture); });
}

void DrawSpriteCentered(WorldState& world, SDL_Renderer* renderer, const SpriteBank& bank, SpriteTextureCache& cache,
                        std::uint64_t frame, std::uint64_t palette, std::uint8_t colour, std::int32_t x,
                        std::int32_t y) {
    if (renderer == nullptr || frame >= GetBankFrameCount(bank)) return;
    std::uint64_t key = 0;
    SDL_Texture* texture =
        GetSpriteFrameTexture(world, renderer, bank, cache, frame, palette, ColorCodeToPaletteIndex(colour), key);
    if (texture == nullptr) return;
    const auto placed = cache.placements.find(key);
    if (placed == cache.placements.end()) return;
    const std::int32_t w = placed->second.width;
    const std::int32_t h = placed->second.height;
    // Centred by the picture's own size, its offsets left out: 25 x 40 at (100, 100) starts at
    // (88, 80).
    const SDL_Rect target{x - w / 2, y - h / 2, w, h};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
}

void DrawDialogSprite(WorldState& world, SDL_Renderer* renderer, std::uint8_t kind, std::uint16_t sprite,
                      std::uint8_t colour, std::int32_t x, std::int32_t y) {
    if (renderer == nullptr || kind == 0 || sprite == 0) return;
    // The number can overrule the kind: kind 1 with 0xC005 is item 5 and with 0x8002 creature look
    // 2, while kind 2 with 7 is item 7.
    if (kind != kItemDialogKind && sprite < kFirstItemSprite) {
        DrawDialogCreature(world, renderer, sprite, colour, x, y);
    } else {
        DrawDialogItem(world, renderer, sprite, colour, x, y);
    }
}
