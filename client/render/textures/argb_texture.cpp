/*
 * Uploads ARGB pictures as static SDL textures and prepares pictures and textures for drawing.
 * Creating and refilling share one size check; creating sets alpha blending, and
 * SetBlendingForPicture can afterwards turn it off for an opaque picture. BleedTransparentPixels
 * changes the picture and not a texture, so it has to run before the upload to have an effect.
 */
#include "client/render/textures/argb_texture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

bool Consistent(const ArgbImage& picture) {
    // The width limit keeps the pitch of width * 4 bytes within an int, and the exact pixel count
    // keeps SDL from reading past the vector.
    return picture.width != 0 && picture.height != 0 && picture.width <= INT_MAX / 4 && picture.height <= INT_MAX &&
           picture.pixels.size() == std::size_t{picture.width} * picture.height;
}

}  // namespace

SDL_Texture* CreateArgbTexture(SDL_Renderer* renderer, const ArgbImage& image, std::string* error) {
    const auto fail = [error](std::string text) -> SDL_Texture* {
        if (error) *error = std::move(text);
        return nullptr;
    };
    if (renderer == nullptr) return fail("no renderer");
    if (!Consistent(image)) return fail("the picture is empty or its pixels do not match its size");
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return fail(SDL_GetError());
    if (SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0 ||
        SDL_UpdateTexture(texture, nullptr, image.pixels.data(), width * 4) != 0) {
        // The text is copied before the texture is destroyed, since a later SDL call may replace
        // the message.
        std::string text = SDL_GetError();
        SDL_DestroyTexture(texture);
        return fail(std::move(text));
    }
    return texture;
}

void SetBlendingForPicture(SDL_Texture* texture, const ArgbImage& picture) {
    const bool opaque = std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                    [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; });
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

bool RefillArgbTexture(SDL_Texture* texture, const ArgbImage& picture) {
    int width = 0;
    int height = 0;
    if (texture == nullptr || !Consistent(picture) ||
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 ||
        static_cast<std::uint32_t>(width) != picture.width || static_cast<std::uint32_t>(height) != picture.height) {
        return false;
    }
    return SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), width * 4) == 0;
}

void BleedTransparentPixels(ArgbImage& image) {
    const std::uint32_t width = image.width;
    const std::uint32_t height = image.height;
    if (width == 0 || height == 0 || image.pixels.size() != std::size_t{width} * height) return;
    const std::vector<std::uint32_t> source = image.pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = std::size_t{y} * width + x;
            if ((source[at] >> 24) != 0) continue;
            std::uint32_t red = 0, green = 0, blue = 0, count = 0;
            // The window is cut at the borders: at y = 0 it covers rows 0 and 1, without the
            // unsigned wrap that 0 - 1 would give.
            for (std::uint32_t ny = y == 0 ? 0 : y - 1; ny <= y + 1 && ny < height; ++ny) {
                for (std::uint32_t nx = x == 0 ? 0 : x - 1; nx <= x + 1 && nx < width; ++nx) {
                    const std::uint32_t pixel = source[std::size_t{ny} * width + nx];
                    if ((pixel >> 24) == 0) continue;  // the pixel itself is transparent too
                    red += (pixel >> 16) & 0xFF;
                    green += (pixel >> 8) & 0xFF;
                    blue += pixel & 0xFF;
                    ++count;
                }
            }
            // Without a visible neighbour the pixel keeps its colour, and nothing is divided by
            // zero.
            if (count == 0) continue;
            // Neighbours with some alpha weigh the same however faint they are, and the division
            // rounds down: reds 255 and 100 give 355 / 2 = 177. The top byte stays 0, so the pixel
            // remains invisible.
            image.pixels[at] = (red / count) << 16 | (green / count) << 8 | (blue / count);
        }
    }
}
