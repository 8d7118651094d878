// RIDER.IDX of the extension archive: for each BODY look, where its twelve rider frames start in the RIDER bank,
// their palette, and whether the outfit is ready-made.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct RiderOutfitIndex {
    std::vector<std::uint64_t> first_frames;  // indexed by record number
    std::vector<std::uint64_t> palettes;
    std::vector<std::uint8_t> flags;  // 0 or 1
};

inline constexpr std::size_t kRiderIndexHeadSize = 8;
inline constexpr std::size_t kRiderIndexRecordSize = 8;
inline constexpr std::uint64_t kRiderFramesPerOutfit = 12;

// Checks every record against the RIDER bank's frame and palette counts. `outfits` is replaced; empty on failure.
bool ParseRiderOutfitIndex(std::span<const std::uint8_t> bytes, std::uint64_t rider_frames,
                           std::uint64_t rider_palettes, RiderOutfitIndex& outfits, std::string& error);
