// How the interface measures its texts without knowing the text engine: the engine installs its measuring
// function here and the interface's wrapping calls it. The interface sits below the renderer, so it holds the
// function rather than calling the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "client/ui/state/text_measurer_records.h"

struct UiState;

// Five pixels a byte: what a text measures when no font can measure it.
std::int32_t EstimateTextWidth(std::string_view text);

// Measures with the installed engine. Before one is installed (offline tools, scratch states) the estimate above stands
// in, so that long texts still wrap.
std::int32_t MeasureInterfaceText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular);

// Bytes of the longest start of `text`, in whole characters (a byte with the continuation bytes after it), that
// MeasureInterfaceText gives at most `max_width`; 0 when not even the first character fits. The installed engine
// answers in one pass over the characters that fit. Without one, the break is searched with the measurer on starts
// that double from a few bytes and then halve the gap, so that the work grows with the part that fits rather than
// with the whole text: a wrap that asks once a line stays in proportion to the text.
std::size_t FitInterfaceText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular,
                             std::int32_t max_width);

// The character boundary nearest to x in the 7-pixel heavier font: where a click in an edit field puts the
// caret. Never inside a character.
std::size_t UiTextIndexAtX(UiState& ui, std::string_view text, std::int32_t x);
