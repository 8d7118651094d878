// Writes BOWGRIP.CFG, the mirror of ParseBowGripOffsets. (BOWNAT.CFG is its eligibility bytes as they are, and
// the BOWBODY set is written with the sprite writers.)
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/characters/bow_adapter.h"

std::vector<std::uint8_t> WriteBowGripOffsets(const BowGripOffsets& offsets);
