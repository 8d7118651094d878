#include "client/session/walking/walk_sequence.h"

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/local_walking.h"

WalkStepResult WalkLocalCharacter(WorldState& world, ServerConnection* connection, std::int32_t dx, std::int32_t dy,
                                  std::int32_t direction) {
    LocalCharacter& local = world.local;
    if (local.step_running || IsPendingStepQueueFull(world) || local.movement_lock) return WalkStepResult::Waiting;
    const bool online = connection != nullptr && IsMapConnected(*connection);
    const std::int32_t facing = direction & 3;

    if (local.facing != facing) {
        if (online && !SendTurn(*connection, facing)) return WalkStepResult::NotSent;
        SetLocalFacing(world, facing);
        return WalkStepResult::Turned;
    }
    if (!CanStartLocalStep(world, dx, dy)) return WalkStepResult::Blocked;
    if (online) {
        const MapGrid& grid = world.view->map_grid;
        const WalkViewRect view = ComputeWalkViewRect(facing, local.x, local.y, grid.width, grid.height);
        // A view with cells the server has not sent yet cannot be checked; the server then gets 0.
        std::uint16_t check = 0;
        ComputeRegionCrc(grid, view.x, view.y, view.width, view.height, check);
        if (!SendWalk(*connection, facing, local.x, local.y, grid.width, grid.height, local.view_x, local.view_y,
                      check)) {
            return WalkStepResult::NotSent;
        }
    }
    StartLocalStep(world, dx, dy);
    if (online) TrackPendingStep(world, !local.step_tracking_off);
    return WalkStepResult::Stepped;
}
