// A bitmap font file (KETUL00.EFT layout) whose glyph records hold only their advance widths: enough for
// everything that measures text with the bitmap font. Codes not listed point outside the file.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "client/ui/bitmap_text_measure.h"
#include "common/byte_order.h"

inline std::vector<std::uint8_t> MakeBitmapFontFile(const std::vector<std::pair<char, std::uint16_t>>& advances) {
    std::vector<std::uint8_t> file(kBitmapFontTableEnd, 0);
    WriteLe16(file.data(), 15);
    WriteLe16(file.data() + 2, 16);
    for (std::size_t code = 0; code < kBitmapFontCodes; ++code) {
        WriteLe32(file.data() + 4 + 4 * code, 0xFFFFFFF0u);  // outside the file
    }
    for (const auto& [code, advance] : advances) {
        WriteLe32(file.data() + 4 + 4 * static_cast<unsigned char>(code), static_cast<std::uint32_t>(file.size()));
        AppendLe16(file, advance);
        file.resize(file.size() + 12, 0);
    }
    return file;
}

// Every printable ASCII character `advance` pixels wide.
inline std::vector<std::uint8_t> MakeFixedWidthBitmapFontFile(std::uint16_t advance) {
    std::vector<std::pair<char, std::uint16_t>> advances;
    for (int code = 32; code < 127; ++code) advances.emplace_back(static_cast<char>(code), advance);
    return MakeBitmapFontFile(advances);
}
