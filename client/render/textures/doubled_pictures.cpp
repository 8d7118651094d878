#include "client/render/textures/doubled_pictures.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "client/render/textures/argb_texture.h"

namespace {

constexpr float kDoubledScale = 2.0f;

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool PlainBlending(SDL_Texture* texture) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    Uint8 alpha = 0;
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    return SDL_GetTextureBlendMode(texture, &blend) == 0 && blend == SDL_BLENDMODE_BLEND &&
           SDL_GetTextureScaleMode(texture, &scale) == 0 && scale == SDL_ScaleModeNearest &&
           SDL_GetTextureAlphaMod(texture, &alpha) == 0 && alpha == 255 &&
           SDL_GetTextureColorMod(texture, &red, &green, &blue) == 0 && red == 255 && green == 255 && blue == 255;
}

// The doubled rectangle of `target`; false where twice its coordinates would not fit an int.
bool DoubleRect(const SDL_Rect& target, SDL_Rect& doubled) {
    constexpr int kLimit = INT_MAX / 4;
    if (target.x < -kLimit || target.x > kLimit || target.y < -kLimit || target.y > kLimit || target.w <= 0 ||
        target.h <= 0 || target.w > kLimit || target.h > kLimit) {
        return false;
    }
    doubled = {target.x * 2, target.y * 2, target.w * 2, target.h * 2};
    return true;
}

}  // namespace

bool IsOpaqueOrClear(const ArgbImage& picture) {
    return std::all_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t pixel) {
        const std::uint32_t alpha = pixel >> 24;
        return alpha == 0 || alpha == 0xFF;
    });
}

void WriteDoubledPicture(const ArgbImage& picture, std::uint32_t* to, std::size_t pitch) {
    const std::size_t width = picture.width;
    for (std::size_t y = 0; y < picture.height; ++y) {
        const std::uint32_t* from = picture.pixels.data() + y * width;
        std::uint32_t* top = to + 2 * y * pitch;
        for (std::size_t x = 0; x < width; ++x) top[2 * x] = top[2 * x + 1] = from[x];
        std::memcpy(top + pitch, top, 2 * width * sizeof *top);
    }
}

SDL_Texture* CreateDoubledTexture(SDL_Renderer* renderer, const ArgbImage& picture) {
    if (!IsOpaqueOrClear(picture) || picture.width > INT_MAX / 8 || picture.height > INT_MAX / 2 ||
        picture.pixels.size() != std::size_t{picture.width} * picture.height) {
        return nullptr;
    }
    ArgbImage doubled;
    doubled.width = picture.width * 2;
    doubled.height = picture.height * 2;
    doubled.pixels.resize(std::size_t{doubled.width} * doubled.height);
    WriteDoubledPicture(picture, doubled.pixels.data(), doubled.width);
    return CreateArgbTexture(renderer, doubled);
}

bool CanCopyDoubled(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& target) {
    float scale_x = 0.0f;
    float scale_y = 0.0f;
    SDL_RenderGetScale(renderer, &scale_x, &scale_y);
    int width = 0;
    int height = 0;
    SDL_Rect doubled;
    if (scale_x != kDoubledScale || scale_y != kDoubledScale || texture == nullptr ||
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || width != target.w || height != target.h ||
        !DoubleRect(target, doubled) || !PlainBlending(texture) || !IsSoftwareRenderer(renderer)) {
        return false;
    }
    // Read in the renderer's own pixels.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderSetScale(renderer, scale_x, scale_y);
    return viewport.x == 0 && viewport.y == 0 && Inside(doubled, {0, 0, viewport.w, viewport.h}) &&
           (!clipped || Inside(doubled, clip));
}

void CopyDoubled(SDL_Renderer* renderer, SDL_Texture* doubled, const SDL_Rect& target) {
    float scale_x = 0.0f;
    float scale_y = 0.0f;
    SDL_RenderGetScale(renderer, &scale_x, &scale_y);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    const SDL_Rect place{target.x * 2, target.y * 2, target.w * 2, target.h * 2};
    SDL_RenderCopy(renderer, doubled, nullptr, &place);
    SDL_RenderSetScale(renderer, scale_x, scale_y);
}

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0;
}
