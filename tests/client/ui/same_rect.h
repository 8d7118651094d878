// Whether two rectangles are the same; SDL_Rect has no comparison of its own.
#pragma once

#include <SDL_rect.h>

inline bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
