/*
 * Picks the mantle's model and frame for a pose, then works the mantle into the body's layer
 * order. The two steps are tied by the frame's x, which SelectMantleFrame leaves in place and
 * InsertMantleLayer reads as an anchor.
 */
#include "client/render/characters/mantle_frames.h"

#include <algorithm>

#include "client/data/world/world_hd_assets.h"
#include "client/render/characters/character_pose.h"
#include "client/render/textures/hd_frame_textures.h"

namespace {

constexpr std::int32_t kMantleCategory = 0;
constexpr std::int32_t kLastAnchor = 4;  // after every layer

}  // namespace

MantleFrame SelectMantleFrame(WorldView& world, std::int32_t look, std::int32_t part, std::int32_t row,
                              std::uint64_t time_ms, std::uint64_t duration_ms) {
    MantleFrame mantle;
    if (look == -1 || !IsValidMantleLook(world, look)) return mantle;
    // Models are numbered from 0, so the first mantle look is subtracted.
    mantle.model = GetHdLookModel(world.mantle_bank, kMantleCategory, look - kFirstHdMantleLook);
    if (mantle.model == nullptr) return mantle;
    mantle.frame = PickHdModelFrame(*mantle.model, part, row, ScaleIdleRowTime(row, time_ms, duration_ms), duration_ms);
    return mantle;
}

std::string InsertMantleLayer(std::string_view order, const MantleFrame& mantle) {
    std::string result(order);
    const float x = mantle.frame.x;
    // Truncation toward zero: anything in (-1, 5) is an anchor 0..4; NaN is none.
    if (mantle.model == nullptr || !(x > -1.0f && x < static_cast<float>(kLastAnchor + 1))) return result;
    const auto anchor = static_cast<std::size_t>(static_cast<std::int32_t>(x));
    std::size_t position = result.size();
    if (anchor < static_cast<std::size_t>(kLastAnchor) && anchor < mantle.frame.layer_order.size()) {
        // The anchor picks a letter from the mantle's own order, which is then sought in the
        // body's. With "bswh", anchor 3 and a body order of "bhsw", the letter is h and the result
        // "bmhsw".
        position = std::min(result.find(mantle.frame.layer_order[anchor]), result.size());
    }
    result.insert(position, 1, 'm');
    return result;
}
