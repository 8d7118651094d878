/*
 * Decodes the rider index into three parallel vectors, where the same position in each describes
 * one outfit. The count in the head must match the size exactly, and each record is checked before
 * it is added to all three vectors. A failure at any record resets the whole index.
 */
#include "client/data/characters/rider_outfits.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

bool Fail(RiderOutfitIndex& outfits, std::string& error, const char* text) {
    outfits = RiderOutfitIndex{};
    error = text;
    return false;
}

}  // namespace

bool ParseRiderOutfitIndex(std::span<const std::uint8_t> bytes, std::uint64_t rider_frames,
                           std::uint64_t rider_palettes, RiderOutfitIndex& outfits, std::string& error) {
    outfits = RiderOutfitIndex{};
    if (bytes.size() < kRiderIndexHeadSize || std::memcmp(bytes.data(), "RIDX", 4) != 0) {
        return Fail(outfits, error, "RIDER.IDX di DozurezUza.dat tidak valid.");
    }
    const std::uint32_t count = ReadLe32(bytes.data() + 4);
    // Unlike an empty costume table, an index without records is refused. The product is taken in
    // 64 bits so that a huge count can't wrap to a matching size; three records need 8 + 3 x 8 =
    // 32 bytes.
    if (count == 0 || bytes.size() != kRiderIndexHeadSize + kRiderIndexRecordSize * std::uint64_t{count}) {
        return Fail(outfits, error, "Jumlah record RIDER.IDX tidak valid.");
    }
    outfits.first_frames.reserve(count);
    outfits.palettes.reserve(count);
    outfits.flags.reserve(count);
    // The exact size check guarantees that these steps land on the end pointer.
    for (const std::uint8_t* p = bytes.data() + kRiderIndexHeadSize; p != bytes.data() + bytes.size();
         p += kRiderIndexRecordSize) {
        const std::uint32_t first = ReadLe32(p);
        const std::uint16_t palette = ReadLe16(p + 4);
        const std::uint16_t flag = ReadLe16(p + 6);
        // The flag is tested at its full 16 bits, because a value such as 256 would become 0 in
        // the cast below.
        if (std::uint64_t{first} + kRiderFramesPerOutfit > rider_frames || palette >= rider_palettes || flag > 1) {
            return Fail(outfits, error, "RIDER.IDX menunjuk frame atau palet di luar batas.");
        }
        outfits.first_frames.push_back(first);
        outfits.palettes.push_back(palette);
        outfits.flags.push_back(static_cast<std::uint8_t>(flag));
    }
    return true;
}
