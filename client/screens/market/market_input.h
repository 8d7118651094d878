// Opening and closing the market window and what it does with the player's input. The frame loop lets the
// window close itself once a frame (CloseMarketIfBlocked) and hands it every event (HandleMarketEvent, in
// market_event_routing.h); an event it consumes goes no further. A live window (against the map server) swallows
// every event while it is open; the preview window's handler is in market_preview.h. The hit regions here are the
// ones the market's drawing uses: positions are logical pixels of the 704x480 screen and a region includes both
// end values.
//
// Typed text is whatever the platform's text input delivers: the search holds at most 48 bytes, the number
// fields only ASCII digits, at most 10 of them and a value of at most 2,147,483,647.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "client/market/market_panel.h"
#include "client/session/world/world_state.h"

struct UiState;

// ParseMarketNumber's answer for a text that is not a number the market takes.
inline constexpr std::uint64_t kMarketInvalidNumber = 2147483648ull;
// Most digits a number field holds.
inline constexpr std::size_t kMarketNumberDigitsMax = 10;
// "Bayar sekarang" acts only once the confirmation has been shown longer than this.
inline constexpr std::uint64_t kMarketConfirmDelayMs = 600;

// The logical mouse position as HandleMarketEvent takes it: x in the low, y in the high 32 bits.
std::uint64_t PackMarketMousePosition(std::int32_t x, std::int32_t y);
struct MarketPoint {
    std::int32_t x;
    std::int32_t y;
};
MarketPoint UnpackMarketMousePosition(std::uint64_t position);

// Opens the window when `allowed`, no dialog is active, the interface's market flag is clear, the interface
// expects no typed text and no target prompt is open; false (nothing changed) otherwise. A live window (the
// connected callback says so) asks for the search tab's first page at once.
bool OpenMarket(MarketPanel& panel, UiState& ui, bool allowed);
// Closes the window. Rows, the detail cache and the typed prices stay; anything pending is forgotten.
void CloseMarket(MarketPanel& panel, UiState& ui);
// Closes an open window when it is not allowed, a dialog is active or the interface's market flag was cleared
// (logout). The GM level is not used.
void CloseMarketIfBlocked(MarketPanel& panel, UiState& ui, std::uint8_t gm_level, bool allowed);

// The open live window's handler; always true.
bool HandleLiveMarketEvent(MarketPanel& panel, const SDL_Event& event, std::uint64_t mouse_position, UiState& ui);

// The value of a text of decimal digits (empty: 0); any other character, or a value above 2,147,483,647, gives
// kMarketInvalidNumber. Never overflows, whatever the text's length.
std::uint64_t ParseMarketNumber(std::string_view text);
// The typed buy quantity times the chosen listing's unit price in the chosen currency (64-bit).
std::uint64_t ComputePurchaseTotal(const MarketPanel& panel);
// The buy quantity is 1..the listing's stock, the chosen currency has a price and the total stays below
// 2,147,483,648.
bool IsPurchaseQuantityValid(const MarketPanel& panel);
// The confirmation's pay button reads "Bayar sekarang" and pays only once a release armed it and it has been shown
// for 600 ms at `now`; before that it reads "Periksa dahulu".
bool IsMarketPayReady(const MarketPanel& panel, std::uint64_t now);

// The list's scroll-bar thumb for `shown` rows from `scroll_offset`: 10 pixels wide at x 455; with more than
// four rows max(348 / shown, 14) high, moving over 87 pixels from y 207; else the whole 87-pixel track.
ScreenRect MarketListThumbRect(std::size_t shown, std::int32_t scroll_offset);
// The live list's thumb over the rows it shows.
ScreenRect GetLiveListThumbRect(const MarketPanel& panel);

// Hit tests of the window's parts; -1 (false) where the point misses them all.
bool IsOnMarketCloseBox(std::int32_t x, std::int32_t y);
// The list's scroll bar, arrows and track: x 454..465, y 193..308.
bool IsOnMarketScrollBar(std::int32_t x, std::int32_t y);
std::int32_t MarketTabAt(std::int32_t x, std::int32_t y);          // 0..4
std::int32_t MarketCategoryAt(std::int32_t x, std::int32_t y);     // 0..6, the search page's buttons
std::int32_t MarketSortMenuRowAt(std::int32_t x, std::int32_t y);  // 0..3 of the open sort menu
std::int32_t MarketRowButtonAt(std::int32_t x, std::int32_t y);    // 0..3, the button of a visible list row
std::int32_t MarketPickerRowAt(std::int32_t x, std::int32_t y);    // 0..4, a visible row of the item picker

// Building blocks the live and preview handlers share.
// The open sort menu's keys: Up and Down move its cursor within the four orders, Enter chooses and closes it.
void HandleMarketSortMenuKey(MarketPanel& panel, SDL_Keycode key);
// A press while the sort menu is open: a row chooses its order; every press closes the menu.
void ClickMarketSortMenu(MarketPanel& panel, std::int32_t x, std::int32_t y);
// A press on the scroll bar of a list of `shown` rows: the arrows step one row, the track beside the thumb four,
// and the thumb starts a drag.
void ClickMarketScrollBar(MarketPanel& panel, std::int32_t y, std::size_t shown);
// Appends typed text to a number field when it is all digits and the field stays within 10 digits and
// 2,147,483,647; false (nothing changed) otherwise.
bool AppendMarketDigits(std::string& field, std::string_view text);
// Removes the last UTF-8 character (a stray continuation byte back to its lead byte, never before the start).
void EraseLastMarketCharacter(std::string& text);
// Gives the keyboard to the search box (field 0) or to a number field (1 gold, 2 cash, 3 sell quantity, 4 buy
// quantity), starting SDL text input.
void FocusMarketField(MarketPanel& panel, bool search, std::int32_t field);
// A press on the sell form's quantity box (x 135..quantity_right, y 155..178) or on the price box of a currency
// that is switched on (x 135..price_right; gold y 188..212, cash y 220..244) gives that field the keyboard; false
// elsewhere. The live and preview forms differ only in the boxes' widths.
bool FocusMarketSellField(MarketPanel& panel, std::int32_t x, std::int32_t y, std::int32_t quantity_right,
                          std::int32_t price_right);
// Ends editing: stops SDL text input when a field had the focus and clears the focus.
void EndMarketEditing(MarketPanel& panel);
// The text the keyboard edits now, or null.
std::string* FocusedMarketText(MarketPanel& panel);
// Moves the list while its thumb is dragged to height `mouse_y`, for a list of `shown` rows.
void DragMarketThumb(MarketPanel& panel, std::int32_t mouse_y, std::size_t shown);
// Moves `offset` by `delta` rows within 0..max(count - visible, 0); deltas of any size are safe.
std::int32_t ScrollMarketList(std::int32_t offset, std::int64_t delta, std::size_t count, std::int32_t visible);
// The text of an SDL_TEXTINPUT event, read no further than SDL's buffer.
std::string_view MarketTypedText(const SDL_Event& event);
// Return or the keypad's Enter.
bool IsMarketEnterKey(SDL_Keycode key);
// Whether the point lies in the region; both ends are inside.
bool InMarketRegion(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t right,
                    std::int32_t bottom);
