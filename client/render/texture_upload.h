// Decoded pictures into textures for the world's sprite, tile and HD frame caches.
#pragma once

#include <SDL.h>

#include "client/data/argb_image.h"
#include "client/data/texture_store.h"

// A static ARGB8888 texture of the picture's size with alpha blending, filled with its pixels. Null for an empty
// or inconsistent picture or when SDL cannot make or fill it; a half-made texture is destroyed.
SDL_Texture* MakeStaticArgbTexture(SDL_Renderer* renderer, const ArgbImage& picture);

// The picture's size and offsets, as the sprite caches keep them beside the texture.
inline FramePlacement PicturePlacement(const ArgbImage& picture) {
    return {static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height), picture.offset_x,
            picture.offset_y};
}

// Fills an existing texture with a picture of exactly its size; false (texture unchanged) otherwise.
bool RefillArgbTexture(SDL_Texture* texture, const ArgbImage& picture);
