// The contents of the board and T-Mail dialogs, drawn between the kind's DLGBBS frame image and its buttons: the
// lists (kinds 1, 2, 5) with their caption, rows, marks and selection bar, the post and mail views (kinds 3, 6)
// with their header, 13 lines and the selection, and the thumb of the kind's scroll bar (the track and arrows are
// part of the frame image). Texts are in the bitmap font. The views keep their first line within the text.
#pragma once

#include <SDL.h>

struct UiState;

void DrawBoardDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog);
