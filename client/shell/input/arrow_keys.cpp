/*
 * Keeps one slot per arrow key and lets the arrow pressed last decide the walk. A press stamps its
 * slot from a growing counter, the step check asks whether its key is the newest held one and has
 * waited out its hold time, and a release lets an older arrow that is still held take over. The
 * state belongs to the caller.
 */
#include "client/shell/input/arrow_keys.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

// In the order of the directions, so that a key's slot is its direction.
constexpr std::array<std::uint32_t, 4> kArrowKeys = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};
constexpr std::uint64_t kTurnHoldMs = 250;

std::optional<std::size_t> ArrowSlot(std::uint32_t key) {
    const auto found = std::find(kArrowKeys.begin(), kArrowKeys.end(), key);
    if (found == kArrowKeys.end()) return std::nullopt;
    return static_cast<std::size_t>(found - kArrowKeys.begin());
}

// The held slot with the highest sequence; on a tie the earlier slot stays.
std::optional<std::size_t> NewestHeldSlot(const ArrowKeyState& state) {
    std::optional<std::size_t> newest;
    for (std::size_t i = 0; i < state.slots.size(); ++i) {
        if (state.slots[i].held && (!newest || state.slots[i].sequence > state.slots[*newest].sequence)) newest = i;
    }
    return newest;
}

}  // namespace

std::int32_t ArrowDirection(std::uint32_t key) {
    const auto slot = ArrowSlot(key);
    return slot ? static_cast<std::int32_t>(*slot) : -1;
}

ArrowKeyState& ClearArrowKeyState(ArrowKeyState& state) {
    state = ArrowKeyState{};
    return state;
}

void PressArrowKey(ArrowKeyState& state, std::uint32_t key, std::uint64_t now, bool turn_first) {
    const auto slot = ArrowSlot(key);
    if (!slot) return;
    ++state.press_counter;
    ArrowKeySlot& arrow = state.slots[*slot];
    arrow.held = true;
    arrow.pressed_ms = now;
    arrow.hold_ms = turn_first ? kTurnHoldMs : 0;
    arrow.sequence = state.press_counter;
}

bool IsArrowStepDue(const ArrowKeyState& state, std::uint32_t key, std::uint64_t now) {
    const auto slot = ArrowSlot(key);
    // A released key fails here too, since the newest slot is then empty or another one.
    if (!slot || NewestHeldSlot(state) != slot) return false;
    const ArrowKeySlot& arrow = state.slots[*slot];
    // The first comparison keeps the unsigned subtraction from wrapping when `now` lies before the
    // press. A key pressed at 1000 with a 250 ms hold is due from 1250.
    return now >= arrow.pressed_ms && now - arrow.pressed_ms >= arrow.hold_ms;
}

void ReleaseArrowKey(ArrowKeyState& state, std::uint32_t key) {
    const auto slot = ArrowSlot(key);
    if (!slot) return;
    // The sequence stays, but the search skips slots that are not held. With Up at 1 and Right at
    // 2, releasing Right makes Up the newest again.
    state.slots[*slot].held = false;
    if (!NewestHeldSlot(state)) state.walk_active = false;
}

std::uint32_t GetNewestHeldArrow(const ArrowKeyState& state) {
    const auto slot = NewestHeldSlot(state);
    return slot ? kArrowKeys[*slot] : 0;
}

bool IsArrowWalkActive(const ArrowKeyState& state) {
    return state.walk_active;
}

std::uint32_t StartArrowWalk(ArrowKeyState& state) {
    const std::uint32_t key = GetNewestHeldArrow(state);
    if (key != 0) state.walk_active = true;
    return key;
}

void ResetArrowKeys(ArrowKeyState& state) {
    ClearArrowKeyState(state);
}
