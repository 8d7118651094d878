/*
 * Replaces a world's map and fills it region by region. The grid lives in the world's view, the
 * size and cache state in the world itself. Here only a successful change raises map_revision.
 */
#include "client/session/world_map.h"

#include "client/data/map_file.h"
#include "client/data/map_grid.h"
#include "client/data/world_view.h"
#include "client/session/entity_model.h"
#include "client/session/local_walking.h"

bool SetMapSize(WorldState& world, std::int32_t width, std::int32_t height, std::string& error) {
    MapGrid grid;
    // Sized in a local grid first, so a refused size leaves the current map and entities as they
    // were.
    if (!ResizeMapGrid(grid, width, height, error)) return false;
    world.view->map_grid = std::move(grid);
    ++world.map_revision;
    ClearEntities(world);
    // Integer division: a 15 by 10 map puts the character at 7, 5.
    SetLocalPosition(world, width / 2, height / 2);
    world.map_width = width;
    world.map_height = height;
    world.map_cache_written = false;
    return true;
}

bool ApplyMapRegion(WorldState& world, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::span<const std::uint8_t> cell_bytes, std::string& error) {
    MapGrid& grid = world.view->map_grid;
    if (!WriteMapGridRegion(grid, x, y, width, height, cell_bytes, error)) return false;
    ++world.map_revision;
    // A save that returns false leaves the flag unset, so the next region written tries again; the
    // caller still gets true.
    if (!world.map_cache_written && !world.map_cache_path.empty() && IsMapGridComplete(grid)) {
        std::string ignored;
        world.map_cache_written = SaveMapCache(grid, world.map_cache_path, ignored);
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
