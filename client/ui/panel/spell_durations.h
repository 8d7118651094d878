// Timed spells running on the own character, shown with their remaining seconds.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/ui/state/spell_durations_records.h"

struct UiState;

// Server packet 0x3A: a name after its length byte and the seconds (32-bit); 0 seconds ends the spell. False for
// a payload too short for its name and seconds, which changes nothing.
bool ApplyDurationPacket(UiState& ui, std::span<const std::uint8_t> payload);

// Drops the spells whose end is not after `now`; the rest keep their order.
void RemoveExpiredDurations(UiState& ui, std::uint64_t now);
