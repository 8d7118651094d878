// A software renderer over a memory surface: no window and no video driver needed.
#pragma once

#include <SDL.h>

struct SoftwareRenderer {
    explicit SoftwareRenderer(int width = 64, int height = 64)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareRenderer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // A small texture of this renderer, for tests that only count and release textures.
    SDL_Texture* Texture() const {
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
};
