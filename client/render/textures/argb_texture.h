// Decoded pictures into textures: the one way the interface and the world's texture caches turn an ARGB picture into
// a static texture (or refill one), and the edge treatment of icons that are drawn with linear filtering.
#pragma once

#include <SDL.h>

#include <string>

#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/texture_store.h"

// A static ARGB8888 texture of the picture's size with alpha blending, filled from its pixels. Null when the
// picture is empty or inconsistent, or when SDL cannot make or fill the texture; a half-made texture is
// destroyed, and the SDL error text (or the reason) goes into `error` when one is given.
SDL_Texture* CreateArgbTexture(SDL_Renderer* renderer, const ArgbImage& image, std::string* error = nullptr);

// A picture without a see-through pixel is copied as it is: blending it gives the same pixels at a multiple of the
// cost (SDL's software renderer blends scaled copies a pixel at a time). For textures that nobody gives an alpha
// modulation; a picture with any see-through pixel keeps blending.
void SetBlendingForPicture(SDL_Texture* texture, const ArgbImage& picture);

// Fills an existing texture with a picture of exactly its size; false (texture unchanged) otherwise.
bool RefillArgbTexture(SDL_Texture* texture, const ArgbImage& picture);

// The picture's size and offsets, as the sprite caches keep them beside the texture.
inline FramePlacement PicturePlacement(const ArgbImage& picture) {
    return {static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height), picture.offset_x,
            picture.offset_y};
}

// Gives every fully transparent pixel the average colour of its opaque neighbours (up to eight, alpha staying 0),
// so that linear filtering does not pull dark fringes into an icon's edges. Reads from a copy taken before the
// pass: a changed pixel never feeds another. Pixels with any alpha never change.
void BleedTransparentPixels(ArgbImage& image);
