// The records and constants of damage_numbers.h without its functions, so that the interface state can hold them
// without including damage_numbers.h.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kDamageNumberLimit = 64;
inline constexpr std::uint64_t kDamageNumberMs = 900;
inline constexpr std::uint64_t kDamageNumberCutMs = 180;
inline constexpr std::uint8_t kDamageMiss = 1;
inline constexpr std::uint8_t kDamageFlagged = 255;

struct DamageNumber {
    std::uint32_t entity_id = 0;  // never 0 once queued
    std::int32_t amount = 0;      // negative amounts are shown without their sign; 0 only for a miss
    std::uint8_t flag = 0;        // 1 miss, 255 flagged hit, anything else plain
    std::uint64_t start = 0;      // SDL ticks (ms)
    std::uint64_t end = 0;        // shown while now < end; cut short by a newer number of the same entity
};
