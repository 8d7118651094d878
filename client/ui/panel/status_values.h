// The player's status numbers that the server's status packet sets: vita and magic with their maxima, the level
// and three attribute values, and the bar ratios the interface frame draws from them.
#pragma once

#include <cstdint>

struct UiState;

// The maxima become at least 1; both bar ratios are recomputed.
void SetStatusAttributes(UiState& ui, std::uint8_t level, std::uint8_t attribute_2, std::uint8_t attribute_3,
                         std::uint8_t attribute_4, std::uint64_t vita_max, std::uint64_t magic_max);
// The current values; each ratio is value / maximum, at most 1 (0 while the maximum is 0).
void SetVitaMagic(UiState& ui, std::uint64_t vita, std::uint64_t magic);
