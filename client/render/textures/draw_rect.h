// Filled and outlined rectangles in one colour, through the renderer's current blend mode.
#pragma once

#include <SDL.h>

inline void SetDrawColour(SDL_Renderer* renderer, const SDL_Color& colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
}

inline void FillRect(SDL_Renderer* renderer, const SDL_Rect& rect, const SDL_Color& colour) {
    SetDrawColour(renderer, colour);
    SDL_RenderFillRect(renderer, &rect);
}

inline void OutlineRect(SDL_Renderer* renderer, const SDL_Rect& rect, const SDL_Color& colour) {
    SetDrawColour(renderer, colour);
    SDL_RenderDrawRect(renderer, &rect);
}
