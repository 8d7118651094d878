// Where the map lies on the 704 x 480 logical screen: the view of 472 x 360 pixels at (14, 12) follows the local
// character with a camera that stops at the map's edges and shakes with the screen shake.
#pragma once

#include <cstdint>
#include <utility>

#include "client/session/world/world_state.h"

inline constexpr std::int32_t kMapViewX = 14;
inline constexpr std::int32_t kMapViewY = 12;
inline constexpr std::int32_t kMapViewWidth = 472;
inline constexpr std::int32_t kMapViewHeight = 360;
inline constexpr std::int32_t kCellSize = 24;

// The world pixel shown at the view's top-left corner.
std::pair<float, float> ComputeViewOrigin(const WorldState& world);
// The screen point of the centre of a (fractional) cell, rounded half away from zero.
std::pair<std::int32_t, std::int32_t> CellToScreen(const WorldState& world, float x, float y);
// The cell under a point of the map view; false (outputs untouched) outside the view, false with the cell
// written when the point lies beyond the map.
bool ScreenToCell(const WorldState& world, std::int32_t screen_x, std::int32_t screen_y, std::int32_t& cell_x,
                  std::int32_t& cell_y);
