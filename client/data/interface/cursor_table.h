// CURSOR.TBL of Xint.dat: how many frames of the cursor set the mouse cursor cycles through, how long each
// shows (in ticks of a 60 Hz clock) and the size it is drawn at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kCursorTableSize = 20;  // a longer file is read up to here
inline constexpr std::int32_t kCursorMaxSide = 128;

struct CursorTable {
    std::uint16_t frame_count = 0;  // bytes 2-3
    std::uint32_t frame_ticks = 0;  // bytes 8-11
    std::int32_t width = 0;         // bytes 12-15
    std::int32_t height = 0;        // bytes 16-19
};

// False for fewer than 20 bytes; bytes 0-1 and 4-7 are not read.
bool ParseCursorTable(std::span<const std::uint8_t> bytes, CursorTable& table);

// The frames the cursor cycles through: the stored count limited to the frames the set has, at least 1.
std::uint64_t GetCursorFrameCount(std::uint16_t stored, std::uint64_t set_frames);

// Milliseconds a frame shows: floor(ticks x 1000 / 60), at least 1.
std::uint64_t GetCursorFrameMs(std::uint32_t ticks);

// A drawn side of 1 to 128 pixels.
inline bool IsCursorSideValid(std::int32_t side) {
    return side >= 1 && side <= kCursorMaxSide;
}
