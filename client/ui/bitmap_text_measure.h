// Measuring with Morvent's bitmap font (KETUL00.EFT): 15x16 cells with an advance width per glyph, ASCII only.
// The interface state holds the file and the widths of decoded glyphs. Glyph decoding and drawing belong to the
// renderer; the measuring lives here so that the interface's wrapping and hit tests can use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct UiState;

inline constexpr std::size_t kBitmapFontCodes = 65536;
inline constexpr std::size_t kBitmapFontTableEnd = 4 + 4 * kBitmapFontCodes;  // header and offset table

// Width of a text in pixels: bytes of 0x80 or more add nothing, a glyph adds its advance (0 and 1 both count as
// 1). Without a loaded font every text measures 0. Reads widths from the file; never decodes a glyph.
std::int32_t MeasureBitmapText(const UiState& ui, std::string_view text);
