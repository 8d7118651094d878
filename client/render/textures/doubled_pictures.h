// Pictures kept also at twice their size for the HD pass. SDL's software renderer blends a scaled copy a pixel at a
// time with a division per channel; where every pixel of a picture is opaque or clear, a plain copy of the picture
// with each pixel doubled gives the same pixels several times faster (a clear pixel leaves the target as it was, an
// opaque one replaces it, in both). A half-clear pixel would blend with other rounding, so such pictures, and
// copies with a colour or alpha modulation, keep the scaled copy.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "client/data/sprites/argb_image.h"
#include "client/data/world/texture_store.h"

// True when every pixel's alpha is 0 or 255 (also for an empty picture).
bool IsOpaqueOrClear(const ArgbImage& picture);

// Writes the picture with every pixel doubled into `to`, rows `pitch` pixels apart (twice the picture's size).
void WriteDoubledPicture(const ArgbImage& picture, std::uint32_t* to, std::size_t pitch);

// A static blending texture of the picture at twice its size; null for a picture with a half-clear pixel, an
// inconsistent one, or when SDL cannot make the texture.
SDL_Texture* CreateDoubledTexture(SDL_Renderer* renderer, const ArgbImage& picture);

// The doubled texture kept under `key` in the cache, made on first asking from the picture that `decode` writes
// (a bool function of ArgbImage&). A frame that does not decode or that has a half-clear pixel is remembered as
// none, so it is decoded once.
template <typename Decode>
SDL_Texture* GetDoubledTexture(SpriteTextureCache& cache, std::uint64_t key, SDL_Renderer* renderer, Decode&& decode) {
    if (const auto hit = cache.doubled.find(key); hit != cache.doubled.end()) return hit->second;
    ArgbImage picture;
    SDL_Texture* made = decode(picture) ? CreateDoubledTexture(renderer, picture) : nullptr;
    cache.doubled.emplace(key, made);
    return made;
}

// True when a copy of the whole of `texture` to `target` (in the renderer's units) gives the same pixels through
// its doubled picture: the software renderer at a scale of exactly 2, the texture blending with nearest sampling
// and no colour or alpha modulation, `target` of the texture's own size, and the doubled rectangle wholly inside
// the viewport and the clip (SDL samples a clipped scaled copy otherwise).
bool CanCopyDoubled(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& target);

// Copies the doubled picture to `target` at twice its coordinates, at the scale of 1, and puts the scale back.
void CopyDoubled(SDL_Renderer* renderer, SDL_Texture* doubled, const SDL_Rect& target);

// Copies the whole of `texture` to `target`: through the doubled picture that `doubled` (a function without
// arguments) gives where CanCopyDoubled holds and it gives one, with the texture as it is otherwise.
template <typename Doubled>
void CopyWholePicture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& target, Doubled&& doubled) {
    if (CanCopyDoubled(renderer, texture, target)) {
        if (SDL_Texture* twice = doubled()) return CopyDoubled(renderer, twice, target);
    }
    SDL_RenderCopy(renderer, texture, nullptr, &target);
}

// Whether the renderer is SDL's software renderer.
bool IsSoftwareRenderer(SDL_Renderer* renderer);
