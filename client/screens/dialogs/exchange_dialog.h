// The pointer side and the drawing of the exchange (the state side is client/ui/dialogs/exchange.h): presses on the
// money box of the exchange window and on the picker's rows and arrows, and the three kinds drawn over one another: the
// window always, the picker under the item amount input. Every point is in the 704x480 frame; each asks
// GetDialogRect afresh.
#pragma once

#include <SDL.h>

#include <cstdint>

struct UiState;

// The exchange window's place while the picker or the amount input is up, and the picker's under the item amount.
inline constexpr SDL_Rect kExchangeWindowBehind{99, 79, 506, 322};
inline constexpr SDL_Rect kExchangePickerBehind{180, 119, 287, 277};

// A mouse press. Kind 17, offer not locked: the money box (dialog x 34..227, y 226..261) opens the money input.
// Kind 18: the arrows (x 237..254, y 61..78 up one row, y 187..204 down one), else a row (x 36..236, y 61..204)
// highlights the slot shown there or none. True when the press was taken.
bool ClickExchangeDialog(UiState& ui, std::int32_t x, std::int32_t y);

// Kinds 17..19 with `dialog` the active rectangle.
void DrawExchangeDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog);
// The window in `window`: both names, both item lists (six at most each), both sums of money, the lock line, and
// kind 17's buttons (at rest when another kind is active).
void DrawExchangeWindow(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& window);
