// Drawing primitives that the widgets share.
#pragma once

#include <SDL.h>

#include "common/widgets/widget_style.h"

namespace widgets {

void FillRect(SDL_Renderer* renderer, const SDL_Rect& rect, Color color);

// A one-pixel frame on the inside of rect.
void DrawFrame(SDL_Renderer* renderer, const SDL_Rect& rect, Color color);

void FillCircle(SDL_Renderer* renderer, int center_x, int center_y, int radius, Color color);

// Clears the whole target with the window colour.
void ClearWindow(SDL_Renderer* renderer, Color color = kWindowColor);

}  // namespace widgets
