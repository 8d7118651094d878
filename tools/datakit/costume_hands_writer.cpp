/*
 * Writes the hand offsets of each look behind a tag and a record count.
 */
#include "tools/datakit/costume_hands_writer.h"

#include <map>

#include "common/byte_order.h"

std::vector<std::uint8_t> WriteCostumeHandOffsets(const CostumeHandMap& hands) {
    std::vector<std::uint8_t> out = {'H', 'G', 'P', '1'};
    AppendLe32(out, static_cast<std::uint32_t>(hands.size()));
    // The ordered copy sorts by look, so equal maps give equal bytes.
    for (const auto& [look, offsets] : std::map<std::uint16_t, CostumeHandOffsets>(hands.begin(), hands.end())) {
        AppendLe16(out, look);
        for (const PixelOffset& offset : offsets) AppendPixelOffsetLe(out, offset);
    }
    return out;
}
