/*
 * Finds or makes the drawable forms of an effect frame: a texture at its own size, a texture at
 * twice the size and the decoded picture. The three getters take the same path: check the frame
 * number, settle the palette, build the key and look in the player's cache, decoding only on a
 * miss. The cache keeps what they return, so callers must not destroy or free it.
 */
#include "client/render/textures/effect_textures.h"

#include <string>

#include "client/data/sprites/argb_image.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/textures/doubled_pictures.h"

namespace {

std::uint64_t FramePalette(const EffectPlayer& player, std::uint64_t frame) {
    return frame < player.frame_palettes.size() ? player.frame_palettes[frame] : 0;
}

// The palette a frame decodes with: the one asked for, else the frame's own, else the first.
std::uint64_t DecodedPalette(const EffectPlayer& player, std::uint64_t frame, std::uint64_t palette) {
    // In a bank of 3 palettes a request for 7 falls back to the frame's own number; if that is 5,
    // also out of range, palette 0 is used.
    const std::uint64_t count = GetBankPaletteCount(player.bank);
    if (palette >= count) palette = FramePalette(player, frame);
    return palette < count ? palette : 0;
}

std::uint64_t EffectFrameKey(std::uint64_t frame, std::uint64_t palette) {
    // Frame 5 in palette 2 gives 2 * 2^32 + 5 = 8589934597. Keys stay distinct as long as both
    // numbers fit in 32 bits.
    return frame | palette << 32;
}

bool DecodeEffectFrame(const EffectPlayer& player, std::uint64_t frame, std::uint64_t palette, ArgbImage& picture) {
    std::string error;
    return DecodeBankFrame(player.bank, frame, palette, 0, 0, picture, error);
}

}  // namespace

SDL_Texture* GetEffectFrameTexture(EffectPlayer& player, SDL_Renderer* renderer, std::uint64_t frame,
                                   std::uint64_t palette, FramePlacement& placement) {
    placement = FramePlacement{};
    const SpriteBank& bank = player.bank;
    if (renderer == nullptr || frame >= GetBankFrameCount(bank)) return nullptr;
    // Settled before the key is built, so that requests ending at the same palette share one
    // texture.
    palette = DecodedPalette(player, frame, palette);

    const std::uint64_t key = EffectFrameKey(frame, palette);
    SpriteTextureCache& cache = player.frame_textures;
    if (const auto cached = cache.textures.find(key); cached != cache.textures.end()) {
        placement = cache.placements[key];
        return cached->second;
    }

    ArgbImage picture;
    if (!DecodeEffectFrame(player, frame, palette, picture)) return nullptr;
    SDL_Texture* texture = CreateArgbTexture(renderer, picture);
    if (texture == nullptr) return nullptr;
    placement = PicturePlacement(picture);
    cache.textures.emplace(key, texture);
    cache.placements.emplace(key, placement);
    return texture;
}

SDL_Texture* GetDoubledEffectFrameTexture(EffectPlayer& player, SDL_Renderer* renderer, std::uint64_t frame,
                                          std::uint64_t palette) {
    // GetDoubledTexture stores a null result as well, so a call without a renderer must stop here
    // and not leave a lasting empty entry.
    if (renderer == nullptr || frame >= GetBankFrameCount(player.bank)) return nullptr;
    palette = DecodedPalette(player, frame, palette);
    return GetDoubledTexture(player.frame_textures.doubled, EffectFrameKey(frame, palette), renderer,
                             [&](ArgbImage& picture) { return DecodeEffectFrame(player, frame, palette, picture); });
}

const ArgbImage* GetEffectFramePicture(EffectPlayer& player, std::uint64_t frame, std::uint64_t palette) {
    if (frame >= GetBankFrameCount(player.bank)) return nullptr;
    palette = DecodedPalette(player, frame, palette);
    return GetKeptPicture(player.frame_textures, EffectFrameKey(frame, palette),
                          [&](ArgbImage& picture) { return DecodeEffectFrame(player, frame, palette, picture); });
}
