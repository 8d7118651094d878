// The preview window's pages (a market window without a server): the six built-in samples to search, filter,
// sort and pretend to buy, a sell form to draft, and example pages of the other tabs, all in the preview's flat
// buttons. DrawMarket draws them inside its common frame when the window is not live.
#pragma once

#include <SDL.h>

#include "client/market/market_panel.h"

struct UiState;

// The preview window's contents; clamps the list's scroll offset, changes nothing else.
void DrawPreviewMarket(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui);
