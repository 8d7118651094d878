/*
 * Loads and checks the three parts of the bow data: body sprites, a per-look eligibility list and
 * grip offsets. The look count from the sprites sets the length the eligibility list must have, so
 * the sprites come first.
 */
#include "client/data/characters/bow_adapter.h"

#include "client/data/sprites/sprite_set.h"

// `look_count` is set only on success, but the bank and table go straight to the loader, so do not
// rely on them after a failure. More looks than the canonical ones are accepted.
bool LoadBowBodySet(const DatArchive& archive, SpriteBank& bank, CharacterPartTable& table, std::uint64_t& look_count,
                    std::string& error) {
    std::uint64_t poses = 0;
    std::uint64_t looks = 0;
    std::string text;
    if (!LoadSpriteSet(archive, "BOWBODY", bank, text, &poses, &looks, &table) || poses != kBowBodyPosesPerLook ||
        looks < kCanonicalBodyLooks) {
        error = "Native bow adapter requires eight poses for each canonical body look.";
        return false;
    }
    look_count = looks;
    return true;
}

// One byte per look, each 0 or 1. The list is filled only after the last byte has passed, so it is
// empty after a failure.
bool ParseBowEligibility(std::span<const std::uint8_t> bytes, std::uint64_t bow_body_looks,
                         std::vector<std::uint8_t>& eligibility, std::string& error) {
    eligibility.clear();
    if (bytes.size() != bow_body_looks) {
        error = "Invalid native bow eligibility.";
        return false;
    }
    for (std::uint8_t b : bytes) {
        if (b > 1) {
            error = "Invalid native bow eligibility.";
            return false;
        }
    }
    eligibility.assign(bytes.begin(), bytes.end());
    return true;
}

bool ParseBowGripOffsets(std::span<const std::uint8_t> bytes, BowGripOffsets& offsets, std::string& error) {
    if (bytes.size() != kBowGripPoses * 4) {
        error = "Invalid bow grip offsets.";
        return false;
    }
    // Collected in a local copy, so a bad pose leaves the caller's offsets unchanged. Each pose
    // takes four bytes: pose 2 is read from bytes 8 to 11.
    BowGripOffsets parsed;
    for (std::size_t i = 0; i < kBowGripPoses; ++i) {
        parsed[i] = ReadPixelOffsetLe(bytes.data() + 4 * i);
        if (!IsOffsetWithin(parsed[i], -kBowGripLimit, kBowGripLimit)) {
            error = "Bow grip outside native bounds.";
            return false;
        }
    }
    offsets = parsed;
    return true;
}
