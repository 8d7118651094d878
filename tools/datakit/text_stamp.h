// Lettering for the pictures the data kit draws: glyphs and lines of text rasterised by FreeType from DejaVu Sans
// (regular and bold), embedded at build time, as coverage masks that a drawing blends or thresholds into its own
// pixels. Labels, the bitmap font's glyphs and the credit pages are written with it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

enum class StampFace { Regular, Bold };

// One rasterised glyph: its coverage box relative to the pen on the baseline, and how far it moves the pen.
struct StampGlyph {
    std::int32_t left = 0;  // box's left edge right of the pen
    std::int32_t top = 0;   // box's top edge above the baseline
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t advance = 0;
    std::vector<std::uint8_t> coverage;  // width x height, 0..255 (0 or 255 when monochrome)
};

// A line of text set glyph after glyph, in a box as tall as the face's line: ascent above the baseline, descent
// below it.
struct StampText {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::vector<std::uint8_t> coverage;  // width x height
};

// False when the face cannot render the character at that size. Monochrome glyphs are hinted for one-bit
// output, as small interface lettering is.
bool StampCharacter(char32_t character, std::int32_t pixel_height, StampFace face, bool monochrome, StampGlyph& glyph);

// UTF-8 text on one line; characters the face lacks are left out.
StampText StampLine(std::string_view text, std::int32_t pixel_height, StampFace face, bool monochrome);

// Width of the line StampLine would make.
std::int32_t MeasureStampLine(std::string_view text, std::int32_t pixel_height, StampFace face, bool monochrome);

// The embedded face's file, for programs that ship a copy of it.
std::span<const std::uint8_t> StampFontFile(StampFace face);
