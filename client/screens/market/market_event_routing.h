// Where an event for the market window goes: above the live window's handler (market_input.h) and the preview's
// (market_preview.h), so that both can share the building blocks of market_input.h.
#pragma once

#include <SDL_events.h>

#include <cstdint>

#include "client/market/market_panel.h"

struct UiState;

// One event for the market: the block test, then Shift+O (a press, not a repeat, no Ctrl, Alt or GUI, only while
// `allowed`) opens or closes the window, then the open window's handler. True when the event was consumed. The
// pointer is taken only from `mouse_position` (PackMarketMousePosition); for keys and text the caller passes the
// last known point. The GM level is not used.
bool HandleMarketEvent(MarketPanel& panel, const SDL_Event& event, std::uint64_t mouse_position, UiState& ui,
                       std::uint8_t gm_level, bool allowed);
