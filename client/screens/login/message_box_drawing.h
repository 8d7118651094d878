// Drawing the message box of the pre-game pages (its rectangle and wrapping are client/ui/text/message_box.h): the
// dialog frame, up to seven lines of the text and the highlighted OK button. The frame loop draws it after the
// login page while `message_text` is not empty.
#pragma once

#include <SDL.h>

#include "client/ui/state/login_screen_state.h"

struct UiState;

// Nothing without a renderer or with an empty `message_text`. A text without any word keeps the one-line box and
// draws no line.
void DrawMessageBox(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login);
