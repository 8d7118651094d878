// The three text boxes of the side panel's character pages that can hold more than they show: the status text
// of Character's Status (the group member list), the equipment text of Equipments and the legend list of
// Legends. For each: how the stored text becomes display lines, how far it scrolls, and where its scroll-bar
// thumb stands. The wheel, press and drag operations on them live with the screens' hit tests.
//
// The status and equipment lines are short and are split afresh by every call that needs them; only the legend
// lines, measured with the Tahoma engine, are cached in the interface state.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/state/side_panel.h"

struct UiState;

inline constexpr std::int32_t kTextBoxThumbX = 659;
inline constexpr std::int32_t kTextBoxThumbSize = 13;

// Status text: the first line always, then 6 lines from line 1 + top. The thumb travels 56 pixels from y 63.
inline constexpr std::size_t kStatusTextScrolledLines = 7;
inline constexpr std::int32_t kStatusThumbTop = 63;
inline constexpr std::int32_t kStatusThumbTravel = 56;
// Equipment text: 5 lines; the thumb travels 29 pixels from y 217. Lines wrap before 144 bitmap-font pixels.
inline constexpr std::size_t kEquipmentTextLines = 5;
inline constexpr std::int32_t kEquipmentThumbTop = 217;
inline constexpr std::int32_t kEquipmentThumbTravel = 29;
inline constexpr std::int32_t kEquipmentLineWidth = 144;
// Legend list: 16 lines; the thumb travels 174 pixels from y 66.
inline constexpr std::size_t kLegendLines = 16;
inline constexpr std::int32_t kLegendThumbTop = 66;
inline constexpr std::int32_t kLegendThumbTravel = 174;

// Status text (Character's Status). Lines as a stream reader reads them: a line feed ends a line, one carriage
// return before it goes, and text after the last line feed is a line only when it is not empty. The lines are
// views into `status_text`, valid until it changes.
std::vector<std::string_view> SplitStatusTextLines(const UiState& ui);
std::uint64_t GetStatusTextMaxTop(const UiState& ui);
// The top line moves by n, clamped to 0..largest.
void ScrollStatusText(UiState& ui, std::int32_t n);
SDL_Rect GetStatusTextThumbRect(const UiState& ui);

// Equipment text of the shown character (another player's while a profile is shown): cut at line feeds,
// carriage returns removed, each piece wrapped before 144 pixels of the bitmap font, after its last fitting
// space where there is one. An empty text has no lines; a text ending in a line feed ends with an empty line.
std::vector<std::string> BuildEquipmentTextLines(const UiState& ui);
std::uint64_t GetEquipmentTextMaxTop(const UiState& ui);
// n > 0 scrolls down to at most the largest top line, n < 0 up to at most line 0.
void ScrollEquipmentText(UiState& ui, std::int32_t n);
SDL_Rect GetEquipmentTextThumbRect(const UiState& ui);

// Legend lines of the shown character, rebuilt only when new legends arrived, the interface scale changed or the
// shown character switched between own and other. First lines wrap after 121 pixels of 7-pixel Tahoma, the
// others after 137; lines break after their last space, else before their last character, never inside one.
const std::vector<LegendLine>& BuildLegendLines(UiState& ui);
// Appends one display line of the entry, its trailing spaces removed; `first` marks the entry's first line and
// is false afterwards.
void PushLegendLine(std::vector<LegendLine>& lines, const LegendEntry& entry, bool& first, std::string text);
std::uint64_t GetLegendMaxTop(UiState& ui);
// As the equipment text scrolls.
void ScrollLegendList(UiState& ui, std::int32_t n);
SDL_Rect GetLegendThumbRect(UiState& ui);
