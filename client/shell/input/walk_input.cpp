#include "client/shell/input/walk_input.h"

#include <array>
#include <cstdlib>

#include "client/session/walking/local_walking.h"

namespace {

constexpr std::array<std::int32_t, kMovementScriptSteps> kScriptFacings = {3, 3, 0, 0, 1, 1, 1, 2, 2, 3};
constexpr std::uint64_t kScriptStartMs = 1000;
constexpr std::uint64_t kScriptStepMs = 35;
constexpr std::uint64_t kScriptEndMs = 1500;

struct Step {
    std::int32_t dx;
    std::int32_t dy;
};

// Up, right, down, left.
constexpr std::array<Step, 4> kFacingSteps = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

constexpr std::array<ArrowStep, 4> kArrowSteps = {{
    {kKeyUp, 0, -1, 0},
    {kKeyRight, 1, 0, 1},
    {kKeyDown, 0, 1, 2},
    {kKeyLeft, -1, 0, 3},
}};

void DropClickWalk(GameInputState& input) {
    input.click_walk_path.clear();
    input.click_walk_pending = false;
    input.click_walk_started = false;
}

std::int32_t FacingOfStep(std::int32_t dx, std::int32_t dy) {
    if (dy < 0) return 0;
    if (dx > 0) return 1;
    if (dy > 0) return 2;
    return 3;
}

}  // namespace

WalkStepResult RequestWalkStep(GameInputState& input, WorldState& world, ServerConnection* connection, std::int32_t dx,
                               std::int32_t dy, std::int32_t direction) {
    const WalkStepResult result = WalkLocalCharacter(world, connection, dx, dy, direction);
    if (result == WalkStepResult::Stepped && IsLocalStepRunning(world)) StartArrowWalk(input.arrow_keys);
    return result;
}

void ResetMovementInput(GameInputState& input) {
    input.newest_arrow_key = 0;
    input.pending_facing = -1;
    ResetArrowKeys(input.arrow_keys);
}

const ArrowStep* FindArrowStep(std::uint32_t key) {
    for (const ArrowStep& step : kArrowSteps) {
        if (step.key == key) return &step;
    }
    return nullptr;
}

void PressWalkArrow(GameInputState& input, WorldState& world, ServerConnection* connection, std::uint32_t key,
                    std::uint64_t now_ms) {
    const ArrowStep* step = FindArrowStep(key);
    if (step == nullptr) return;
    DropClickWalk(input);
    input.newest_arrow_key = key;
    bool turn_first = false;
    if (!IsLocalStepRunning(world) && !HasPendingSteps(world) && !IsArrowWalkActive(input.arrow_keys)) {
        input.pending_facing = -1;
        turn_first = GetLocalFacing(world) != step->facing;
    } else {
        input.pending_facing = step->facing;
    }
    PressArrowKey(input.arrow_keys, key, now_ms, turn_first);
    RequestWalkStep(input, world, connection, step->dx, step->dy, step->facing);
}

void WalkClickedPath(GameInputState& input, WorldState& world, ServerConnection* connection, std::uint64_t maps_loaded,
                     bool interface_busy) {
    if (input.click_walk_path.empty() && !input.click_walk_pending) return;
    if (input.login_active || interface_busy || input.newest_arrow_key != 0 ||
        maps_loaded != input.click_walk_map_count || IsMovementLocked(world)) {
        DropClickWalk(input);
        return;
    }
    if (IsLocalStepRunning(world) || IsPendingStepQueueFull(world)) return;
    const std::int32_t x = GetLocalCellX(world);
    const std::int32_t y = GetLocalCellY(world);
    if (input.click_walk_pending) {
        const std::vector<MapPoint> path = FindPath(world, input.click_walk_x, input.click_walk_y);
        input.click_walk_path.assign(path.begin(), path.end());
        input.click_walk_pending = false;
    } else if (input.click_walk_started) {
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
    if (std::abs(dx) + std::abs(dy) != 1 || !CanStartLocalStep(world, dx, dy)) {
        DropClickWalk(input);
        return;
    }
    RequestWalkStep(input, world, connection, dx, dy, FacingOfStep(dx, dy));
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
        const Step step = kFacingSteps[static_cast<std::size_t>(facing)];
        RequestWalkStep(input, world, &connection, step.dx, step.dy, facing);
        script.next_step_ms = now_ms + kScriptStepMs;
        if (already_facing && ++script.index == kMovementScriptSteps) script.end_ms = now_ms + kScriptEndMs;
    }
    return script.index == kMovementScriptSteps && now_ms >= script.end_ms && !IsLocalStepRunning(world);
}
