// A push button drawn by the kit; its owner keeps the hover and pressed state from the mouse events.
#pragma once

#include <SDL.h>

#include <string>

#include "common/widgets/widget_font.h"

namespace widgets {

struct Button {
    SDL_Rect rect{};
    std::string text;
    bool is_default = false;  // framed in the focus colour; Enter chooses it
    bool hovered = false;
    bool pressed = false;
};

bool ButtonContains(const Button& button, int x, int y);

void DrawButton(Font& font, const Button& button);

// Width that fits the caption with the kit's padding, at least min_width.
int ButtonWidthFor(Font& font, const std::string& text, int min_width = 75);

}  // namespace widgets
