// Floating damage numbers and "Miss" texts over struck entities.
#pragma once

#include <cstddef>
#include <cstdint>

struct UiState;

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

// Queues a number over the entity for 900 ms. The entity's older numbers end within 180 ms and at most two of
// its numbers stand at once; the queue keeps the 64 newest. Id 0, and an amount of 0 that is not a miss, are
// ignored.
void AddDamageNumber(UiState& ui, std::uint32_t entity_id, std::int32_t amount, std::uint8_t flag);

// Drops the numbers that have ended by `now`.
void RemoveExpiredDamageNumbers(UiState& ui, std::uint64_t now);
