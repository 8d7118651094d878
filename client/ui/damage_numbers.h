// Floating damage numbers and "Miss" texts over struck entities.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kDamageNumberLimit = 64;

struct DamageNumber {
    std::uint32_t entity_id = 0;  // never 0 once queued
    std::int32_t amount = 0;      // negative amounts are shown without their sign; 0 only for a miss
    std::uint8_t flag = 0;        // 1 miss, 255 flagged hit, anything else plain
    std::uint64_t start = 0;      // SDL ticks (ms)
    std::uint64_t end = 0;        // shown while now < end; cut short by a newer number of the same entity
};
