#include "client/render/textures/effect_textures.h"

#include <string>

#include "client/data/sprites/argb_image.h"
#include "client/render/textures/argb_texture.h"

namespace {

std::uint64_t FramePalette(const EffectPlayer& player, std::uint64_t frame) {
    return frame < player.frame_palettes.size() ? player.frame_palettes[frame] : 0;
}

}  // namespace

SDL_Texture* GetEffectFrameTexture(EffectPlayer& player, SDL_Renderer* renderer, std::uint64_t frame,
                                   std::uint64_t palette, FramePlacement& placement) {
    placement = FramePlacement{};
    const SpriteBank& bank = player.bank;
    if (renderer == nullptr || frame >= GetBankFrameCount(bank)) return nullptr;
    if (palette >= GetBankPaletteCount(bank)) palette = FramePalette(player, frame);
    if (palette >= GetBankPaletteCount(bank)) palette = 0;

    const std::uint64_t key = frame | palette << 32;
    SpriteTextureCache& cache = player.frame_textures;
    if (const auto cached = cache.textures.find(key); cached != cache.textures.end()) {
        placement = cache.placements[key];
        return cached->second;
    }

    ArgbImage picture;
    std::string error;
    if (!DecodeBankFrame(bank, frame, palette, 0, 0, picture, error)) return nullptr;
    SDL_Texture* texture = CreateArgbTexture(renderer, picture);
    if (texture == nullptr) return nullptr;
    placement = PicturePlacement(picture);
    cache.textures.emplace(key, texture);
    cache.placements.emplace(key, placement);
    return texture;
}
