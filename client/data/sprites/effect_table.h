// EFFECT.TBL: the spell and hit effects, each two timed lanes of EFFECT.EPF frames with an optional loop.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct EffectFrame {
    std::int32_t sprite_frame = -1;  // negative: nothing is drawn during this entry
    std::uint32_t duration_ms = 0;   // 0 counts as 1
    float opacity = 0.0f;            // applied only above 0.5
    std::uint32_t extra = 0;         // not used by the client; kept so that a table is written back unchanged
};

struct EffectAnimation {
    std::uint32_t number = 0;                 // the effect the server calls id n is the record numbered n - 1
    std::vector<EffectFrame> overlay_frames;  // lane 1: drawn over the finished scene
    std::int32_t overlay_loop_start = -1;
    std::int32_t overlay_loop_end = -1;
    std::vector<EffectFrame> scene_frames;  // lane 2: drawn inside the map scene
    std::int32_t scene_loop_start = -1;
    std::int32_t scene_loop_end = -1;
};

struct EffectTable {
    std::vector<EffectAnimation> animations;  // in file order; numbers need not be dense or sorted
};

inline constexpr std::uint32_t kMaxEffectAnimations = 100000;
inline constexpr std::uint32_t kMaxEffectLaneFrames = 10000;
inline constexpr std::size_t kEffectHeadSize = 28;
inline constexpr std::size_t kEffectFrameSize = 16;

// Read position inside the decoded table.
struct EffectTableReader {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
};

// Replaces the table's contents; on failure the table is empty and `error` says where the file went wrong.
bool ParseEffectTable(std::span<const std::uint8_t> stored, EffectTable& table, std::string& error);

// Reads `count` frame entries at the reader's position and advances it; false when the data ends first.
bool ReadEffectFrameList(EffectTableReader& reader, std::uint32_t count, std::vector<EffectFrame>& lane);

// A lane loops when its loop start is not negative, its end not before its start, and the end names a frame.
inline bool EffectLaneHasLoop(const std::vector<EffectFrame>& frames, std::int32_t loop_start, std::int32_t loop_end) {
    return loop_start >= 0 && loop_end >= loop_start && static_cast<std::uint64_t>(loop_end) < frames.size();
}

// The time into a lane that plays its loop over and over: past the frames before the loop (the lead-in) the time
// wraps round the looped frames; durations of 0 count as 1 ms. Unchanged without `loop` or a valid loop range.
std::uint64_t WrapAnimationTime(const std::vector<EffectFrame>& frames, std::int32_t loop_start, std::int32_t loop_end,
                                std::uint64_t time_ms, bool loop);

// The record for the 1-based effect id the server sends; nullptr when there is none.
const EffectAnimation* FindEffectAnimation(const EffectTable& table, std::uint32_t effect_id);
