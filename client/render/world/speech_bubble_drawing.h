// Speech bubbles over the speakers in the map view, laid out each frame so that they keep clear of each other and
// of the health bars shown, and the small translucent info box of the frame loop's performance lines.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/session/world/world_state.h"
#include "client/ui/state/ui_state.h"

inline constexpr std::size_t kBubbleTextMaxBytes = 72;
inline constexpr std::int32_t kBubbleWrapWidth = 96;
inline constexpr std::int32_t kScriptBubbleWrapWidth = 128;
inline constexpr std::size_t kBubbleMaxLines = 26;
inline constexpr std::int32_t kBubbleLineHeight = 13;

// A text wrapped in the bitmap font at `width` pixels: each line-feed part on its own (a part without words gives
// one empty line), words joined by one blank while the line fits, a word wider than the width cut byte by byte into
// pieces that fit (a piece takes at least one byte), after as much of its start as still fits on the line before.
// Never empty.
std::vector<std::string> WrapBubbleText(const UiState& ui, std::string_view text, std::int32_t width);

// The lines of a bubble as drawn: the text cut to its first 72 bytes, wrapped at 96 px (128 px for a script
// message), at most 26 lines with "..." behind the 26th. `widest` is the widest line before that cut.
std::vector<std::string> BubbleLines(const UiState& ui, std::string_view text, std::uint8_t kind, std::int32_t& widest);

// Drops the expired bubbles and draws the others inside the map view (and the caller's clip), each with its tail
// towards the speaker (0 is the local player), at the first place that meets neither a shown health bar nor a
// bubble placed before it; a bubble without a free place, or whose speaker is unknown or outside the view, is not
// drawn this frame. `bubble_layout` holds the rectangles drawn. The clip and the blend mode are put back.
void DrawSpeechBubbles(UiState& ui, SDL_Renderer* renderer, const WorldState& world, std::uint64_t now,
                       std::uint32_t own_id);

// The performance lines in a translucent box whose bottom is at y 368, the first line highlighted. Leaves the
// blend mode at none.
void DrawInfoBox(UiState& ui, SDL_Renderer* renderer, const std::vector<std::string>& lines);
