// Floating damage numbers and "Miss" texts over struck entities.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/ui/state/damage_numbers_records.h"

struct UiState;

// Queues a number over the entity for 900 ms. The entity's older numbers end within 180 ms and at most two of
// its numbers stand at once; the queue keeps the 64 newest. Id 0, and an amount of 0 that is not a miss, are
// ignored.
void AddDamageNumber(UiState& ui, std::uint32_t entity_id, std::int32_t amount, std::uint8_t flag);

// Drops the numbers that have ended by `now`.
void RemoveExpiredDamageNumbers(UiState& ui, std::uint64_t now);
