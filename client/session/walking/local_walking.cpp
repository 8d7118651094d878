/*
 * Moves the local character ahead of the server and brings the two together when answers arrive.
 * StartLocalStep fixes the cells and duration of a step, TrackPendingStep queues it as unanswered
 * while it runs, and AdvanceLocalStep carries it forward until x and y take the new cell.
 * ApplyWalkConfirmation and ApplyServerPosition compare the server's word with the running step,
 * the pending steps and the recently used cells, and correct the position only when none of these
 * explains it. The shared state is world.local, whose x and y keep the starting cell while a step
 * runs.
 */
#include "client/session/walking/local_walking.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/data/world/world_view.h"
#include "client/session/geometry/camera_cells.h"
#include "client/session/geometry/directions.h"
#include "client/session/walking/cell_rules.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/local_placement.h"

namespace {

constexpr std::uint64_t kFastStepMs = 160;
constexpr std::uint64_t kMinStepMs = 40;
constexpr float kCellPixels = static_cast<float>(kCellSize);

std::int32_t MapWidth(const WorldState& world) {
    return world.view->map_grid.width;
}

std::int32_t MapHeight(const WorldState& world) {
    return world.view->map_grid.height;
}

// Riding or walking anywhere takes 160 ms whatever the speed. Otherwise walk_speed 90 gives four
// times the base, and the added 45 rounds to the nearest: speed 80 with base 75 is 24045 / 90 =
// 267 ms. Speed 1 would give 3 ms and is raised to 40.
std::uint64_t SpeedStepMs(const LocalCharacter& local) {
    if (local.walk_anywhere || local.appearance.state == kStateRiding) return kFastStepMs;
    return std::max<std::uint64_t>(kMinStepMs, (std::uint64_t{local.walk_speed} * local.walk_base * 4 + 45) / 90);
}

// Drops what is too old or too many, then remembers the cell.
void RememberSentStep(WorldState& world, std::int32_t x, std::int32_t y) {
    std::deque<SentStep>& history = world.local.sent_steps;
    const std::uint64_t now = world.clock_ms;
    while (!history.empty() && (history.size() >= kMaxSentSteps || now - history.front().time_ms > kSentStepMemoryMs)) {
        history.pop_front();
    }
    history.push_back({x, y, now});
}

bool WasSteppedOnRecently(const WorldState& world, std::int32_t x, std::int32_t y) {
    const std::uint64_t now = world.clock_ms;
    for (const SentStep& step : world.local.sent_steps) {
        // The age is tested again here because old entries leave the history only when a new step
        // is remembered. Checking now >= time_ms first keeps the unsigned subtraction from
        // wrapping.
        if (step.x == x && step.y == y && now >= step.time_ms && now - step.time_ms <= kSentStepMemoryMs) return true;
    }
    return false;
}

void ForgetSteps(LocalCharacter& local) {
    local.sent_steps.clear();
    local.pending_steps.clear();
}

// The server counts the character's place inside a 17 x 15 cell view that stops at the map's edges. Towards the
// right and bottom edges the offset grows only once the new cell lies past where the view stops scrolling
// (x - width + 17 above the offset), the same place a placement on that cell gives; growing whenever the offset
// is at least that value would hold for every step in the middle of a map and run the offset to the edge.
void ScrollViewOffset(WorldState& world, std::int32_t to_x, std::int32_t to_y) {
    LocalCharacter& local = world.local;
    const std::int32_t width = MapWidth(world);
    const std::int32_t height = MapHeight(world);
    std::int32_t vx = local.view_x;
    std::int32_t vy = local.view_y;
    switch (local.facing) {
        case 0:
            if (to_y <= vy || (height - 1 - to_y < kViewCentreRow && vy > kViewCentreRow)) --vy;
            break;
        case 1:
            // On a map 100 cells wide, a step right to x = 92 gives 92 - 100 + 17 = 9, so an
            // offset of 8 grows to 9; at x = 91 the value is 8 and the offset stays.
            if ((to_x < kViewCentreColumn && vx < kViewCentreColumn) || vx < to_x - width + kServerViewColumns) ++vx;
            break;
        case 2:
            if ((to_y < kViewCentreRow && vy < kViewCentreRow) || vy < to_y - height + kServerViewRows) ++vy;
            break;
        default:
            if (to_x <= vx || (width - 1 - to_x < kViewCentreColumn && vx > kViewCentreColumn)) --vx;
            break;
    }
    SetViewOffset(world, vx, vy);
}

}  // namespace

bool IsReadyToStep(const WorldState& world) {
    const LocalCharacter& local = world.local;
    // The limit on pending steps bounds how far the character can run ahead of the server's
    // answers.
    return !local.step_running && local.pending_steps.size() < kMaxPendingSteps && !local.movement_lock;
}

bool CanStartLocalStep(const WorldState& world, std::int32_t dx, std::int32_t dy) {
    if (!IsReadyToStep(world)) return false;
    const LocalCharacter& local = world.local;
    if (dx == 0 && dy == 0) return false;
    const std::int32_t to_x = ClampToMapX(world, local.x + dx);
    const std::int32_t to_y = ClampToMapY(world, local.y + dy);
    if (to_x == local.x && to_y == local.y) return false;
    return CanStepBetween(world, local.x, local.y, to_x, to_y);
}

void StartLocalStep(WorldState& world, std::int32_t dx, std::int32_t dy) {
    if (!CanStartLocalStep(world, dx, dy)) return;
    LocalCharacter& local = world.local;
    // Has to be set before ScrollViewOffset, which picks the axis and direction of scrolling by
    // the facing.
    local.facing = DirectionOfStep(dx, dy);
    const std::int32_t to_x = ClampToMapX(world, local.x + dx);
    const std::int32_t to_y = ClampToMapY(world, local.y + dy);
    // Both ends are remembered, because the server may still report the cell just left when the
    // step is over.
    RememberSentStep(world, local.x, local.y);
    RememberSentStep(world, to_x, to_y);
    ScrollViewOffset(world, to_x, to_y);
    local.step_from_x = local.x;
    local.step_from_y = local.y;
    local.step_to_x = to_x;
    local.step_to_y = to_y;
    local.step_progress = 0.0f;
    local.step_ms = SpeedStepMs(local);
    ++local.steps_started;
    local.step_running = true;
}

// With push false, the unanswered steps are dropped. With push true the running step is added, so
// the call must come after StartLocalStep and before the step ends, or nothing is recorded; a
// repeated call during the same step adds nothing.
void TrackPendingStep(WorldState& world, bool push) {
    LocalCharacter& local = world.local;
    if (!push) {
        local.pending_steps.clear();
        return;
    }
    if (!local.step_running || local.pending_steps.size() >= kMaxPendingSteps) return;
    const PendingStep step{local.step_from_x, local.step_from_y, local.step_to_x, local.step_to_y,
                           static_cast<std::uint8_t>(local.facing)};
    if (!local.pending_steps.empty()) {
        const PendingStep& newest = local.pending_steps.back();
        if (newest.from_x == step.from_x && newest.from_y == step.from_y && newest.to_x == step.to_x &&
            newest.to_y == step.to_y) {
            return;
        }
    }
    local.pending_steps.push_back(step);
}

std::uint64_t GetLocalStepMs(const WorldState& world) {
    return world.local.step_running ? world.local.step_ms : SpeedStepMs(world.local);
}

void SetWalkSpeed(WorldState& world, std::uint16_t speed) {
    world.local.walk_speed = std::clamp<std::uint16_t>(speed, 1, 255);
}

// The attribute outranks the level: level 99 with attribute 140 gives 68, not 70. Below 130 the
// level decides: 45 gives 73, while 20 still gives 75. A smaller base makes a shorter step.
void SetWalkBaseFromLevel(WorldState& world, std::uint8_t level, std::uint8_t speed_attribute) {
    std::uint64_t base = 75;
    if (speed_attribute >= 150) {
        base = 67;
    } else if (speed_attribute >= 140) {
        base = 68;
    } else if (speed_attribute >= 130) {
        base = 69;
    } else if (level == 99) {
        base = 70;
    } else if (level > 80) {
        base = 71;
    } else if (level > 60) {
        base = 72;
    } else if (level > 40) {
        base = 73;
    } else if (level > 20) {
        base = 74;
    }
    world.local.walk_base = base;
}

std::uint64_t GetWalkBaseMs(const WorldState& world) {
    return world.local.walk_base * 4;
}

void SetStepTrackingOff(WorldState& world, bool on) {
    world.local.step_tracking_off = on;
    if (on) world.local.pending_steps.clear();
}

bool IsStepTrackingOff(const WorldState& world) {
    return world.local.step_tracking_off;
}

void SetWalkAnywhere(WorldState& world, bool on) {
    world.local.walk_anywhere = on;
}

bool IsWalkAnywhere(const WorldState& world) {
    return world.local.walk_anywhere;
}

void SetMovementLock(WorldState& world, bool locked) {
    // Keeps new steps from starting; AdvanceLocalStep still finishes a running one.
    world.local.movement_lock = locked;
}

bool IsMovementLocked(const WorldState& world) {
    return world.local.movement_lock;
}

bool IsLocalStepRunning(const WorldState& world) {
    return world.local.step_running;
}

bool HasPendingSteps(const WorldState& world) {
    return !world.local.pending_steps.empty();
}

bool IsPendingStepQueueFull(const WorldState& world) {
    return world.local.pending_steps.size() >= kMaxPendingSteps;
}

void ApplyPositionCorrection(WorldState& world, std::int32_t x, std::int32_t y) {
    LocalCharacter& local = world.local;
    // Done even when the character is already in place, so that later server positions are not
    // ignored on account of steps from before the correction.
    ForgetSteps(local);
    const std::int32_t cx = ClampToMapX(world, x);
    const std::int32_t cy = ClampToMapY(world, y);
    // During a step x and y still name the starting cell, so a correction to that very cell would
    // look like no change; step_running makes it count.
    if (local.step_running || cx != local.x || cy != local.y) SetLocalPosition(world, cx, cy);
}

// Late reports must not pull the character back. After (5, 5) to (6, 5), with (6, 5) to (7, 5)
// still running, a report of (6, 5) lies on the step and (5, 5) is among the remembered cells
// while fresh, so both are ignored; (20, 5) leads to a correction.
void ApplyServerPosition(WorldState& world, std::int32_t x, std::int32_t y) {
    const LocalCharacter& local = world.local;
    const bool on_step =
        (x == local.step_from_x && y == local.step_from_y) || (x == local.step_to_x && y == local.step_to_y);
    if ((local.step_running || !local.pending_steps.empty()) && on_step) return;
    if (WasSteppedOnRecently(world, x, y)) return;
    ApplyPositionCorrection(world, x, y);
}

void ApplyWalkConfirmation(WorldState& world, std::uint8_t direction, std::int32_t from_x, std::int32_t from_y,
                           std::int32_t view_x, std::int32_t view_y) {
    LocalCharacter& local = world.local;
    const auto facing = static_cast<std::uint8_t>(direction & 3);
    // The answer names the starting cell and the direction. The target is rebuilt with the clamp
    // that StartLocalStep uses, so that it can equal the queued step.
    const auto [step_x, step_y] = StepCell(from_x, from_y, facing);
    const std::int32_t to_x = ClampToMapX(world, step_x);
    const std::int32_t to_y = ClampToMapY(world, step_y);
    const PendingStep answered{from_x, from_y, to_x, to_y, facing};

    std::deque<PendingStep>& pending = local.pending_steps;
    auto found = std::find(pending.begin(), pending.end(), answered);
    if (found != pending.end()) {
        // Worked out before the erase, which invalidates the iterator. Steps queued ahead of the
        // answered one are dropped with it.
        const bool newest = found + 1 == pending.end();
        pending.erase(pending.begin(), found + 1);
        const bool at_target = local.step_running ? (to_x == local.step_to_x && to_y == local.step_to_y)
                                                  : (to_x == local.x && to_y == local.y);
        // With (5, 5) to (6, 5) and (6, 5) to (7, 5) pending, the answer to the first carries an
        // offset for a cell already passed, and taking it would throw the view back. The answer to
        // the second is used.
        if (newest && at_target) SetViewOffset(world, view_x, view_y);
        return;
    }

    const bool is_running_step = local.step_running && from_x == local.step_from_x && from_y == local.step_from_y &&
                                 to_x == local.step_to_x && to_y == local.step_to_y;
    const bool is_here = !local.step_running && to_x == local.x && to_y == local.y;
    // No queued step matched. If the running step or the present cell agrees, only the offset is
    // taken; an answer for a recently used cell is late and is dropped, offset included.
    if (!is_running_step && !is_here) {
        if (WasSteppedOnRecently(world, to_x, to_y)) return;
        local.facing = facing;
        ApplyPositionCorrection(world, to_x, to_y);
    }
    SetViewOffset(world, view_x, view_y);
}

void SetLocalFacing(WorldState& world, std::int32_t facing) {
    // Wraps instead of clamping: 4 becomes 0 and -1 becomes 3.
    world.local.facing = facing & 3;
    world.local.walk_frame = 0;
}

void SetLocalWalkFrame(WorldState& world, std::int32_t frame) {
    world.local.walk_frame = std::clamp(frame, 0, 2);
}

std::int32_t GetLocalFacing(const WorldState& world) {
    return world.local.facing;
}

std::int32_t GetLocalCellX(const WorldState& world) {
    return world.local.x;
}

std::int32_t GetLocalCellY(const WorldState& world) {
    return world.local.y;
}

std::int32_t GetViewOffsetX(const WorldState& world) {
    return world.local.view_x;
}

std::int32_t GetViewOffsetY(const WorldState& world) {
    return world.local.view_y;
}

void AdvanceLocalStep(WorldState& world, float frame_seconds) {
    static constexpr std::array<std::int32_t, 4> kFrames = {0, 1, 0, 2};
    LocalCharacter& local = world.local;
    if (!local.step_running) {
        local.walk_frame = 0;
        return;
    }
    // A frame never runs backwards; neither does a step.
    const float elapsed = frame_seconds > 0.0f ? frame_seconds : 0.0f;
    const float step_seconds = static_cast<float>(std::max<std::uint64_t>(local.step_ms, 1)) / 1000.0f;
    local.step_progress = std::min(local.step_progress + elapsed / step_seconds, 1.0f);
    if (local.step_progress >= 1.0f) {
        // The character takes the new cell only now. Time beyond the end of the step is not
        // carried into the next one.
        local.x = local.step_to_x;
        local.y = local.step_to_y;
        SetDrawnCell(local, local.x, local.y);
        local.step_progress = 0.0f;
        local.step_running = false;
        local.walk_frame = 0;
        return;
    }
    // The drawn place moves in quarters instead of gliding: from x = 10 to 11 at progress 0.6, 2.4
    // is cut to quarter 2, which draws it at 10.5 cells with walk frame kFrames[2] = 0.
    const auto quarter = std::min<std::int32_t>(static_cast<std::int32_t>(local.step_progress * 4.0f), 3);
    const float part = static_cast<float>(quarter) * 0.25f;
    local.drawn_x =
        (static_cast<float>(local.step_from_x) + static_cast<float>(local.step_to_x - local.step_from_x) * part) *
        kCellPixels;
    local.drawn_y =
        (static_cast<float>(local.step_from_y) + static_cast<float>(local.step_to_y - local.step_from_y) * part) *
        kCellPixels;
    const float clamped = std::clamp(local.step_progress, 0.0f, 0.9999f);
    local.walk_frame = kFrames[static_cast<std::size_t>(std::min(static_cast<std::int32_t>(clamped * 4.0f), 3))];
}
