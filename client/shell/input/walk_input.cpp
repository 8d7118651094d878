/*
 * Arrow presses, held arrows, a clicked route and the scripted walk all end in RequestWalkStep,
 * which hands the direction to WalkLocalCharacter. They share GameInputState, where an arrow
 * outranks a route: a press drops the route, and WalkClickedPath drops it too while an arrow is
 * the newest key. The route and the script keep their progress between frames, so one call of
 * either makes at most one request and returns.
 */
#include "client/shell/input/walk_input.h"

#include <array>
#include <cstdlib>

#include "client/session/geometry/directions.h"
#include "client/session/walking/local_walking.h"

namespace {

// 3 is left, 0 up, 1 right and 2 down. Three lefts cancel three rights and two ups cancel two
// downs, so ten landed steps end on the starting cell.
constexpr std::array<std::int32_t, kMovementScriptSteps> kScriptFacings = {3, 3, 0, 0, 1, 1, 1, 2, 2, 3};
constexpr std::uint64_t kScriptStartMs = 1000;
constexpr std::uint64_t kScriptStepMs = 35;
constexpr std::uint64_t kScriptEndMs = 1500;

// A facing asked for while a step ran becomes a turn once the character stands.
void TurnToPendingFacing(GameInputState& input, WorldState& world, ServerConnection* connection, bool interface_busy) {
    if (input.pending_facing < 0) return;
    // A screen that takes no walking falls through to the reset below. A character that is merely
    // not ready returns with pending_facing still set, so a later frame tries again.
    const bool can_turn = !input.login_active && !interface_busy && !IsMovementLocked(world);
    if (can_turn && !IsReadyToStep(world)) return;
    if (can_turn && input.pending_facing != GetLocalFacing(world)) {
        TurnLocalCharacter(world, connection, input.pending_facing);
    }
    input.pending_facing = -1;
}

void WalkByArrowKeys(GameInputState& input, WorldState& world, ServerConnection* connection, bool interface_busy,
                     bool arrows_walk, std::uint64_t now_ms) {
    if (input.login_active || !arrows_walk || input.newest_arrow_key == 0 || interface_busy || !IsReadyToStep(world) ||
        !IsArrowStepDue(input.arrow_keys, input.newest_arrow_key, now_ms)) {
        return;
    }
    const std::int32_t direction = ArrowDirection(input.newest_arrow_key);
    if (direction >= 0) RequestWalkStep(input, world, connection, direction);
}

}  // namespace

WalkStepResult RequestWalkStep(GameInputState& input, WorldState& world, ServerConnection* connection,
                               std::int32_t direction) {
    const WalkStepResult result = WalkLocalCharacter(world, connection, direction);
    // A mere turn leaves the arrow walk inactive; it takes a step that is really running to start
    // it.
    if (result == WalkStepResult::Stepped && IsLocalStepRunning(world)) StartArrowWalk(input.arrow_keys);
    return result;
}

void ResetMovementInput(GameInputState& input) {
    input.newest_arrow_key = 0;
    input.pending_facing = -1;
    ResetArrowKeys(input.arrow_keys);
}

void DropClickWalk(GameInputState& input) {
    // The goal cell and the map count can stay: with no path and nothing pending, WalkClickedPath
    // returns before it reads them.
    input.click_walk_path.clear();
    input.click_walk_pending = false;
    input.click_walk_started = false;
}

void PressWalkArrow(GameInputState& input, WorldState& world, ServerConnection* connection, std::uint32_t key,
                    std::uint64_t now_ms) {
    const std::int32_t direction = ArrowDirection(key);
    if (direction < 0) return;
    DropClickWalk(input);
    input.newest_arrow_key = key;
    bool turn_first = false;
    // An idle character facing 0 with an arrow of direction 1 pressed gets turn_first. The facing
    // must be compared before RequestWalkStep below, which may itself turn the character.
    if (!IsLocalStepRunning(world) && !HasPendingSteps(world) && !IsArrowWalkActive(input.arrow_keys)) {
        input.pending_facing = -1;
        turn_first = GetLocalFacing(world) != direction;
    } else {
        input.pending_facing = direction;
    }
    PressArrowKey(input.arrow_keys, key, now_ms, turn_first);
    RequestWalkStep(input, world, connection, direction);
}

void WalkHeldArrows(GameInputState& input, WorldState& world, ServerConnection* connection, bool interface_busy,
                    bool arrows_walk, std::uint64_t now_ms) {
    TurnToPendingFacing(input, world, connection, interface_busy);
    WalkByArrowKeys(input, world, connection, interface_busy, arrows_walk, now_ms);
}

void WalkClickedPath(GameInputState& input, WorldState& world, ServerConnection* connection, std::uint64_t maps_loaded,
                     bool interface_busy) {
    if (input.click_walk_path.empty() && !input.click_walk_pending) return;
    // The route's cells belong to the map they were clicked on, so a changed map count ends the
    // walk.
    if (input.login_active || interface_busy || input.newest_arrow_key != 0 ||
        maps_loaded != input.click_walk_map_count || IsMovementLocked(world)) {
        DropClickWalk(input);
        return;
    }
    if (!IsReadyToStep(world)) return;
    const std::int32_t x = GetLocalCellX(world);
    const std::int32_t y = GetLocalCellY(world);
    if (input.click_walk_pending) {
        const std::vector<MapPoint> path = FindPath(world, input.click_walk_x, input.click_walk_y);
        input.click_walk_path.assign(path.begin(), path.end());
        input.click_walk_pending = false;
    } else if (input.click_walk_started) {
        // The front cell is the one the last step aimed at; standing anywhere else means the step
        // did not land there.
        if (input.click_walk_path.front() != MapPoint{x, y}) {
            DropClickWalk(input);
            return;
        }
        input.click_walk_path.pop_front();
    }
    input.click_walk_started = false;
    if (input.click_walk_path.empty()) return;
    const std::int32_t dx = input.click_walk_path.front().first - x;
    const std::int32_t dy = input.click_walk_path.front().second - y;
    // The next cell must be a direct neighbour: from 10,12 to 11,12 the sum is 1, while a diagonal
    // gives 2 and drops the route.
    if (std::abs(dx) + std::abs(dy) != 1 || !CanStartLocalStep(world, dx, dy)) {
        DropClickWalk(input);
        return;
    }
    RequestWalkStep(input, world, connection, DirectionOfStep(dx, dy));
    // Stays false when the request only turned the character, so the next call keeps the front
    // cell and asks for it again.
    input.click_walk_started = IsLocalStepRunning(world);
}

bool RunMovementScript(MovementScript& script, GameInputState& input, WorldState& world, ServerConnection& connection,
                       std::uint64_t now_ms) {
    if (!script.started) {
        script.started = true;
        script.next_step_ms = now_ms + kScriptStartMs;
    }
    if (script.index < kMovementScriptSteps && !IsLocalStepRunning(world) && !IsPendingStepQueueFull(world) &&
        now_ms >= script.next_step_ms) {
        const std::int32_t facing = kScriptFacings[script.index];
        const bool already_facing = GetLocalFacing(world) == facing;
        RequestWalkStep(input, world, &connection, facing);
        script.next_step_ms = now_ms + kScriptStepMs;
        // The facing was read before the request, so a request that only turns leaves the index
        // alone and the same entry is repeated after at least 35 ms. A tenth step at 5000 sets the
        // end to 6500.
        if (already_facing && ++script.index == kMovementScriptSteps) script.end_ms = now_ms + kScriptEndMs;
    }
    return script.index == kMovementScriptSteps && now_ms >= script.end_ms && !IsLocalStepRunning(world);
}
