// Armour overlays of the extension archive: ARMA.DNA (one animation definition per BODY look), and ARMA.IDX,
// which says per look whether the classic head goes under the other layers and per ARMA frame which head pose
// and equipment pose it attaches to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/sprites/dna_table.h"

struct ArmorHeadAttachment {
    std::int32_t head_pose = 0;        // 0 to 103
    std::int32_t equipment_pose = -1;  // -1 (none) to 19
};

struct ArmorAnimationTable {
    DnaTable animations;                                // ARMA.DNA, one definition per BODY look
    std::vector<std::uint8_t> look_flags;               // one byte per BODY look; non-zero draws the classic head first
    std::vector<ArmorHeadAttachment> head_attachments;  // one per frame of the ARMA bank
};

inline constexpr std::size_t kArmorIndexHeadSize = 12;
inline constexpr std::int32_t kMaxArmorHeadPose = 103;
inline constexpr std::int32_t kMaxArmorEquipmentPose = 19;

// Empties the table, then fills it from both files; the index must describe exactly the BODY looks and ARMA
// frames given. Left empty on failure.
bool LoadArmorAnimationIndex(ArmorAnimationTable& table, std::span<const std::uint8_t> dna_bytes,
                             std::span<const std::uint8_t> index_bytes, std::uint64_t armor_frame_count,
                             std::uint64_t body_look_count, std::string& error);
