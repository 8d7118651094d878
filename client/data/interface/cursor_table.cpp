/*
 * Reads the cursor's animation settings and turns them into a usable frame count and duration; the
 * parser does not check the sides.
 */
#include "client/data/interface/cursor_table.h"

#include <algorithm>

#include "common/byte_order.h"

bool ParseCursorTable(std::span<const std::uint8_t> bytes, CursorTable& table) {
    if (bytes.size() < kCursorTableSize) return false;
    table.frame_count = ReadLe16(bytes.data() + 2);
    table.frame_ticks = ReadLe32(bytes.data() + 8);
    table.width = static_cast<std::int32_t>(ReadLe32(bytes.data() + 12));
    table.height = static_cast<std::int32_t>(ReadLe32(bytes.data() + 16));
    return true;
}

std::uint64_t GetCursorFrameCount(std::uint16_t stored, std::uint64_t set_frames) {
    // The outer max comes last, so an empty set still gives 1.
    return std::max<std::uint64_t>(1, std::min<std::uint64_t>(stored, set_frames));
}

std::uint64_t GetCursorFrameMs(std::uint32_t ticks) {
    // 10 ticks give 166 ms.
    return std::max<std::uint64_t>(1, std::uint64_t{ticks} * 1000 / 60);
}
