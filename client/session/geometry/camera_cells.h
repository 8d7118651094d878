// The cell's size and the camera's whole-pixel place for a cell in the map view (map_view_area.h): pure arithmetic,
// which the walk request's checked view needs as much as the drawing does. What reads the world (the drawn place,
// the screen shake) is view_geometry.h's.
#pragma once

#include <cstdint>
#include <utility>

#include "client/ui/state/map_view_area.h"

// Pixels of a cell's side, in the world and in the map view (view_geometry.h): the world pixels of the local
// character's drawn place count in these.
inline constexpr std::int32_t kCellSize = 24;

// The map server's view around the local character: kServerViewColumns x kServerViewRows cells that stop at the
// map's edges. The character's place inside it, the view offset, runs 0..kLastViewColumn across and 0..kLastViewRow
// down, and is the centre cell while no edge is near.
inline constexpr std::int32_t kServerViewColumns = 17;
inline constexpr std::int32_t kServerViewRows = 15;
inline constexpr std::int32_t kLastViewColumn = kServerViewColumns - 1;    // 16
inline constexpr std::int32_t kLastViewRow = kServerViewRows - 1;          // 14
inline constexpr std::int32_t kViewCentreColumn = kServerViewColumns / 2;  // 8
inline constexpr std::int32_t kViewCentreRow = kServerViewRows / 2;        // 7

// The camera puts the centre of the local character's cell at the view's centre, until the view meets a map edge.
inline constexpr std::int32_t kMapViewCentreX = kMapViewWidth / 2;   // 236
inline constexpr std::int32_t kMapViewCentreY = kMapViewHeight / 2;  // 180

// The camera's first world pixel on one axis, in whole pixels, while the local character stands on `cell` of a map
// `cells` long: the view's `view_pixels` (kMapViewWidth across, kMapViewHeight down) stop at the map's edges.
std::int32_t CameraPixelOfCell(std::int32_t cell, std::int32_t cells, std::int32_t view_pixels);
// The cells the view shows on one axis while the local character stands on `cell`: the first one, and one past the
// last one, each counted even when only partly shown; not cut to the map.
std::pair<std::int32_t, std::int32_t> ViewCellsOfCell(std::int32_t cell, std::int32_t cells, std::int32_t view_pixels);
