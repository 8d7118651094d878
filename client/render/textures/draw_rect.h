// Filled and outlined rectangles in one colour, through the renderer's current blend mode.
#pragma once

#include <SDL.h>

#include "client/session/world/view_geometry.h"

// The map view of the logical frame, which the scene and its overlays keep to.
inline constexpr SDL_Rect kMapViewRect{kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight};

inline void FillRect(SDL_Renderer* renderer, const SDL_Rect& rect, const SDL_Color& colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, &rect);
}

inline void OutlineRect(SDL_Renderer* renderer, const SDL_Rect& rect, const SDL_Color& colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderDrawRect(renderer, &rect);
}
