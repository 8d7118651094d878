// Drawing the pop-up text (kind 15) and the paper text (kind 16): the tiled frame, the wrapped lines that fit from
// the first visible one, and the pop-up's OK button or the paper's scroll bar. The texts, their wrapping and the
// sizes are client/ui/dialogs/popup_text.h and GetDialogRect.
#pragma once

#include <SDL.h>

struct UiState;

// Draws the active pop-up or paper into the dialog rectangle. The first visible line is first brought back within
// the text (and stored), so a paper scrolled past its end shows its last lines.
void DrawPopupDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog);

// The pop-up's OK button, 100x24 near the bottom right corner: where it is drawn and where it is hit.
SDL_Rect GetPopupOkButtonRect(const SDL_Rect& dialog);
