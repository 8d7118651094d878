// The character files of the extension archive: the input goes to each reader whole, with the counts it is
// checked against taken from its first bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/characters/bow_adapter.h"
#include "client/data/characters/costume_hands.h"
#include "client/data/characters/draw_order_table.h"
#include "client/data/characters/ghost_picture.h"
#include "client/data/characters/rider_outfits.h"
#include "common/byte_order.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::uint64_t count = size >= 2 ? ReadLe16(data) : size;
    std::string error;

    std::vector<std::string> orders;
    ParseDrawOrderTable(input, orders, error);
    std::vector<std::uint8_t> eligibility;
    ParseBowEligibility(input, size - count % 2, eligibility, error);
    BowGripOffsets grip{};
    ParseBowGripOffsets(input, grip, error);

    CostumeHandMap hands;
    if (LoadCostumeHandOffsets(hands, input, size >= 8 ? ReadLe32(data + 4) + count % 3 : count, error)) {
        if (hands.size() != (size - kCostumeHandHeadSize) / kCostumeHandRecordSize) __builtin_trap();
    }

    GhostPicture ghost;
    if (ParseGhostPicture(input, ghost, error) &&
        ghost.pixels.size() != std::uint64_t{ghost.width} * ghost.height * 4) {
        __builtin_trap();
    }

    RiderOutfitIndex outfits;
    ParseRiderOutfitIndex(input, count * 13, count % 17, outfits, error);
    return 0;
}
