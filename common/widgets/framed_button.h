// A push button drawn in a program's own colours: a face, a double frame and centred text, with pressed,
// disabled and focused states (the installer's brown-and-gold buttons).
#pragma once

#include <SDL.h>

#include <string>

#include "common/widgets/widget_font.h"
#include "common/widgets/widget_style.h"

namespace widgets {

struct FramedButtonLook {
    Color face;
    Color pressed_face;
    Color frame;
    Color disabled_frame;
    Color text;
    Color disabled_text;
    int inner_frame_inset = 3;  // the second frame lies this far inside the first
    int focus_inset = 6;        // the focus rectangle lies this far inside the button
};

struct FramedButton {
    SDL_Rect rect{};
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool pressed = false;  // held down by the mouse
    bool focused = false;
};

// Follows a mouse event (and Space on a focused button); true when the button was clicked.
bool HandleFramedButtonEvent(FramedButton& button, const SDL_Event& event);

// Draws nothing for a hidden button. The text moves one pixel right and down while pressed.
void DrawFramedButton(Font& font, const FramedButton& button, const FramedButtonLook& look);

// A dotted one-pixel rectangle, the usual mark of keyboard focus.
void DrawFocusRect(SDL_Renderer* renderer, const SDL_Rect& rect, Color color);

}  // namespace widgets
