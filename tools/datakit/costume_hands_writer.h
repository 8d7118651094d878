// Writes HGRIP.CFG, the mirror of LoadCostumeHandOffsets.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/characters/costume_hands.h"

// Records in look order.
std::vector<std::uint8_t> WriteCostumeHandOffsets(const CostumeHandMap& hands);
