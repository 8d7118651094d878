/*
 * Loads the armour overlay's animation definitions and its index as one unit. The index is checked
 * against the caller's look and frame counts, then the definitions against the same look count,
 * and only then are flags and attachments copied. Failures go through Fail, which empties the
 * table.
 */
#include "client/data/characters/armor_animation_table.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

bool Fail(ArmorAnimationTable& table, std::string& error, const char* text) {
    table = ArmorAnimationTable{};
    error = text;
    return false;
}

}  // namespace

bool LoadArmorAnimationIndex(ArmorAnimationTable& table, std::span<const std::uint8_t> dna_bytes,
                             std::span<const std::uint8_t> index_bytes, std::uint64_t armor_frame_count,
                             std::uint64_t body_look_count, std::string& error) {
    table = ArmorAnimationTable{};
    constexpr const char* kMismatch = "Armor animation index/sequence mismatch.";
    // The size test comes first, so the signature and both counts are read from bytes that exist.
    if (index_bytes.size() < kArmorIndexHeadSize || std::memcmp(index_bytes.data(), "ARA1", 4) != 0) {
        return Fail(table, error, kMismatch);
    }
    const std::uint32_t looks = ReadLe32(index_bytes.data() + 4);
    const std::uint32_t frames = ReadLe32(index_bytes.data() + 8);
    // The exact size is worked out in 64 bits so that large counts cannot wrap: 3 looks and 5
    // frames need 12 + 3 + 20 = 35 bytes. The copying below relies on this and checks no further
    // bounds.
    if (looks != body_look_count || frames != armor_frame_count ||
        index_bytes.size() != kArmorIndexHeadSize + std::uint64_t{looks} + 4 * std::uint64_t{frames}) {
        return Fail(table, error, kMismatch);
    }
    std::string dna_error;
    if (!ParseDnaTable(dna_bytes, table.animations, dna_error) || GetDnaDefinitionCount(table.animations) != looks) {
        return Fail(table, error, kMismatch);
    }

    const std::uint8_t* p = index_bytes.data() + kArmorIndexHeadSize;
    table.look_flags.assign(p, p + looks);
    p += looks;
    table.head_attachments.resize(frames);
    for (ArmorHeadAttachment& attachment : table.head_attachments) {
        attachment.head_pose = ReadLe16(p);
        // Read as signed, so 0xFFFF becomes -1, meaning none. The head pose above stays unsigned,
        // and 0xFFFF there is 65535 and is refused.
        attachment.equipment_pose = static_cast<std::int16_t>(ReadLe16(p + 2));
        p += 4;
        if (attachment.head_pose > kMaxArmorHeadPose || attachment.equipment_pose < -1 ||
            attachment.equipment_pose > kMaxArmorEquipmentPose) {
            return Fail(table, error, "Invalid armor head attachment.");
        }
    }
    return true;
}
