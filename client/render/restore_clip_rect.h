// Drawing that narrows the renderer's clip (a mount's front band, vehicles, effects, overlays) holds one of these
// for as long as its own clip is set: however the scope is left, the caller's clip comes back as it was, its
// rectangle when clipping was on, else no clip at all.
#pragma once

#include <SDL.h>

struct RestoreClipRect {
    explicit RestoreClipRect(SDL_Renderer* renderer);
    ~RestoreClipRect();
    RestoreClipRect(const RestoreClipRect&) = delete;
    RestoreClipRect& operator=(const RestoreClipRect&) = delete;

    SDL_Renderer* renderer = nullptr;
    bool clipping = false;
    SDL_Rect rect{};
};
