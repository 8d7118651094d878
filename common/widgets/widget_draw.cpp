/*
 * Wraps SDL's renderer calls so that each shape sets its own colour first. The renderer keeps that
 * state afterwards, so code drawing next must set its own.
 */
#include "common/widgets/widget_draw.h"

#include <cmath>

namespace widgets {

void FillRect(SDL_Renderer* renderer, const SDL_Rect& rect, Color color) {
    // An opaque colour overwrites the target; a lower alpha mixes with it.
    SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer, &rect);
}

void DrawFrame(SDL_Renderer* renderer, const SDL_Rect& rect, Color color) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderDrawRect(renderer, &rect);
}

void FillCircle(SDL_Renderer* renderer, int center_x, int center_y, int radius, Color color) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    for (int dy = -radius; dy <= radius; ++dy) {
        // Half the chord at this row: radius 5 and dy 3 give 4, a line of 9 pixels with both ends
        // drawn.
        int half = static_cast<int>(std::lround(std::sqrt(static_cast<double>(radius * radius - dy * dy))));
        SDL_RenderDrawLine(renderer, center_x - half, center_y + dy, center_x + half, center_y + dy);
    }
}

void ClearWindow(SDL_Renderer* renderer, Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    // Clearing ignores the clip rectangle and the viewport.
    SDL_RenderClear(renderer);
}

}  // namespace widgets
