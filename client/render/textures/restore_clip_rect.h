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

// Narrows `area` to the renderer's clip when clipping is on; false when nothing of it is left, so that a drawing
// confined to the area can be skipped.
bool NarrowToClip(SDL_Renderer* renderer, SDL_Rect& area);
