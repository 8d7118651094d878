// The world's side of the map grid: a new map size announced by the server, the map regions it streams, and the
// map cache written once every cell has arrived.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "client/session/world/world_state.h"

struct MapCell;

// A new empty map of the size (every cell blocking, none received): the entities go, the local character stands
// in the middle. Sizes outside 1..500 fail with the grid's text and change nothing.
bool SetMapSize(WorldState& world, std::int32_t width, std::int32_t height, std::string& error);
// Writes the region's cells (6 bytes each) into the grid; once the grid is complete, the map cache of this visit
// is written (a failed write is tried again with the next region).
bool ApplyMapRegion(WorldState& world, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::span<const std::uint8_t> cell_bytes, std::string& error);
std::pair<std::int32_t, std::int32_t> GetMapSize(const WorldState& world);
// Null outside the grid.
const MapCell* GetWorldMapCell(const WorldState& world, std::int32_t x, std::int32_t y);
std::uint64_t GetReceivedCellCount(const WorldState& world);
