// The records and constants of text_measurer.h without its functions, so that the interface state can hold them
// without including text_measurer.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

struct UiState;

// Logical width in pixels of a text as the interface draws it at a pixel size and weight (regular or semibold).
using UiTextMeasurer =
    std::function<std::int32_t(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular)>;
