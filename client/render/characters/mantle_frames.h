// Mantles (capes) come from the HD mantle package: which frame of the mantle model a pose shows at a time, and
// where the mantle goes among a character's layers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/data/hd/hd_model.h"
#include "client/data/world/world_view.h"

struct MantleFrame {
    HdModel* model = nullptr;  // none: no mantle is drawn
    // The model's frame: its index, flag bytes, offset and layer order ("bswh" without a model). Its x, truncated,
    // is the mantle's anchor: 0..3 the position in this order of the letter the mantle goes before, 4 last.
    HdFrame frame;
};

// The frame of mantle look 1000..1162 for part `part` (the pose) in HD row `row` at `time_ms` into it, spread over
// `duration_ms` when one is given. The idle rows (55..62) without a duration step every 200 ms instead of 100.
// No model for look -1, any look outside 1000..1162, a mantle bank that is not loaded, or a look without a model.
// The model pointer stays valid until the next model trim of the mantle bank.
MantleFrame SelectMantleFrame(WorldView& world, std::int32_t look, std::int32_t part, std::int32_t row,
                              std::uint64_t time_ms, std::uint64_t duration_ms);

// The layer order with the mantle's letter 'm' put in: before the first letter of `order` that the mantle frame's
// own order names at the anchor's position (at the end when `order` lacks it), or at the end for anchor 4. The
// order unchanged without a model or with an anchor outside 0..4.
std::string InsertMantleLayer(std::string_view order, const MantleFrame& mantle);
