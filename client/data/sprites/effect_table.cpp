/*
 * Decodes the stored effect table into records of two frame lanes, finds a record by id and maps a
 * running time into a looping lane. ParseEffectTable unpacks the blocks and walks the plain bytes
 * with one reader: a count, then for each record a fixed head, its overlay entries and its scene
 * entries. The reader moves only past bytes already checked, so the size tests can subtract its
 * position without wrapping.
 */
#include "client/data/sprites/effect_table.h"

#include <algorithm>
#include <bit>

#include "client/data/archives/format_keys.h"
#include "client/data/archives/table_cipher.h"
#include "common/byte_order.h"

namespace {

// Drops the records read so far, so that a failed parse never leaves part of a table.
bool Fail(EffectTable& table, std::string& error, const char* text) {
    table.animations.clear();
    error = text;
    return false;
}

}  // namespace

bool ReadEffectFrameList(EffectTableReader& reader, std::uint32_t count, std::vector<EffectFrame>& lane) {
    lane.clear();
    // Computed in 64 bits and tested before the resize, so a false count neither wraps nor
    // allocates: 3 entries need 48 bytes. On failure the lane is empty and the reader has not
    // moved.
    const std::uint64_t needed = std::uint64_t{count} * kEffectFrameSize;
    if (reader.position > reader.data.size() || needed > reader.data.size() - reader.position) return false;
    lane.resize(count);
    const std::uint8_t* p = reader.data.data() + reader.position;
    for (EffectFrame& frame : lane) {
        frame.sprite_frame = static_cast<std::int32_t>(ReadLe32(p));
        frame.duration_ms = ReadLe32(p + 4);
        frame.opacity = std::bit_cast<float>(ReadLe32(p + 8));
        frame.extra = ReadLe32(p + 12);
        p += kEffectFrameSize;
    }
    reader.position += static_cast<std::size_t>(needed);
    return true;
}

bool ParseEffectTable(std::span<const std::uint8_t> stored, EffectTable& table, std::string& error) {
    table.animations.clear();
    std::vector<std::uint8_t> decoded;
    if (!DecodeTableBlocks(stored, kEffectKey, decoded)) {
        return Fail(table, error, "EFFECT.TBL terpotong atau panjang encoding tidak valid.");
    }
    if (decoded.size() < 4) return Fail(table, error, "Jumlah animasi EFFECT.TBL tidak valid setelah decoding.");
    const std::uint32_t count = ReadLe32(decoded.data());
    if (count == 0 || count > kMaxEffectAnimations) {
        return Fail(table, error, "Jumlah animasi EFFECT.TBL tidak valid setelah decoding.");
    }
    // Starts behind the 4-byte count. The span points into `decoded`, which must stay unchanged
    // until the last record is read.
    EffectTableReader reader{decoded, 4};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (decoded.size() - reader.position < kEffectHeadSize) {
            return Fail(table, error, "EFFECT.TBL terpotong pada header animasi.");
        }
        const std::uint8_t* head = decoded.data() + reader.position;
        EffectAnimation animation;
        animation.number = ReadLe32(head);
        const std::uint32_t overlay_count = ReadLe32(head + 4);
        animation.overlay_loop_start = static_cast<std::int32_t>(ReadLe32(head + 8));
        animation.overlay_loop_end = static_cast<std::int32_t>(ReadLe32(head + 12));
        const std::uint32_t scene_count = ReadLe32(head + 16);
        animation.scene_loop_start = static_cast<std::int32_t>(ReadLe32(head + 20));
        animation.scene_loop_end = static_cast<std::int32_t>(ReadLe32(head + 24));
        reader.position += kEffectHeadSize;
        if (overlay_count > kMaxEffectLaneFrames || scene_count > kMaxEffectLaneFrames) {
            return Fail(table, error, "Jumlah frame satu animasi EFFECT.TBL tidak masuk akal.");
        }
        // The order matters, as the scene entries follow directly on the overlay entries. A lane
        // of 0 entries is valid.
        if (!ReadEffectFrameList(reader, overlay_count, animation.overlay_frames) ||
            !ReadEffectFrameList(reader, scene_count, animation.scene_frames)) {
            return Fail(table, error, "EFFECT.TBL terpotong pada daftar frame dua jalur.");
        }
        table.animations.push_back(std::move(animation));
    }
    // Bytes left over mean that the counts and the data disagree, so the whole table is refused.
    if (reader.position != decoded.size()) {
        return Fail(table, error, "EFFECT.TBL memiliki data sisa setelah seluruh efek dibaca.");
    }
    return true;
}

const EffectAnimation* FindEffectAnimation(const EffectTable& table, std::uint32_t effect_id) {
    // Without this test 0 - 1 would wrap to 4294967295 and could match a record with that number.
    if (effect_id == 0) return nullptr;
    for (const EffectAnimation& animation : table.animations) {
        if (animation.number == effect_id - 1) return &animation;
    }
    return nullptr;
}

std::uint64_t WrapAnimationTime(const std::vector<EffectFrame>& frames, std::int32_t loop_start, std::int32_t loop_end,
                                std::uint64_t time_ms, bool loop) {
    // Also guarantees that the loop end is a valid index for the sum below.
    if (!loop || !EffectLaneHasLoop(frames, loop_start, loop_end)) return time_ms;
    const auto first = static_cast<std::size_t>(loop_start);
    const auto last = static_cast<std::size_t>(loop_end);
    std::uint64_t lead = 0;
    std::uint64_t span = 0;
    for (std::size_t i = 0; i <= last; ++i) {
        // At least 1 ms per entry keeps `span` above 0 for the modulo.
        const std::uint64_t duration = std::max<std::uint64_t>(frames[i].duration_ms, 1);
        (i < first ? lead : span) += duration;
    }
    if (time_ms < lead) return time_ms;
    // With durations 100, 50, 0 and a loop from 1 to 2, the lead is 100 and the span 51; time 260
    // becomes 100 + 160 % 51 = 107.
    return lead + (time_ms - lead) % span;
}
