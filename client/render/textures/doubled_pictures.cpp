/*
 * Decides whether a copy at a render scale of 2 can skip SDL's scaled blending, and carries out
 * the faster ways. ChooseDoubledCopy comes first: the drawing functions do not repeat its checks
 * on scale, viewport, clip and sampling. CopyDoubled then draws a texture whose pixels were
 * doubled beforehand, while BlendDoubled reads the render target back, blends the decoded picture
 * over it and writes it out again. Both get their place from the same DoubleRect, so they cover
 * the pixels that were checked. When blending reports false, the caller still has to draw.
 */
#include "client/render/textures/doubled_pictures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "client/render/textures/argb_texture.h"

namespace {

constexpr float kDoubledScale = 2.0f;

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool BlendsNearest(SDL_Texture* texture) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    return SDL_GetTextureBlendMode(texture, &blend) == 0 && blend == SDL_BLENDMODE_BLEND &&
           SDL_GetTextureScaleMode(texture, &scale) == 0 && scale == SDL_ScaleModeNearest;
}

// The texture's colour and alpha modulation; false when SDL cannot tell.
bool ReadModulation(SDL_Texture* texture, SDL_Color& mod) {
    return SDL_GetTextureColorMod(texture, &mod.r, &mod.g, &mod.b) == 0 && SDL_GetTextureAlphaMod(texture, &mod.a) == 0;
}

// One channel of SDL's blend: the source channel (already multiplied by its alpha) over the target's.
constexpr std::uint32_t Over(std::uint32_t source, std::uint32_t rest, std::uint32_t target) {
    // Rounds down: source 100, rest 127 and target 200 give 100 + 25400 / 255 = 100 + 99 = 199.
    return source + rest * target / 255;
}

// The rectangle in the renderer's pixels of `target` at twice its coordinates; false unless each of them is then a
// whole pixel (SDL places such a float copy as the int one) and the sizes are not empty.
bool DoubleRect(const SDL_FRect& target, SDL_Rect& doubled) {
    constexpr float kLimit = 1.0e6f;
    // The limit keeps the casts to int and the sums in Inside far from overflow. A target x of
    // 10.5 doubles to 21 and passes; 10.25 doubles to 20.5 and fails.
    const auto whole = [](float v) { return std::isfinite(v) && std::fabs(v) < kLimit && std::floor(v) == v; };
    const float x = target.x * kDoubledScale;
    const float y = target.y * kDoubledScale;
    const float w = target.w * kDoubledScale;
    const float h = target.h * kDoubledScale;
    if (!whole(x) || !whole(y) || !whole(w) || !whole(h) || w <= 0.0f || h <= 0.0f) return false;
    doubled = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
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
        // The pixels A B become A A B B in the upper row, which is then copied to the row below;
        // picture row 3 fills rows 6 and 7. `to` must hold twice the picture's height in rows, and
        // `pitch` must be at least twice its width.
        for (std::size_t x = 0; x < width; ++x) top[2 * x] = top[2 * x + 1] = from[x];
        std::memcpy(top + pitch, top, 2 * width * sizeof *top);
    }
}

SDL_Texture* CreateDoubledTexture(SDL_Renderer* renderer, const ArgbImage& picture) {
    // INT_MAX / 8 leaves room in an int for the doubled width at four bytes a pixel. An empty
    // picture passes here and is refused by CreateArgbTexture.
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

DoubledCopy ChooseDoubledCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect& target) {
    float scale_x = 0.0f;
    float scale_y = 0.0f;
    SDL_RenderGetScale(renderer, &scale_x, &scale_y);
    int width = 0;
    int height = 0;
    SDL_Rect doubled;
    SDL_Color mod{};
    // The order matters: SDL_QueryTexture and DoubleRect fill width, height and `doubled` before
    // the size comparison reads them, and ReadModulation fills `mod` for the choice at the end.
    if (scale_x != kDoubledScale || scale_y != kDoubledScale || texture == nullptr ||
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || !DoubleRect(target, doubled) ||
        doubled.w != width * 2 || doubled.h != height * 2 || !BlendsNearest(texture) || !ReadModulation(texture, mod) ||
        !IsSoftwareRenderer(renderer)) {
        return DoubledCopy::kNone;
    }
    // Read in the renderer's own pixels.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    // SDL reports viewport and clip divided by the scale, so at a scale of 1 they can be compared
    // with `doubled` directly.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderSetScale(renderer, scale_x, scale_y);
    // With the viewport at 0, 0 the renderer's coordinates are also those of the target texture.
    // BlendDoubled depends on that, because SDL_UpdateTexture applies neither viewport nor clip.
    if (viewport.x != 0 || viewport.y != 0 || !Inside(doubled, {0, 0, viewport.w, viewport.h}) ||
        (clipped && !Inside(doubled, clip))) {
        return DoubledCopy::kNone;
    }
    const bool modulated = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
    return modulated ? DoubledCopy::kBlended : DoubledCopy::kPlain;
}

void BlendDoubledPixels(const ArgbImage& picture, SDL_Color mod, std::uint32_t* to, std::size_t pitch) {
    const std::size_t width = picture.width;
    for (std::size_t y = 0; y < picture.height; ++y) {
        const std::uint32_t* from = picture.pixels.data() + y * width;
        std::uint32_t* top = to + 2 * y * pitch;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = from[x];
            // SDL's order: the modulation, then the colour multiplied by the alpha, then the blend. A clear pixel
            // leaves the target as it was.
            const std::uint32_t alpha = (pixel >> 24) * mod.a / 255;
            if (alpha == 0) continue;
            std::uint32_t red = ((pixel >> 16) & 0xFF) * mod.r / 255;
            std::uint32_t green = ((pixel >> 8) & 0xFF) * mod.g / 255;
            std::uint32_t blue = (pixel & 0xFF) * mod.b / 255;
            // Red 200 at alpha 128 becomes 200 * 128 / 255 = 100. After this step no colour
            // exceeds alpha, so Over gives at most alpha + rest = 255 and no channel spills into
            // the next.
            if (alpha < 255) {
                red = red * alpha / 255;
                green = green * alpha / 255;
                blue = blue * alpha / 255;
            }
            std::uint32_t* quad[] = {top + 2 * x, top + 2 * x + 1, top + pitch + 2 * x, top + pitch + 2 * x + 1};
            if (alpha == 255) {
                // At full alpha the rest is 0 and Over would return the source, so the target need
                // not be read.
                const std::uint32_t opaque = 0xFF000000u | red << 16 | green << 8 | blue;
                for (std::uint32_t* at : quad) *at = opaque;
                continue;
            }
            const std::uint32_t rest = 255 - alpha;
            for (std::uint32_t* at : quad) {
                const std::uint32_t was = *at;
                *at = Over(alpha, rest, was >> 24) << 24 | Over(red, rest, (was >> 16) & 0xFF) << 16 |
                      Over(green, rest, (was >> 8) & 0xFF) << 8 | Over(blue, rest, was & 0xFF);
            }
        }
    }
}

bool BlendDoubled(SDL_Renderer* renderer, SDL_Texture* texture, const ArgbImage& picture, const SDL_FRect& target) {
    SDL_Texture* into = SDL_GetRenderTarget(renderer);
    Uint32 format = 0;
    SDL_Color mod{};
    SDL_Rect place;
    // The odd-size tests are needed because of the halving: a target 10.5 wide gives place.w = 21,
    // and 21 / 2 = 10 would match a picture 10 wide although the rows differ.
    if (into == nullptr || SDL_QueryTexture(into, &format, nullptr, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || !ReadModulation(texture, mod) || !DoubleRect(target, place) ||
        picture.width != static_cast<std::uint32_t>(place.w / 2) ||
        picture.height != static_cast<std::uint32_t>(place.h / 2) || place.w % 2 != 0 || place.h % 2 != 0 ||
        picture.pixels.size() != std::size_t{picture.width} * picture.height) {
        return false;
    }
    // The frame's part of the target is read and written whole. The buffer is kept between copies and only grows,
    // so no copy allocates or fills it with zeros.
    thread_local std::vector<std::uint32_t> pixels;
    const std::size_t count = static_cast<std::size_t>(place.w) * static_cast<std::size_t>(place.h);
    if (pixels.size() < count) pixels.resize(count);
    const int pitch = place.w * static_cast<int>(sizeof(std::uint32_t));
    // Rows are packed place.w pixels apart from the buffer's start, so leftovers of a larger copy
    // are not used. A failed read returns before the target is changed.
    if (SDL_RenderReadPixels(renderer, &place, SDL_PIXELFORMAT_ARGB8888, pixels.data(), pitch) != 0) return false;
    BlendDoubledPixels(picture, mod, pixels.data(), static_cast<std::size_t>(place.w));
    return SDL_UpdateTexture(into, &place, pixels.data(), pitch) == 0;
}

void CopyDoubled(SDL_Renderer* renderer, SDL_Texture* doubled, const SDL_FRect& target) {
    SDL_Rect place;
    if (!DoubleRect(target, place)) return;
    float scale_x = 0.0f;
    float scale_y = 0.0f;
    SDL_RenderGetScale(renderer, &scale_x, &scale_y);
    // `place` is already in doubled pixels; at a scale of 2 it would be doubled again.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderCopy(renderer, doubled, nullptr, &place);
    SDL_RenderSetScale(renderer, scale_x, scale_y);
}

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0;
}
