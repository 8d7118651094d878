// The pointer side and the drawing of the online user list (dialog kind 9; the state side is
// client/ui/dialogs/user_list.h). Points are in the 704x480 frame; each asks GetDialogRect afresh. Columns 0..4 start
// at dialog x 36 + 113 c and show 15 rows of 12 pixels from dialog y 102.
#pragma once

#include <SDL.h>

#include <cstdint>

struct UiState;

// A press in kind 9, first match wins: the sort buttons, the filter arrows (with filters), a column's scroll bar
// (arrows step one row, the track places the top), a name row that exists (a double click on it starts a whisper
// to that name: SDL's click count `clicks` of 2 or more, counted by double_click.h, so that both presses fell on
// the same name). True when one of them took the press.
bool ClickUserListDialog(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t clicks);
// The mouse wheel over a column in kind 9: positive steps scroll up, negative down, within the column.
bool ScrollUserListColumn(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t steps);

// The "USERLIST" picture, each column's stars, path icons and names (right-aligned, clipped) with its scroll bar,
// the counts, the nation of the filter, the totals, the sort marker and the Close button. Keeps each column's top
// within its maximum.
void DrawUserListDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog);
