// A line of text in a rectangle: the status lines and captions of the patcher and the installer.
#pragma once

#include <SDL.h>

#include <string>

#include "common/widgets/widget_font.h"

namespace widgets {

enum class TextAlign { Left, Center, Right };

struct Label {
    SDL_Rect rect{};
    std::string text;
    Color color = kTextColor;
    TextAlign align = TextAlign::Left;
};

// Draws the text centred vertically in the rectangle and cut at its edges.
void DrawLabel(Font& font, const Label& label);

}  // namespace widgets
