// The records and constants of text_measurer.h without its functions, so that the interface state can hold them
// without including text_measurer.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

struct UiState;

// Logical width in pixels of a text as the interface draws it at a pixel size and weight (regular or semibold).
using UiTextMeasurer =
    std::function<std::int32_t(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular)>;

// Bytes of the longest start of a text, in whole characters, that the measurer above gives at most `max_width`. The
// engine installs it beside its measurer to answer in one pass over the characters that fit.
using UiTextFitter = std::function<std::size_t(UiState& ui, std::string_view text, std::int32_t pixel_size,
                                               bool regular, std::int32_t max_width)>;
