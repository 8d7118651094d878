// A picture of a bitmap font (KETUL00.EFT) for a person to read: the glyphs 32 to 127 enlarged in a grid, each
// cell with its code and its advance marked, and sample lines set with the advances as the client sets them.
// Glyphs are decoded by the client's own reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/data/sprites/argb_image.h"

struct FontSheetCounts {
    int decoded = 0;    // glyphs with pixels
    int no_pixels = 0;  // an advance but an invalid box or run length
    int no_record = 0;  // a record outside the file
};

// False (with the reason) when the bytes are not a bitmap font: shorter than the header and the offset table, or
// a cell size other than 15x16.
bool DrawBitmapFontSheet(std::span<const std::uint8_t> file, ArgbImage& sheet, FontSheetCounts& counts,
                         std::string& error);
