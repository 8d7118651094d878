// The pop-up text dialog that server messages of type 8 open: a read-only text closed with OK.
#pragma once

#include <string>

struct UiState;

// Opens the pop-up (dialog kind 15) with the text at its first line and the dialog at its default place.
void OpenPopupText(UiState& ui, std::string text);
