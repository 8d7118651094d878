// How the interface measures its texts without knowing the text engine: the engine installs its measuring
// function here and the interface's wrapping calls it. The interface sits below the renderer, so it holds the
// function rather than calling the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "client/ui/text/text_measurer_records.h"

struct UiState;

// Five pixels a byte: what a text measures when no font can measure it.
std::int32_t EstimateTextWidth(std::string_view text);

// Measures with the installed engine. Before one is installed (offline tools, scratch states) the estimate above stands
// in, so that long texts still wrap.
std::int32_t MeasureInterfaceText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular);

// The character boundary nearest to x in the 7-pixel heavier font: where a click in an edit field puts the
// caret. Never inside a character.
std::size_t UiTextIndexAtX(UiState& ui, std::string_view text, std::int32_t x);
