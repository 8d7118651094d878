// Where the map lies on the 704 x 480 logical screen: the view of 472 x 360 pixels at (14, 12) follows the local
// character with a camera that stops at the map's edges and shakes with the screen shake. The camera's geometry
// lives here only: the drawing, the pointer, the walk request's checked view and the server's view around the
// character all ask these.
#pragma once

#include <cstdint>
#include <utility>

#include "client/session/world/world_state.h"

inline constexpr std::int32_t kMapViewX = 14;
inline constexpr std::int32_t kMapViewY = 12;
inline constexpr std::int32_t kMapViewWidth = 472;
inline constexpr std::int32_t kMapViewHeight = 360;
// The camera puts the centre of the local character's cell at the view's centre, until the view meets a map edge.
inline constexpr std::int32_t kMapViewCentreX = kMapViewWidth / 2;   // 236
inline constexpr std::int32_t kMapViewCentreY = kMapViewHeight / 2;  // 180

// The camera's first world pixel on one axis, in whole pixels, while the local character stands on `cell` of a map
// `cells` long: the view's `view_pixels` (kMapViewWidth across, kMapViewHeight down) stop at the map's edges.
std::int32_t CameraPixelOfCell(std::int32_t cell, std::int32_t cells, std::int32_t view_pixels);

// The world pixel shown at the view's top-left corner.
std::pair<float, float> ComputeViewOrigin(const WorldState& world);
// The screen point of the centre of a (fractional) cell, rounded half away from zero.
std::pair<std::int32_t, std::int32_t> CellToScreen(const WorldState& world, float x, float y);
// The cell under a point of the map view; false (outputs untouched) outside the view, false with the cell
// written when the point lies beyond the map.
bool ScreenToCell(const WorldState& world, std::int32_t screen_x, std::int32_t screen_y, std::int32_t& cell_x,
                  std::int32_t& cell_y);
