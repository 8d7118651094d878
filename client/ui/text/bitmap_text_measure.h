// Measuring with Morvent's bitmap font (KETUL00.EFT): 15x16 cells with an advance width per glyph, ASCII only.
// The interface state holds the file and the widths of decoded glyphs. Glyph decoding and drawing belong to the
// renderer; measuring and the caret position live here so that the interface's wrapping and hit tests can use
// them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "client/data/interface/bitmap_font.h"

struct UiState;

// Width of a text in pixels: bytes of 0x80 or more add nothing, a glyph adds its advance (0 and 1 both count as
// 1). Without a loaded font every text measures 0. Reads widths from the file; never decodes a glyph. Saturates
// at the largest i32 instead of wrapping for absurdly long texts.
std::int32_t MeasureBitmapText(const UiState& ui, std::string_view text);
// Width of one byte, as MeasureBitmapText measures it.
inline std::int32_t MeasureBitmapByte(const UiState& ui, char byte) {
    return MeasureBitmapText(ui, std::string_view(&byte, 1));
}

// What each ASCII byte adds to a measured width (bytes of 0x80 or more add nothing): measuring is additive per byte,
// so a wrap that adds bytes one by one keeps a running width from this table instead of measuring again.
using BitmapGlyphWidths = std::array<std::int32_t, 128>;
BitmapGlyphWidths MeasureBitmapGlyphWidths(const UiState& ui);
// A byte's width from the table.
inline std::int32_t BitmapGlyphWidth(const BitmapGlyphWidths& widths, char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code < widths.size() ? widths[code] : 0;
}

// The caret position (a byte index, 0..text size) for a click at x: the click falls before a byte while x lies
// left of that byte's middle. Every byte counts at least 1 pixel, as it advances when drawn.
std::size_t BitmapTextIndexAtX(const UiState& ui, std::string_view text, std::int32_t x);
