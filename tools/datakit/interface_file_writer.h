// Writers of the small interface files, the mirrors of their readers: the "RGBA" page pictures, CURSOR.TBL,
// the 9x11 digit font 9X11FONT.BIN and the word macros of Str.res.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/interface/cursor_table.h"
#include "client/data/interface/word_macro_file.h"
#include "client/data/sprites/argb_image.h"

// "RGBA", width, height, count 1, then each pixel as red, green, blue, alpha. Empty for an inconsistent picture.
std::vector<std::uint8_t> WriteRgbaPage(const ArgbImage& picture);

// 20 bytes; the bytes the client does not read are zero.
std::vector<std::uint8_t> WriteCursorTable(const CursorTable& table);

inline constexpr std::size_t kDigitCellWidth = 9;
inline constexpr std::size_t kDigitCellHeight = 11;
inline constexpr std::size_t kDigitCellCount = 31;  // the HUD draws the first 30: three styles of ten digits

using DigitCell = std::array<std::uint8_t, kDigitCellWidth * kDigitCellHeight>;  // palette indices, rows from the top

// The 31 cells one after the other: exactly 3069 bytes.
std::vector<std::uint8_t> WriteDigitFont(const std::array<DigitCell, kDigitCellCount>& cells);

// Str.res: `before` (other resources of the file), then the ten texts, each ended by a zero byte. The first text
// must begin with "Mimpi indah", as the reader finds the list by it.
std::vector<std::uint8_t> WriteWordMacroFile(const WordMacroTexts& texts, const std::string& before = {});
