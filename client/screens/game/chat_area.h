// The chat area under the map view: six 13-pixel rows of coloured bands, the five newest (or scrolled-to) chat
// lines over them with their scroll bar, and the command line in the sixth row, which shows whichever prompt
// stands first in the order of client/ui/dialogs/chat_command_line.h. The frame loop draws the background after the
// scene; the game interface draws the lines and the command line as two of its steps.
#pragma once

#include <SDL.h>

struct UiState;

// The bands behind the visible chat entries (a row without an entry, and the sixth row, get band 0), then the
// command line's field: white with a grey rim while a prompt shows, else dark.
void DrawChatLogBackground(UiState& ui, SDL_Renderer* renderer);

// The visible chat entries in their colours, and the scroll bar with its thumb.
void DrawChatLogLines(UiState& ui, SDL_Renderer* renderer);

// The shown prompt's text; for the edited lines also the selection and the caret. Sets `prompt_scroll_x` (how far
// a long spell answer slid left; 0 for the other edited lines) for the mouse handling of the input.
void DrawCommandLine(UiState& ui, SDL_Renderer* renderer);
