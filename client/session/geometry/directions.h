// Directions on the map as the protocol numbers them: 0 up (y - 1), 1 right (x + 1), 2 down (y + 1), 3 left
// (x - 1). Only the low two bits of a direction count. Every turn between a direction and a step goes through
// here, so that a key, a clicked route and the server's answers cannot disagree about which way is which.
#pragma once

#include <cstdint>
#include <utility>

// The offset (dx, dy) of one step in the direction.
constexpr std::pair<std::int32_t, std::int32_t> StepOffset(std::int32_t direction) {
    switch (direction & 3) {
        case 0:
            return {0, -1};
        case 1:
            return {1, 0};
        case 2:
            return {0, 1};
        default:
            return {-1, 0};
    }
}

// The neighbour of (x, y) in the direction, without any bounds check.
constexpr std::pair<std::int32_t, std::int32_t> StepCell(std::int32_t x, std::int32_t y, std::int32_t direction) {
    const auto [dx, dy] = StepOffset(direction);
    return {x + dx, y + dy};
}

// The direction a step (dx, dy) faces: up before right before down; anything else, (0, 0) too, faces left.
constexpr std::int32_t DirectionOfStep(std::int32_t dx, std::int32_t dy) {
    if (dy < 0) return 0;
    if (dx > 0) return 1;
    if (dy > 0) return 2;
    return 3;
}
