// A check box with its caption: a small square that a click ticks or clears.
#pragma once

#include <SDL.h>

#include <string>

#include "common/widgets/widget_font.h"
#include "common/widgets/widget_style.h"

namespace widgets {

struct CheckBoxLook {
    Color box{255, 255, 255};
    Color box_frame{105, 105, 105};
    Color mark{0, 0, 0};
    Color text = kTextColor;
    Color disabled{150, 150, 150};
};

struct CheckBox {
    SDL_Rect rect{};  // the whole control: the box at its left, the caption beside it
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool pressed = false;
};

// Side of the square box in pixels.
inline constexpr int kCheckBoxSize = 13;

// Follows a mouse event; a click anywhere on the control flips the box. True when it flipped.
bool HandleCheckBoxEvent(CheckBox& box, const SDL_Event& event);

void DrawCheckBox(Font& font, const CheckBox& box, const CheckBoxLook& look);

}  // namespace widgets
