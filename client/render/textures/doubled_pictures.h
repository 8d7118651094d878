// Pictures the HD pass draws at twice their size, by faster means than SDL's software renderer, which blends a
// scaled copy a pixel at a time with a division per channel. Where every pixel of a picture is opaque or clear, a
// plain copy of the picture with each pixel doubled gives the same pixels several times faster (a clear pixel leaves
// the target as it was, an opaque one replaces it, in both). A copy with a colour or alpha modulation, or of a
// picture with half-clear pixels, is blended here instead, with SDL's own arithmetic: the target's part is read back,
// blended from the decoded picture (the clear pixels left as they are), and written back.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/texture_store.h"

// True when every pixel's alpha is 0 or 255 (also for an empty picture).
bool IsOpaqueOrClear(const ArgbImage& picture);

// Writes the picture with every pixel doubled into `to`, rows `pitch` pixels apart (twice the picture's size).
void WriteDoubledPicture(const ArgbImage& picture, std::uint32_t* to, std::size_t pitch);

// A static blending texture of the picture at twice its size; null for a picture with a half-clear pixel, an
// inconsistent one, or when SDL cannot make the texture.
SDL_Texture* CreateDoubledTexture(SDL_Renderer* renderer, const ArgbImage& picture);

// The decoded picture kept under `key` in `cache.pictures`, decoded on first asking by `decode` (a bool function of
// ArgbImage&); null for a frame that does not decode, which is remembered.
template <typename Decode>
const ArgbImage* GetKeptPicture(SpriteTextureCache& cache, std::uint64_t key, Decode&& decode) {
    auto kept = cache.pictures.find(key);
    if (kept == cache.pictures.end()) {
        ArgbImage picture;
        if (!decode(picture)) picture = ArgbImage{};
        kept = cache.pictures.emplace(key, std::move(picture)).first;
    }
    return kept->second.pixels.empty() ? nullptr : &kept->second;
}

// The doubled texture kept under `key` in `doubled`, made on first asking from the picture that `decode` writes
// (a bool function of ArgbImage&). A frame that does not decode or that has a half-clear pixel is remembered as
// none, so it is decoded once.
template <typename Decode>
SDL_Texture* GetDoubledTexture(TextureMap& doubled, std::uint64_t key, SDL_Renderer* renderer, Decode&& decode) {
    if (const auto hit = doubled.find(key); hit != doubled.end()) return hit->second;
    ArgbImage picture;
    SDL_Texture* made = decode(picture) ? CreateDoubledTexture(renderer, picture) : nullptr;
    doubled.emplace(key, made);
    return made;
}

// How a copy of the whole of a texture can be drawn at twice its size with the same pixels as SDL's scaled copy.
enum class DoubledCopy {
    kNone,     // only by SDL's copy
    kPlain,    // through the doubled picture, or blended here
    kBlended,  // blended here (a colour or alpha modulation)
};

// The way for a copy of the whole of `texture` to `target` (in the renderer's units): any but kNone needs the
// software renderer at a scale of exactly 2, the texture blending with nearest sampling, `target` of the texture's
// own size, twice its coordinates whole pixels, and the doubled rectangle wholly inside the viewport and the clip
// (SDL samples a clipped scaled copy otherwise).
DoubledCopy ChooseDoubledCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect& target);

// The pixels of `picture` blended at twice its size over `to` (rows `pitch` pixels apart) as SDL's software
// renderer blends a scaled copy with the colour and alpha modulation `mod`.
void BlendDoubledPixels(const ArgbImage& picture, SDL_Color mod, std::uint32_t* to, std::size_t pitch);

// Blends `picture` (the pixels of `texture`, with the texture's modulation) at twice the coordinates of `target`
// into the renderer's target through BlendDoubledPixels; false, drawing nothing, when the target is not an
// ARGB8888 texture, the picture is not of the target's size, or SDL cannot read or write the pixels.
bool BlendDoubled(SDL_Renderer* renderer, SDL_Texture* texture, const ArgbImage& picture, const SDL_FRect& target);

// Copies the doubled picture to `target` at twice its coordinates, at the scale of 1, and puts the scale back.
void CopyDoubled(SDL_Renderer* renderer, SDL_Texture* doubled, const SDL_FRect& target);

// Copies the whole of `texture` to `target`, as ChooseDoubledCopy allows: through the doubled texture that `doubled`
// gives, else blended here from the decoded picture that `picture` gives (functions without arguments); with the
// texture as it is otherwise.
template <typename Doubled, typename Picture>
void CopyWholePicture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect& target, Doubled&& doubled,
                      Picture&& picture) {
    const DoubledCopy way = ChooseDoubledCopy(renderer, texture, target);
    if (way == DoubledCopy::kPlain) {
        if (SDL_Texture* twice = doubled()) return CopyDoubled(renderer, twice, target);
    }
    if (way != DoubledCopy::kNone) {
        const ArgbImage* decoded = picture();
        if (decoded != nullptr && BlendDoubled(renderer, texture, *decoded, target)) return;
    }
    SDL_RenderCopyF(renderer, texture, nullptr, &target);
}

template <typename Doubled, typename Picture>
void CopyWholePicture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& target, Doubled&& doubled,
                      Picture&& picture) {
    const SDL_FRect exact{static_cast<float>(target.x), static_cast<float>(target.y), static_cast<float>(target.w),
                          static_cast<float>(target.h)};
    CopyWholePicture(renderer, texture, exact, std::forward<Doubled>(doubled), std::forward<Picture>(picture));
}

// Whether the renderer is SDL's software renderer.
bool IsSoftwareRenderer(SDL_Renderer* renderer);
