/*
 * Uploads decoded ARGB pictures to SDL, either into a new static texture or into one that already
 * has the picture's size. Both paths check the picture first, because the casts to int, the pitch
 * and SDL's read of the pixels rely on its width, height and pixel count agreeing. Failures come
 * back as null or false, without an error text.
 */
#include "client/render/texture_upload.h"

#include <climits>
#include <cstddef>

namespace {

bool Consistent(const ArgbImage& picture) {
    // A row is width * 4 bytes, so the width limit keeps that pitch within an int.
    return picture.width != 0 && picture.height != 0 && picture.width <= INT_MAX / 4 && picture.height <= INT_MAX &&
           picture.pixels.size() == std::size_t{picture.width} * picture.height;
}

}  // namespace

SDL_Texture* MakeStaticArgbTexture(SDL_Renderer* renderer, const ArgbImage& picture) {
    if (renderer == nullptr || !Consistent(picture)) return nullptr;
    const int width = static_cast<int>(picture.width);
    const int height = static_cast<int>(picture.height);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    if (SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0 ||
        SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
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
