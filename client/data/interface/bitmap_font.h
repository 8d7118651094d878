// The bitmap font file KETUL00.EFT: a 15x16 cell size, an offset for each of the 65536 codes, and per code a
// record with an advance width, the box the glyph paints and the box's pixels as runs. The client reads the
// records of the codes below 0x80 only. These functions read the file in place, never past its end: offsets are
// outside input, so every bound is computed in 64 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint16_t kBitmapFontCellWidth = 15;
inline constexpr std::uint16_t kBitmapFontCellHeight = 16;
inline constexpr std::size_t kBitmapFontCodes = 65536;
inline constexpr std::size_t kBitmapFontTableEnd = 4 + 4 * kBitmapFontCodes;  // header and offset table
inline constexpr std::size_t kBitmapGlyphRecordHead = 14;

// Painted pixels of one glyph cell, rows of 15 from the top: 1 painted, 0 not.
using BitmapGlyphCell = std::array<std::uint8_t, std::size_t{kBitmapFontCellWidth} * kBitmapFontCellHeight>;

enum class BitmapGlyphStatus {
    NoRecord,  // the record does not lie inside the file (or the font is not loaded): nothing is known
    NoPixels,  // the advance is known, but the record's box or run length is invalid: nothing is drawn
    Decoded,   // advance and cell
};

// A file shorter than the header and the offset table counts as not loaded. (The loader checks the cell size.)
inline bool IsBitmapFontLoaded(std::span<const std::uint8_t> file) {
    return file.size() >= kBitmapFontTableEnd;
}

// The advance that measuring uses: max(advance, 1) read straight from the record when its first two bytes lie
// inside the file, else 0. Never looks at the rest of the record.
std::int32_t ReadBitmapGlyphAdvance(std::span<const std::uint8_t> file, std::uint16_t code);

// Reads the record of `code` (O + 14 <= next offset <= file size) and decodes its runs into `cell`. `advance` is
// the record's raw advance whenever the status is not NoRecord. Runs start each row at the box's left column: a
// byte with the high bit set paints (byte & 0x7F) columns, stopping at the box's right edge; 0 ends the row; any
// other byte skips that many columns. Decoding ends at the box's bottom row or at the end of the run data.
BitmapGlyphStatus DecodeBitmapGlyph(std::span<const std::uint8_t> file, std::uint16_t code, std::uint16_t& advance,
                                    BitmapGlyphCell& cell);
