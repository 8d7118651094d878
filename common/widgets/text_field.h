// A one-line editable text field for UTF-8 text, edited the way a desktop's text field is: typing, pasting,
// moving and deleting always at character boundaries, a selection made with Shift and the moving keys, Ctrl+A,
// a click, a drag or a double click, replaced by what is typed or pasted; scrolling sideways keeps the cursor in
// view.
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
    Color selection = kSelectionColor;
    Color selected_text = kSelectedTextColor;
};

struct TextField {
    SDL_Rect rect{};
    std::string text;
    std::size_t cursor = 0;  // byte offset, always at a character boundary
    std::size_t anchor = 0;  // the selection's fixed end; equal to cursor when nothing is selected
    int scroll = 0;          // pixels of text hidden at the left
    bool focused = false;
    bool enabled = true;
    bool dragging = false;  // the left button went down on the text and selects while it is held
    std::size_t max_bytes = 4096;
};

// Byte range [begin, end) of the selection; empty when nothing is selected.
struct TextFieldRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Pixels between the field's edge and its text.
inline constexpr int kTextFieldPadding = 4;

// Replaces the text (cut to max_bytes at a character boundary, control characters dropped), puts the cursor at
// its end and selects nothing.
void SetTextFieldText(TextField& field, std::string_view text);

// Replaces the selection, or inserts at the cursor when nothing is selected: invalid UTF-8 is refused whole,
// control characters (a pasted line break) are dropped, and the result never grows past max_bytes or cuts a
// character. A text of which nothing fits leaves the field as it was, selection included.
void InsertTextFieldText(TextField& field, std::string_view text);

// The selection, inside the text and on character boundaries whatever the record holds.
TextFieldRange TextFieldSelection(const TextField& field);

// Handles, while focused and enabled: text input; Backspace and Delete (the selection, else one character);
// Left, Right (by word with Ctrl), Home and End, each extending the selection with Shift; Ctrl+A, Ctrl+C, Ctrl+X
// and Ctrl+V through SDL's clipboard. The mouse, while enabled: a left click on the field places the cursor
// (Shift+click extends the selection) and gives focus, the caller using it to take focus from other controls; a
// drag selects, a double click selects the word under the pointer, a triple click everything. True when the
// field took the event.
bool HandleTextFieldEvent(TextField& field, Font& font, const SDL_Event& event);

// Draws the field and, when focused, the selection behind its text and a cursor that blinks with now_ms; keeps
// the cursor scrolled into view.
void DrawTextField(Font& font, TextField& field, const TextFieldLook& look, std::uint64_t now_ms);

}  // namespace widgets
