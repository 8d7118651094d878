// The texts of the side panel that are cut or wrapped to the bitmap font before drawing: the running spell
// durations of the own Equipments page, the item names of the Items page and the free profile text of the Profile
// page. Texts come from the server with any bytes; every cut keeps whole UTF-8 characters and stays inside its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/panel/spell_durations.h"

struct UiState;

inline constexpr std::int32_t kDurationLineWidth = 132;
inline constexpr std::int32_t kProfileLineWidth = 145;

// "name Ns": the remaining seconds rounded up. A name too wide for 132 pixels with its suffix loses characters from
// its end until it fits; when that left more than 3 bytes, the last whole characters covering 3 bytes become "...".
std::string FormatDurationLine(const UiState& ui, const SpellDuration& duration, std::uint64_t now);

// Drops the durations that ended by `now` and rewrites `own_equipment_text` from the rest, one line each.
void RebuildDurationText(UiState& ui, std::uint64_t now);

// An item name that fits `available` pixels as it is, or shortened to "name..." where a bracketed part at its end
// (after a blank: "Pedang Api (+3)") is kept as "Pedang...(+3)". Trailing blanks before the dots go.
std::string ShortenItemName(const UiState& ui, std::string_view name, std::int32_t available);

// The profile text wrapped at 145 pixels, at most `max_lines` lines: carriage returns skipped, a line feed ends a
// line, an overflowing line breaks at its last blank or else before its last byte; finished lines lose trailing
// blanks.
std::vector<std::string> WrapProfileText(const UiState& ui, std::string_view text, std::size_t max_lines);
