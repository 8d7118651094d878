// The minimap's picture of the map. The whole map is rendered once into a texture that the world keeps (it is
// made again only when the renderer, the map's size or cells, or the picture's size change) and copied every
// frame; the zoomed view draws the cells around the local character each frame, making at most a few new tile
// textures per frame and plain colours where a tile is still missing. Markers show the warps, the other
// characters and the local character, whose outer ring blinks with the world clock.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/session/world/world_state.h"

inline constexpr std::uint8_t kMinimapMinOpacity = 72;
// Tile textures the zoomed view may create in one call; the rest of the squares wait for later frames.
inline constexpr int kMinimapTileBudget = 12;

// Side of a cell in the zoomed view: 24 px at 100 %, the percent taken within 25..100, never below 1.
std::int32_t GetMinimapTileSize(std::int32_t zoom_percent);

// The screen point of a cell's centre when the whole map of `map_width` x `map_height` cells is scaled into
// `rect`; a side below 1 scales by 0, so every cell lands on the rectangle's edge. Cells far outside any map are
// taken as lying just that far out, which lands them outside the picture all the same.
SDL_Point GetWholeMapPoint(const SDL_Rect& rect, std::int32_t map_width, std::int32_t map_height, std::int32_t x,
                           std::int32_t y);

// Draws the map into `rect` at `opacity` (raised to at least 72): the whole map when `whole`, else the cells
// around the local character at `zoom_percent`; warp markers only with `warps`. Nothing without a renderer, an
// empty rectangle or an empty map. Leaves clipping and blending off.
void DrawMinimapMap(WorldState& world, SDL_Renderer* renderer, const SDL_Rect& rect, std::int32_t zoom_percent,
                    std::uint8_t opacity, bool whole, bool warps);
