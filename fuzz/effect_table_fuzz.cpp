// Reads arbitrary bytes as EFFECT.TBL, and the same bytes as an already decoded table through the data kit's
// encoder, so that the fuzzer reaches the record parser without having to break the cipher.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/archives/format_keys.h"
#include "client/data/sprites/effect_table.h"
#include "tools/datakit/table_cipher_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    EffectTable table;
    std::string error;
    if (!ParseEffectTable(bytes, table, error) && !table.animations.empty()) __builtin_trap();
    if (!ParseEffectTable(EncodeTableBlocks(bytes, kEffectKey), table, error)) {
        if (!table.animations.empty()) __builtin_trap();
        return 0;
    }
    for (const EffectAnimation& animation : table.animations) {
        if (animation.overlay_frames.size() > kMaxEffectLaneFrames ||
            animation.scene_frames.size() > kMaxEffectLaneFrames) {
            __builtin_trap();
        }
    }
    return 0;
}
