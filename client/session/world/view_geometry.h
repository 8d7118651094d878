// The camera over the map view (its rectangle and cell arithmetic are camera_cells.h): it follows the local
// character, stops at the map's edges and shakes with the screen shake. The camera's geometry lives there and here
// only: the drawing, the pointer, the walk request's checked view and the server's view around the character all
// ask these.
#pragma once

#include <cstdint>
#include <utility>

#include "client/session/geometry/camera_cells.h"
#include "client/session/world/world_state.h"

// The world pixel shown at the view's top-left corner.
std::pair<float, float> ComputeViewOrigin(const WorldState& world);
// The screen point of the centre of a (fractional) cell, rounded half away from zero.
std::pair<std::int32_t, std::int32_t> CellToScreen(const WorldState& world, float x, float y);
// The cell under a point of the map view; false (outputs untouched) outside the view, false with the cell
// written when the point lies beyond the map.
bool ScreenToCell(const WorldState& world, std::int32_t screen_x, std::int32_t screen_y, std::int32_t& cell_x,
                  std::int32_t& cell_y);
