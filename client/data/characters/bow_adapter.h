// The native bow adapter of the extension archive: BOWBODY (the body drawn while shooting, eight poses per body
// look), BOWNAT.CFG (which body looks may use it) and BOWGRIP.CFG (where the hand holds the bow).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/archives/dat_archive.h"
#include "client/data/characters/pixel_offset.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/sprite_tables.h"

inline constexpr std::uint64_t kBowBodyPosesPerLook = 8;
// The body looks of the classic game, which every body-look table of the extension must cover.
inline constexpr std::uint64_t kCanonicalBodyLooks = 236;
inline constexpr std::size_t kBowGripPoses = 8;
inline constexpr std::int32_t kBowGripLimit = 16;

// One offset for each of the equipment poses 12 to 19.
using BowGripOffsets = std::array<PixelOffset, kBowGripPoses>;

// Loads the BOWBODY set of the archive with its part table and checks its shape; `look_count` gets its number
// of looks, which BOWNAT.CFG must match.
bool LoadBowBodySet(const DatArchive& archive, SpriteBank& bank, CharacterPartTable& table, std::uint64_t& look_count,
                    std::string& error);

// BOWNAT.CFG: one byte, 0 or 1, per BOWBODY look. `eligibility` is replaced; empty on failure.
bool ParseBowEligibility(std::span<const std::uint8_t> bytes, std::uint64_t bow_body_looks,
                         std::vector<std::uint8_t>& eligibility, std::string& error);

// BOWGRIP.CFG: exactly eight (x, y) pairs of -16 to 16; a missing file (no bytes) fails as well. `offsets` is
// left as it was on failure.
bool ParseBowGripOffsets(std::span<const std::uint8_t> bytes, BowGripOffsets& offsets, std::string& error);
