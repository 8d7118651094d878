// A one-line editable text field for UTF-8 text: typing, pasting, moving and deleting always at character
// boundaries, scrolling sideways to keep the cursor in view.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/widgets/widget_font.h"
#include "common/widgets/widget_style.h"

namespace widgets {

struct TextFieldLook {
    Color background{255, 255, 255};
    Color text = kTextColor;
    Color disabled_text{128, 128, 128};
    Color edge_dark{105, 105, 105};   // the sunken edge's upper and left sides
    Color edge_light{227, 227, 227};  // its lower and right sides
};

struct TextField {
    SDL_Rect rect{};
    std::string text;
    std::size_t cursor = 0;  // byte offset, always at a character boundary
    int scroll = 0;          // pixels of text hidden at the left
    bool focused = false;
    bool enabled = true;
    std::size_t max_bytes = 4096;
};

// Pixels between the field's edge and its text.
inline constexpr int kTextFieldPadding = 4;

// Replaces the text (cut to max_bytes at a character boundary, control characters dropped) and puts the cursor
// at its end.
void SetTextFieldText(TextField& field, std::string_view text);

// Inserts at the cursor: invalid UTF-8 is refused whole, control characters (a pasted line break) are dropped,
// and the result never grows past max_bytes or cuts a character.
void InsertTextFieldText(TextField& field, std::string_view text);

// Handles text input, editing keys (Backspace, Delete, Left, Right, Home, End, Ctrl+V) and a click that places
// the cursor; only while focused and enabled, except the click, which the caller uses to give focus. True when
// the event changed the field.
bool HandleTextFieldEvent(TextField& field, Font& font, const SDL_Event& event);

// Draws the field and, when focused, a cursor that blinks with now_ms; keeps the cursor scrolled into view.
void DrawTextField(Font& font, TextField& field, const TextFieldLook& look, std::uint64_t now_ms);

}  // namespace widgets
