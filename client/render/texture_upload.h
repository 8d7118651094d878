// Decoded pictures into textures for the world's sprite, tile and HD frame caches.
#pragma once

#include <SDL.h>

#include "client/data/argb_image.h"

// A static ARGB8888 texture of the picture's size with alpha blending, filled with its pixels. Null for an empty
// or inconsistent picture or when SDL cannot make or fill it; a half-made texture is destroyed.
SDL_Texture* MakeStaticArgbTexture(SDL_Renderer* renderer, const ArgbImage& picture);

// Fills an existing texture with a picture of exactly its size; false (texture unchanged) otherwise.
bool RefillArgbTexture(SDL_Texture* texture, const ArgbImage& picture);
