// A small offset in screen pixels, as the extension configuration files give attachment points and seats.
#pragma once

#include <cstdint>
#include <vector>

#include "common/byte_order.h"

struct PixelOffset {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const PixelOffset&, const PixelOffset&) = default;
};

// The files store an offset as two little-endian signed 16-bit values, x first; the caller checks the length.
inline PixelOffset ReadPixelOffsetLe(const std::uint8_t* p) {
    return {static_cast<std::int16_t>(ReadLe16(p)), static_cast<std::int16_t>(ReadLe16(p + 2))};
}

inline bool IsOffsetWithin(const PixelOffset& offset, std::int32_t low, std::int32_t high) {
    return offset.x >= low && offset.x <= high && offset.y >= low && offset.y <= high;
}

// The mirror of ReadPixelOffsetLe, for the data kit; values outside 16 bits are cut to their low 16 bits.
inline void AppendPixelOffsetLe(std::vector<std::uint8_t>& out, const PixelOffset& offset) {
    AppendLe16(out, static_cast<std::uint16_t>(offset.x));
    AppendLe16(out, static_cast<std::uint16_t>(offset.y));
}
