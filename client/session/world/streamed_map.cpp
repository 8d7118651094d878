/*
 * Replaces the world's map grid when a size is announced, fills it region by region and saves it
 * once complete. SetMapSize resets the cache state that ApplyMapRegion then works through, so it
 * has to come first for each map.
 */
#include "client/session/world/streamed_map.h"

#include "client/data/maps/map_cache_writer.h"
#include "client/data/maps/map_file.h"
#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"

bool SetMapSize(WorldState& world, std::int32_t width, std::int32_t height, std::string& error) {
    // Sized apart from the live grid, so a refused size leaves the old map in place.
    MapGrid grid;
    if (!ResizeMapGrid(grid, width, height, error)) return false;
    world.view->map_grid = std::move(grid);
    ++world.map_revision;
    ClearEntities(world);
    // Must follow the grid's replacement, because the position is clamped to the current grid. A
    // 101 x 80 map gives cell (50, 40).
    SetLocalPosition(world, width / 2, height / 2);
    world.map_width = width;
    world.map_height = height;
    world.map_cache_written = false;
    world.map_cache_ticket = 0;
    return true;
}

bool ApplyMapRegion(WorldState& world, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::span<const std::uint8_t> cell_bytes, std::string& error) {
    MapGrid& grid = world.view->map_grid;
    if (!WriteMapGridRegion(grid, x, y, width, height, cell_bytes, error)) return false;
    ++world.map_revision;
    // A queued save that failed is tried again, like a failed save here.
    if (world.map_cache_written && world.map_cache_ticket != 0 && world.map_cache_writer != nullptr &&
        GetBackgroundWriteState(*world.map_cache_writer, world.map_cache_ticket) == BackgroundWriteState::Failed) {
        world.map_cache_written = false;
    }
    if (!world.map_cache_written && !world.map_cache_path.empty() && IsMapGridComplete(grid)) {
        if (world.map_cache_writer != nullptr) {
            world.map_cache_ticket = QueueMapCacheSave(*world.map_cache_writer, grid, world.map_cache_path);
            world.map_cache_written = true;
        } else {
            std::string ignored;
            // A failed save leaves the flag false, which is what brings about the next try.
            world.map_cache_written = SaveMapCache(grid, world.map_cache_path, ignored);
        }
    }
    return true;
}

std::pair<std::int32_t, std::int32_t> GetMapSize(const WorldState& world) {
    return {world.map_width, world.map_height};
}

const MapCell* GetWorldMapCell(const WorldState& world, std::int32_t x, std::int32_t y) {
    return GetMapGridCell(world.view->map_grid, x, y);
}

std::uint64_t GetReceivedCellCount(const WorldState& world) {
    return world.view->map_grid.received_count;
}
