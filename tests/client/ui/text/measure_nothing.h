// A text measurer that gives every text no width, for the prompts and fields whose tests need no font.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/ui/state/ui_state.h"

inline void MeasureNothing(UiState& ui) {
    ui.text_measurer = [](UiState&, std::string_view, std::int32_t, bool) { return 0; };
}
