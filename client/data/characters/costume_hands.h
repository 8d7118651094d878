// HGRIP.CFG of the extension archive: where a costume's hands are, for every one of the 104 body poses of the
// BODY looks that have such a costume.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "client/data/characters/pixel_offset.h"

inline constexpr std::size_t kBodyPoses = 104;
inline constexpr std::size_t kCostumeHandHeadSize = 8;
inline constexpr std::size_t kCostumeHandRecordSize = 2 + 4 * kBodyPoses;
inline constexpr std::int32_t kCostumeHandLimit = 64;

using CostumeHandOffsets = std::array<PixelOffset, kBodyPoses>;
using CostumeHandMap = std::unordered_map<std::uint16_t, CostumeHandOffsets>;  // key: BODY look

// Empties the map, then fills it; looks must be below the BODY look count and unique. Empty on failure.
bool LoadCostumeHandOffsets(CostumeHandMap& hands, std::span<const std::uint8_t> bytes, std::uint64_t body_look_count,
                            std::string& error);
