// The contents of the board and T-Mail dialogs, drawn between the kind's DLGBBS frame image and its buttons: the
// lists (kinds 1, 2, 5) with their caption, rows, marks and selection bar, the post and mail views (kinds 3, 6)
// with their header, 13 lines and the selection, the editors (kinds 4, 7) with their fields, and the thumb of the
// kind's scroll bar (the track and arrows are part of the frame image). Texts are in the bitmap font. The views
// keep their first line within the text.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

struct UiState;

void DrawBoardDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog);

// One editor field in its rectangle, clipped to it: a one-line field shows its text from the horizontal scroll, a
// multi-line one its wrapped lines from the body's first line. Focused, it shows the selection and the caret and
// first scrolls the caret into view when it moved since the last draw (not while the mouse selects), keeping the
// scroll positions within the text; unfocused, it shows the text from its start.
void DrawEditorText(UiState& ui, SDL_Renderer* renderer, std::string_view text, const SDL_Rect& rect, bool multi_line,
                    bool focused, std::uint32_t colour);
