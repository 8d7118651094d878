// Texture handles that the renderer makes from decoded frames and the world view keeps until its textures are
// released. This layer only holds and destroys them; it never draws.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "client/data/sprites/argb_image.h"

struct SDL_Texture;

using TextureMap = std::unordered_map<std::uint64_t, SDL_Texture*>;

// Size of a decoded picture and the offset of its top-left corner from the frame origin.
struct FramePlacement {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
};

// The textures of one sprite bank. Key: frame (bits 0-31), palette phase (32-39), palette shift (40-47),
// palette (48-63); a key means something only within its own cache.
struct SpriteTextureCache {
    TextureMap textures;
    std::unordered_map<std::uint64_t, FramePlacement> placements;
    TextureMap doubled;  // the frames the HD pass copies at twice their size, under the same keys; null for none
    std::unordered_map<std::uint64_t, ArgbImage> pictures;  // the frames the HD pass blends itself; empty for none
};

struct PlacedTexture {
    SDL_Texture* texture = nullptr;
    FramePlacement placement;
};

std::uint64_t MakeSpriteFrameKey(std::uint64_t frame, std::uint64_t phase, std::uint8_t shift, std::uint64_t palette);

// Destroys the texture (when there is one) and sets the handle to none.
void DestroyTexture(SDL_Texture*& texture);
void DestroyTextures(TextureMap& textures);
void DestroyTextures(SpriteTextureCache& cache);
void DestroyTextures(std::unordered_map<std::string, PlacedTexture>& textures);
