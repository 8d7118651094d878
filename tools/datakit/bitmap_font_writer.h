// Writes the bitmap font KETUL00.EFT, the mirror of its reader: cell width 15 and height 16, an offset for each of
// the 65536 codes, and a record per code with the advance, the painted box and the box's pixels as runs. Also
// draws a legible ASCII set of glyphs for the sample data, with FreeType over DejaVu Sans.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t kEftCellWidth = 15;
inline constexpr std::size_t kEftCellHeight = 16;
inline constexpr std::size_t kEftCodes = 65536;
inline constexpr std::size_t kEftGlyphs = 128;  // the codes the client draws; the others get no record

struct BitmapFontGlyph {
    std::uint16_t advance = 0;
    std::array<bool, kEftCellWidth * kEftCellHeight> painted{};  // rows of 15 from the top
};

using BitmapFontGlyphs = std::array<BitmapFontGlyph, kEftGlyphs>;

// The whole file. A glyph with no painted pixel gets a one-pixel box without runs; the codes from 128 on point
// at the end of the file, which makes their records empty.
std::vector<std::uint8_t> WriteBitmapFont(const BitmapFontGlyphs& glyphs);

// The characters 32 to 126 in DejaVu Sans, one bit a pixel, their baseline on row 12, and code 31, the group
// marker, as a 9 x 9 diamond; the other codes advance and paint nothing. False when FreeType cannot draw them.
bool DrawSampleBitmapFontGlyphs(BitmapFontGlyphs& glyphs, std::string& error);
