// The pointer side and the drawing of the item mix (the state side is client/ui/dialogs/item_mix.h): presses on the
// list's rows and on the picker's rows and arrows, and the three kinds drawn over one another: the mix window always,
// the picker under the amount input. Every point is in the 704x480 frame; each asks GetDialogRect afresh.
#pragma once

#include <SDL.h>

#include <cstdint>

struct UiState;

// The mix window's place while the picker or the amount input is up, and the picker's under the amount input.
inline constexpr SDL_Rect kMixWindowBehind{27, 103, 446, 274};
inline constexpr SDL_Rect kMixPickerBehind{78, 119, 287, 277};

// A press in kind 20 at dialog x 112..317, y 70..203 selects the list row there (13 pixels each), or none when the
// row is empty. True when taken.
bool ClickMixList(UiState& ui, std::int32_t x, std::int32_t y);
// A press in kind 21: the arrows (x 237..254, y 61..78 up one row, y 187..204 down one), else a row (x 36..236,
// y 61..204) highlights the pickable slot shown there or none. True when taken.
bool ClickMixItemPicker(UiState& ui, std::int32_t x, std::int32_t y);

// Kinds 20..22 with `dialog` the active rectangle.
void DrawMixDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog);
// The mix window in `window`: the listed ingredients with icon, text and amount, the selected row in kind 20, and
// kind 20's buttons (at rest when another kind is active).
void DrawMixWindow(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& window);
