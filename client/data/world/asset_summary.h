// The counts of what the last successful asset catalogue load put into the world view: the self-test prints and
// checks them, and the armour packet takes its look limit from them.
#pragma once

#include <cstdint>

struct AssetSummary {
    std::int32_t map_width = 0;
    std::int32_t map_height = 0;
    std::uint64_t tile_frames = 0;
    std::uint64_t tile_palettes = 0;
    std::uint64_t object_tile_frames = 0;
    std::uint64_t object_tile_palettes = 0;
    std::uint64_t static_objects = 0;
    std::uint64_t extension_tile_ids = 0;
    std::uint64_t extension_object_ids = 0;
    std::uint64_t body_frames = 0;
    std::uint64_t body_looks = 0;
    std::uint64_t body_poses_per_look = 0;
    std::uint64_t head_frames = 0;
    std::uint64_t head_looks = 0;
    std::uint64_t head_poses_per_look = 0;
    std::uint64_t monster_frames = 0;
    std::uint64_t monster_palettes = 0;
    std::uint64_t monster_definitions = 0;
    std::uint64_t item_frames = 0;
    std::uint64_t item_palettes = 0;
    std::uint64_t sword_frames = 0;
    std::uint64_t sword_looks = 0;
    std::uint64_t spear_frames = 0;
    std::uint64_t spear_looks = 0;
    std::uint64_t bow_frames = 0;
    std::uint64_t bow_looks = 0;
    std::uint64_t shield_frames = 0;
    std::uint64_t shield_looks = 0;
    std::uint64_t fan_frames = 0;
    std::uint64_t fan_looks = 0;

    friend bool operator==(const AssetSummary&, const AssetSummary&) = default;
};

// The self-test's name for the same record.
using AssetStatistics = AssetSummary;
