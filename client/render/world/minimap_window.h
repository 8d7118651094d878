// The minimap window of the game screen: a small window over the map view's top-left corner that follows the
// local character at one of four zoom levels, or the whole-map view over most of the screen with the warp points
// the server reported, labelled or shown on hover. Five title buttons switch the opacity ("A"), the warp markers
// ("W"), the warp labels ("L"), the view ("+" / "-") and close it ("X"). The game interface draws it every frame;
// the frame loop offers it wheel turns and clicks, and an event it takes goes no further.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/session/world/world_state.h"
#include "client/ui/state/ui_state.h"

inline constexpr int kMinimapButtonCount = 5;

SDL_Rect GetMinimapWindowRect(bool whole);
// The picture inside the window: 6 px in from the sides, under the 21 px title bar; the small window keeps a line
// for its zoom hint below it.
SDL_Rect GetMinimapMapRect(bool whole);
// Title button `index` (0..4: "A", "W", "L", "+" or "-", "X"), 16 x 15 px every 18 px along the title bar.
SDL_Rect GetMinimapButtonRect(const SDL_Rect& window, int index);

std::int32_t GetMinimapZoomPercent(const UiState& ui);  // 25, 50, 75 or 100 by the zoom level
std::uint8_t GetMinimapOpacity(const UiState& ui);      // 96, 144, 200 or 255 by the "A" mode

// "MINIMAP - SELURUH PETA" in the whole-map view, else "MAP <percent>% <x>,<y>" with the local cell.
std::string GetMinimapTitle(const UiState& ui, const WorldState& world);

// A warp's two lines, "<name>" (or "Map <id>" for a warp without a name) and "(<x>, <y>)", in their box.
struct WarpLabel {
    SDL_Rect box{0, 0, 0, 0};
    std::string name;
    std::string cell;
    std::int32_t name_width = 0;  // bitmap-font widths of the two lines
    std::int32_t cell_width = 0;
};

// The label boxes of the whole-map view in warp-list order: one per cell and per name (a later warp on a cell or
// with a name already labelled gets none), each kept inside the map rectangle and moved down 31 px at a time, at
// most 8 times, while it meets a box placed before it.
std::vector<WarpLabel> LayoutWarpLabels(const UiState& ui, const WorldState& world, const SDL_Rect& map);

// The hover box of the warp nearest to the pointer, within 7 px (a later warp wins a tie); false when none lies
// that close.
bool LayoutWarpTooltip(const UiState& ui, const WorldState& world, const SDL_Rect& map, WarpLabel& tooltip);

// Draws the window when it is shown and there is a renderer, and adds its rectangle to this frame's text
// occluders. `world` is not const: the map's tile textures are made through it.
void DrawMinimapWindow(UiState& ui, SDL_Renderer* renderer, WorldState& world);

// A wheel turn over the shown window zooms in (delta of 1 or more) or out by one level, within 0..3.
bool HandleMinimapWheel(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t delta);

// A click on the shown window: a title button does its switch, and the click is taken wherever it lands inside.
// Outside, the whole-map view takes every click and the small window none.
bool HandleMinimapClick(UiState& ui, std::int32_t x, std::int32_t y);
