// Whether the local character may stand on a cell and step between two cells, and the breadth-first path to a
// clicked cell over the same rules. The rules look at the received map cells, the standing entities and the wall
// bits of the cells' static objects.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "client/session/world/world_state.h"

struct StaticObject;

using MapPoint = std::pair<std::int32_t, std::int32_t>;  // (x, y) in cells

// Wall bits of a static object's attribute byte: the cell edge that cannot be crossed.
inline constexpr std::uint8_t kWallBottom = 0x01;
inline constexpr std::uint8_t kWallTop = 0x02;
inline constexpr std::uint8_t kWallLeft = 0x04;
inline constexpr std::uint8_t kWallRight = 0x08;

inline constexpr std::size_t kMaxPathExpansions = 4096;

bool IsCellWalkable(const WorldState& world, std::int32_t x, std::int32_t y);
// Only a step to one of the four neighbours can be allowed; a wall on the edge between the cells blocks it from
// either side.
bool CanStepBetween(const WorldState& world, std::int32_t from_x, std::int32_t from_y, std::int32_t to_x,
                    std::int32_t to_y);
// The cells from the first step to the target, inclusive; empty when the target cannot be reached within 4096
// expanded cells, is not walkable or is the local cell.
std::vector<MapPoint> FindPath(const WorldState& world, std::int32_t target_x, std::int32_t target_y);
// The definition of a map cell's object number, from the main object table or through the map-extension index;
// null for 0 and unknown numbers.
const StaticObject* FindObjectDefinition(const WorldState& world, std::uint64_t object_number);
