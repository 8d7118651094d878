/*
 * Packs sprite frame cache keys and destroys cached textures; every map is emptied after its
 * textures, so no dangling handle can be looked up.
 */
#include "client/data/sprites/texture_store.h"

#include <SDL.h>

std::uint64_t MakeSpriteFrameKey(std::uint64_t frame, std::uint64_t phase, std::uint8_t shift, std::uint64_t palette) {
    // The masks keep fields apart: frame 5, phase 2, shift 1, palette 3 give 0x0003010200000005;
    // palette 65536 would become 0.
    return (frame & 0xFFFFFFFFu) | ((phase & 0xFFu) << 32) | (std::uint64_t{shift} << 40) | ((palette & 0xFFFFu) << 48);
}

void DestroyTexture(SDL_Texture*& texture) {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
}

void DestroyTextures(TextureMap& textures) {
    for (auto& [key, texture] : textures) DestroyTexture(texture);
    textures.clear();
}

void DestroyTextures(SpriteTextureCache& cache) {
    DestroyTextures(cache.textures);
    DestroyTextures(cache.doubled);
    cache.placements.clear();
    cache.pictures.clear();
}

void DestroyTextures(std::unordered_map<std::string, PlacedTexture>& textures) {
    for (auto& [key, placed] : textures) DestroyTexture(placed.texture);
    textures.clear();
}
