/*
 * Carries out one walk input as a turn or a step and leaves the local state untouched when the
 * request cannot be sent. WalkLocalCharacter hands a change of facing to TurnLocalCharacter;
 * otherwise it checks the cell rules, sends the request and then starts the step.
 */
#include "client/session/walking/walk_sequence.h"

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/geometry/directions.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/local_walking.h"

namespace {

// False for a null connection too, so callers may dereference it once this returns true.
bool IsOnline(const ServerConnection* connection) {
    return connection != nullptr && IsMapConnected(*connection);
}

}  // namespace

bool TurnLocalCharacter(WorldState& world, ServerConnection* connection, std::int32_t direction) {
    if (IsOnline(connection) && !SendTurn(*connection, direction & 3)) return false;
    SetLocalFacing(world, direction);
    return true;
}

WalkStepResult WalkLocalCharacter(WorldState& world, ServerConnection* connection, std::int32_t direction) {
    LocalCharacter& local = world.local;
    if (!IsReadyToStep(world)) return WalkStepResult::Waiting;
    const bool online = IsOnline(connection);
    const std::int32_t facing = direction & 3;

    // A turn uses up the input; the step needs another call once the facing matches.
    if (local.facing != facing) {
        return TurnLocalCharacter(world, connection, facing) ? WalkStepResult::Turned : WalkStepResult::NotSent;
    }
    const auto [dx, dy] = StepOffset(facing);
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
    // Must follow StartLocalStep, because the running step is what gets remembered. With tracking
    // off, the false passed here forgets the waiting steps instead.
    if (online) TrackPendingStep(world, !local.step_tracking_off);
    return WalkStepResult::Stepped;
}
