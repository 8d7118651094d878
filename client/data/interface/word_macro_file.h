// The word macros the game ships in Str.res of Tavri.dat: ten zero-terminated texts, found by the first of them,
// which always begins with "Mimpi indah". The rest of the file is other resources and is not read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::size_t kWordMacroCount = 10;
inline constexpr std::string_view kWordMacroMarker = "Mimpi indah";

using WordMacroTexts = std::array<std::string, kWordMacroCount>;

// True with the ten texts that follow the first "Mimpi indah" (that one included) when all ten are non-empty
// and each ends in a zero byte; otherwise false and `texts` is left alone.
bool ReadWordMacros(std::span<const std::uint8_t> str_res, WordMacroTexts& texts);
