// Directions on the map as the protocol numbers them: 0 up (y - 1), 1 right (x + 1), 2 down (y + 1), 3 left
// (x - 1). Only the low two bits of a direction count.
#pragma once

#include <cstdint>
#include <utility>

// The neighbour of (x, y) in the direction, without any bounds check.
constexpr std::pair<std::int32_t, std::int32_t> StepCell(std::int32_t x, std::int32_t y, std::int32_t direction) {
    switch (direction & 3) {
        case 0:
            return {x, y - 1};
        case 1:
            return {x + 1, y};
        case 2:
            return {x, y + 1};
        default:
            return {x - 1, y};
    }
}
