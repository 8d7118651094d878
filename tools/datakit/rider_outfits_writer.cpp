/*
 * Serialises the rider outfit index as a tag, a record count and 8-byte records, after checking
 * that the three parallel vectors agree in length.
 */
#include "tools/datakit/rider_outfits_writer.h"

#include "common/byte_order.h"

// `out` is a complete file only on true; a refused record leaves the ones before it in place.
bool WriteRiderOutfitIndex(const RiderOutfitIndex& outfits, std::vector<std::uint8_t>& out, std::string& error) {
    out = {'R', 'I', 'D', 'X'};
    const std::size_t count = outfits.first_frames.size();
    if (outfits.palettes.size() != count || outfits.flags.size() != count) {
        error = "first frames, palettes and flags differ in number";
        return false;
    }
    AppendLe32(out, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        // Must come before the casts below, which would cut a larger value silently.
        if (outfits.first_frames[i] > 0xFFFFFFFFu || outfits.palettes[i] > 0xFFFF) {
            error = "record " + std::to_string(i) + " does not fit its fields";
            return false;
        }
        AppendLe32(out, static_cast<std::uint32_t>(outfits.first_frames[i]));
        AppendLe16(out, static_cast<std::uint16_t>(outfits.palettes[i]));
        AppendLe16(out, outfits.flags[i]);
    }
    return true;
}
