/*
 * Decodes the HGP1 table into a map from body look to its hand offsets, one per pose. The head's
 * record count must match the byte count exactly, so the record loop needs no length checks of its
 * own. Fail empties the map, so a bad record late in the data also discards the good ones before
 * it.
 */
#include "client/data/characters/costume_hands.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

bool Fail(CostumeHandMap& hands, std::string& error, const char* text) {
    hands.clear();
    error = text;
    return false;
}

}  // namespace

bool LoadCostumeHandOffsets(CostumeHandMap& hands, std::span<const std::uint8_t> bytes, std::uint64_t body_look_count,
                            std::string& error) {
    hands.clear();
    if (bytes.size() < kCostumeHandHeadSize || std::memcmp(bytes.data(), "HGP1", 4) != 0) {
        return Fail(hands, error, "Invalid costume hand header.");
    }
    const std::uint32_t count = ReadLe32(bytes.data() + 4);
    // Looks are unique and below the limit, so there can't be more records than looks. Three
    // records need 8 + 3 x 418 = 1262 bytes, neither more nor fewer.
    if (count > body_look_count ||
        bytes.size() != kCostumeHandHeadSize + kCostumeHandRecordSize * std::uint64_t{count}) {
        return Fail(hands, error, "Invalid costume hand size.");
    }
    hands.reserve(count);
    const std::uint8_t* p = bytes.data() + kCostumeHandHeadSize;
    for (std::uint32_t r = 0; r < count; ++r, p += kCostumeHandRecordSize) {
        const std::uint16_t look = ReadLe16(p);
        if (look >= body_look_count || hands.contains(look)) return Fail(hands, error, "Invalid costume hand look.");
        CostumeHandOffsets offsets;
        for (std::size_t pose = 0; pose < kBodyPoses; ++pose) {
            offsets[pose] = ReadPixelOffsetLe(p + 2 + 4 * pose);
            if (!IsOffsetWithin(offsets[pose], -kCostumeHandLimit, kCostumeHandLimit)) {
                return Fail(hands, error, "Costume hand outside bounds.");
            }
        }
        hands.emplace(look, offsets);
    }
    return true;
}
