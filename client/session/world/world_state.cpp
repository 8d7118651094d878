/*
 * Binds the world to its assets, reads its clock and clamps cells to the current grid.
 */
#include "client/session/world/world_state.h"

#include <algorithm>

#include "client/data/world/world_view.h"

void ConstructWorldState(WorldState& world, WorldView& view) {
    world.view = &view;
}

std::uint64_t GetWorldClockMs(const WorldState& world) {
    return world.clock_ms;
}

std::int32_t ClampToMapX(const WorldState& world, std::int32_t x) {
    // An empty grid would give an upper bound of -1, and std::clamp needs bounds in order.
    return std::clamp(x, 0, std::max(world.view->map_grid.width - 1, 0));
}

std::int32_t ClampToMapY(const WorldState& world, std::int32_t y) {
    return std::clamp(y, 0, std::max(world.view->map_grid.height - 1, 0));
}
