// What the market window draws each frame over the game screen, in the 704x480 logical frame: the dimmed
// surroundings and the window, then either the live pages (title, close box, tabs, the list, sell or buy page, the
// status bar and the overlays: sort menu, item picker, buy confirmation and the item detail pop-up) or the
// preview's pages over the built-in samples. The frame loop calls DrawMarket after the interface.
//
// The window and each pop-up register their rectangles with the HD text pass, so that interface text queued
// before them stays hidden under them while their own texts show (the interface's market exemption records).
// Drawing changes the panel in three places only: the list's scroll offset is clamped, the detail pop-up keeps
// its hover bookkeeping, and it may send the ItemDetail request for the hovered row.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/market/market_panel.h"

struct UiState;

// The window while it is open; nothing while it is closed.
void DrawMarket(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui);
// The live window's contents over its background.
void DrawLiveMarket(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui);
// The hovered row's detail text, 250 ms after the pointer came to the row: the cached text, or the name and
// "Memuat detail..." while it is asked for (once, when no request is pending).
void DrawMarketDetailPopup(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui);

// Seconds left of a row at interface time `now`: its expiry less the server time of the last reply and the
// whole seconds since that reply, never below 0 and never overflowing whatever the values.
std::uint64_t MarketRemainingSeconds(const MarketPanel& panel, const MarketListing& row, std::uint64_t now);
// The small line under a row's name: the quantity, and the remaining time or the claim state where the tab
// shows them ("Sisa 3 buah | 1j 20m").
std::string MarketRowDetailLine(const MarketPanel& panel, const MarketListing& row, std::uint64_t now);
// The status bar's text of the live window at `now`: the busy texts while a request other than ItemDetail is
// pending, else the panel's status text or the tab's rule.
std::string LiveMarketStatusText(const MarketPanel& panel, std::uint64_t now);

// The detail pop-up's lines: the text split at every line feed, each part wrapped before the character that would
// make its line wider than 244 pixels at size 7 (a line takes at least one character).
std::vector<std::string> WrapMarketDetailText(UiState& ui, std::string_view text);
// Where the pop-up of `lines` lines stands for the pointer at (mouse_x, mouse_y): 258 wide, 12 pixels a line plus
// 18 high (at most 258), right of and below the pointer and kept inside the window's content.
SDL_Rect MarketDetailPopupRect(std::int32_t mouse_x, std::int32_t mouse_y, std::size_t lines);
