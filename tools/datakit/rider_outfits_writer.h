// Writes RIDER.IDX, the mirror of ParseRiderOutfitIndex.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/characters/rider_outfits.h"

// The three vectors must be of one length, and every value must fit its field (frames 32 bits, palettes and
// flags 16 bits).
bool WriteRiderOutfitIndex(const RiderOutfitIndex& outfits, std::vector<std::uint8_t>& out, std::string& error);
