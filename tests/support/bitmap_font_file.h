// Bitmap font files (KETUL00.EFT layout) for tests: one whose glyph records hold only their advance widths, enough
// for everything that measures text, and records with a box and runs of their own for the glyph decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "client/data/interface/bitmap_font.h"
#include "common/byte_order.h"

// Codes not listed point outside the file.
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

struct GlyphRecordSpec {
    std::uint16_t advance = 7;
    std::uint16_t top = 0;
    std::uint16_t left = 0;
    std::uint16_t bottom = 16;
    std::uint16_t right = 15;
    std::vector<std::uint8_t> runs;
    std::optional<std::uint32_t> length;  // the stored run length when it should differ from the runs' size
};

// Appends the record of `code` and points `code` at its start and `code + 1` at its end, which is where the
// record of `code + 1` starts when records are appended in code order.
inline void AppendGlyphRecord(std::vector<std::uint8_t>& file, std::uint16_t code, const GlyphRecordSpec& spec) {
    WriteLe32(file.data() + 4 + 4 * std::size_t{code}, static_cast<std::uint32_t>(file.size()));
    AppendLe16(file, spec.advance);
    AppendLe16(file, spec.top);
    AppendLe16(file, spec.left);
    AppendLe16(file, spec.bottom);
    AppendLe16(file, spec.right);
    AppendLe32(file, spec.length.value_or(static_cast<std::uint32_t>(spec.runs.size())));
    file.insert(file.end(), spec.runs.begin(), spec.runs.end());
    WriteLe32(file.data() + 4 + 4 * (std::size_t{code} + 1), static_cast<std::uint32_t>(file.size()));
}

// A font whose glyph for `code` is the given record, every other code outside the file.
inline std::vector<std::uint8_t> MakeOneGlyphFont(std::uint16_t code, const GlyphRecordSpec& spec) {
    std::vector<std::uint8_t> file = MakeBitmapFontFile({});
    AppendGlyphRecord(file, code, spec);
    return file;
}
