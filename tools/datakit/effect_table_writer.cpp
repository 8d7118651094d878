/*
 * Lays the whole effect table out as plain little-endian 32-bit fields in one buffer, then encodes
 * that buffer with the effect key in a single call at the end. Nothing may be appended after the
 * encoding.
 */
#include "tools/datakit/effect_table_writer.h"

#include <bit>

#include "client/data/archives/format_keys.h"
#include "common/byte_order.h"
#include "tools/datakit/table_cipher_writer.h"

namespace {

void AppendFrames(std::vector<std::uint8_t>& out, const std::vector<EffectFrame>& frames) {
    for (const EffectFrame& frame : frames) {
        AppendLe32(out, static_cast<std::uint32_t>(frame.sprite_frame));
        AppendLe32(out, frame.duration_ms);
        // The float is stored by its bit pattern, not converted to a number: 1.0 becomes
        // 0x3F800000, where a plain cast would give 1.
        AppendLe32(out, std::bit_cast<std::uint32_t>(frame.opacity));
        AppendLe32(out, frame.extra);
    }
}

}  // namespace

std::vector<std::uint8_t> WriteEffectTable(const EffectTable& table) {
    std::vector<std::uint8_t> decoded;
    AppendLe32(decoded, static_cast<std::uint32_t>(table.animations.size()));
    // Each record is a 28-byte head followed by 16 bytes a step. Both step counts stand in the
    // head, ahead of both lists, and the overlay steps must come before the scene steps to match
    // them. One overlay step and two scene steps make 28 + 48 = 76 bytes.
    for (const EffectAnimation& animation : table.animations) {
        AppendLe32(decoded, animation.number);
        AppendLe32(decoded, static_cast<std::uint32_t>(animation.overlay_frames.size()));
        AppendLe32(decoded, static_cast<std::uint32_t>(animation.overlay_loop_start));
        AppendLe32(decoded, static_cast<std::uint32_t>(animation.overlay_loop_end));
        AppendLe32(decoded, static_cast<std::uint32_t>(animation.scene_frames.size()));
        AppendLe32(decoded, static_cast<std::uint32_t>(animation.scene_loop_start));
        AppendLe32(decoded, static_cast<std::uint32_t>(animation.scene_loop_end));
        AppendFrames(decoded, animation.overlay_frames);
        AppendFrames(decoded, animation.scene_frames);
    }
    return EncodeTableBlocks(decoded, kEffectKey);
}
