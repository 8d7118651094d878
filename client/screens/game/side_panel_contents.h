// The contents of the side panel's Items and Spells pages and the five equipment icons of the Equipments page, and
// their HD presentation: item icons are small bitmaps that look poor when the logical frame is scaled up, so while
// the frame is presented at window resolution and nothing covers the panel, the presentation draws the icons
// itself after the scaled frame, at the window scale, and the logical frame leaves them out.
#pragma once

#include <SDL.h>

#include <cstdint>

struct UiState;

inline constexpr SDL_Rect kSidePanelRect{498, 14, 192, 288};

// The HD gate: the presentation draws the icons while `side_panel_icons_hd` is set and neither the item tooltip,
// the whole-map minimap, the reconnect prompt, nor a dialog or the market window (the item mix dialogs excepted,
// they leave the panel free) can cover the panel.
bool AreSidePanelIconsHd(const UiState& ui);

// A logical rectangle in window pixels: each edge x s + offset, each size x s (at least 1), with s = max(scale, 1),
// rounded to the nearest pixel in single precision.
SDL_Rect ScaleLogicalRect(const SDL_Rect& rect, float scale, float offset_x, float offset_y);

// The Items page: its icons unless the HD presentation draws them, then, in the text-row view, each used slot of
// the page as its letter and its name, shortened to the row.
void DrawItemsPage(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel);
// The Spells page: "letter: name" for each used spell slot of the page.
void DrawSpellsPage(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel);
// The icons of the Items page's current page, in the 3-column grid (fitted to 36 pixels) or before the text rows
// (fitted to 12 pixels, at most half size), each clipped to its cell; icons are only ever scaled down.
void DrawInventoryIcons(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel, float scale, float offset_x,
                        float offset_y);
// The five equipment icons of the shown character at their own size around the character picture, copied with
// nearest-pixel scaling. Looks name icon (look + 0x4000) mod 65536; one beyond the item bank draws nothing.
void DrawEquipmentIcons(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel, float scale, float offset_x,
                        float offset_y);

// A frame of "SYMBOLS" at its own size, centred in the 16 x 12 cell of a row (0..15) of the Legends page (halves
// truncated), at a scale and offset; nothing for a missing frame.
void DrawLegendSymbol(UiState& ui, SDL_Renderer* renderer, std::uint8_t symbol, std::int32_t row, float scale,
                      float offset_x, float offset_y);

// The HD presentation's part, after the scaled logical frame: nothing unless the HD gate holds; then the Items
// page's icons or the Equipments page's icons at the window scale and offset.
void DrawSidePanelIconsHd(UiState& ui, SDL_Renderer* renderer, float scale, float offset_x, float offset_y);
// The Legends page's symbols at the window scale, only while `legend_symbols_hd` is set (the frame loop only ever
// clears it), no dialog or market is open and the Legends page is shown.
void DrawLegendSymbolsHd(UiState& ui, SDL_Renderer* renderer, float scale, float offset_x, float offset_y);
