// The floor of the map view: one tile per cell, drawn under everything else of the scene. Drawn tile by tile it is
// a large share of a frame on the software renderer, so a frame whose target was just cleared takes it from the
// world's floor layer instead: a render target holding a block of whole cells drawn over the same colour, a few
// cells wider than the view on every side, copied into the view at the offset of this frame's camera. The block is
// drawn again whenever what it shows changes: another renderer, scale or cleared colour, another map size, a cell
// of the view with another texture, any floor texture made or refilled since (a new colour-cycle phase, a reload),
// or a camera beyond the block. Where the copy could differ from tile-by-tile drawing in one pixel (a tile SDL
// would scale with other sampling, a camera at a half pixel where the rounding of the cells does not move them
// together), the frame draws tile by tile.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/session/world/world_state.h"

// The cells the floor covers in one scene and the world pixel at the view's top-left corner.
struct FloorCells {
    float origin_x = 0.0f;
    float origin_y = 0.0f;
    std::int32_t col_start = 0;  // inclusive, within the map
    std::int32_t row_start = 0;
    std::int32_t last_col = 0;  // exclusive, within the map
    std::int32_t last_row = 0;
};

// Where the cell (col, row) lies on the logical screen for a view at the origin: rounded half away from zero, so
// that every tile, object and the floor agree on it.
SDL_Rect GetMapCellRect(float origin_x, float origin_y, std::int32_t col, std::int32_t row);

// Draws the floor of `cells` into the bound target, clipped as the caller set it (the map view). With `cleared`,
// the caller cleared the whole bound target with that colour just before, and the floor may come from the world's
// floor layer; without it, where the layer cannot give the same pixels, or where this frame made or refilled a floor
// texture and the layer would have to be drawn again, it is drawn tile by tile. Every tile
// texture of the cells is asked for in either case, so that their creation and colour-cycle refills happen as
// before.
void DrawMapFloor(WorldState& world, SDL_Renderer* renderer, const FloorCells& cells, const SDL_Color* cleared);

// Makes the layer's render target for floors drawn at `scale` (2 for the HD world) ahead of the first floor that
// would make it: a target of several megabytes, most of whose cost is the first touch of its fresh memory. It holds
// no picture yet; the first floor draws one. False where SDL cannot make it.
bool PrepareFloorLayer(WorldState& world, SDL_Renderer* renderer, int scale);

// The layer's picture is gone (SDL lost the contents of the render targets): the next floor draws it again.
void ForgetFloorLayer(WorldState& world);
